#pragma once

#include <QString>

#include <optional>

namespace shell {

// The login form's caption: the system name under which rights are stored, and the title of its boxes.
inline const QString kLoginCaption = QStringLiteral("进销存管理");

namespace mdlLogin {
// The server and database exactly as typed at the latest login.
extern QString LoginServer;
extern QString LoginDatabase;
} // namespace mdlLogin

struct PeriodDates {
    QString fromDate; // yyyy-MM-dd, both ends inclusive
    QString toDate;
};

struct CompanyRates {
    double saleTax = 0;
    double purTax = 0;
};

enum class LoginCheck { Passed, UnknownAccount, WrongPassword, Disabled };

struct LoginResult {
    LoginCheck check = LoginCheck::UnknownAccount;
    QString operatorName; // UserName
    QString account;      // useri as stored
};

// Plain reads over a ConnString; they throw DbError when the database fails.
std::optional<PeriodDates> LoadPeriodDates(const QString &connString, int year, int period);
// The own company's rates; nothing when the table is empty. A NULL rate reads as 0.
std::optional<CompanyRates> LoadCompanyInfo(const QString &connString);
// Looks the account up without letter case and checks its password; a plain stored password that
// matches is replaced by its hash.
LoginResult CheckLogin(const QString &connString, const QString &account, const QString &password);

// The ConnString for a server and database as typed at login, with the database login of the settings.
QString loginConnString(const QString &server, const QString &database);

} // namespace shell
