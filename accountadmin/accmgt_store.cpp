/*
 * Deletes a registered account set in two steps and builds the ConnString for work in one.
 * prepareDeletion() reads the registration and asks its server about the database;
 * deleteAccountSet() acts on that answer without asking again. Both, like accountConnStringFor(),
 * reach the server through serverOf(), which builds it anew from the record.
 */
#include "accountadmin/accmgt_store.h"

#include "accountadmin/account_set_server.h"

namespace accountadmin {

namespace {

std::unique_ptr<AccountSetServer> serverOf(const AccountSetRecord &r)
{
    // The password goes on untrimmed, since spaces can be part of it.
    return accountSetServer(r.serverIP.trimmed(), r.userID.trimmed(), r.pwd);
}

} // namespace

std::optional<DeletionTarget> prepareDeletion(const QString &localConnString, qint64 id)
{
    const std::optional<AccountSetRecord> record = accountSetById(localConnString, id);
    if (!record)
        return std::nullopt;
    DeletionTarget target;
    target.record = *record;
    target.databaseExists = serverOf(*record)->exists(record->databasename.trimmed());
    return target;
}

void deleteAccountSet(const QString &localConnString, const DeletionTarget &target)
{
    // The drop comes first: if it throws, the registration stays and the deletion can be repeated.
    if (target.databaseExists)
        serverOf(target.record)->drop(target.record.databasename.trimmed());
    removeRegistration(localConnString, target.record.id);
}

QString accountConnStringFor(const AccountSetRecord &record)
{
    return serverOf(record)->connString(record.databasename.trimmed());
}

} // namespace accountadmin
