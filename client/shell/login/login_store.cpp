/*
 * Reads what a login needs from the account set's database: the dates of an accounting period, the
 * own company's tax rates and the account behind a name and password. Each of the three reads
 * opens its own Db from the connection string it is given, so none needs another to have run
 * first. A missing row comes back as an empty optional or as UnknownAccount, not as an error.
 * loginConnString builds such a connection string, and CheckLogin is the one read that may also
 * write.
 */
#include "client/shell/login/login_store.h"

#include "client/shell/accounts/user_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/dblogin.h"
#include "platform/db/passwordhash.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace shell {

namespace mdlLogin {
QString LoginServer;
QString LoginDatabase;
} // namespace mdlLogin

namespace {

// The bounds are compared as text with the business date, so they must read yyyy-MM-dd whatever
// form the period editor stored ("2024-3-1", "2024/03/01", a date-time).
QString periodBound(const QVariant &value)
{
    const QString text = textValue(value).trimmed();
    QString day = text.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    day.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The single M and d take one digit or two. "2024/3/1 08:00:00" is cut at the blank, becomes
    // "2024-3-1" and parses as 1 March 2024.
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-M-d"));
    // Text that is no date goes back trimmed but otherwise unchanged, and is then compared as it
    // stands.
    return date.isValid() ? dateText(date) : text;
}

} // namespace

std::optional<PeriodDates> LoadPeriodDates(const QString &connString, int year, int period)
{
    Db conn(connString);
    return db::firstRow(conn, QStringLiteral("SELECT FromDate, ToDate FROM AccDateSet WHERE iyear = ? AND iperiod = ?"),
                        {year, period}, [](const QSqlQuery &q) {
                            return PeriodDates{periodBound(q.value(0)), periodBound(q.value(1))};
                        });
}

std::optional<CompanyRates> LoadCompanyInfo(const QString &connString)
{
    Db conn(connString);
    return db::firstRow(conn, QStringLiteral("SELECT saletax, PurTax FROM B_CstmInfor LIMIT 1"), {},
                        [](const QSqlQuery &q) {
                            return CompanyRates{doubleValue(q.value(0)), doubleValue(q.value(1))};
                        });
}

LoginResult CheckLogin(const QString &connString, const QString &account, const QString &password)
{
    Db conn(connString);
    struct Account {
        QString useri;
        QVariant stored;
        QString name;
        bool enabled = false;
    };
    const std::optional<Account> found = db::firstRow(
        conn, QStringLiteral("SELECT useri, pwdi, UserName, pause FROM sysadmfile WHERE upper(useri) = upper(?)"),
        {account.trimmed()}, [](const QSqlQuery &q) {
            // Only "Y" enables the account; any other text in the column, an empty one included,
            // leaves it disabled.
            return Account{textValue(q.value(0)), q.value(1), textValue(q.value(2)),
                           textValue(q.value(3)).trimmed() == QLatin1String("Y")};
        });
    // The result starts as UnknownAccount, so it can be returned as it is when no row matches.
    LoginResult result;
    if (!found)
        return result;
    const QString &useri = found->useri;
    const QVariant &stored = found->stored;
    result.operatorName = found->name;
    result.account = useri;
    const bool enabled = found->enabled;

    // A NULL password matches nothing, not even an empty entry. The password is tested before the
    // enabled flag, so Disabled is reported only to someone who gave the right password.
    if (stored.isNull() || !PasswordHash::verify(password, stored.toString())) {
        result.check = LoginCheck::WrongPassword;
        return result;
    }
    // The administrator cannot be locked out: no other account may hold the rights to enable it again.
    if (!enabled && !isUndeletableAccount(useri)) {
        result.check = LoginCheck::Disabled;
        return result;
    }
    // The new hash needs the plain password, which is known to be right only after the verify
    // above.
    if (PasswordHash::needsUpgrade(stored.toString())) {
        // Only the row as read is replaced, so a password changed meanwhile is kept.
        conn.exec(QStringLiteral("UPDATE sysadmfile SET pwdi = ? WHERE useri = ? AND pwdi = ?"),
                  {PasswordHash::hash(password), useri, stored.toString()});
    }
    result.check = LoginCheck::Passed;
    return result;
}

QString loginConnString(const QString &server, const QString &database)
{
    return buildConnString(connInfoForServer(server, database, DbLogin(), DbPassword()));
}

} // namespace shell
