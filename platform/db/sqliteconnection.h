#pragma once

#include <QSqlDatabase>

#include <optional>

#include <sqlite3.h>

// The SQLite handle under a SQLite QSqlDatabase; null for any other driver, and when the driver's
// SQLite is not the library this program links: a handle of one copy of SQLite must never reach the
// functions of another. Inside the database layer only: what is done on it bypasses the driver.
sqlite3 *sqliteConnection(const QSqlDatabase &db);

// Whether Qt's SQLite driver works with the very SQLite library this program links. Checked once,
// when first asked.
bool sqliteDriverUsesLinkedLibrary();

// Tests only: the check answers `linked` from now on; nothing gives the check's own answer back.
void overrideSqliteDriverCheck(std::optional<bool> linked);
