#pragma once

#include "accountadmin/local_store.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace accountadmin {

// The backup file name proposed for a database at a moment: database_yyMMddHHmmss.bak.
QString proposedBackupName(const QString &database, const QDateTime &now);
// Where the browse dialogs of backup and import start; made when missing.
QString backupFolder();
// The file a backup writes: the folder as typed, a separator unless it ends in one, the file name.
QString backupFilePath(const QString &folder, const QString &fileName);

enum class BackupCheck { Ok, NoFolder, NoFileName, FileExists };
// The checks before a backup runs, in the order their messages come.
BackupCheck checkBackupTarget(const QString &folder, const QString &fileName);

// Backs up the set of the registration into folder/fileName with the registered server and login,
// then logs it; throws DbError, and logs nothing when the file was not written completely.
void backupAccountSet(const QString &localConnString, qint64 id, const QString &accname, const QString &folder,
                      const QString &fileName);

// The backup log as the backup form shows it: headings and rows of every set's backups.
struct BackupLog {
    QStringList headings;
    QList<QStringList> rows;
};
BackupLog readBackupLog(const QString &localConnString);

// One logged backup with the registration of its set, a row of ACCDATA_DATABASE.
struct LoggedBackup {
    qint64 backupId = 0;
    qint64 setId = 0;
    QString accdata;
    QString datebasebak;
    QString bpath;
    QString cdate;
    QString serverIP;
    QString userID;
    QString pwd;
    QString databasename;
};
// Every logged backup of the registered set with that id, oldest first. Never by the account-set
// name: two registrations may share one, and a backup restores into its own set's database.
QList<LoggedBackup> backupsOf(const QString &localConnString, qint64 setId);
// The first logged backup of that file name, wherever the file lies now.
std::optional<LoggedBackup> backupByFileName(const QString &localConnString, const QString &fileName);

// Puts the backup's set back to the backup's file, on the server and with the login logged with it.
void restoreBackup(const LoggedBackup &backup);
// A new set from the backup file under the record's database name, made on the server with the
// login the backup was logged with, and registered as the record says; a set not registered goes
// again. A name the server has is refused, saying whether a registration names it. Throws DbError.
qint64 importBackup(const QString &localConnString, const ServerLogin &server, const QString &file,
                    const AccountSetRecord &record);

} // namespace accountadmin
