-- Sales orders.

-- Order headers. The code and the number within the period are each used once, void orders
-- included; approval (CHECKflag, CHECKMAN) and void (Flag) are the only changes after saving.
CREATE TABLE IF NOT EXISTS Sale_SaleOrderFile (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    NUMid BIGINT NOT NULL,
    Orderid TEXT NOT NULL UNIQUE,
    Cstmid TEXT,
    SellerCode TEXT,
    TaxRate DOUBLE PRECISION,
    D_date TEXT,
    S_date TEXT,
    SendType TEXT,
    JiaE DOUBLE PRECISION,
    ShuiE DOUBLE PRECISION,
    TranCost DOUBLE PRECISION,
    TotleSub DOUBLE PRECISION,
    Flag TEXT NOT NULL DEFAULT 'Y',
    CHECKflag TEXT NOT NULL DEFAULT 'N',
    CHECKMAN TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, NUMid)
);

-- Order lines; a product occurs at most once in an order, and the stock-out posting closes a line
-- by order and product. lineid keeps the lines in the order they were entered.
CREATE TABLE IF NOT EXISTS Sale_SaleOrderDetail (
    lineid {{IDENTITY}},
    ID BIGINT NOT NULL REFERENCES Sale_SaleOrderFile (id),
    PrdCode TEXT NOT NULL,
    NoTaxprice DOUBLE PRECISION,
    qty DOUBLE PRECISION,
    discount DOUBLE PRECISION,
    Ssub DOUBLE PRECISION,
    invFlag TEXT NOT NULL DEFAULT 'N',
    UNIQUE (ID, PrdCode)
);

-- The consignment of an order, at most one row, written only when a consignee was entered.
CREATE TABLE IF NOT EXISTS Sale_GoodsFile (
    ID BIGINT NOT NULL UNIQUE REFERENCES Sale_SaleOrderFile (id),
    ower TEXT,
    Addr TEXT,
    Priovice TEXT,
    City TEXT,
    Postcode TEXT,
    Tel TEXT
);

-- Order headers with the names of customer, salesperson and shipping type, for loading an order.
-- A name whose row has gone reads as empty text.
DROP VIEW IF EXISTS VW_Sale_SaleorderFile{{CASCADE}};
CREATE VIEW VW_Sale_SaleorderFile AS
SELECT f.iyear AS IYEAR, f.iperiod, f.NUMid AS numid, f.id, f.Orderid, f.D_date, f.S_date, f.Cstmid,
       COALESCE(c.CstmName, '') AS CstmName, f.SellerCode, COALESCE(s.SellerName, '') AS SellerName,
       f.SendType AS SendClassid, COALESCE(t.SendType, '') AS SendType, f.TaxRate, f.JiaE, f.TranCost, f.ShuiE,
       f.TotleSub, f.Flag AS flag, f.CHECKflag AS CheckFlag, f.CHECKMAN AS Checkman
FROM Sale_SaleOrderFile f
LEFT JOIN B_CstmDetail c ON c.CstmID = f.Cstmid
LEFT JOIN B_SellerDetail s ON CAST(s.id AS TEXT) = f.SellerCode
LEFT JOIN B_SendClass t ON CAST(t.id AS TEXT) = f.SendType;

-- The lines of an order with their products, in the order entered (lineid).
DROP VIEW IF EXISTS VW_SaleOrderDetail{{CASCADE}};
CREATE VIEW VW_SaleOrderDetail AS
SELECT d.ID AS id, d.lineid, d.PrdCode AS prdcode, COALESCE(p.PrdName, '') AS prdname,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, d.NoTaxprice AS notaxprice, d.qty AS QTY,
       d.discount, d.Ssub, d.invFlag
FROM Sale_SaleOrderDetail d
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- One row per order line with its order's header: the order list and the stock-out line pick.
-- Lines of void orders are listed too; SaleCode is the order code under the query dialog's caption.
-- The salesperson is found by one grouped join, keyed by the text of the id, instead of a search of
-- the salespersons per line (SQLite can use no index for the text of an id).
DROP VIEW IF EXISTS VW_Sale_OrderDetail{{CASCADE}};
CREATE VIEW VW_Sale_OrderDetail AS
SELECT f.NUMid AS numid, f.iyear, f.iperiod, f.id, f.Orderid, f.Orderid AS SaleCode, f.Cstmid AS CSTMID,
       COALESCE(c.CstmName, '') AS CstmName, COALESCE(s.SellerName, '') AS SellerName, f.CHECKflag AS CheckFlag,
       f.Flag AS flag, f.D_date AS d_date, f.S_date AS s_date, d.lineid, d.PrdCode, COALESCE(p.PrdName, '') AS PrdName,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, d.qty, d.NoTaxprice AS notaxPrice, d.discount,
       d.Ssub, d.invFlag AS invflag
FROM Sale_SaleOrderDetail d
JOIN Sale_SaleOrderFile f ON f.id = d.ID
LEFT JOIN B_CstmDetail c ON c.CstmID = f.Cstmid
LEFT JOIN (SELECT CAST(id AS TEXT) AS idText, min(SellerName) AS SellerName FROM B_SellerDetail GROUP BY id) s
    ON s.idText = f.SellerCode
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- One row per order line with its order's key, code, date, customer and flags: the stock-out
-- order picker and the order form's view by code.
DROP VIEW IF EXISTS Sale_File_For_Out{{CASCADE}};
CREATE VIEW Sale_File_For_Out AS
SELECT f.id, f.Orderid, f.D_date, f.Cstmid, COALESCE(c.CstmName, '') AS CstmName, f.CHECKflag AS CheckFlag,
       f.Flag AS flag, d.PrdCode, d.invFlag
FROM Sale_SaleOrderDetail d
JOIN Sale_SaleOrderFile f ON f.id = d.ID
LEFT JOIN B_CstmDetail c ON c.CstmID = f.Cstmid;

-- Stock-out notes: goods issued from one warehouse against one approved order. The number within
-- the period is used once, void notes included; void (flag) and posting (CheckFlag, CheckMan) are
-- the only changes after saving. The warehouse is kept as its list text.
CREATE TABLE IF NOT EXISTS Inv_OutFile (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    INVID TEXT,
    Salecode TEXT,
    CstmID TEXT,
    TUserName TEXT,
    pctime TEXT,
    RKMan TEXT,
    OutClass TEXT,
    InvName TEXT,
    remark TEXT,
    flag TEXT NOT NULL DEFAULT 'Y',
    CheckFlag TEXT NOT NULL DEFAULT 'N',
    CheckMan TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);
-- The customer master's delete guard looks a customer's notes up.
CREATE INDEX IF NOT EXISTS Inv_OutFile_CstmID ON Inv_OutFile (CstmID);

-- Note lines; a product occurs at most once in a note, and lineid keeps the lines in the order
-- they were entered, which is the order the posting asks its questions in.
CREATE TABLE IF NOT EXISTS Inv_OutDetail (
    lineid {{IDENTITY}},
    ID BIGINT NOT NULL REFERENCES Inv_OutFile (id),
    PrdCode TEXT NOT NULL,
    qty DOUBLE PRECISION NOT NULL,
    UNIQUE (ID, PrdCode)
);

-- The stock-out types offered by the note form; the template supplies them.
CREATE TABLE IF NOT EXISTS B_OutInvClass (
    id {{IDENTITY}},
    ClassType TEXT NOT NULL UNIQUE
);

-- Goods a customer has received and not yet been invoiced for, one row per customer and product.
-- No sign check: the sales invoice's posting may take it below zero.
CREATE TABLE IF NOT EXISTS cstm_prd_qty_status (
    cstmid TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION,
    UNIQUE (cstmid, prdcode)
);

-- One row per note line with its header, the customer's name and the product: the note list.
-- Void notes are listed too; loading one shows its stamp.
DROP VIEW IF EXISTS VW_Prd_OutInv{{CASCADE}};
CREATE VIEW VW_Prd_OutInv AS
SELECT f.id, f.iyear, f.iperiod, f.numid, f.INVID, f.OutClass, f.CstmID, COALESCE(c.CstmName, '') AS CstmName,
       f.Salecode AS SaleCode, f.TUserName, f.InvName, f.pctime AS PCTIME, f.flag, f.CheckFlag, d.lineid,
       d.PrdCode, COALESCE(p.PrdName, '') AS PrdName, COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit,
       d.qty AS QTY
FROM Inv_OutDetail d
JOIN Inv_OutFile f ON f.id = d.ID
LEFT JOIN B_CstmDetail c ON c.CstmID = f.CstmID
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- The lines of a note with their products, by the header's id, in the order entered (lineid).
DROP VIEW IF EXISTS vw_prd_outdetail{{CASCADE}};
CREATE VIEW vw_prd_outdetail AS
SELECT d.ID AS id, d.lineid, d.PrdCode AS prdcode, COALESCE(p.PrdName, '') AS prdname,
       COALESCE(p.guige, '') AS guige, COALESCE(p.unit, '') AS unit, d.qty
FROM Inv_OutDetail d
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;
