/*
 * Backs up account sets into files, logs each backup in the local store, and restores or imports
 * from such files. A backup runs from checkBackupTarget() to backupAccountSet(), which writes the
 * file and then the log row. A restore starts from a LoggedBackup, read by backupsOf() or
 * backupByFileName(), which carries the server, login and path it needs. An import makes a new set
 * and registers it while the server still holds it marked as unfinished. Connections to the local
 * store are opened per call and not kept.
 */
#include "accountadmin/backup_store.h"

#include "accountadmin/account_set_server.h"
#include "accountadmin/install_store.h"
#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace accountadmin {

namespace {

// readBackup() takes these columns by position, so a column added or moved here must be moved
// there too.
const QString kBackupColumns =
    QStringLiteral("SELECT backupid, id, ACCDATA, datebasebak, bpath, cdate, ServerIP, UserID, PWD, databasename "
                   "FROM ACCDATA_DATABASE");

LoggedBackup readBackup(const QSqlQuery &q)
{
    LoggedBackup b;
    b.backupId = intValue(q.value(0));
    b.setId = intValue(q.value(1));
    b.accdata = textValue(q.value(2));
    b.datebasebak = textValue(q.value(3));
    b.bpath = textValue(q.value(4));
    b.cdate = textValue(q.value(5));
    b.serverIP = textValue(q.value(6));
    b.userID = textValue(q.value(7));
    b.pwd = textValue(q.value(8));
    b.databasename = textValue(q.value(9));
    return b;
}

// The where text is joined into the SQL as it stands, so it must start with a space and hold
// exactly one placeholder; the value itself is bound. The order by backupid is what makes the
// first row the oldest backup.
QList<LoggedBackup> readBackups(const QString &localConnString, const QString &where, const QVariant &value)
{
    Db db(localConnString);
    return db::rows(db, kBackupColumns + where + QStringLiteral(" ORDER BY backupid"), {value}, readBackup);
}

std::unique_ptr<AccountSetServer> serverOf(const QString &server, const QString &login, const QString &password)
{
    // Server and login lose surrounding spaces, the password keeps them because they can belong to
    // it.
    return accountSetServer(server.trimmed(), login.trimmed(), password);
}

} // namespace

QString proposedBackupName(const QString &database, const QDateTime &now)
{
    // The time makes names sort by age within one database: a backup of "shop" at 14:07:09 ends in
    // "140709.bak". Two proposals within the same second are equal, and checkBackupTarget()
    // reports the second once the first file exists.
    return database + QLatin1Char('_') + now.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".bak");
}

QString backupFolder()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                               .filePath(QStringLiteral("Tradivo/databasebackup/"));
    // mkpath() also succeeds when the folder is already there, so this can run on each call.
    QDir().mkpath(folder);
    return folder;
}

QString backupFilePath(const QString &folder, const QString &fileName)
{
    // "D:/b" and "D:/b/" both give "D:/b/x.bak" for "x.bak". An empty folder would give "/x.bak"
    // in the root, which is why checkBackupTarget() refuses one before it joins the two.
    return folder.endsWith(QLatin1Char('/')) ? folder + fileName : folder + QLatin1Char('/') + fileName;
}

// The first failing check decides the answer, so a missing folder is reported even when the file
// name is missing as well. FileExists is an early answer for the operator; the server's own
// backup() also never writes an existing file.
BackupCheck checkBackupTarget(const QString &folder, const QString &fileName)
{
    // The file is written on this machine: only a folder named from its root says where.
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder))
        return BackupCheck::NoFolder;
    // A name that leads into another folder is no file name.
    if (fileName.trimmed().isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..") ||
        fileName == QLatin1String("."))
        return BackupCheck::NoFileName;
    // Each logged file holds its one backup: nothing is appended or written over.
    if (QFileInfo::exists(backupFilePath(folder, fileName)))
        return BackupCheck::FileExists;
    return BackupCheck::Ok;
}

void backupAccountSet(const QString &localConnString, qint64 id, const QString &accname, const QString &folder,
                      const QString &fileName)
{
    const std::optional<AccountSetRecord> record = accountSetById(localConnString, id);
    if (!record)
        throw DbError(QStringLiteral("帐套的登记已经不存在"));
    const QString database = record->databasename.trimmed();
    // A failed backup throws here, before the log is touched, so a log row stands for a file that
    // was written completely.
    serverOf(record->serverIP, record->userID, record->pwd)->backup(database, backupFilePath(folder, fileName));
    // Opened only now, so this connection to the local store is not held during a long backup.
    Db db(localConnString);
    // Folder and file name are logged apart, as typed; restoreBackup() joins them again with the
    // same backupFilePath().
    db.exec(QStringLiteral("INSERT INTO databasebackup (accdata, databasename, datebasebak, cdate, path, setid) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {accname, database, fileName, storedDateTime(), folder, id});
}

BackupLog readBackupLog(const QString &localConnString)
{
    Db db(localConnString);
    BackupLog log;
    // Set before the query runs, since the row reader below counts its columns by these headings.
    // A heading added here needs a column at the same place in the SELECT.
    log.headings = {QStringLiteral("帐套名称"), QStringLiteral("备份文件"), QStringLiteral("备份日期"),
                    QStringLiteral("备份路径")};
    log.rows = db::rows(db,
                        QStringLiteral("SELECT accdata AS 帐套名称, datebasebak AS 备份文件, cdate AS 备份日期, "
                                       "path AS 备份路径 FROM databasebackup ORDER BY id"),
                        {}, [&log](const QSqlQuery &q) {
                            QStringList row;
                            for (int c = 0; c < log.headings.size(); ++c)
                                row.append(textValue(q.value(c)));
                            return row;
                        });
    return log;
}

// A set without logged backups gives an empty list, not an error.
QList<LoggedBackup> backupsOf(const QString &localConnString, qint64 setId)
{
    return readBackups(localConnString, QStringLiteral(" WHERE id = ?"), setId);
}

std::optional<LoggedBackup> backupByFileName(const QString &localConnString, const QString &fileName)
{
    const QList<LoggedBackup> found =
        readBackups(localConnString, QStringLiteral(" WHERE trim(databasebak) = ?"), fileName.trimmed());
    if (found.isEmpty())
        return std::nullopt;
    // File names are not unique, as two folders can hold the same one; the lowest backupid wins.
    return found.first();
}

// The path is the one logged at backup time, so a file moved since then is not found here.
void restoreBackup(const LoggedBackup &backup)
{
    serverOf(backup.serverIP, backup.userID, backup.pwd)
        ->restore(backup.databasename.trimmed(), backupFilePath(backup.bpath.trimmed(), backup.datebasebak.trimmed()));
}

// The order matters: leftovers of earlier imports are cleared before exists() is asked, or the
// remains of a cut-off import would block their own name. The new registration's id is returned.
qint64 importBackup(const QString &localConnString, const ServerLogin &server, const QString &file,
                    const AccountSetRecord &record)
{
    std::unique_ptr<AccountSetServer> target = serverOf(server.serverIP, server.userID, server.pwd);
    const QString database = record.databasename.trimmed();
    // An import cut off before its registration gives its name back here.
    removeUnregisteredImports(localConnString, *target);
    // A database nobody registered is in no list: the refusal says where it is.
    if (target->exists(database))
        throw DbError(isDatabaseRegistered(localConnString, database) ? existingSetMessage()
                                                                      : unregisteredDatabaseMessage());
    // Filled in by the callback below. Capturing by reference holds because importAs() calls it
    // before it returns, while these locals still live.
    qint64 id = 0;
    // Registering inside importAs() leaves no gap: if the program stops before the registration is
    // done, the set still carries its mark and this store's identity, by which a later import
    // finds and removes it.
    target->importAs(file, database, {localStoreIdentity(localConnString), [&] {
                                          id = registerNewSet(localConnString, *target, record);
                                      }});
    return id;
}

} // namespace accountadmin
