#pragma once

#include <QSqlDatabase>

#include <libpq-fe.h>

// The libpq connection under a PostgreSQL QSqlDatabase; null for any other driver. Inside the
// database layer only: what is done on it bypasses the driver, which must not be in a statement.
PGconn *pgConnection(const QSqlDatabase &db);
