#pragma once

#include "accountadmin/local_store.h"

#include <optional>

namespace accountadmin {

// What a deletion finds for a registration: its record, and whether its database still exists.
struct DeletionTarget {
    AccountSetRecord record;
    bool databaseExists = false;
};

// Reads the registration by id and asks its server; nothing when the registration is gone.
// Throws DbError when the store or the server fails.
std::optional<DeletionTarget> prepareDeletion(const QString &localConnString, qint64 id);
// Drops the set's database when it was found, then removes only this registration.
void deleteAccountSet(const QString &localConnString, const DeletionTarget &target);
// The set's ConnString for work in it: its file, or its database with the registered login.
QString accountConnStringFor(const AccountSetRecord &record);

} // namespace accountadmin
