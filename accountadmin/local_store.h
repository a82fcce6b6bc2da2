#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace accountadmin {

// The program-wide connection strings: the local store, and the account set being worked on.
extern QString LocalConnString;
extern QString AccountConnString;

// "tempdata.db" in the user's data folder ($XDG_DATA_HOME/Tradivo).
QString localStoreFile();
QString localStoreConnString();
// Makes the store on first start (owner-only, with the administrator "admin" and an empty
// password) and brings an older one up to date. Throws DbError.
void prepareLocalStore(const QString &connString);
// The store's own random identity, made with it or at its upgrade, and kept: it tells its imports'
// sets from those of another store on the same server.
QString localStoreIdentity(const QString &connString);

// Checks the administrator's password; false also when the row "admin" is missing.
bool checkAdminPassword(const QString &connString, const QString &password);
// Stores the new password of "admin", adding the row when it is missing.
void changeAdminPassword(const QString &connString, const QString &password);

// One registered account set, a row of DataBaseinfor.
struct AccountSetRecord {
    qint64 id = 0;
    QString accname;
    QString serverIP;
    QString userID;
    QString pwd;
    QString databasename;
    QString path;
    QString remark;
    QString creatdate; // yyyy-MM-dd HH:mm:ss
};

// Every registered set, newest first.
QList<AccountSetRecord> listAccountSets(const QString &connString);
std::optional<AccountSetRecord> accountSetById(const QString &connString, qint64 id);
// Registers a set now; returns its id.
qint64 registerAccountSet(const QString &connString, const AccountSetRecord &record);
void removeRegistration(const QString &connString, qint64 id);
// Whether a registration holds that database name, letters' case and surrounding blanks ignored.
bool isDatabaseRegistered(const QString &connString, const QString &database);
// Whether DBFile names the template's files; create and import refuse to go on without it.
bool hasTemplateFileNames(const QString &connString);

// The server and its administering login, as the connection settings show and save them.
struct ServerLogin {
    QString serverIP;
    QString userID;
    QString pwd;
};
// Those of the newest registration, trimmed; nothing when no set is registered.
std::optional<ServerLogin> newestServerLogin(const QString &connString);
// Gives every registration these values, as typed.
void saveServerLoginForAll(const QString &connString, const ServerLogin &login);

// The text of a moment as the store keeps it.
QString storedDateTime();

} // namespace accountadmin
