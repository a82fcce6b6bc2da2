#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// One account as the user list shows it; passwords are never read back.
struct UserRow {
    QString userid;
    QString username;
    QString useri;
    QString deptid;
    QString pause;
};

struct UserInput {
    QString userid;
    QString username;
    QString useri;
    // Nothing keeps the stored password of an existing account; a new account then gets the empty one.
    std::optional<QString> password;
    std::optional<QString> unlockPassword;
    QString deptid;
    bool enabled = false;
};

enum class SaveUser { Incomplete, AdminStaysEnabled, Inserted, Updated };
enum class DeleteUser { Deleted, Refused };

// Plain operations on sysadmfile and DeptName; they throw DbError when the database fails.
QList<UserRow> listUsers(const QString &connString);
// The numerically largest user code plus one, as at least three digits; codes that are not
// numbers are passed over.
QString nextUserCode(const QString &connString);
// Changes the account's row when the account exists (letter case ignored), else adds one; the user
// code and the account's stored spelling of an existing row stay. Incomplete when code, name or account is empty after
// trimming. "admin" is never disabled: such a save changes nothing and says AdminStaysEnabled.
SaveUser saveUser(const QString &connString, const UserInput &user);
// "admin" cannot be deleted. The account's granted rights stay.
DeleteUser deleteUser(const QString &connString, const QString &account);

// Every department as "code  |  name".
QStringList departmentEntries(const QString &connString);
// The entry of one department, or empty when there is no such department.
QString departmentEntry(const QString &connString, const QString &deptId);

// The account that the user form never deletes nor disables, in exactly these letters: it holds
// every right, and without it nobody could keep the accounts any more.
bool isUndeletableAccount(const QString &account);

} // namespace shell
