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

-- The payable of a posted invoice: one open item per invoice, closed by the settlement vouchers.
CREATE TABLE IF NOT EXISTS PurInvoiceID_For_Fukuan (
    ID {{IDENTITY}},
    VendorID TEXT NOT NULL,
    PurInvoiceID BIGINT NOT NULL UNIQUE REFERENCES PurInvoiceFile (ID),
    FpSUB DOUBLE PRECISION,
    RemSUB DOUBLE PRECISION,
    finishtoken TEXT NOT NULL DEFAULT 'N'
);

-- One row per invoice line with its header and the vendor's name: the invoice list and its loading.
-- DetailID keeps the lines in the order entered. The header's rate is left out: the line's TaxRatio
-- is the same name to both backends.
DROP VIEW IF EXISTS Purinvoice_Search{{CASCADE}};
CREATE VIEW Purinvoice_Search AS
SELECT f.ID, f.iyear, f.iperiod, f.numid AS NUMID, f.Vouchid, f.PurInvoiceDate, f.PurInvoiceIDTrue, f.VendorID,
       v.VencherName, f.Acctoken, f.GJ_TOKEN, f.FPType, f.FPClass, f.fptotal, f.Yunzafee, f.remark, f.EMP,
       f.ADUEMP, d.ID AS DetailID, d.M_code AS prdcode, p.PrdName AS prdname, p.guige, p.unit, d.fpQty,
       d.NoTaxPrice, d.TaxRatio, d.Costsub, d.Taxsub, d.TotalSub, d.yzfee, d.discount, d.PurRemQty, d.Fin_Gj_Token
FROM PurInvoiceFile f
JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VendorID
LEFT JOIN B_PrdFile p ON p.PrdCode = d.M_code;

-- The goods each vendor has delivered and not yet invoiced: one row per vendor and product still
-- open, with the receipt and contract of the vendor's latest posted receipt of the product.
DROP VIEW IF EXISTS vw_prd_leave_detail{{CASCADE}};
CREATE VIEW vw_prd_leave_detail AS
SELECT g.ID, g.VencherID, v.VencherName, g.prdcode AS PrdCode, p.PrdName, p.guige, p.unit, g.qty AS Qty,
       r.INVID AS InvID, r.PurCode
FROM Prd_For_PurInvioce_Detail g
LEFT JOIN B_VercherDetail v ON v.VencherID = g.VencherID
LEFT JOIN B_PrdFile p ON p.PrdCode = g.prdcode
LEFT JOIN Inv_InFile r ON r.id = (SELECT max(f.id) FROM Inv_InFile f JOIN Inv_InDetail d ON d.ID = f.id
                                  WHERE f.VencherID = g.VencherID AND d.PrdCode = g.prdcode
                                    AND f.CheckFlag = 'Y')
WHERE g.qty <> 0;
