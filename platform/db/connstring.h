#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>

// ConnString is the one text every operation opens a connection from:
//   Provider=SQLite;Data Source=<folder>;Initial Catalog=<database>
//   Provider=PostgreSQL;Data Source=<host[:port]>;Initial Catalog=<database>;User ID=<login>;Password=<password>
std::optional<ConnInfo> parseConnString(const QString &connString);
QString buildConnString(const ConnInfo &info);
// The same text with the password hidden, for error texts.
QString maskedConnString(const QString &connString);

// The login's server box decides the backend: empty, "(local)" or "." is SQLite in the default
// account-set folder, an absolute folder path is SQLite in that folder, anything else PostgreSQL.
ConnInfo connInfoForServer(const QString &server, const QString &database, const QString &login,
                           const QString &password);
QString defaultAccountSetFolder();
