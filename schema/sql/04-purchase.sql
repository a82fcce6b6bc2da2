-- Purchase contracts and stock-in.

-- Contract headers; a number is used once per period, void contracts included.
CREATE TABLE IF NOT EXISTS Proc_OrderFile (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    PurCode TEXT,
    VencherID TEXT,
    TUserName TEXT,
    pctime TEXT,
    venderseller TEXT,
    buyseller TEXT,
    Runfee DOUBLE PRECISION,
    sub DOUBLE PRECISION,
    remark TEXT,
    rate DOUBLE PRECISION,
    flag TEXT NOT NULL DEFAULT 'Y',
    UNIQUE (iyear, iperiod, numid)
);

-- Contract lines; a product occurs at most once in a contract. id keeps the lines in the order
-- they were entered.
CREATE TABLE IF NOT EXISTS Proc_OrderDetail (
    id {{IDENTITY}},
    Fileid BIGINT NOT NULL REFERENCES Proc_OrderFile (id),
    PrdCode TEXT NOT NULL,
    Price DOUBLE PRECISION,
    Num DOUBLE PRECISION,
    sub DOUBLE PRECISION,
    runfee DOUBLE PRECISION,
    invFlag TEXT NOT NULL DEFAULT 'N',
    UNIQUE (Fileid, PrdCode)
);
-- The last purchase price of a product is looked up by product.
CREATE INDEX IF NOT EXISTS Proc_OrderDetail_PrdCode ON Proc_OrderDetail (PrdCode);
-- Receipts name their contract by its code; posting finds the contract's lines through it.
CREATE INDEX IF NOT EXISTS Proc_OrderFile_PurCode ON Proc_OrderFile (PurCode);

-- Contract headers with the vendor's name, for loading a contract.
DROP VIEW IF EXISTS VW_PurFile{{CASCADE}};
CREATE VIEW VW_PurFile AS
SELECT f.iyear AS IYEAR, f.iperiod, f.numid, f.PurCode, f.pctime, f.TUserName, f.VencherID, f.buyseller,
       f.venderseller, f.sub, f.Runfee, f.remark, f.rate, f.flag, f.id, v.VencherName
FROM Proc_OrderFile f
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID;

-- Contract lines with the product's name, size (guige) and unit, in the order entered (lineid).
DROP VIEW IF EXISTS VW_PurDetail{{CASCADE}};
CREATE VIEW VW_PurDetail AS
SELECT d.Fileid, d.id AS lineid, d.PrdCode AS prdcode, d.Price AS price, d.Num AS num, d.sub, d.runfee,
       p.PrdName AS prdname, p.guige, p.unit
FROM Proc_OrderDetail d
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- Every contract line with its header, vendor and product. Lines stay even when their vendor or
-- product row has gone, so the last purchase price never skips a contract.
DROP VIEW IF EXISTS VW_Pur_Detail{{CASCADE}};
CREATE VIEW VW_Pur_Detail AS
SELECT f.numid, f.iyear, f.iperiod, f.PurCode, f.pctime, f.TUserName, f.VencherID, f.rate, f.id, f.flag AS Flag,
       v.VencherName, d.PrdCode, p.PrdName, p.guige, p.unit, d.Price, d.Num, d.sub, d.runfee, d.invFlag
FROM Proc_OrderDetail d
JOIN Proc_OrderFile f ON f.id = d.Fileid
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- Stock-in receipt headers. A number is used once per period, void receipts included; the header
-- never changes after saving except its void flag and its posting stamp.
CREATE TABLE IF NOT EXISTS Inv_InFile (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    INVID TEXT,
    PurCode TEXT,
    VencherID TEXT,
    TUserName TEXT,
    pctime TEXT,
    RKMan TEXT,
    InvClass TEXT,
    InvName TEXT,
    remark TEXT,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    CheckMan TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);
-- The contract form shows a contract's receipt and refuses to void a contract that one names.
CREATE INDEX IF NOT EXISTS Inv_InFile_PurCode ON Inv_InFile (PurCode);

-- Receipt lines; a product occurs at most once in a receipt.
CREATE TABLE IF NOT EXISTS Inv_InDetail (
    ID BIGINT NOT NULL REFERENCES Inv_InFile (id),
    PrdCode TEXT NOT NULL,
    qty DOUBLE PRECISION NOT NULL,
    UNIQUE (ID, PrdCode)
);
-- The stock-in list and the ledgers find a product's receipt lines.
CREATE INDEX IF NOT EXISTS Inv_InDetail_PrdCode ON Inv_InDetail (PrdCode);

-- The receipt types offered by the receipt form; the template supplies them.
CREATE TABLE IF NOT EXISTS Inv_Class (
    id {{IDENTITY}},
    InvClass TEXT NOT NULL UNIQUE
);

-- The stock of each product in each warehouse (B_Deptment.id).
CREATE TABLE IF NOT EXISTS Inv_Status_QTY (
    Invid INTEGER NOT NULL,
    PrdCode TEXT NOT NULL,
    Qty DOUBLE PRECISION,
    UNIQUE (Invid, PrdCode)
);
-- The stock-limit alarm sums each product's stock over the warehouses from the index alone.
CREATE INDEX IF NOT EXISTS Inv_Status_QTY_PrdCode ON Inv_Status_QTY (PrdCode, Qty);

-- Goods received from a vendor and not yet invoiced, one row per vendor and product.
CREATE TABLE IF NOT EXISTS Prd_For_PurInvioce_Detail (
    ID {{IDENTITY}},
    VencherID TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION,
    invoicetoken TEXT NOT NULL DEFAULT 'N',
    UNIQUE (VencherID, prdcode)
);

-- One row per receipt line with its header, the vendor's name and the product: the receipt list.
-- Void receipts are listed too; loading one shows its stamp.
DROP VIEW IF EXISTS VW_In_InDetail{{CASCADE}};
CREATE VIEW VW_In_InDetail AS
SELECT f.id, f.iyear, f.iperiod, f.numid, f.INVID, f.PurCode, f.VencherID, v.VencherName, f.TUserName, f.pctime,
       f.RKMan, f.InvClass, f.InvName, f.remark, f.flag, f.CheckFlag, f.CheckMan,
       d.PrdCode, p.PrdName, p.guige, p.unit, d.qty
FROM Inv_InDetail d
JOIN Inv_InFile f ON f.id = d.ID
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- The lines of a receipt with their products, by the header's id.
DROP VIEW IF EXISTS VW_INVDetail{{CASCADE}};
CREATE VIEW VW_INVDetail AS
SELECT d.ID AS id, d.PrdCode AS prdcode, p.PrdName AS prdname, p.guige, p.unit, d.qty
FROM Inv_InDetail d
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- The main window's stock-limit alarm: each product's stock over all warehouses against its limits.
-- A product without stock rows counts as holding nothing.
DROP VIEW IF EXISTS Inv_Warnning{{CASCADE}};
CREATE VIEW Inv_Warnning AS
SELECT p.PrdCode AS prdcode, p.PrdName AS prdname, p.unit AS unit,
       COALESCE((SELECT SUM(s.Qty) FROM Inv_Status_QTY s WHERE s.PrdCode = p.PrdCode), 0) AS Qty,
       p.UCount AS UCount, p.LCount AS LCount
FROM B_PrdFile p;
