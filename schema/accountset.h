#pragma once

#include "platform/db/db.h"

#include <QString>

// Creates a new account set with the current schema: a SQLite file, or a PostgreSQL database.
// Refuses (DbError) when it exists already.
void createAccountSet(const ConnInfo &info);
bool accountSetExists(const ConnInfo &info);
// Removes an account set (tests and the administration program).
void dropAccountSet(const ConnInfo &info);

// Builds the SQLite template database file from the schema.
void buildTemplate(const QString &file);

// A PostgreSQL identifier in double quotes, for the few statements that cannot bind a name.
QString quotedIdentifier(const QString &name);
