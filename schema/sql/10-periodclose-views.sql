-- The views of period close and costing. They read the tables of the purchase, sales, stock, invoice
-- and settlement scripts, so they run after all of those.

-- The sources of the month-end snapshots: the running balances as they stand, one row per key,
-- zero balances included.

-- Goods received from a vendor and not yet invoiced.
DROP VIEW IF EXISTS Acc_pur_prd{{CASCADE}};
CREATE VIEW Acc_pur_prd AS
SELECT VencherID, prdcode, COALESCE(qty, 0) AS qty
FROM Prd_For_PurInvioce_Detail;

-- What each vendor's posted invoices still leave owed.
DROP VIEW IF EXISTS Acc_Pur_Invoice{{CASCADE}};
CREATE VIEW Acc_Pur_Invoice AS
SELECT VendorID, COALESCE(sum(RemSUB), 0) AS remsub
FROM PurInvoiceID_For_Fukuan
GROUP BY VendorID;

-- The stock of each product over all warehouses.
DROP VIEW IF EXISTS acc_dept_sumqty{{CASCADE}};
CREATE VIEW acc_dept_sumqty AS
SELECT PrdCode AS prdcode, COALESCE(sum(Qty), 0) AS qty
FROM Inv_Status_QTY
GROUP BY PrdCode;

-- Goods delivered to a customer and not yet invoiced.
DROP VIEW IF EXISTS Acc_Sale_prdqty{{CASCADE}};
CREATE VIEW Acc_Sale_prdqty AS
SELECT cstmid, prdcode, COALESCE(qty, 0) AS qty
FROM cstm_prd_qty_status;

-- What each customer's posted invoices still leave owed.
DROP VIEW IF EXISTS Acc_Sale_InvoiceSub{{CASCADE}};
CREATE VIEW Acc_Sale_InvoiceSub AS
SELECT cstmid, COALESCE(sum(RemSUB), 0) AS remsub
FROM InvoiceID_For_Fukuan
GROUP BY cstmid;

-- What each vendor was paid ahead and has not yet settled.
DROP VIEW IF EXISTS Acc_pur_remsub{{CASCADE}};
CREATE VIEW Acc_pur_remsub AS
SELECT VencherID, COALESCE(sub, 0) AS sub
FROM pur_vencher_remsub;

-- What each customer paid ahead and has not yet settled.
DROP VIEW IF EXISTS Acc_Sale_cstmremsub{{CASCADE}};
CREATE VIEW Acc_Sale_cstmremsub AS
SELECT cstmid, COALESCE(sub, 0) AS sub
FROM cstm_huik_remsub;

-- The period figures of the costing, one row per product and period, from posted, valid documents
-- by their header's period.

-- Received into stock.
DROP VIEW IF EXISTS VW_InvPrdSUB_Search{{CASCADE}};
CREATE VIEW VW_InvPrdSUB_Search AS
SELECT d.PrdCode AS prdcode, f.iyear, f.iperiod, COALESCE(sum(d.qty), 0) AS qty
FROM Inv_InFile f
JOIN Inv_InDetail d ON d.ID = f.id
WHERE f.CheckFlag = 'Y' AND f.flag = 'Y'
GROUP BY d.PrdCode, f.iyear, f.iperiod;

-- Issued from stock.
DROP VIEW IF EXISTS VW_OutPrd_qty{{CASCADE}};
CREATE VIEW VW_OutPrd_qty AS
SELECT d.PrdCode AS prdcode, f.iyear, f.iperiod, COALESCE(sum(d.qty), 0) AS qty
FROM Inv_OutFile f
JOIN Inv_OutDetail d ON d.ID = f.id
WHERE f.CheckFlag = 'Y' AND f.flag = 'Y'
GROUP BY d.PrdCode, f.iyear, f.iperiod;

-- Invoiced by vendors: the quantity and the amount without tax of posted purchase invoices.
DROP VIEW IF EXISTS PrdHS_invoice_qty_sub{{CASCADE}};
CREATE VIEW PrdHS_invoice_qty_sub AS
SELECT d.M_code AS prdcode, f.iyear, f.iperiod, COALESCE(sum(d.fpQty), 0) AS qty,
       COALESCE(sum(d.Costsub), 0) AS sub
FROM PurInvoiceFile f
JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID
WHERE f.Acctoken = 'Y'
GROUP BY d.M_code, f.iyear, f.iperiod;

-- Valued provisionally: the lines of the period's provisional entry, through their header.
DROP VIEW IF EXISTS PrdHS_zg_prd_sub_qty{{CASCADE}};
CREATE VIEW PrdHS_zg_prd_sub_qty AS
SELECT d.prdcode, f.iyear, f.iperiod, COALESCE(sum(d.qty), 0) AS qty, COALESCE(sum(d.sub), 0) AS sub
FROM pur_zg_file f
JOIN pur_zg_detail d ON d.id = f.id
GROUP BY d.prdcode, f.iyear, f.iperiod;

-- Reversed against the goods the previous period left awaiting invoice.
DROP VIEW IF EXISTS PrdHS_CH_qty_sub{{CASCADE}};
CREATE VIEW PrdHS_CH_qty_sub AS
SELECT Prdcode AS prdcode, iyear, iperiod, COALESCE(sum(qty), 0) AS QTY, COALESCE(sum(sub), 0) AS sub
FROM Pur_Puinvoice_For_CH
GROUP BY Prdcode, iyear, iperiod;

-- The invoice reversal's lines: posted purchase invoice lines by their header's period. id is the
-- invoice's ID, which the reversed-invoice ledger joins for its number; DetailID keeps the lines in
-- the order entered.
DROP VIEW IF EXISTS CH_PurInvoice_Search{{CASCADE}};
CREATE VIEW CH_PurInvoice_Search AS
SELECT f.iyear, f.iperiod, f.VendorID, d.M_code AS prdcode, d.fpQty AS Qty, d.NoTaxPrice, f.ID AS id,
       d.ID AS DetailID
FROM PurInvoiceFile f
JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID
WHERE f.Acctoken = 'Y';

-- The provisional valuation's rows: each vendor's goods still awaiting invoice, with the names. ID
-- keeps the order the goods first came in.
DROP VIEW IF EXISTS ZG_Prd_Search{{CASCADE}};
CREATE VIEW ZG_Prd_Search AS
SELECT g.ID, g.VencherID, v.VencherName, g.prdcode, p.PrdName AS prdname, p.guige, p.unit, g.qty AS QTY
FROM Prd_For_PurInvioce_Detail g
LEFT JOIN B_VercherDetail v ON v.VencherID = g.VencherID
LEFT JOIN B_PrdFile p ON p.PrdCode = g.prdcode
WHERE g.qty > 0;

-- Received from a vendor in a period: posted, valid receipts by their header's period.
DROP VIEW IF EXISTS ZG_InvQTY{{CASCADE}};
CREATE VIEW ZG_InvQTY AS
SELECT f.iyear, f.iperiod, f.VencherID AS vencherid, d.PrdCode AS prdcode, COALESCE(sum(d.qty), 0) AS qty
FROM Inv_InFile f
JOIN Inv_InDetail d ON d.ID = f.id
WHERE f.CheckFlag = 'Y' AND f.flag = 'Y'
GROUP BY f.iyear, f.iperiod, f.VencherID, d.PrdCode;

-- Invoiced by a vendor in a period: posted purchase invoices by their header's period.
DROP VIEW IF EXISTS ZG_InvocieCurQTY{{CASCADE}};
CREATE VIEW ZG_InvocieCurQTY AS
SELECT f.iyear, f.iperiod, f.VendorID, d.M_code AS prdcode, COALESCE(sum(d.fpQty), 0) AS qty
FROM PurInvoiceFile f
JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID
WHERE f.Acctoken = 'Y'
GROUP BY f.iyear, f.iperiod, f.VendorID, d.M_code;
