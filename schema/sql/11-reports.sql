-- The views of the reports. They read the tables of the sales, stock, invoice and settlement
-- scripts, so they run after all of those.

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

-- The amounts of posted, valid sales invoices, tax and freight included, summed over all periods per
-- province of the customer. Customers without a province, or without a card, share one row.
DROP VIEW IF EXISTS VW_Sale_For_Priovnce{{CASCADE}};
CREATE VIEW VW_Sale_For_Priovnce AS
SELECT COALESCE(c.ProviceName, '') AS ProviceName,
       CAST(round(CAST(COALESCE(sum(f.TotalSub), 0) AS NUMERIC), 6) AS DOUBLE PRECISION) AS SUB
FROM InvoiceFile f
LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid
WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y'
GROUP BY COALESCE(c.ProviceName, '');
