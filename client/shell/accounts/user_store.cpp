/*
 * Lists, saves and deletes the accounts in sysadmfile and builds the department texts from
 * DeptName. saveUser decides between insert and update by looking up the account name without
 * letter case, then goes on with the spelling already stored. Each public database function opens
 * its own connection, and saveUser groups its statements in a transaction. The name "admin" gets
 * special handling through isUndeletableAccount, which both saving and deleting consult.
 */
#include "client/shell/accounts/user_store.h"

#include "platform/db/db.h"
#include "platform/db/passwordhash.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace shell {

namespace {

// Shared by the list and the single lookup, so both give the same text for a department, such as
// "01  |  Sales". COALESCE is needed because joining with NULL makes the whole text NULL.
const QString kDepartmentEntry = QStringLiteral("DeptID || '  |  ' || COALESCE(DeptName, '')");

QString storedPassword(const std::optional<QString> &typed)
{
    // An absent password is hashed like an empty one. That matters only on insert, as updates call
    // this just for a password that is present.
    return PasswordHash::hash(typed.value_or(QString()).trimmed());
}

} // namespace

QList<UserRow> listUsers(const QString &connString)
{
    Db conn(connString);
    return db::rows(conn, QStringLiteral("SELECT userid, username, useri, deptid, pause FROM sysadmfile"), {},
                    [](const QSqlQuery &q) {
                        return UserRow{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                                       textValue(q.value(3)), textValue(q.value(4))};
                    });
}

QString nextUserCode(const QString &connString)
{
    Db conn(connString);
    // Compared as numbers: as texts "999" would outrank "1000".
    qint64 largest = 0;
    db::forEachRow(conn, QStringLiteral("SELECT userid FROM sysadmfile"), {}, [&](const QSqlQuery &q) {
        bool ok = false;
        const qint64 code = textValue(q.value(0)).trimmed().toLongLong(&ok);
        // Codes that are not whole numbers are skipped. With no usable code the result is "001";
        // after 12 it is "013", and after 999 it is "1000".
        if (ok && code > largest)
            largest = code;
    });
    return Format(double(largest + 1), QStringLiteral("000"));
}

SaveUser saveUser(const QString &connString, const UserInput &user)
{
    const QString userid = user.userid.trimmed();
    const QString username = user.username.trimmed();
    const QString useri = user.useri.trimmed();
    // Checked on the trimmed texts, before a connection is opened.
    if (userid.isEmpty() || username.isEmpty() || useri.isEmpty())
        return SaveUser::Incomplete;
    const QString pause = user.enabled ? QStringLiteral("Y") : QStringLiteral("N");

    Db conn(connString);
    Transaction tx(conn);
    const QVariant existing =
        conn.scalar(QStringLiteral("SELECT useri FROM sysadmfile WHERE upper(useri) = upper(?)"), {useri});
    if (existing.isNull()) {
        conn.exec(QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, deptid, pause, UnlockPwd) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {userid, username, useri, storedPassword(user.password), user.deptid.trimmed(), pause,
                   storedPassword(user.unlockPassword)});
        tx.commit();
        return SaveUser::Inserted;
    }
    // The account keeps its stored spelling: "ADMIN" typed for "admin" would otherwise leave the
    // set without an administrator, whose rights go by the exact name.
    const QString stored = existing.toString();
    // Nothing has been written at this point, so returning without a commit loses nothing.
    if (!user.enabled && isUndeletableAccount(stored))
        return SaveUser::AdminStaysEnabled;
    // The typed userid is not stored here; it serves new accounts only.
    conn.exec(QStringLiteral("UPDATE sysadmfile SET username = ?, deptid = ?, pause = ? WHERE useri = ?"),
              {username, user.deptid.trimmed(), pause, stored});
    // An absent password keeps the stored hash; the same goes for the unlock password below.
    if (user.password)
        conn.exec(QStringLiteral("UPDATE sysadmfile SET pwdi = ? WHERE useri = ?"),
                  {storedPassword(user.password), stored});
    if (user.unlockPassword)
        conn.exec(QStringLiteral("UPDATE sysadmfile SET UnlockPwd = ? WHERE useri = ?"),
                  {storedPassword(user.unlockPassword), stored});
    tx.commit();
    return SaveUser::Updated;
}

bool isUndeletableAccount(const QString &account)
{
    // Letter case counts, so "ADMIN" is not matched; this is why saveUser passes the stored
    // spelling.
    return account.trimmed() == QLatin1String("admin");
}

DeleteUser deleteUser(const QString &connString, const QString &account)
{
    if (isUndeletableAccount(account))
        return DeleteUser::Refused;
    Db conn(connString);
    conn.exec(QStringLiteral("DELETE FROM sysadmfile WHERE useri = ?"), {account});
    // Tells that the statement ran, not that a row was found. Unlike the lookup in saveUser, the
    // name must match in letter case, and rows in other tables are left alone.
    return DeleteUser::Deleted;
}

QStringList departmentEntries(const QString &connString)
{
    Db conn(connString);
    return db::column(conn, QStringLiteral("SELECT ") + kDepartmentEntry + QStringLiteral(" FROM DeptName"), {},
                      textValue);
}

QString departmentEntry(const QString &connString, const QString &deptId)
{
    Db conn(connString);
    return textValue(conn.scalar(
        QStringLiteral("SELECT ") + kDepartmentEntry + QStringLiteral(" FROM DeptName WHERE DeptID = ?"), {deptId}));
}

} // namespace shell
