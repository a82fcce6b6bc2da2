#include "client/shell/login/login_store.h"

#include "client/shell/accounts/user_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/dblogin.h"
#include "platform/db/passwordhash.h"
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
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-M-d"));
    return date.isValid() ? dateText(date) : text;
}

} // namespace

std::optional<PeriodDates> LoadPeriodDates(const QString &connString, int year, int period)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT FromDate, ToDate FROM AccDateSet WHERE iyear = ? AND iperiod = ?"));
    bindValues(q, {year, period});
    execOrThrow(q);
    if (!q.next())
        return std::nullopt;
    PeriodDates dates{periodBound(q.value(0)), periodBound(q.value(1))};
    q.finish();
    return dates;
}

std::optional<CompanyRates> LoadCompanyInfo(const QString &connString)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT saletax, PurTax FROM B_CstmInfor LIMIT 1"));
    execOrThrow(q);
    if (!q.next())
        return std::nullopt;
    CompanyRates rates{doubleValue(q.value(0)), doubleValue(q.value(1))};
    q.finish();
    return rates;
}

LoginResult CheckLogin(const QString &connString, const QString &account, const QString &password)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q,
                   QStringLiteral("SELECT useri, pwdi, UserName, pause FROM sysadmfile WHERE upper(useri) = upper(?)"));
    bindValues(q, {account.trimmed()});
    execOrThrow(q);
    LoginResult result;
    if (!q.next())
        return result;
    const QString useri = textValue(q.value(0));
    const QVariant stored = q.value(1);
    result.operatorName = textValue(q.value(2));
    result.account = useri;
    const bool enabled = textValue(q.value(3)).trimmed() == QLatin1String("Y");
    q.finish();

    if (stored.isNull() || !PasswordHash::verify(password, stored.toString())) {
        result.check = LoginCheck::WrongPassword;
        return result;
    }
    // The administrator cannot be locked out: no other account may hold the rights to enable it again.
    if (!enabled && !isUndeletableAccount(useri)) {
        result.check = LoginCheck::Disabled;
        return result;
    }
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
