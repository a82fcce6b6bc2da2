/*
 * Replaces one account's password hash with a single UPDATE, so no transaction is opened; an
 * UPDATE that touches no row is answered as NoAccount.
 */
#include "client/shell/accounts/password_store.h"

#include "platform/db/db.h"
#include "platform/db/passwordhash.h"
#include "platform/db/rows.h"

namespace shell {

PasswordChange changePassword(const QString &connString, const QString &account, const QString &password)
{
    Db conn(connString);
    return db::changed(conn, QStringLiteral("UPDATE sysadmfile SET pwdi = ? WHERE upper(useri) = upper(?)"),
                       {PasswordHash::hash(password.trimmed()), account.trimmed()})
               ? PasswordChange::Changed
               : PasswordChange::NoAccount;
}

} // namespace shell
