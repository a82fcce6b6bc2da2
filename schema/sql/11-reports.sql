-- The views of the reports. First the movements of the detail ledgers and the daily stock report: each
-- holds one row per posted, not void document and key, exactly what the posting changed in the
-- balance the ledger runs: its date as yyyy-MM-dd in pctime, its code in id, debit and credit as
-- numbers (never NULL). They read the tables of every document script, so they run after them.

-- The ledgers find a key's documents through these.
CREATE INDEX IF NOT EXISTS Inv_OutDetail_PrdCode ON Inv_OutDetail (PrdCode);
CREATE INDEX IF NOT EXISTS PurInvoiceDetail_M_code ON PurInvoiceDetail (M_code);
CREATE INDEX IF NOT EXISTS invoicedetail_PrdCode ON invoicedetail (PrdCode);
CREATE INDEX IF NOT EXISTS InvoiceFile_cstmid ON InvoiceFile (cstmid);
CREATE INDEX IF NOT EXISTS Pur_Fukuan_detail_VencherID ON Pur_Fukuan_detail (VencherID);
CREATE INDEX IF NOT EXISTS pur_acc_detail_VencherID ON pur_acc_detail (VencherID);
CREATE INDEX IF NOT EXISTS HuiKuanDetail_cstmid ON HuiKuanDetail (cstmid);
CREATE INDEX IF NOT EXISTS Sale_Accdetail_cstmid ON Sale_Accdetail (cstmid);

-- Goods received from a vendor and not yet invoiced: receipts against a contract raise them (one
-- without a contract changes only the stock), purchase invoice lines lower them (the matching moves
-- no quantity).
DROP VIEW IF EXISTS Rep_PrdInvQTY_Total{{CASCADE}};
CREATE VIEW Rep_PrdInvQTY_Total AS
SELECT f.VencherID AS vencherid, d.PrdCode AS prdcode, f.iyear, f.iperiod, substr(f.pctime, 1, 10) AS pctime,
       f.INVID AS id, COALESCE(d.qty, 0) AS jqty, CAST(0 AS DOUBLE PRECISION) AS dqty
FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y' AND trim(COALESCE(f.PurCode, '')) <> ''
UNION ALL
SELECT f.VendorID, d.M_code, f.iyear, f.iperiod, substr(f.PurInvoiceDate, 1, 10), f.PurInvoiceIDTrue,
       CAST(0 AS DOUBLE PRECISION), COALESCE(d.fpQty, 0)
FROM PurInvoiceDetail d JOIN PurInvoiceFile f ON f.ID = d.PurInvoiceID
WHERE f.Acctoken = 'Y';

-- A vendor's payables: a posted invoice owes its amount with freight, a purchase settlement pays it.
-- Both branches give each column the same type, so SQLite merges the view into the ledger's query: the
-- vendor's condition and the order then apply to each branch, which seeks and sorts its own rows.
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

-- A vendor's advance payments: payments raise them, purchase settlements use them up.
DROP VIEW IF EXISTS Rep_Pur_RemYF_Total{{CASCADE}};
CREATE VIEW Rep_Pur_RemYF_Total AS
SELECT VencherID AS vencherid, iyear, iperiod, substr(pctime, 1, 10) AS pctime, FKCode AS id,
       COALESCE(sub, 0) AS jsub, CAST(0 AS DOUBLE PRECISION) AS dsub
FROM Pur_Fukuan_detail
WHERE flag = 'Y' AND CheckFlag = 'Y'
UNION ALL
SELECT VencherID, iyear, iperiod, substr(pctime, 1, 10), PayCode, CAST(0 AS DOUBLE PRECISION), COALESCE(SUB, 0)
FROM pur_acc_detail
WHERE flag = 'Y' AND CheckFlag = 'Y';

-- Goods delivered to a customer and not yet invoiced: stock-outs against an order raise them (one
-- without an order changes only the stock), sales invoice lines lower them (a red invoice's negative
-- lines raise them again). An invoice may hold a product twice.
DROP VIEW IF EXISTS Rep_Sale_CstmPrd_Total{{CASCADE}};
CREATE VIEW Rep_Sale_CstmPrd_Total AS
SELECT f.CstmID, d.PrdCode AS prdcode, f.iyear, f.iperiod, substr(f.pctime, 1, 10) AS pctime, f.INVID AS id,
       COALESCE(d.qty, 0) AS jqty, CAST(0 AS DOUBLE PRECISION) AS dqty
FROM Inv_OutDetail d JOIN Inv_OutFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y' AND trim(COALESCE(f.Salecode, '')) <> ''
UNION ALL
SELECT f.cstmid, d.PrdCode, f.iyear, f.iperiod, substr(f.pctime, 1, 10), f.InvoiceCode,
       CAST(0 AS DOUBLE PRECISION), sum(COALESCE(d.qty, 0))
FROM invoicedetail d JOIN InvoiceFile f ON f.id = d.id
WHERE f.Flag = 'Y' AND f.CHECKflag = 'Y'
GROUP BY f.id, f.cstmid, d.PrdCode, f.iyear, f.iperiod, f.pctime, f.InvoiceCode;

-- A customer's receivables: a posted invoice is owed with its fee, a sales settlement collects it.
DROP VIEW IF EXISTS Rep_Sale_CstmYF_Total{{CASCADE}};
CREATE VIEW Rep_Sale_CstmYF_Total AS
SELECT cstmid AS CstmID, iyear, iperiod, substr(pctime, 1, 10) AS pctime, InvoiceCode AS id,
       COALESCE(TotalSub, 0) + COALESCE(fee, 0) AS jSUB, CAST(0 AS DOUBLE PRECISION) AS dSUB
FROM InvoiceFile
WHERE Flag = 'Y' AND CHECKflag = 'Y'
UNION ALL
SELECT cstmid, iyear, iperiod, substr(pctime, 1, 10), AccCode, CAST(0 AS DOUBLE PRECISION), COALESCE(Sub, 0)
FROM Sale_Accdetail
WHERE flag = 'Y' AND CheckFlag = 'Y';

-- A customer's advance receipts: receipts raise them, sales settlements use them up.
DROP VIEW IF EXISTS Rep_Sale_CstmRemYF_Total{{CASCADE}};
CREATE VIEW Rep_Sale_CstmRemYF_Total AS
SELECT cstmid AS CstmID, iyear, iperiod, substr(pctime, 1, 10) AS pctime, PayCode AS id,
       COALESCE(HuikSub, 0) AS jSUB, CAST(0 AS DOUBLE PRECISION) AS dSUB
FROM HuiKuanDetail
WHERE flag = 'Y' AND CheckFlag = 'Y'
UNION ALL
SELECT cstmid, iyear, iperiod, substr(pctime, 1, 10), AccCode, CAST(0 AS DOUBLE PRECISION), COALESCE(Sub, 0)
FROM Sale_Accdetail
WHERE flag = 'Y' AND CheckFlag = 'Y';

-- A product's stock over all warehouses: receipts raise it, stock-outs lower it; transfers only move
-- it between warehouses and change no product total.
DROP VIEW IF EXISTS Rep_invprd_qty_Total{{CASCADE}};
CREATE VIEW Rep_invprd_qty_Total AS
SELECT d.PrdCode AS prdcode, f.iyear, f.iperiod, substr(f.pctime, 1, 10) AS pctime, f.INVID AS id,
       COALESCE(d.qty, 0) AS jqty, CAST(0 AS DOUBLE PRECISION) AS dqty
FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y'
UNION ALL
SELECT d.PrdCode, f.iyear, f.iperiod, substr(f.pctime, 1, 10), f.INVID, CAST(0 AS DOUBLE PRECISION),
       COALESCE(d.qty, 0)
FROM Inv_OutDetail d JOIN Inv_OutFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y';

-- The same movements without the period: the daily stock report selects a day.
DROP VIEW IF EXISTS Rep_invday_qty_Total{{CASCADE}};
CREATE VIEW Rep_invday_qty_Total AS
SELECT prdcode, pctime, id, jqty, dqty
FROM Rep_invprd_qty_Total;

-- A product's receipts and issues by period and date, summed by the daily stock report's opening.
DROP VIEW IF EXISTS inv_daystatus_inqty{{CASCADE}};
CREATE VIEW inv_daystatus_inqty AS
SELECT d.PrdCode AS Prdcode, f.iyear, f.iperiod, substr(f.pctime, 1, 10) AS pctime, COALESCE(d.qty, 0) AS qty
FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y';

DROP VIEW IF EXISTS inv_daystatus_Outqty{{CASCADE}};
CREATE VIEW inv_daystatus_Outqty AS
SELECT d.PrdCode AS Prdcode, f.iyear, f.iperiod, substr(f.pctime, 1, 10) AS pctime, COALESCE(d.qty, 0) AS qty
FROM Inv_OutDetail d JOIN Inv_OutFile f ON f.id = d.ID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y';

-- The balance reports' sources: open rows only, names joined where they exist, numbers never NULL.

-- Open payables: posted purchase invoices not yet settled in full.
DROP VIEW IF EXISTS rep_vendor_sub{{CASCADE}};
CREATE VIEW rep_vendor_sub AS
SELECT o.VendorID, o.VendorID AS Vencherid, COALESCE(v.VencherName, '') AS VencherName,
       COALESCE(f.PurInvoiceIDTrue, '') AS PurInvoiceIDTrue, COALESCE(f.PurInvoiceDate, '') AS PurInvoiceDate,
       COALESCE(o.RemSUB, 0) AS RemSUB
FROM PurInvoiceID_For_Fukuan o
LEFT JOIN PurInvoiceFile f ON f.ID = o.PurInvoiceID
LEFT JOIN B_VercherDetail v ON v.VencherID = o.VendorID
WHERE o.finishtoken = 'N' AND COALESCE(o.RemSUB, 0) <> 0;

-- Advance payments still held per vendor.
DROP VIEW IF EXISTS rep_vendor_remsub{{CASCADE}};
CREATE VIEW rep_vendor_remsub AS
SELECT r.VencherID, COALESCE(v.VencherName, '') AS VencherName, COALESCE(r.sub, 0) AS SUB
FROM pur_vencher_remsub r
LEFT JOIN B_VercherDetail v ON v.VencherID = r.VencherID
WHERE COALESCE(r.sub, 0) <> 0;

-- Goods delivered to customers and not yet invoiced.
DROP VIEW IF EXISTS rep_cstm_remprd{{CASCADE}};
CREATE VIEW rep_cstm_remprd AS
SELECT s.cstmid, COALESCE(c.CstmName, '') AS cstmname, s.prdcode, COALESCE(p.PrdName, '') AS prdname,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, COALESCE(s.qty, 0) AS qty
FROM cstm_prd_qty_status s
LEFT JOIN B_CstmDetail c ON c.CstmID = s.cstmid
LEFT JOIN B_PrdFile p ON p.PrdCode = s.prdcode
WHERE COALESCE(s.qty, 0) <> 0;

-- Open receivables: posted sales invoices not yet settled in full.
DROP VIEW IF EXISTS rep_cstm_sub{{CASCADE}};
CREATE VIEW rep_cstm_sub AS
SELECT o.cstmid, COALESCE(c.CstmName, '') AS cstmName, COALESCE(f.InvoiceCode, '') AS InvoiceCode,
       COALESCE(f.pctime, '') AS pctime, COALESCE(o.RemSUB, 0) AS RemSUB
FROM InvoiceID_For_Fukuan o
LEFT JOIN InvoiceFile f ON f.id = o.Invoiceid
LEFT JOIN B_CstmDetail c ON c.CstmID = o.cstmid
WHERE o.finishtoken = 'N' AND COALESCE(o.RemSUB, 0) <> 0;

-- The reversed invoice lines of every period, with the invoice number and the names; invocieID is
-- the invoice's id, as the reversal copies it.
DROP VIEW IF EXISTS CH_Invoice_Search{{CASCADE}};
CREATE VIEW CH_Invoice_Search AS
SELECT c.iyear, c.iperiod, c.vencherID, c.Prdcode, COALESCE(f.PurInvoiceIDTrue, '') AS PurInvoiceIDTrue,
       COALESCE(v.VencherName, '') AS VencherName, COALESCE(p.PrdName, '') AS PrdName,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, COALESCE(c.qty, 0) AS qty,
       COALESCE(c.price, 0) AS price, COALESCE(c.sub, 0) AS sub, c.invocieID
FROM Pur_Puinvoice_For_CH c
LEFT JOIN PurInvoiceFile f ON f.ID = c.invocieID
LEFT JOIN B_VercherDetail v ON v.VencherID = c.vencherID
LEFT JOIN B_PrdFile p ON p.PrdCode = c.Prdcode;

-- The costing rows of each product and period with the product's texts.
DROP VIEW IF EXISTS rep_prd_mulprice{{CASCADE}};
CREATE VIEW rep_prd_mulprice AS
SELECT h.iyear, h.iperiod, h.prdcode, COALESCE(p.PrdName, '') AS PrdName, COALESCE(p.guige, '') AS guige,
       COALESCE(p.unit, '') AS unit, h.Preqty, h.presub, h.curinvoiceqty, h.curinvoicesub, h.curzgqty,
       h.curzgsub, h.curchqty, h.curchsub, h.curoutqty, h.curoutsub, h.qty, h.sub, h.price
FROM PrdHs_Detail h
LEFT JOIN B_PrdFile p ON p.PrdCode = h.prdcode;

-- The analyses and the other balance reports.

-- Each customer's advance-receipt balance that is not settled to nothing.
DROP VIEW IF EXISTS rep_cstm_remsub{{CASCADE}};
CREATE VIEW rep_cstm_remsub AS
SELECT r.cstmid, COALESCE(c.CstmName, '') AS cstmName, COALESCE(r.sub, 0) AS sub
FROM cstm_huik_remsub r
LEFT JOIN B_CstmDetail c ON c.CstmID = r.cstmid
WHERE COALESCE(r.sub, 0) <> 0;

-- Each product's stock over all warehouses, where it is not nothing. The warehouse balances are
-- rounded to six decimals, so their sum is rounded the same way before it is tested.
DROP VIEW IF EXISTS rep_inv_status_search{{CASCADE}};
CREATE VIEW rep_inv_status_search AS
SELECT s.PrdCode AS prdcode, COALESCE(p.PrdName, '') AS prdname, COALESCE(p.guige, '') AS guige,
       COALESCE(p.unit, '') AS unit,
       CAST(round(CAST(COALESCE(sum(s.Qty), 0) AS NUMERIC), 6) AS DOUBLE PRECISION) AS qty
FROM Inv_Status_QTY s
LEFT JOIN B_PrdFile p ON p.PrdCode = s.PrdCode
GROUP BY s.PrdCode, p.PrdName, p.guige, p.unit
HAVING round(CAST(COALESCE(sum(s.Qty), 0) AS NUMERIC), 6) <> 0;

-- The customers' open sales invoices with their invoice date, one row per open item.
DROP VIEW IF EXISTS Rem_Cstm_ZL{{CASCADE}};
CREATE VIEW Rem_Cstm_ZL AS
SELECT o.cstmid, COALESCE(c.CstmName, '') AS cstmname, COALESCE(f.pctime, '') AS pctime,
       COALESCE(o.RemSUB, 0) AS remsub, o.Invoiceid AS invoiceid
FROM InvoiceID_For_Fukuan o
LEFT JOIN InvoiceFile f ON f.id = o.Invoiceid
LEFT JOIN B_CstmDetail c ON c.CstmID = o.cstmid
WHERE o.finishtoken = 'N' AND COALESCE(o.RemSUB, 0) <> 0;

-- The lines of posted, valid sales invoices with their period, in entry order by lineid.
DROP VIEW IF EXISTS Rep_Prdinvoicesub{{CASCADE}};
CREATE VIEW Rep_Prdinvoicesub AS
SELECT f.cstmid, COALESCE(c.CstmName, '') AS cstmname, d.PrdCode AS prdcode, COALESCE(p.PrdName, '') AS prdname,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, COALESCE(d.qty, 0) AS qty,
       COALESCE(d.sub, 0) AS sub, COALESCE(d.F_JiaE, 0) AS f_jiae, f.iyear, f.iperiod, d.lineid
FROM invoicedetail d
JOIN InvoiceFile f ON f.id = d.id
LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode
WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y';

-- The amounts with tax of posted, valid sales invoices, summed over all periods per province of the
-- customer. Customers without a province, or without a card, share one row.
DROP VIEW IF EXISTS VW_Sale_For_Priovnce{{CASCADE}};
CREATE VIEW VW_Sale_For_Priovnce AS
SELECT COALESCE(c.ProviceName, '') AS ProviceName,
       CAST(round(CAST(COALESCE(sum(f.TotalSub), 0) AS NUMERIC), 6) AS DOUBLE PRECISION) AS SUB
FROM InvoiceFile f
LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid
WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y'
GROUP BY COALESCE(c.ProviceName, '');
