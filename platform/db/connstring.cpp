#include "platform/db/connstring.h"

#include "platform/settings/settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString keyOf(const QString &part)
{
    return part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
}

} // namespace

std::optional<ConnInfo> parseConnString(const QString &connString)
{
    ConnInfo info;
    QString provider;
    for (const QString &part : connString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.contains(QLatin1Char('=')))
            continue;
        const QString key = keyOf(part);
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("provider"))
            provider = value.toLower();
        else if (key == QLatin1String("data source"))
            info.dataSource = value;
        else if (key == QLatin1String("initial catalog"))
            info.catalog = value;
        else if (key == QLatin1String("user id"))
            info.user = value;
        else if (key == QLatin1String("password"))
            info.password = value;
    }
    if (provider == QLatin1String("sqlite"))
        info.backend = Backend::SQLite;
    else if (provider == QLatin1String("postgresql"))
        info.backend = Backend::PostgreSQL;
    else
        return std::nullopt;
    if (info.catalog.isEmpty() || info.dataSource.isEmpty())
        return std::nullopt;
    return info;
}

QString buildConnString(const ConnInfo &info)
{
    if (info.backend == Backend::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(info.dataSource, info.catalog);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(info.dataSource, info.catalog, info.user, info.password);
}

QString maskedConnString(const QString &connString)
{
    QStringList parts = connString.split(QLatin1Char(';'));
    for (QString &part : parts) {
        if (keyOf(part) == QLatin1String("password"))
            part = part.section(QLatin1Char('='), 0, 0) + QStringLiteral("=****");
    }
    return parts.join(QLatin1Char(';'));
}

QString defaultAccountSetFolder()
{
    const QString configured =
        GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("AccountSetFolder"));
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tradivo/accountsets"));
}

ConnInfo connInfoForServer(const QString &server, const QString &database, const QString &login,
                           const QString &password)
{
    ConnInfo info;
    info.catalog = database.trimmed();
    const QString s = server.trimmed();
    if (s.isEmpty() || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || s == QLatin1String(".")) {
        info.backend = Backend::SQLite;
        info.dataSource = defaultAccountSetFolder();
    } else if (QDir::isAbsolutePath(s)) {
        info.backend = Backend::SQLite;
        info.dataSource = s;
    } else {
        info.backend = Backend::PostgreSQL;
        info.dataSource = s;
        info.user = login;
        info.password = password;
    }
    return info;
}
