-- Purchase contracts and stock-in.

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
