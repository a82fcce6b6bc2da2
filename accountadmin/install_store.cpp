/*
 * Creates an account set on a server and enters it in the local store, keeping the two in
 * agreement. createAccountSetFromTemplate clears cut-off imports, makes the database, then
 * registers it; registerNewSet undoes the database when that last step fails.
 */
#include "accountadmin/install_store.h"

#include "accountadmin/account_set_server.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"

#include <QDir>
#include <QFileInfo>

namespace accountadmin {

QString serverForFolder(const QString &server, const QString &folder)
{
    const ConnInfo info = connInfoForServer(server, {}, {}, {});
    if (info.backend != Backend::SQLite || folder.trimmed().isEmpty())
        return server;
    // Both paths are made absolute and cleaned before comparing: with the server's folder at
    // /data/sets, "/data/sets/" returns the server text unchanged, while "/data/old/../new"
    // returns "/data/new". A relative folder is resolved against the working directory.
    const QString chosen = QDir::cleanPath(QFileInfo(folder.trimmed()).absoluteFilePath());
    return chosen == QDir::cleanPath(QFileInfo(info.dataSource).absoluteFilePath()) ? server : chosen;
}

QString maintenanceConnString(const QString &server, const QString &login, const QString &password)
{
    // SQLite has no maintenance database: the text only names the folder there.
    return buildConnString(connInfoForServer(server, QStringLiteral("postgres"), login.trimmed(), password));
}

void removeUnregisteredImports(const QString &localConnString, AccountSetServer &server)
{
    server.removeUnregisteredImports(localStoreIdentity(localConnString), [&](const QString &database) {
        return isDatabaseRegistered(localConnString, database);
    });
}

qint64 registerNewSet(const QString &localConnString, AccountSetServer &server, const AccountSetRecord &record)
{
    try {
        return registerAccountSet(localConnString, record);
    } catch (const DbError &) {
        // A set nobody can find in the list would only be in the way of the next try.
        try {
            server.drop(record.databasename.trimmed());
        } catch (const DbError &) {
        }
        // Rethrows the registration error; one from the drop has already been swallowed, as it
        // would hide the cause.
        throw;
    }
}

qint64 createAccountSetFromTemplate(const QString &localConnString, const AccountSetRecord &record,
                                    const std::function<void(int percent)> &progress)
{
    std::unique_ptr<AccountSetServer> server =
        accountSetServer(record.serverIP.trimmed(), record.userID.trimmed(), record.pwd);
    // Runs before the creation, so that a leftover import which is removed no longer occupies the
    // name wanted now.
    removeUnregisteredImports(localConnString, *server);
    server->createFromTemplate(record.databasename.trimmed());
    progress(33);
    const qint64 id = registerNewSet(localConnString, *server, record);
    progress(100);
    return id;
}

} // namespace accountadmin
