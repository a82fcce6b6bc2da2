/*
 * Picks the server implementation for a registration and holds the database-name rule, refusal
 * texts and template path used around it. The overload that takes text parses it, checks the host
 * of a PostgreSQL server and hands the result to the overload that takes a ConnInfo, which makes
 * the object. A failed check throws DbError before any server object exists.
 */
#include "accountadmin/account_set_server.h"

#include "accountadmin/account_set_server_impl.h"
#include "platform/db/connstring.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace accountadmin {

void (*restoreStepHook)(RestoreStep step, const QString &login) = nullptr;

void reached(RestoreStep step, const QString &login)
{
    if (restoreStepHook)
        restoreStepHook(step, login);
}

QString otherRestoreMessage()
{
    return QStringLiteral("另一个帐套正在还原或引入，请稍后再试！");
}

bool isValidDatabaseName(const QString &name)
{
    // One letter and up to 62 further characters make the limit of 63: "set_01" passes, "1set" and
    // an empty name do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

QString existingSetMessage()
{
    return QStringLiteral("该帐套的数据库已经存在无法引入账号！");
}

QString unregisteredDatabaseMessage()
{
    return QStringLiteral("服务器上已经存在该数据库，但它没有登记在任何帐套中，无法引入帐套！");
}

QString templateFile()
{
    // Resolved from the executable's folder, not the working directory, so a QCoreApplication must
    // already exist.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmoro.bak"));
}

void checkDatabaseName(const QString &name)
{
    if (!isValidDatabaseName(name))
        throw DbError(QStringLiteral("数据库名称无效：只能用字母、数字和下划线，以字母开头，最多63个字符"));
}

std::unique_ptr<AccountSetServer> accountSetServer(const QString &server, const QString &login, const QString &password)
{
    const ConnInfo info = connInfoForServer(server, QStringLiteral("postgres"), login, password);
    if (info.backend == Backend::PostgreSQL) {
        // A host name or address with an optional port: nothing a tool could read as an option.
        static const QRegularExpression hostPort(
            QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]{0,252}[A-Za-z0-9])?(?::[0-9]{1,5})?$"));
        // "db1:5432" passes; "-h" and ":5432" fail, because the first character must be a letter
        // or digit. A SQLite folder skips this test, as its slashes could not match.
        if (!hostPort.match(info.dataSource).hasMatch())
            throw DbError(QStringLiteral("服务器名称无效：请输入主机名或地址，可加\":端口\""));
    }
    return accountSetServer(info);
}

std::unique_ptr<AccountSetServer> accountSetServer(const ConnInfo &info)
{
    if (info.backend == Backend::SQLite)
        return std::make_unique<SqliteAccountSetServer>(info.dataSource);
    return std::make_unique<PostgresAccountSetServer>(info);
}

} // namespace accountadmin
