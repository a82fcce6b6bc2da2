#pragma once

#include "accountadmin/local_store.h"

#include <functional>

namespace accountadmin {

class AccountSetServer;

// The server text under which the client reaches a new set: the server box, except on SQLite when
// the chosen folder is not the server's own; then that absolute folder.
QString serverForFolder(const QString &server, const QString &folder);
// The maintenance connection of a server and login: what AccountConnString holds while a set is
// made.
QString maintenanceConnString(const QString &server, const QString &login, const QString &password);

// Makes the set of the record from the template on the record's server with its login (on
// PostgreSQL owned by the client's login, made first) and registers it now. progress gets 33 once the set is
// made and 100 once it is registered. Throws DbError; nothing is left of a set not registered.
qint64 createAccountSetFromTemplate(const QString &localConnString, const AccountSetRecord &record,
                                    const std::function<void(int percent)> &progress);
// The cleanup of imports cut off on the server before this local store registered their sets.
void removeUnregisteredImports(const QString &localConnString, AccountSetServer &server);
// Registers a set just made on the server; when that fails, the set goes again.
qint64 registerNewSet(const QString &localConnString, AccountSetServer &server, const AccountSetRecord &record);

} // namespace accountadmin
