#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>

// How a new account set is made.
struct AccountSetCreation {
    // PostgreSQL: the role that owns the database and every object the scripts make; only it (and
    // superusers) may connect. Empty: the connecting login owns it and everyone may connect.
    QString ownerRole;
    // SQLite: a database file to start from (the template, or a checked backup), brought up to date
    // by the scripts. Empty: the scripts build the set from nothing.
    QString sourceFile;
    // PostgreSQL: fills the new, empty database (a restore of a backup) before the scripts run.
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

// Runs the statements of a PostgreSQL connection as another role until it goes out of scope.
class RoleScope {
public:
    RoleScope(Db &db, const QString &role);
    ~RoleScope();
    RoleScope(const RoleScope &) = delete;
    RoleScope &operator=(const RoleScope &) = delete;

private:
    Db &m_db;
    bool m_active = false;
};
