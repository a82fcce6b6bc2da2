#include "schema/accountset.h"

#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <optional>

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
            applySchema(db);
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
    const QString &ownerRole = how.ownerRole;
    {
        Db admin(maintenanceDatabase(info));
        QString sql = QStringLiteral("CREATE DATABASE ") + quotedIdentifier(info.catalog);
        if (!ownerRole.isEmpty())
            sql += QStringLiteral(" OWNER ") + quotedIdentifier(ownerRole);
        admin.exec(sql + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    try {
        if (!ownerRole.isEmpty()) {
            Db admin(maintenanceDatabase(info));
            admin.exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE ") + quotedIdentifier(info.catalog) +
                       QStringLiteral(" FROM PUBLIC"));
        }
        if (how.fillBeforeSchema)
            how.fillBeforeSchema(info);
        {
            Db db(info);
            std::optional<RoleScope> role;
            if (!ownerRole.isEmpty())
                role.emplace(db, ownerRole);
            applySchema(db);
        }
        // The new set may be dropped or renamed next: none of this program's connections stays in it.
        Db::closeIdleConnections(info);
    } catch (...) {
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

RoleScope::RoleScope(Db &db, const QString &role) : m_db(db)
{
    m_db.exec(QStringLiteral("SET ROLE ") + quotedIdentifier(role));
    m_active = true;
}

RoleScope::~RoleScope()
{
    if (!m_active)
        return;
    QSqlQuery q = m_db.query();
    q.exec(QStringLiteral("RESET ROLE"));
    q.finish();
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
