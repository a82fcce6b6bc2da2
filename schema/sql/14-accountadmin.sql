-- Written by the account-set administration, edited by the client's master data.

-- The own company: one row.
CREATE TABLE IF NOT EXISTS B_CstmInfor (
    CstmName TEXT,
    addr TEXT,
    postcode TEXT,
    Tel TEXT,
    mobile TEXT,
    saletax DOUBLE PRECISION,
    PurTax DOUBLE PRECISION,
    pctime TEXT
);

-- The accounting periods; dates are yyyy-MM-dd, ToDate inclusive.
CREATE TABLE IF NOT EXISTS AccDateSet (
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL CHECK (iperiod BETWEEN 1 AND 12),
    FromDate TEXT NOT NULL,
    ToDate TEXT NOT NULL,
    PRIMARY KEY (iyear, iperiod)
);
