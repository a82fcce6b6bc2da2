-- Login, main window and common helpers.

-- The database server's current date and time; readers take the first column of the first row.
DROP VIEW IF EXISTS 服务器时间{{CASCADE}};
CREATE VIEW 服务器时间 AS SELECT {{NOW}} AS ServerDateTime;

-- Login accounts. pwdi holds a password hash (or a plain password from before hashing);
-- pause 'Y' means the account is enabled.
CREATE TABLE IF NOT EXISTS sysadmfile (
    userid TEXT,
    username TEXT,
    useri TEXT NOT NULL,
    pwdi TEXT,
    deptid TEXT,
    pause TEXT DEFAULT 'Y',
    UnlockPwd TEXT,
    Status TEXT
);
-- Accounts are looked up without letter case, so two rows must not differ only in case.
CREATE UNIQUE INDEX IF NOT EXISTS sysadmfile_useri ON sysadmfile (upper(useri));

-- Departments that accounts belong to; the department form writes the first three columns by position.
CREATE TABLE IF NOT EXISTS DeptName (
    DeptID TEXT NOT NULL PRIMARY KEY,
    DeptName TEXT,
    Remark TEXT
);

-- The module catalogue; the import writes columns 2 to 5 by position.
CREATE TABLE IF NOT EXISTS SysClassDetail (
    id {{IDENTITY}},
    ClassName TEXT,
    Alias TEXT,
    SysName TEXT,
    REMARK TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS SysClassDetail_module ON SysClassDetail (SysName, Alias);

-- Granted module rights: UserID is the account's useri, Classname the right.
CREATE TABLE IF NOT EXISTS SysAdminDetail (
    UserID TEXT NOT NULL,
    SysName TEXT NOT NULL,
    Alias TEXT NOT NULL,
    Classname TEXT,
    Remark TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS SysAdminDetail_right ON SysAdminDetail (UserID, SysName, Alias);

-- Locks of one document class for one period; acctoken 'Y' locks. Class 2: sales invoices.
CREATE TABLE IF NOT EXISTS AccToken (
    classid INTEGER NOT NULL,
    iyear INTEGER NOT NULL,
    iperiod INTEGER NOT NULL,
    acctoken TEXT,
    PRIMARY KEY (classid, iyear, iperiod)
);
