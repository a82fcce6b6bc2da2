-- Sales invoices, their print copies and the register of blank invoice numbers.

-- The register: one row per pre-printed invoice number, addressed by group and number. A sales
-- invoice marks its number '已开'; the register's own form registers, issues and voids numbers.
CREATE TABLE IF NOT EXISTS 发票领用 (
    版别代码 TEXT,
    版别名称 TEXT,
    发票代码 TEXT NOT NULL,
    发票组 TEXT NOT NULL,
    发票类别 TEXT,
    份数 DOUBLE PRECISION,
    起始号 TEXT,
    终止号 TEXT,
    状态 TEXT NOT NULL DEFAULT '登记',
    领用人 TEXT,
    领用时间 TEXT,
    登记人 TEXT,
    登记时间 TEXT,
    备注 TEXT,
    UNIQUE (发票组, 发票代码)
);

-- The numbers a new sales invoice may carry: those issued to a clerk and not yet used.
DROP VIEW IF EXISTS 可用发票查询{{CASCADE}};
CREATE VIEW 可用发票查询 AS
SELECT 发票组, 发票代码 FROM 发票领用 WHERE 状态 = '领用';

-- Invoice headers. The number within the period is used once, void invoices included; posting
-- (CHECKflag, CheckMan) and void (Flag) are the only changes after saving. Tax is the rate in percent.
CREATE TABLE IF NOT EXISTS InvoiceFile (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    numid BIGINT NOT NULL,
    InvoiceCode TEXT,
    sellercode TEXT,
    cstmid TEXT,
    Tax DOUBLE PRECISION,
    JiaE DOUBLE PRECISION,
    ShuiE DOUBLE PRECISION,
    TotalSub DOUBLE PRECISION,
    pctime TEXT,
    LRman TEXT,
    fee DOUBLE PRECISION,
    Flag TEXT NOT NULL DEFAULT 'Y',
    CHECKflag TEXT NOT NULL DEFAULT 'N',
    CheckMan TEXT NOT NULL DEFAULT '',
    UNIQUE (iyear, iperiod, numid)
);

-- Invoice lines under their header's id; lineid keeps the order they were entered in.
CREATE TABLE IF NOT EXISTS invoicedetail (
    lineid {{IDENTITY}},
    id BIGINT NOT NULL REFERENCES InvoiceFile (id),
    PrdCode TEXT NOT NULL,
    qty DOUBLE PRECISION,
    price DOUBLE PRECISION,
    sub DOUBLE PRECISION,
    F_JiaE DOUBLE PRECISION,
    F_ShuiE DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS invoicedetail_id ON invoicedetail (id);

-- The print copy of an invoice, keyed by the invoice's own id: one copy per invoice. seller holds
-- the salesperson's code.
CREATE TABLE IF NOT EXISTS invoicefileTemp (
    InvoiceID BIGINT NOT NULL PRIMARY KEY REFERENCES InvoiceFile (id),
    invoiceidTrue TEXT,
    invoicedate TEXT,
    fee DOUBLE PRECISION,
    cstmid TEXT,
    seller TEXT,
    fptype INTEGER,
    Emp TEXT,
    Taxsub DOUBLE PRECISION,
    fpsub DOUBLE PRECISION,
    Remark TEXT,
    Tptoken TEXT,
    ExtFNumber DOUBLE PRECISION
);

-- The print copy's lines; sl is the rate as a fraction.
CREATE TABLE IF NOT EXISTS invoicedetailTemp (
    lineid {{IDENTITY}},
    InvoiceID BIGINT NOT NULL REFERENCES invoicefileTemp (InvoiceID),
    ItemID TEXT,
    fpQty DOUBLE PRECISION,
    fpPrice DOUBLE PRECISION,
    sl DOUBLE PRECISION,
    remqty DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS invoicedetailTemp_InvoiceID ON invoicedetailTemp (InvoiceID);

-- One row per invoice line with its header, customer, salesperson and product, in entry order. An
-- invoice without lines still has its one row; a name that is missing reads ''. Salespersons are
-- found by code, and a code filed twice must not double the lines: the names are grouped by code once,
-- not looked up once per line.
DROP VIEW IF EXISTS vw_invoiceFile{{CASCADE}};
CREATE VIEW vw_invoiceFile AS
SELECT f.id, f.iyear, f.iperiod, f.numid, f.InvoiceCode, f.sellercode, COALESCE(s.SellerName, '') AS sellername,
       f.cstmid, COALESCE(c.SXName, '') AS cstmname, COALESCE(c.Addr, '') AS addr,
       f.Tax AS tax, f.JiaE AS jiae, f.ShuiE AS shuie, f.TotalSub AS totalsub, f.fee, f.pctime, f.LRman,
       f.Flag AS flag, f.CHECKflag AS CheckFlag, f.CheckMan AS Checkman,
       d.lineid, d.PrdCode AS prdcode, COALESCE(p.PrdName, '') AS prdname, COALESCE(p.guige, '') AS guige,
       COALESCE(p.unit, '') AS unit, d.qty, d.price AS Price, d.sub, d.F_ShuiE AS f_shuie, d.F_JiaE AS f_jiae,
       d.price AS fpPrice, d.sub AS fpsub
FROM InvoiceFile f
LEFT JOIN invoicedetail d ON d.id = f.id
LEFT JOIN (SELECT SellerCode, min(SellerName) AS SellerName FROM B_SellerDetail GROUP BY SellerCode) s
    ON s.SellerCode = f.sellercode
LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid
LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode;

-- Goods a customer has received and not yet been invoiced for, one row per customer and product; the
-- stock-out posting raises it and the invoice posting lowers it. As the sales script defines it, for
-- account sets that run this script first.
CREATE TABLE IF NOT EXISTS cstm_prd_qty_status (
    cstmid TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION,
    UNIQUE (cstmid, prdcode)
);

-- The open item of a posted invoice, one per invoice: the amount with tax and freight, and what the
-- settlements leave of it.
CREATE TABLE IF NOT EXISTS InvoiceID_For_Fukuan (
    id {{IDENTITY}},
    cstmid TEXT NOT NULL,
    Invoiceid BIGINT NOT NULL UNIQUE REFERENCES InvoiceFile (id),
    FpSUB DOUBLE PRECISION,
    RemSUB DOUBLE PRECISION,
    finishtoken TEXT NOT NULL DEFAULT 'N'
);
CREATE INDEX IF NOT EXISTS InvoiceID_For_Fukuan_cstmid ON InvoiceID_For_Fukuan (cstmid);

-- The goods each customer may still be invoiced for.
DROP VIEW IF EXISTS vw_sale_leave_qty{{CASCADE}};
CREATE VIEW vw_sale_leave_qty AS
SELECT cstmid, prdcode, qty FROM cstm_prd_qty_status;

-- What the pre-printed invoice printing reads of products and customers. The customer card keeps
-- no bank, so the buyer's account and bank read '' and print blank.
DROP VIEW IF EXISTS itemdef{{CASCADE}};
CREATE VIEW itemdef AS
SELECT PrdCode AS itemid, PrdName AS itemname, guige, unit FROM B_PrdFile;

DROP VIEW IF EXISTS CstmDefQuery{{CASCADE}};
CREATE VIEW CstmDefQuery AS
SELECT CstmID AS cstmid, CstmName, '' AS BankNo, '' AS Bank FROM B_CstmDetail;

-- The invoice register's editions of pre-printed forms and its list. Nothing in the system writes
-- the editions; every account set starts with one.
CREATE TABLE IF NOT EXISTS 发票版别 (
    版别代码 TEXT NOT NULL UNIQUE,
    版别名称 TEXT,
    备注 TEXT
);

DROP VIEW IF EXISTS 发票登记查询{{CASCADE}};
CREATE VIEW 发票登记查询 AS
SELECT 版别代码, 版别名称, 发票代码, 发票组, 发票类别, 份数, 起始号, 终止号, 状态, 领用人, 领用时间, 登记人,
       登记时间, 备注
FROM 发票领用;
