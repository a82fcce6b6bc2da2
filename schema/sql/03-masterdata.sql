-- Master data: products, customers, vendors and the code tables.

-- The product master. Prices are the defaults a document line starts from.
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

-- The vendors; every purchase-side record names its vendor by VencherID.
CREATE TABLE IF NOT EXISTS B_VercherDetail (
    VencherID TEXT NOT NULL PRIMARY KEY,
    VencherName TEXT,
    SXName TEXT,
    FZCode TEXT,
    ProviceName TEXT,
    CityName TEXT,
    Addr TEXT,
    GHLXR TEXT,
    CWLXR TEXT,
    COMLXR TEXT,
    TelName TEXT,
    Mobile TEXT,
    PostCode TEXT,
    EMail TEXT,
    url TEXT,
    PrdDetail TEXT,
    ComDetail TEXT,
    GMP TEXT,
    Remark TEXT
);

-- The warehouses; their id is the warehouse id of the stock rows.
CREATE TABLE IF NOT EXISTS B_Deptment (
    id {{IDENTITY}},
    deptcode TEXT,
    deptname TEXT
);
