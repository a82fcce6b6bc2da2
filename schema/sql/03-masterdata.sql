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

-- Product classes. The class code opens every product code of the class, so it has four characters.
CREATE TABLE IF NOT EXISTS B_PrdClass (
    ClassCode TEXT NOT NULL PRIMARY KEY CHECK (length(ClassCode) = 4),
    ClassName TEXT
);

-- Provinces and their cities. Both ids are written as two digits into customer and vendor codes,
-- so they stay below 100; a city id counts within its province.
CREATE TABLE IF NOT EXISTS Provincedef (
    provinceid INTEGER NOT NULL PRIMARY KEY CHECK (provinceid BETWEEN 0 AND 99),
    provincename TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS Province_City (
    CityID INTEGER NOT NULL CHECK (CityID BETWEEN 0 AND 99),
    CityName TEXT NOT NULL,
    provinceid INTEGER NOT NULL REFERENCES Provincedef (provinceid),
    PRIMARY KEY (provinceid, CityID)
);

-- The customers; every sales-side record names its customer by CstmID.
CREATE TABLE IF NOT EXISTS B_CstmDetail (
    CstmID TEXT NOT NULL PRIMARY KEY,
    CstmName TEXT,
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

-- Shipping types; the sales order stores the id.
CREATE TABLE IF NOT EXISTS B_SendClass (
    id {{IDENTITY}},
    SendType TEXT
);

-- Purchase order types.
CREATE TABLE IF NOT EXISTS B_VendClass (
    id {{IDENTITY}},
    VClassName TEXT
);

-- Receipt methods (sales receipts) and payment types (purchase payments); the vouchers store the id.
CREATE TABLE IF NOT EXISTS B_Payclass (
    id {{IDENTITY}},
    PayclassCode TEXT,
    PayClassName TEXT
);

CREATE TABLE IF NOT EXISTS B_FukuanClass (
    id {{IDENTITY}},
    PayclassCode TEXT,
    PayClassName TEXT
);

-- The warehouses; id is the warehouse id of every stock row and stock document.
CREATE TABLE IF NOT EXISTS B_Deptment (
    id {{IDENTITY}},
    deptcode TEXT,
    deptname TEXT
);

-- Salespersons; the sales order and invoice store the id. extcode and extdeptcode are read by the
-- sales invoice only.
CREATE TABLE IF NOT EXISTS B_SellerDetail (
    id {{IDENTITY}},
    SellerCode TEXT,
    SellerName TEXT,
    TEL TEXT,
    extcode TEXT,
    extdeptcode TEXT
);

-- Bank accounts printed on pre-printed sales invoices, in the order they were entered.
CREATE TABLE IF NOT EXISTS ComBanksSet (
    id {{IDENTITY}},
    BankName TEXT,
    BankNo TEXT
);
