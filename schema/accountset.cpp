#include "schema/accountset.h"

#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

ConnInfo maintenanceDatabase(const ConnInfo &info)
{
    ConnInfo m = info;
    m.catalog = QStringLiteral("postgres");
    return m;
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

void createAccountSet(const ConnInfo &info)
{
    if (info.catalog.trimmed().isEmpty())
        throw DbError(QStringLiteral("帐套名称不能为空"));
    if (accountSetExists(info))
        throw DbError(QStringLiteral("帐套已经存在：%1").arg(info.catalog));
    if (info.backend == Backend::PostgreSQL) {
        Db admin(maintenanceDatabase(info));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(info.catalog) +
                   QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    try {
        Db db(info, Db::Open::CreateIfMissing);
        applySchema(db);
    } catch (...) {
        dropAccountSet(info);
        throw;
    }
}

void dropAccountSet(const ConnInfo &info)
{
    Db::closeIdleConnections(info);
    if (info.backend == Backend::SQLite) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(info.sqliteFile() + suffix);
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
