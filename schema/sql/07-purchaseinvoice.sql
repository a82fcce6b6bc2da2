-- Purchase invoices.

-- Invoice types and their tax rates (percent), one row per type and rate.
CREATE TABLE IF NOT EXISTS PurRate (
    PURCODE TEXT NOT NULL,
    PURNAME TEXT NOT NULL,
    rate DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (PURCODE, rate)
);

-- The buyers offered by the invoice's buyer panel, in groups (properties).
CREATE TABLE IF NOT EXISTS Buyerfile (
    BuyerID {{IDENTITY}},
    BuyerCode TEXT,
    Buyername TEXT,
    properties TEXT
);

-- Invoice headers. A number is used once per period, and a vendor's invoice number once.
CREATE TABLE IF NOT EXISTS PurInvoiceFile (
    ID {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    PurInvoiceIDTrue TEXT NOT NULL,
    PurInvoiceDate TEXT,
    VendorID TEXT NOT NULL,
    FPType TEXT,
    remark TEXT,
    FPClass INTEGER,
    Taxratio DOUBLE PRECISION,
    fptotal DOUBLE PRECISION,
    Yunzafee DOUBLE PRECISION,
    EMP TEXT,
    Vouchid BIGINT,
    Acctoken TEXT NOT NULL DEFAULT 'N',
    ADUEMP TEXT,
    GJ_TOKEN TEXT NOT NULL DEFAULT 'N',
    UNIQUE (iyear, iperiod, numid),
    UNIQUE (VendorID, PurInvoiceIDTrue)
);

-- Invoice lines; a product occurs once per invoice. ID keeps the lines in the order entered.
CREATE TABLE IF NOT EXISTS PurInvoiceDetail (
    ID {{IDENTITY}},
    PurInvoiceID BIGINT NOT NULL REFERENCES PurInvoiceFile (ID),
    M_code TEXT NOT NULL,
    fpQty DOUBLE PRECISION,
    NoTaxPrice DOUBLE PRECISION,
    TaxRatio DOUBLE PRECISION,
    Costsub DOUBLE PRECISION,
    Taxsub DOUBLE PRECISION,
    TotalSub DOUBLE PRECISION,
    yzfee DOUBLE PRECISION,
    PurRemQty DOUBLE PRECISION,
    discount DOUBLE PRECISION,
    Fin_Gj_Token TEXT NOT NULL DEFAULT 'N',
    UNIQUE (PurInvoiceID, M_code)
);

-- The vendors as the invoice's typed lookup reads them.
DROP VIEW IF EXISTS VendorDef{{CASCADE}};
CREATE VIEW VendorDef AS
SELECT VencherID AS VendorId, VencherID AS VendorCode, VencherName AS VendorName, FZCode AS Vendorpy
FROM B_VercherDetail;
