-- Stocktaking and transfers.

-- The stock of each product in each warehouse with the product's name and unit: one row per row of
-- Inv_Status_QTY, kept when the product row has gone, so every reader sees the stock the postings
-- change.
DROP VIEW IF EXISTS vw_Inv_Status_QTY{{CASCADE}};
CREATE VIEW vw_Inv_Status_QTY AS
SELECT s.Invid AS invid, s.PrdCode AS prdcode, p.PrdName AS prdname, p.unit, s.Qty AS qty
FROM Inv_Status_QTY s
LEFT JOIN B_PrdFile p ON p.PrdCode = s.PrdCode;

-- Stocktaking documents: one per warehouse and period, its code built from both ("PD" yy pp id).
-- A recount replaces the document whole.
CREATE TABLE IF NOT EXISTS prdPdfile (
    prdPdfileid TEXT NOT NULL PRIMARY KEY,
    Pddate TEXT,
    InvId INTEGER,
    Resp TEXT,
    Remarks TEXT,
    iyear INTEGER,
    iperiod INTEGER
);

CREATE TABLE IF NOT EXISTS prdPddetail (
    id {{IDENTITY}},
    prdPdfileid TEXT NOT NULL REFERENCES prdPdfile (prdPdfileid),
    prdcode TEXT,
    CurQty DOUBLE PRECISION,
    ZhangmQty DOUBLE PRECISION,
    yingkQty DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS prdPddetail_file ON prdPddetail (prdPdfileid);

-- The stocktaking list: every counted line with its header, the warehouse's code and the product.
DROP VIEW IF EXISTS prdpdsearch{{CASCADE}};
CREATE VIEW prdpdsearch AS
SELECT f.prdPdfileid, f.Pddate, w.deptcode, f.Resp, d.prdcode, p.PrdName AS prdname, p.guige, p.unit,
       d.ZhangmQty AS zhangmqty, d.CurQty, d.yingkQty AS yingkqty, f.Remarks AS remarks, f.iyear, f.iperiod
FROM prdPddetail d
JOIN prdPdfile f ON f.prdPdfileid = d.prdPdfileid
LEFT JOIN B_Deptment w ON w.id = f.InvId
LEFT JOIN B_PrdFile p ON p.PrdCode = d.prdcode;
