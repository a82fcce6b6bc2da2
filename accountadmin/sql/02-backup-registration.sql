-- Each backup belongs to the registration it was made from: two registrations may share a name and
-- a database name on two servers. A backup logged before is given to its registration where the
-- names find exactly one.
ALTER TABLE databasebackup ADD COLUMN setid INTEGER;

UPDATE databasebackup
SET setid = (SELECT min(d.id) FROM DataBaseinfor d
             WHERE d.accname = databasebackup.accdata AND d.databasename = databasebackup.databasename)
WHERE (SELECT count(*) FROM DataBaseinfor d
       WHERE d.accname = databasebackup.accdata AND d.databasename = databasebackup.databasename) = 1;

DROP VIEW IF EXISTS ACCDATA_DATABASE;
CREATE VIEW ACCDATA_DATABASE AS
SELECT b.id AS backupid, d.id AS id, b.accdata AS ACCDATA, b.datebasebak AS datebasebak,
       b.datebasebak AS databasebak, b.path AS bpath, b.cdate AS cdate, d.ServerIP AS ServerIP,
       d.UserID AS UserID, d.PWD AS PWD, d.databasename AS databasename
FROM databasebackup b
JOIN DataBaseinfor d ON d.id = b.setid;
