#pragma once

#include <QDate>
#include <QString>

namespace shell {

// What the login form holds when OK is clicked.
struct LoginInput {
    QString server;     // as typed
    QString database;   // as typed
    QString connString; // built from server and database (loginConnString)
    QString account;    // as typed
    QString password;   // as typed
    QDate date;
    QString year;   // the year list's entry, empty when it shows none
    QString period; // the period list's entry, empty when it shows none
};

// The application name of the login's settings: "Quorvel软件" and the login's caption.
QString loginSettingsApplication();

// The login's OK: tests the input in its fixed order and fills PubVar and mdlLogin step by step.
// A failed test shows its message and returns false, leaving what was written before it. On success
// the account set's schema is brought up to date and the login settings are saved.
bool runLoginSequence(const LoginInput &input);

// The notice of the last login for the main window's status bar, once: empty unless the account set
// was upgraded by a newer program than this one.
QString takeSchemaNotice();

// The login's procedures over PubVar. They show their own messages; a database failure shows its
// description with the login's caption as title.
enum class PeriodDatesLoad { Loaded, Missing, Failed };
PeriodDatesLoad LoadPeriodDates();
// Resets the rates to 0, then reads them; false after a database failure.
bool LoadCompanyInfo();
bool CheckLogin(const QString &account, const QString &password);

} // namespace shell
