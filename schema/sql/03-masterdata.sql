-- Master data.

-- The product master, one row per product.
CREATE TABLE IF NOT EXISTS B_PrdFile (
    PrdCode TEXT NOT NULL PRIMARY KEY,
    PrdName TEXT,
    FZCode TEXT,
    guige TEXT,
    unit TEXT,
    unitiont DOUBLE PRECISION,
    AvaDate DOUBLE PRECISION,
    LCount DOUBLE PRECISION,
    UCount DOUBLE PRECISION,
    ClassName TEXT,
    remark TEXT,
    cgPrice DOUBLE PRECISION,
    xsPrice DOUBLE PRECISION
);
