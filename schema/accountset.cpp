#include "schema/accountset.h"

#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

ConnInfo maintenanceDatabase(const ConnInfo &info)
{
    ConnInfo m = info;
    m.catalog = QStringLiteral("postgres");
    return m;
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// Gives the finished file its name unless that name is taken: link() refuses an existing target,
// where a rename would silently replace it.
void publishWithoutReplacing(const QString &from, const QString &to, const QString &catalog)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) != 0) {
        const int error = errno;
        if (error == EEXIST)
            throw DbError(QStringLiteral("帐套已经存在：%1").arg(catalog));
        throw DbError(
            QStringLiteral("无法写入帐套文件：%1（%2）").arg(to, QString::fromLocal8Bit(std::strerror(error))));
    }
    QFile::remove(from);
}

// The set is made under a name of its own in the same folder and appears under its real name only
// when complete, so a failure or a second program never sees half a set.
void createSqliteAccountSet(const ConnInfo &info, const QString &sourceFile)
{
    ConnInfo building = info;
    building.catalog =
        QStringLiteral(".%1.%2.creating").arg(info.catalog, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString workFile = building.sqliteFile();
    try {
        QDir().mkpath(info.dataSource);
        if (!sourceFile.isEmpty() && !QFile::copy(sourceFile, workFile))
            throw DbError(QStringLiteral("无法复制帐套文件：%1").arg(sourceFile));
        {
            Db db(building, Db::Open::CreateIfMissing);
            applySchemaToCopiedSet(db);
            // One self-contained file before it is published: no write-ahead log beside it.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        Db::closeIdleConnections(building);
        publishWithoutReplacing(workFile, info.sqliteFile(), info.catalog);
    } catch (...) {
        Db::closeIdleConnections(building);
        removeSqliteFiles(workFile);
        throw;
    }
}

void createPostgresAccountSet(const ConnInfo &info, const AccountSetCreation &how)
{
    const bool owned = !how.ownerLogin.isEmpty();
    {
        Db admin(maintenanceDatabase(info));
        QString sql = QStringLiteral("CREATE DATABASE ") + quotedIdentifier(info.catalog);
        if (owned)
            sql += QStringLiteral(" OWNER ") + quotedIdentifier(how.ownerLogin);
        admin.exec(sql + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    ConnInfo owner = info;
    if (owned) {
        owner.user = how.ownerLogin;
        owner.password = how.ownerPassword;
    }
    try {
        if (owned) {
            Db admin(maintenanceDatabase(info));
            admin.exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE ") + quotedIdentifier(info.catalog) +
                       QStringLiteral(" FROM PUBLIC"));
        }
        if (how.fillBeforeSchema)
            how.fillBeforeSchema(owner);
        {
            // Objects in the set run their code with the rights of whoever reaches them: only its owner does.
            Db db(owner);
            applySchema(db);
        }
        // The new set may be dropped or renamed next: none of this program's connections stays in it.
        Db::closeIdleConnections(owner);
        Db::closeIdleConnections(info);
    } catch (...) {
        Db::closeIdleConnections(owner);
        dropAccountSet(info);
        throw;
    }
}

} // namespace

QString quotedIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool accountSetExists(const ConnInfo &info)
{
    if (info.backend == Backend::SQLite)
        return QFileInfo::exists(info.sqliteFile());
    Db db(maintenanceDatabase(info));
    return !db.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {info.catalog}).isNull();
}

void createAccountSet(const ConnInfo &info, const AccountSetCreation &how)
{
    if (info.catalog.trimmed().isEmpty())
        throw DbError(QStringLiteral("帐套名称不能为空"));
    if (accountSetExists(info))
        throw DbError(QStringLiteral("帐套已经存在：%1").arg(info.catalog));
    if (info.backend == Backend::SQLite)
        createSqliteAccountSet(info, how.sourceFile);
    else
        createPostgresAccountSet(info, how);
}

void dropAccountSet(const ConnInfo &info)
{
    Db::closeIdleConnections(info);
    if (info.backend == Backend::SQLite) {
        removeSqliteFiles(info.sqliteFile());
        return;
    }
    Db admin(maintenanceDatabase(info));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedIdentifier(info.catalog) +
               QStringLiteral(" WITH (FORCE)"));
}

void buildTemplate(const QString &file)
{
    const QFileInfo target(file);
    ConnInfo info;
    info.backend = Backend::SQLite;
    info.dataSource = target.absolutePath();
    info.catalog = target.completeBaseName() + QStringLiteral(".building");
    dropAccountSet(info);
    {
        Db db(info, Db::Open::CreateIfMissing);
        applySchema(db);
        // One self-contained file: no write-ahead log beside it.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    Db::closeIdleConnections(info);
    QFile::remove(file);
    if (!QFile::rename(info.sqliteFile(), file))
        throw DbError(QStringLiteral("无法写入模板文件：%1").arg(file));
}
