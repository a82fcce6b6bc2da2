/*
 * Replaces an account's password with a hash made before the statement runs, and tells from the
 * affected row count whether the account exists.
 */
#include "client/shell/password_store.h"

#include "platform/db/db.h"
#include "platform/db/passwordhash.h"

PasswordChange changePassword(const QString &connString, const QString &account, const QString &password)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("UPDATE sysadmfile SET pwdi = ? WHERE upper(useri) = upper(?)"));
    // Outer blanks are dropped before hashing, so they never count as part of the password.
    bindValues(q, {PasswordHash::hash(password.trimmed()), account.trimmed()});
    execOrThrow(q);
    const bool changed = q.numRowsAffected() > 0;
    q.finish();
    return changed ? PasswordChange::Changed : PasswordChange::NoAccount;
}
