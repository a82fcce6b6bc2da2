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

-- Matching documents: one per save, for the receipts one invoice line pays for.
CREATE TABLE IF NOT EXISTS GJ_FILE (
    id {{IDENTITY}},
    Gj_date TEXT,
    PurInvoiceID BIGINT NOT NULL REFERENCES PurInvoiceFile (ID)
);

-- The matching lines, one per receipt: the line's amounts split by the matched share. Chgj_token 1
-- marks a receipt outside the period of the matching, with its quantity in zg_qty for month-end.
CREATE TABLE IF NOT EXISTS GJ_Detail (
    LineID {{IDENTITY}},
    ID BIGINT NOT NULL REFERENCES GJ_FILE (id),
    CheckInID TEXT NOT NULL,
    M_code TEXT NOT NULL,
    GjQty DOUBLE PRECISION,
    NoTaxPrice DOUBLE PRECISION,
    Costsub DOUBLE PRECISION,
    Taxsub DOUBLE PRECISION,
    Totalsub DOUBLE PRECISION,
    Yzfee DOUBLE PRECISION,
    Chgj_token INTEGER NOT NULL DEFAULT 0,
    zg_qty DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS GJ_Detail_ID ON GJ_Detail (ID);
-- What a receipt's product has matched so far is summed for every receipt the form lists.
CREATE INDEX IF NOT EXISTS GJ_Detail_CheckIn ON GJ_Detail (CheckInID, M_code);
-- The matching finds receipts by their number.
CREATE INDEX IF NOT EXISTS Inv_InFile_INVID ON Inv_InFile (INVID);
-- The matching's token updates look only at rows still open.
CREATE INDEX IF NOT EXISTS PurInvoiceDetail_open ON PurInvoiceDetail (Fin_Gj_Token, PurRemQty);
CREATE INDEX IF NOT EXISTS Prd_For_PurInvioce_Detail_open ON Prd_For_PurInvioce_Detail (invoicetoken, qty);

-- The lines of posted invoices with their header: the invoices and lines still to match.
DROP VIEW IF EXISTS Gj_Fp_Search{{CASCADE}};
CREATE VIEW Gj_Fp_Search AS
SELECT f.ID, f.PurInvoiceIDTrue, v.VencherName, f.PurInvoiceDate, f.VendorID, f.GJ_TOKEN AS Gj_Token,
       d.ID AS DetailID, d.Fin_Gj_Token, d.M_code AS Prdcode, p.PrdName AS Prdname, p.guige, p.unit,
       d.PurRemQty AS purremqty
FROM PurInvoiceFile f
JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VendorID
LEFT JOIN B_PrdFile p ON p.PrdCode = d.M_code
WHERE f.Acctoken = 'Y';

-- One row per line of a posted, valid receipt, with the vendor's goods row of the product. qty is what
-- the line received less what matchings took of that receipt and product, so a receipt is listed
-- while it has something to match; the goods row's own token closes as soon as invoices cover the
-- goods, which would hide receipts still open for matching.
DROP VIEW IF EXISTS GJ_CheckIn_Search{{CASCADE}};
CREATE VIEW GJ_CheckIn_Search AS
SELECT g.ID, f.VencherID, v.VencherName, d.PrdCode AS Prdcode, f.INVID AS InVID, f.pctime AS PCTIME,
       CAST(round(CAST(d.qty - COALESCE((SELECT sum(x.GjQty) FROM GJ_Detail x
                                        WHERE x.CheckInID = f.INVID AND x.M_code = d.PrdCode), 0)
                       AS NUMERIC), 6) AS DOUBLE PRECISION) AS qty,
       CASE WHEN round(CAST(d.qty - COALESCE((SELECT sum(x.GjQty) FROM GJ_Detail x
                                              WHERE x.CheckInID = f.INVID AND x.M_code = d.PrdCode), 0)
                             AS NUMERIC), 6) > 0
            THEN 'N' ELSE 'Y' END AS invoicetoken
FROM Inv_InDetail d
JOIN Inv_InFile f ON f.id = d.ID
JOIN Prd_For_PurInvioce_Detail g ON g.VencherID = f.VencherID AND g.prdcode = d.PrdCode
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VencherID
WHERE f.flag = 'Y' AND f.CheckFlag = 'Y';

-- The matched records: one row per matching line with its document, invoice, vendor and product.
DROP VIEW IF EXISTS Gj_Fin_Search{{CASCADE}};
CREATE VIEW Gj_Fin_Search AS
SELECT h.id AS ID, h.id AS Gj_Id, h.Gj_date, h.PurInvoiceID, f.PurInvoiceIDTrue, g.CheckInID,
       f.VendorID AS VencherID, f.VendorID, v.VencherName, g.M_code, p.PrdName AS Prdname, p.guige, p.unit,
       g.GjQty, g.NoTaxPrice, g.Costsub, g.Taxsub, g.Totalsub, g.Yzfee, g.Chgj_token, g.zg_qty, g.LineID,
       CAST(NULL AS TEXT) AS PureToken, CAST(NULL AS TEXT) AS BuyerID, CAST(NULL AS TEXT) AS Buyername
FROM GJ_Detail g
JOIN GJ_FILE h ON h.id = g.ID
JOIN PurInvoiceFile f ON f.ID = h.PurInvoiceID
LEFT JOIN B_VercherDetail v ON v.VencherID = f.VendorID
LEFT JOIN B_PrdFile p ON p.PrdCode = g.M_code;
