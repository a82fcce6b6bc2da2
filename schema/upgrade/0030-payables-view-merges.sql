-- A vendor's payables, each column of one type in both branches: SQLite then merges the view into the
-- ledger's query, so each branch seeks the vendor's rows and sorts them itself, where it used to gather
-- both branches and sort them together. The rows, their order and their values are those of before.
DROP VIEW IF EXISTS Rep_Pur_YF_Total{{CASCADE}};
CREATE VIEW Rep_Pur_YF_Total AS
SELECT VendorID AS vencherid, iyear, iperiod, substr(PurInvoiceDate, 1, 10) AS pctime, PurInvoiceIDTrue AS id,
       CAST(COALESCE(fptotal, 0) + COALESCE(Yunzafee, 0) AS DOUBLE PRECISION) AS jsub,
       CAST(0 AS DOUBLE PRECISION) AS dsub
FROM PurInvoiceFile
WHERE Acctoken = 'Y'
UNION ALL
SELECT VencherID, iyear, iperiod, substr(pctime, 1, 10), PayCode, CAST(0 AS DOUBLE PRECISION),
       CAST(COALESCE(SUB, 0) AS DOUBLE PRECISION)
FROM pur_acc_detail
WHERE flag = 'Y' AND CheckFlag = 'Y';
