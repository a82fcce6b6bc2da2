#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>

// How a new account set is made.
struct AccountSetCreation {
    // PostgreSQL: the login that owns the database; only it (and superusers) may connect, and the
    // scripts run connected as it, so that the login that makes the database runs nothing inside it.
    // Empty: the connecting login owns it and everyone may connect.
    QString ownerLogin;
    QString ownerPassword;
    // SQLite: a database file to start from (the template, or a checked backup), brought up to date
    // by the scripts. Empty: the scripts build the set from nothing.
    QString sourceFile;
    // PostgreSQL: fills the new, empty database (a restore of a backup) before the scripts run; it
    // gets the owner's connection to the new database.
    std::function<void(const ConnInfo &)> fillBeforeSchema;
};

// Creates a new account set with the current schema: a SQLite file, or a PostgreSQL database.
// Refuses (DbError) when it exists already, and never writes over one made meanwhile; a failure
// leaves nothing behind of what it made.
void createAccountSet(const ConnInfo &info, const AccountSetCreation &how = {});
bool accountSetExists(const ConnInfo &info);
// Removes an account set at once, also while others use it: for tests only.
void dropAccountSet(const ConnInfo &info);

// Builds the SQLite template database file from the schema.
void buildTemplate(const QString &file);

// A PostgreSQL identifier in double quotes, for the few statements that cannot bind a name.
QString quotedIdentifier(const QString &name);
