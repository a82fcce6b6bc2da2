/*
 * Takes one login from the form's input to the shared state in PubVar, stopping with a message at
 * the first failed test. The order matters: the connection string is stored first because the
 * loaders read it from PubVar, then the year and period, by which the bounds for the business date
 * are fetched. The password is checked next, and the schema is applied only after it has passed.
 * PubVar is written along the way, so a refused login leaves the values set so far, while the
 * login settings are saved only at the end.
 */
#include "client/shell/login/login_sequence.h"

#include "client/shell/login/login_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/text/format.h"
#include "platform/ui/msgbox.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QVersionNumber>

#include <utility>

namespace shell {

namespace {

const QString kLoginTitle = QStringLiteral("登陆提示");
// A refused database login names the login in its text: DbError has masked it already.
void showLoginFailure(const DbError &e)
{
    MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, kLoginCaption);
}

// Keeps the text about a newer account set from the login until takeSchemaNotice collects it;
// empty means there is nothing to tell.
QString g_schemaNotice;

void refuse(const QString &text)
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, kLoginCaption);
}

// The client's short date is yyyy-MM-dd on every locale, so it compares with the period bounds as text.
QString shortDate(const QDate &date)
{
    return dateText(date);
}

void saveLoginSettings(const LoginInput &input)
{
    const QString app = loginSettingsApplication();
    // Each name serves as both section and key, which is how the login form reads them back. The
    // password is not among the saved values.
    const auto save = [&app](const QString &name, const QString &value) { SaveSetting(app, name, name, value); };
    save(QStringLiteral("SERVER"), input.server.trimmed());
    save(QStringLiteral("DATABASE"), input.database.trimmed());
    save(QStringLiteral("USER"), input.account.trimmed());
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(TRADIVO_VERSION));
    // Version parts that are absent count as 0, so "2.5" is saved as "2-5-0".
    save(
        QStringLiteral("ver"),
        QStringLiteral("%1-%2-%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion()));
    save(QStringLiteral("path"), QCoreApplication::applicationDirPath());
}

} // namespace

// Reading and saving share this name, so changing kLoginCaption puts earlier saved entries out of
// reach.
QString loginSettingsApplication()
{
    return QStringLiteral("Quorvel软件") + kLoginCaption.trimmed();
}

// Empties the notice while returning it, so a second call gets an empty string.
QString takeSchemaNotice()
{
    return std::exchange(g_schemaNotice, QString());
}

// When this returns false the user has already been told why, so the caller only has to stop.
bool runLoginSequence(const LoginInput &input)
{
    if (input.server.isEmpty() || input.database.isEmpty()) {
        refuse(QStringLiteral("请先指明服务器、数据库"));
        return false;
    }
    mdlLogin::LoginServer = input.server;
    mdlLogin::LoginDatabase = input.database;
    PubVar.ConnString = input.connString;

    if (input.account.isEmpty()) {
        refuse(QStringLiteral("请指明帐号"));
        return false;
    }
    if (input.year.isEmpty() || input.period.isEmpty()) {
        refuse(QStringLiteral("没有选择会计期! "));
        return false;
    }
    PubVar.CurYear = qint16(input.year.toInt());
    PubVar.CurPeriod = qint16(input.period.toInt());
    PubVar.BusinessDate = dateText(input.date);

    if (!LoadCompanyInfo())
        return false;
    switch (LoadPeriodDates()) {
    case PeriodDatesLoad::Loaded:
        break;
    case PeriodDatesLoad::Missing:
        refuse(QStringLiteral("系统没有初始会计期日期请初始化后登陆本系统！"));
        return false;
    case PeriodDatesLoad::Failed:
        return false;
    }
    // Both bounds belong to the period: with 2024-03-01 and 2024-03-31, the 31st passes and
    // 2024-04-01 is refused.
    if (PubVar.BusinessDate > PubVar.PeriodToDate || PubVar.BusinessDate < PubVar.PeriodFromDate) {
        refuse(QStringLiteral("所选日期不在该会计期内请重新选择！"));
        return false;
    }
    PubVar.BusinessDate = shortDate(input.date);

    if (!CheckLogin(input.account, input.password))
        return false;
    // Only a logged-in operator upgrades the account set to the program's schema; an account set
    // a newer program has upgraded is used as it is, and the main window says so once.
    try {
        // Cleared ahead of applySchema, so a notice from an earlier attempt cannot outlive a
        // failure here.
        g_schemaNotice.clear();
        if (applySchema(PubVar.ConnString).accountSetNewer)
            g_schemaNotice = newerAccountSetNotice();
    } catch (const DbError &e) {
        refuse(e.description());
        return false;
    }
    PubVar.SystemName = kLoginCaption.trimmed();
    saveLoginSettings(input);
    return true;
}

// The three-argument overload does the query; this one turns its outcome into messages and PubVar
// values. The bounds are replaced only when dates were found.
PeriodDatesLoad LoadPeriodDates()
{
    std::optional<PeriodDates> dates;
    try {
        dates = LoadPeriodDates(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod);
    } catch (const DbError &e) {
        showLoginFailure(e);
        return PeriodDatesLoad::Failed;
    }
    if (!dates) {
        MsgBox(QStringLiteral("系统没有定义会计期！"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
               QStringLiteral("提示"));
        return PeriodDatesLoad::Missing;
    }
    PubVar.PeriodFromDate = dates->fromDate;
    PubVar.PeriodToDate = dates->toDate;
    return PeriodDatesLoad::Loaded;
}

// No company record is not a failure: the rates stay 0 and the login goes on. Only a DbError gives
// false.
bool LoadCompanyInfo()
{
    // Another account set's rates must never carry over into this login.
    PubVar.SaleTaxRate = 0;
    PubVar.PurTaxRate = 0;
    try {
        if (const std::optional<CompanyRates> rates = LoadCompanyInfo(PubVar.ConnString)) {
            PubVar.SaleTaxRate = rates->saleTax;
            PubVar.PurTaxRate = rates->purTax;
        }
    } catch (const DbError &e) {
        showLoginFailure(e);
        return false;
    }
    return true;
}

bool CheckLogin(const QString &account, const QString &password)
{
    LoginResult result;
    try {
        result = CheckLogin(PubVar.ConnString, account, password);
    } catch (const DbError &e) {
        showLoginFailure(e);
        return false;
    }
    switch (result.check) {
    case LoginCheck::UnknownAccount:
        MsgBox(QStringLiteral("账户名称不正确！"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, kLoginTitle);
        return false;
    case LoginCheck::WrongPassword:
        MsgBox(QStringLiteral("密码不正确！"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, kLoginTitle);
        return false;
    case LoginCheck::Disabled:
        MsgBox(QStringLiteral("该账户已停用，不能登录！"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, kLoginTitle);
        return false;
    case LoginCheck::Passed:
        break;
    }
    // Reached only for Passed, so a refused login leaves the operator in PubVar unchanged. The
    // account is the one the store returned, not the typed text.
    PubVar.OperatorName = result.operatorName;
    PubVar.LoginAccount = result.account;
    return true;
}

} // namespace shell
