-- Login, main window and common helpers.

-- The database server's current date and time; readers take the first column of the first row.
DROP VIEW IF EXISTS 服务器时间{{CASCADE}};
CREATE VIEW 服务器时间 AS SELECT {{NOW}} AS ServerDateTime;
