-- Settlement and payment vouchers.

-- The vouchers: one row per voucher, numbered per year and period, void ones included. A save writes
-- neither the flags nor the poster: the defaults mark it valid, unposted and without a poster, and the
-- forms show an empty poster as "not posted".
CREATE TABLE IF NOT EXISTS Pur_Fukuan_detail (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    FKCode TEXT,
    payclass BIGINT,
    VencherID TEXT,
    pctime TEXT,
    sub DOUBLE PRECISION,
    LRMan TEXT,
    remark TEXT,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    checkman TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);

CREATE TABLE IF NOT EXISTS HuiKuanDetail (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    PayCode TEXT,
    cstmid TEXT,
    pctime TEXT,
    LRMan TEXT,
    PayType TEXT,
    HuikSub DOUBLE PRECISION,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    checkman TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);

CREATE TABLE IF NOT EXISTS pur_acc_detail (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    PayCode TEXT,
    VencherID TEXT,
    PurInvoiceID BIGINT,
    pctime TEXT,
    SUB DOUBLE PRECISION,
    lrman TEXT,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    checkman TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);

CREATE TABLE IF NOT EXISTS Sale_Accdetail (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    AccCode TEXT,
    cstmid TEXT,
    InvoiceID BIGINT,
    pctime TEXT,
    Sub DOUBLE PRECISION,
    LRMan TEXT,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    checkman TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);

-- The vendors' prepaid and the customers' pre-received balances, one row per party and no period:
-- payments and receipts raise them, settlements lower them. They have no lower bound.
CREATE TABLE IF NOT EXISTS pur_vencher_remsub (
    VencherID TEXT NOT NULL PRIMARY KEY,
    sub DOUBLE PRECISION NOT NULL
);

CREATE TABLE IF NOT EXISTS cstm_huik_remsub (
    cstmid TEXT NOT NULL PRIMARY KEY,
    sub DOUBLE PRECISION NOT NULL
);

-- Payments with the vendor's name and the payment type's name, for loading and listing. Texts the
-- form shows are never NULL, even when the vendor or type row has gone.
DROP VIEW IF EXISTS vw_pur_fukuan_detail{{CASCADE}};
CREATE VIEW vw_pur_fukuan_detail AS
SELECT f.iyear AS IYEAR, f.iperiod, f.numid, COALESCE(f.FKCode, '') AS fkCode,
       COALESCE(f.VencherID, '') AS VencherID, COALESCE(v.VencherName, '') AS VencherName,
       f.CheckFlag AS checkFlag, f.checkman, f.sub AS Sub, COALESCE(f.pctime, '') AS PCTIME, f.payclass,
       COALESCE(c.PayClassName, '') AS PayClassName, COALESCE(f.remark, '') AS remark,
       COALESCE(f.LRMan, '') AS lrman, f.flag AS Flag
FROM Pur_Fukuan_detail f
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID
LEFT JOIN B_FukuanClass c ON c.id = f.payclass;

-- Receipts with the customer's name, for loading.
DROP VIEW IF EXISTS vw_salepay_detailid{{CASCADE}};
CREATE VIEW vw_salepay_detailid AS
SELECT h.iyear AS IYEAR, h.iperiod, h.numid, COALESCE(h.PayCode, '') AS paycode,
       COALESCE(h.cstmid, '') AS cstmid, COALESCE(c.CstmName, '') AS cstmname, h.HuikSub,
       h.flag AS Flag, h.CheckFlag AS checkFlag, h.checkman, COALESCE(h.PayType, '') AS PayType,
       COALESCE(h.pctime, '') AS pctime, COALESCE(h.LRMan, '') AS LRMan
FROM HuiKuanDetail h
LEFT JOIN B_CstmDetail c ON c.CstmID = h.cstmid;

-- The same rows for the receipt list and its search fields.
DROP VIEW IF EXISTS HuiKuanDetailsearch{{CASCADE}};
CREATE VIEW HuiKuanDetailsearch AS
SELECT h.numid, COALESCE(h.PayCode, '') AS PayCode, COALESCE(h.cstmid, '') AS cstmid,
       COALESCE(c.CstmName, '') AS cstmname, h.CheckFlag AS checkFlag, h.checkman AS CheckMan, h.HuikSub,
       COALESCE(h.pctime, '') AS PCTIME, h.iyear, h.iperiod
FROM HuiKuanDetail h
LEFT JOIN B_CstmDetail c ON c.CstmID = h.cstmid;

-- Each customer's pre-received balance, as the receipt form shows it beside the customer.
DROP VIEW IF EXISTS VW_CstmHuiKRemSub{{CASCADE}};
CREATE VIEW VW_CstmHuiKRemSub AS
SELECT r.cstmid AS CSTMID, COALESCE(c.CstmName, '') AS CSTMNAME, sum(r.sub) AS Sub
FROM cstm_huik_remsub r
LEFT JOIN B_CstmDetail c ON c.CstmID = r.cstmid
GROUP BY r.cstmid, c.CstmName;

-- The vendors' posted purchase invoices still open for settlement, one row per invoice.
DROP VIEW IF EXISTS Acc_InvoiceSearch{{CASCADE}};
CREATE VIEW Acc_InvoiceSearch AS
SELECT o.VendorID, o.PurInvoiceID, f.PurInvoiceIDTrue, COALESCE(f.PurInvoiceDate, '') AS PurInvoiceDate,
       o.RemSUB
FROM PurInvoiceID_For_Fukuan o
JOIN PurInvoiceFile f ON f.ID = o.PurInvoiceID
WHERE o.finishtoken = 'N';

-- The customers' posted sales invoices still open for settlement, one row per invoice.
DROP VIEW IF EXISTS VW_InvoiceRemSUB{{CASCADE}};
CREATE VIEW VW_InvoiceRemSUB AS
SELECT COALESCE(f.pctime, '') AS pctime, COALESCE(f.InvoiceCode, '') AS InvoiceCode, o.RemSUB,
       o.Invoiceid, o.cstmid
FROM InvoiceID_For_Fukuan o
JOIN InvoiceFile f ON f.id = o.Invoiceid
WHERE o.finishtoken = 'N';

-- Purchase settlements, void ones included, with the vendor's name and the invoice's number.
DROP VIEW IF EXISTS vw_pur_acc_detail{{CASCADE}};
CREATE VIEW vw_pur_acc_detail AS
SELECT a.iyear AS IYEAR, a.iperiod, a.numid, COALESCE(a.PayCode, '') AS PayCode,
       COALESCE(a.VencherID, '') AS VencherID, COALESCE(v.VencherName, '') AS VencherName, a.PurInvoiceID,
       COALESCE(i.PurInvoiceIDTrue, '') AS PurInvoiceIDTrue, a.SUB AS Sub, COALESCE(a.pctime, '') AS pctime,
       a.flag AS Flag, a.CheckFlag AS checkFlag, a.checkman, COALESCE(a.lrman, '') AS lrman
FROM pur_acc_detail a
LEFT JOIN B_VercherDetail v ON v.VencherID = a.VencherID
LEFT JOIN PurInvoiceFile i ON i.ID = a.PurInvoiceID;

-- Sales settlements, void ones included, with the customer's name and the invoice's number.
DROP VIEW IF EXISTS vw_sale_acc_detail{{CASCADE}};
CREATE VIEW vw_sale_acc_detail AS
SELECT a.iyear AS IYEAR, a.iperiod, a.numid, COALESCE(a.AccCode, '') AS AccCode, COALESCE(a.cstmid, '') AS cstmid,
       COALESCE(c.CstmName, '') AS CstmName, COALESCE(i.InvoiceCode, '') AS InvoiceCode, a.InvoiceID,
       a.Sub, COALESCE(a.pctime, '') AS pctime, a.flag AS Flag, a.CheckFlag AS checkFlag, a.checkman,
       COALESCE(a.LRMan, '') AS LRMan
FROM Sale_Accdetail a
LEFT JOIN B_CstmDetail c ON c.CstmID = a.cstmid
LEFT JOIN InvoiceFile i ON i.id = a.InvoiceID;
