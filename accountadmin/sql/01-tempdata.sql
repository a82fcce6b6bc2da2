-- The administration program's own store: its administrator, the registered account sets, the
-- backup log and the template's logical file names.

CREATE TABLE IF NOT EXISTS login (
    userid TEXT PRIMARY KEY,
    pwd TEXT NOT NULL
);

-- PWD is the server login's password: the program needs it in the clear to connect, so the file
-- is readable by its owner only.
CREATE TABLE IF NOT EXISTS DataBaseinfor (
    id {{IDENTITY}},
    accname TEXT,
    ServerIP TEXT,
    UserID TEXT,
    PWD TEXT,
    databasename TEXT,
    path TEXT,
    remark TEXT,
    creatdate TEXT
);

CREATE TABLE IF NOT EXISTS databasebackup (
    id {{IDENTITY}},
    accdata TEXT,
    databasename TEXT,
    datebasebak TEXT,
    cdate TEXT,
    path TEXT
);

CREATE TABLE IF NOT EXISTS DBFile (
    DBFile TEXT,
    LogFile TEXT
);

-- One row per logged backup with its account set; the file name under both names its readers use.
DROP VIEW IF EXISTS ACCDATA_DATABASE;
CREATE VIEW ACCDATA_DATABASE AS
SELECT b.id AS backupid, d.id AS id, b.accdata AS ACCDATA, b.datebasebak AS datebasebak,
       b.datebasebak AS databasebak, b.path AS bpath, b.cdate AS cdate, d.ServerIP AS ServerIP,
       d.UserID AS UserID, d.PWD AS PWD, d.databasename AS databasename
FROM databasebackup b
JOIN DataBaseinfor d ON d.accname = b.accdata AND d.databasename = b.databasename;
