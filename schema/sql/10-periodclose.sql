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
