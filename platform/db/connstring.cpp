/*
 * Translates between connection text and ConnInfo, and builds a ConnInfo from what a login enters.
 * Parsing and masking share one splitter, and building and masking share one quoting rule that the
 * splitter undoes, so a change to either side must be matched in the other. Parsing yields nothing
 * unless the provider is known and both the data source and the catalog are filled.
 */
#include "platform/db/connstring.h"

#include "platform/settings/settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Splits "k=v;k=v" where a value holding ';' or '"' is written in double quotes with '"' doubled.
QList<std::pair<QString, QString>> connStringParts(const QString &text)
{
    QList<std::pair<QString, QString>> parts;
    int i = 0;
    while (i < text.size()) {
        // The key ends at the first equals sign, so an unquoted value may hold more of them:
        // password=a=b gives a=b. Remaining text without one is dropped.
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        // Blanks are skipped first, so that a quote after them still opens a quoted value.
        while (j < text.size() && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < text.size() && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < text.size()) {
                if (text[j] == QLatin1Char('"')) {
                    // A doubled quote stands for one and the value goes on; a single one closes
                    // it. "a"";b" reads as a";b. Without a closing quote the value runs to the end
                    // of the text.
                    if (j + 1 < text.size() && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Whatever stands between the closing quote and the next semicolon is ignored.
            const int semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? text.size() : semi + 1;
        } else {
            const int semi = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (semi < 0 ? text.size() : semi) - j).trimmed();
            i = semi < 0 ? text.size() : semi + 1;
        }
        // A piece without an equals sign ends up in front of the next key: x;user id=y gives the
        // key x;user id, of which only the part after the last semicolon counts.
        parts.append({key.section(QLatin1Char(';'), -1).trimmed(), value});
    }
    return parts;
}

QString quotedValue(const QString &value)
{
    // Outer blanks also call for quotes, since the splitter trims an unquoted value.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

std::optional<ConnInfo> parseConnString(const QString &connString)
{
    ConnInfo info;
    QString provider;
    // Unknown keys are passed over, and a repeated key keeps its last value.
    for (const auto &[key, value] : connStringParts(connString)) {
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
    // One arg call fills all the places at once, so a value that itself holds %2 is not filled in
    // again.
    if (info.backend == Backend::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2")
            .arg(quotedValue(info.dataSource), quotedValue(info.catalog));
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(quotedValue(info.dataSource), quotedValue(info.catalog), quotedValue(info.user),
             quotedValue(info.password));
}

QString maskedConnString(const QString &connString)
{
    QStringList parts;
    // Keys arrive in lower case, so the password is recognised however it was written; the other
    // keys come out in lower case too.
    for (const auto &[key, value] : connStringParts(connString))
        parts.append(key == QLatin1String("password") ? QStringLiteral("Password=****")
                                                      : key + QLatin1Char('=') + quotedValue(value));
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
    // The order matters: the names for the default folder are not absolute paths and would
    // otherwise be taken for a PostgreSQL host.
    if (s.isEmpty() || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || s == QLatin1String(".")) {
        info.backend = Backend::SQLite;
        info.dataSource = defaultAccountSetFolder();
    } else if (QDir::isAbsolutePath(s)) {
        info.backend = Backend::SQLite;
        info.dataSource = s;
    } else {
        // Only this backend carries a login. The password is taken as typed, untrimmed, because
        // blanks may belong to it.
        info.backend = Backend::PostgreSQL;
        info.dataSource = s;
        info.user = login;
        info.password = password;
    }
    return info;
}
