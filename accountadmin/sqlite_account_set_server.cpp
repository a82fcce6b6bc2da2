#include "accountadmin/account_set_server_impl.h"

#include "accountadmin/files.h"
#include "platform/db/connstring.h"
#include "schema/accountset.h"
#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace accountadmin {

namespace {

// A connection of its own to one file, outside the program's kept connections: dropping and
// restoring need to know exactly who else holds the file.
class SqliteFile {
public:
    SqliteFile(const QString &file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw error();
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~SqliteFile() { sqlite3_close_v2(m_db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    DbError error() const
    {
        return DbError(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"),
                       QString::number(m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM));
    }

    // Runs one statement with at most one bound text; returns the first column of its first row.
    QString run(const char *sql, const QString &value = {})
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw error();
        const QByteArray bound = value.toUtf8();
        if (!value.isNull())
            sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        QString first;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw error();
        return first;
    }

private:
    sqlite3 *m_db = nullptr;
};

// A backup is only taken in when it is a sound database that an account set wrote.
void checkBackupFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("备份文件不存在：%1").arg(file));
    try {
        SqliteFile backup(file, SQLITE_OPEN_READONLY);
        if (backup.run("PRAGMA quick_check") != QLatin1String("ok") ||
            backup.run("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'") !=
                QLatin1String("1"))
            throw DbError({});
    } catch (const DbError &) {
        throw DbError(QStringLiteral("不是帐套的备份文件：%1").arg(file));
    }
}

const QLatin1String kImportMarkSuffix(".importing");

// The hidden file beside a set that says an import made it and has not registered it yet. Its import
// holds a lock on it as long as it runs: a mark nobody holds was left by an import cut off.
class ImportMark {
public:
    // Takes the mark at path when no import holds it; make says whether to make a missing one.
    ImportMark(const QString &path, bool make) : m_name(QFile::encodeName(path))
    {
        const int fd = ::open(m_name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0), 0600);
        if (fd < 0)
            return;
        // Held only while the name still leads to the file locked: another run may have removed it
        // between the opening and the lock.
        struct stat opened = {};
        struct stat named = {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(m_name.constData(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            m_fd = fd;
        else
            ::close(fd);
    }
    ~ImportMark()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImportMark(const ImportMark &) = delete;
    ImportMark &operator=(const ImportMark &) = delete;

    bool held() const { return m_fd >= 0; }
    // The identity of the local store the set is registered in: the mark's text. A folder shared by
    // two machines shows one store's marks to the other.
    QString store() const
    {
        QByteArray text(kStoreIdentityLimit + 1, '\0');
        const ssize_t n = m_fd < 0 ? -1 : ::pread(m_fd, text.data(), text.size(), 0);
        return n < 0 || n > kStoreIdentityLimit ? QString() : QString::fromUtf8(text.left(n));
    }
    void setStore(const QString &store)
    {
        const QByteArray text = store.toUtf8();
        if (text.size() > kStoreIdentityLimit || ::ftruncate(m_fd, 0) != 0 ||
            ::pwrite(m_fd, text.constData(), text.size(), 0) != text.size() || ::fsync(m_fd) != 0)
            throw DbError(QStringLiteral("无法写入文件：%1").arg(QFile::decodeName(m_name)));
    }
    // Removed while still locked, so that no other run takes it on the way.
    void remove()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_name.constData());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    // Far beyond a store's identity: a longer text is no mark of this program's.
    static constexpr qsizetype kStoreIdentityLimit = 256;

    QByteArray m_name;
    int m_fd = -1;
};

} // namespace

QString SqliteAccountSetServer::importMarkFile(const QString &database) const
{
    return QDir(m_folder).filePath(QLatin1Char('.') + database + kImportMarkSuffix);
}

ConnInfo SqliteAccountSetServer::info(const QString &database) const
{
    ConnInfo i;
    i.backend = Backend::SQLite;
    i.dataSource = m_folder;
    i.catalog = database;
    return i;
}

QString SqliteAccountSetServer::connString(const QString &database) const
{
    return buildConnString(info(database));
}

bool SqliteAccountSetServer::exists(const QString &database)
{
    checkDatabaseName(database);
    return accountSetExists(info(database));
}

void SqliteAccountSetServer::createFromTemplate(const QString &database)
{
    checkDatabaseName(database);
    if (accountSetExists(info(database)))
        throw DbError(existingSetMessage());
    const QString source = templateFile();
    if (!QFileInfo(source).isFile())
        throw DbError(QStringLiteral("缺少帐套模板：%1").arg(source));
    // The mark of an import cut off before its set appeared would pass the new set off as that
    // import's.
    ImportMark(importMarkFile(database), false).remove();
    AccountSetCreation how;
    how.sourceFile = source;
    createAccountSet(info(database), how);
}

void SqliteAccountSetServer::drop(const QString &database)
{
    checkDatabaseName(database);
    const QString file = info(database).sqliteFile();
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(database));
    // This program's own idle connections would count as someone using the set.
    Db::closeIdleConnections(info(database));
    {
        SqliteFile set(file, SQLITE_OPEN_READWRITE);
        // Leaving the write-ahead log and taking the exclusive lock both fail while anyone else has
        // the set open: then nothing is removed.
        sqlite3_busy_timeout(set.handle(), 0);
        QString mode;
        try {
            mode = set.run("PRAGMA journal_mode=DELETE");
            set.run("BEGIN EXCLUSIVE");
        } catch (const DbError &) {
            mode.clear();
        }
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("帐套数据库正在使用中，不能删除：%1").arg(database));
        if (!QFile::remove(file))
            throw DbError(QStringLiteral("无法删除文件：%1").arg(file));
    }
    QFile::remove(file + QStringLiteral("-journal"));
}

void SqliteAccountSetServer::backup(const QString &database, const QString &file)
{
    checkDatabaseName(database);
    const QString setFile = info(database).sqliteFile();
    if (!QFileInfo(setFile).isFile())
        throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(database));
    createOwnerOnlyFile(file);
    try {
        SqliteFile set(setFile, SQLITE_OPEN_READWRITE);
        // Writes into the empty file made above, never over anything else.
        set.run("VACUUM INTO ?", file);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

void SqliteAccountSetServer::restore(const QString &database, const QString &file)
{
    checkDatabaseName(database);
    const QString setFile = info(database).sqliteFile();
    if (!QFileInfo(setFile).isFile())
        throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(database));
    checkBackupFile(file);
    Db::closeIdleConnections(info(database));
    {
        SqliteFile source(file, SQLITE_OPEN_READONLY);
        SqliteFile target(setFile, SQLITE_OPEN_READWRITE);
        // The online backup copies every page in one write transaction of the set: all or nothing.
        sqlite3_backup *copy = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!copy)
            throw target.error();
        const int rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), QString::number(rc));
    }
    {
        Db db(connString(database));
        applySchemaToCopiedSet(db);
    }
    Db::closeIdleConnections(info(database));
}

void SqliteAccountSetServer::importAs(const QString &file, const QString &database,
                                      const ImportRegistration &registration)
{
    checkDatabaseName(database);
    if (accountSetExists(info(database)))
        throw DbError(existingSetMessage());
    checkBackupFile(file);
    // Made before the set can appear under its name, and removed only once it is registered.
    QDir().mkpath(m_folder);
    ImportMark mark(importMarkFile(database), true);
    if (!mark.held())
        throw DbError(otherRestoreMessage());
    AccountSetCreation how;
    how.sourceFile = file;
    try {
        mark.setStore(registration.store);
        createAccountSet(info(database), how);
    } catch (...) {
        // A set another program made under the name meanwhile is not this import's.
        mark.remove();
        throw;
    }
    reached(RestoreStep::Renamed, database);
    if (registration.registered)
        registration.registered();
    reached(RestoreStep::Registered, database);
    mark.remove();
}

void SqliteAccountSetServer::removeUnregisteredImports(const QString &store,
                                                       const std::function<bool(const QString &database)> &isRegistered)
{
    const QStringList marks =
        QDir(m_folder).entryList({QStringLiteral(".*") + kImportMarkSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : marks) {
        const QString database = name.mid(1, name.size() - 1 - kImportMarkSuffix.size());
        if (!isValidDatabaseName(database))
            continue;
        ImportMark mark(importMarkFile(database), false);
        if (!mark.held() || mark.store() != store)
            continue;
        try {
            if (accountSetExists(info(database)) && !isRegistered(database))
                drop(database);
            mark.remove();
        } catch (const DbError &) {
            // In use, or the register could not be read: the set keeps its mark for a later run.
        }
    }
}

} // namespace accountadmin
