-- Stock transfers between warehouses, for account sets made before transfers were stored.

-- Nothing ever wrote it: the date-based transfer numbers come from Inv_YkFile.
DROP TABLE IF EXISTS PrdYifile;

-- One row per transfer; a saved transfer is never changed. fileid is unique, so two desks saving
-- one number cannot both store it.
CREATE TABLE IF NOT EXISTS Inv_YkFile (
    id {{IDENTITY}},
    fileid TEXT NOT NULL UNIQUE,
    outinvid BIGINT,
    ininvid BIGINT,
    man TEXT,
    pctime TEXT,
    remark TEXT
);

-- The lines of a transfer; id is the header's id.
CREATE TABLE IF NOT EXISTS Inv_YkDetail (
    id BIGINT NOT NULL REFERENCES Inv_YkFile (id),
    Prdcode TEXT,
    qty DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS Inv_YkDetail_file ON Inv_YkDetail (id);

-- The stock a transfer can take from a warehouse: rows above 0 with the product's texts.
DROP VIEW IF EXISTS INV_QTY_SEARCH{{CASCADE}};
CREATE VIEW INV_QTY_SEARCH AS
SELECT s.Invid AS INVID, s.PrdCode AS PRDCODE, p.PrdName, p.guige, p.unit, s.Qty AS qty
FROM Inv_Status_QTY s
LEFT JOIN B_PrdFile p ON p.PrdCode = s.PrdCode
WHERE s.Qty > 0;

-- The transfer list: every line with its header, the warehouses by their codes and the product.
DROP VIEW IF EXISTS Inv_YK_Search{{CASCADE}};
CREATE VIEW Inv_YK_Search AS
SELECT f.fileid, o.deptcode AS outdept, i.deptcode AS indept, f.man, f.pctime, d.Prdcode, p.PrdName, p.guige,
       p.unit, d.qty
FROM Inv_YkDetail d
JOIN Inv_YkFile f ON f.id = d.id
LEFT JOIN B_Deptment o ON o.id = f.outinvid
LEFT JOIN B_Deptment i ON i.id = f.ininvid
LEFT JOIN B_PrdFile p ON p.PrdCode = d.Prdcode;
