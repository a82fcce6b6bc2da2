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

-- Contract headers with the vendor's name, for loading a contract.
DROP VIEW IF EXISTS VW_PurFile{{CASCADE}};
CREATE VIEW VW_PurFile AS
SELECT f.iyear AS IYEAR, f.iperiod, f.numid, f.PurCode, f.pctime, f.TUserName, f.VencherID, f.buyseller,
       f.venderseller, f.sub, f.Runfee, f.remark, f.rate, f.flag, f.id, v.VencherName
FROM Proc_OrderFile f
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID;

-- Contract lines with the product's name, specification and unit, in the order entered (lineid).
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

-- The stock of each product in each warehouse (B_Deptment.id).
CREATE TABLE IF NOT EXISTS Inv_Status_QTY (
    Invid INTEGER NOT NULL,
    PrdCode TEXT NOT NULL,
    Qty DOUBLE PRECISION,
    UNIQUE (Invid, PrdCode)
);

-- The main window's stock-limit alarm: each product's stock over all warehouses against its limits.
-- A product without stock rows counts as holding nothing.
DROP VIEW IF EXISTS Inv_Warnning{{CASCADE}};
CREATE VIEW Inv_Warnning AS
SELECT p.PrdCode AS prdcode, p.PrdName AS prdname, p.unit AS unit,
       COALESCE((SELECT SUM(s.Qty) FROM Inv_Status_QTY s WHERE s.PrdCode = p.PrdCode), 0) AS Qty,
       p.UCount AS UCount, p.LCount AS LCount
FROM B_PrdFile p;
