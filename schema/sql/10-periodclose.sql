-- Period close and costing.

-- Month-end snapshots: one row per key and period. A row for the current period closes that side
-- of the period (purchase, stock, sales) against further documents.
CREATE TABLE IF NOT EXISTS Acc_procure_Prd (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    vencherid TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, vencherid, prdcode)
);

CREATE TABLE IF NOT EXISTS Acc_dept_prd (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, prdcode)
);

CREATE TABLE IF NOT EXISTS Acc_Sale_prd (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    cstmid TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, cstmid, prdcode)
);

-- The closing cost record of a costed period, one row per product. The opening-stock import fills
-- the columns after id by position, so their order is fixed.
CREATE TABLE IF NOT EXISTS Acc_Prd_Sub (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    prdcode TEXT NOT NULL,
    preqty DOUBLE PRECISION,
    presub DOUBLE PRECISION,
    CurQty DOUBLE PRECISION,
    CurSub DOUBLE PRECISION,
    Price DOUBLE PRECISION,
    UNIQUE (iyear, iperiod, prdcode)
);

-- The money snapshots: payables, advance payments, receivables, advance receipts per party and period.
-- They close nothing; the ledgers open the next period from them.
CREATE TABLE IF NOT EXISTS Acc_procure_sub (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    vencherid TEXT NOT NULL,
    sub DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, vencherid)
);

CREATE TABLE IF NOT EXISTS Acc_procure_Remsub (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    vencherid TEXT NOT NULL,
    remsub DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, vencherid)
);

CREATE TABLE IF NOT EXISTS Acc_Sale_sub (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    cstmid TEXT NOT NULL,
    sub DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, cstmid)
);

CREATE TABLE IF NOT EXISTS Acc_sale_remsub (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    cstmid TEXT NOT NULL,
    remsub DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (iyear, iperiod, cstmid)
);

-- The costing breakdown behind each product's closing cost, one row per product and costed period;
-- a costing run replaces its period's rows.
CREATE TABLE IF NOT EXISTS PrdHs_Detail (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    prdcode TEXT NOT NULL,
    Preqty DOUBLE PRECISION,
    presub DOUBLE PRECISION,
    curinvoiceqty DOUBLE PRECISION,
    curinvoicesub DOUBLE PRECISION,
    curzgqty DOUBLE PRECISION,
    curzgsub DOUBLE PRECISION,
    curchqty DOUBLE PRECISION,
    curchsub DOUBLE PRECISION,
    curoutqty DOUBLE PRECISION,
    curoutsub DOUBLE PRECISION,
    qty DOUBLE PRECISION,
    sub DOUBLE PRECISION,
    price DOUBLE PRECISION,
    PRIMARY KEY (iyear, iperiod, prdcode)
);

-- The period's purchase invoice lines reversed against the goods the previous period left awaiting
-- invoice; invocieID is the invoice's ID.
CREATE TABLE IF NOT EXISTS Pur_Puinvoice_For_CH (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    vencherID TEXT NOT NULL,
    Prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION,
    price DOUBLE PRECISION,
    sub DOUBLE PRECISION,
    invocieID BIGINT
);
CREATE INDEX IF NOT EXISTS Pur_Puinvoice_For_CH_period ON Pur_Puinvoice_For_CH (iyear, iperiod, Prdcode);

-- The reversal's work table: the previous period's open goods, lowered as invoice lines take them.
CREATE TABLE IF NOT EXISTS Tmp_Prd_For_CH (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    vencherid TEXT NOT NULL,
    prdcode TEXT NOT NULL,
    qty DOUBLE PRECISION
);

-- The provisional entry of a period: its header, and one line per vendor and product. A line
-- belongs to its period through its header only.
CREATE TABLE IF NOT EXISTS pur_zg_file (
    id {{IDENTITY}},
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    ZgFile TEXT,
    PcTime TEXT
);
CREATE INDEX IF NOT EXISTS pur_zg_file_period ON pur_zg_file (iyear, iperiod);

CREATE TABLE IF NOT EXISTS pur_zg_detail (
    id BIGINT NOT NULL,
    vencherid TEXT,
    prdcode TEXT,
    qty DOUBLE PRECISION,
    price DOUBLE PRECISION,
    sub DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS pur_zg_detail_id ON pur_zg_detail (id);
