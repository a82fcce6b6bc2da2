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
