#pragma once

#include <QSqlDatabase>

#include <sqlite3.h>

// The SQLite handle under a SQLite QSqlDatabase; null for any other driver. Inside the database
// layer only: what is done on it bypasses the driver.
sqlite3 *sqliteConnection(const QSqlDatabase &db);
