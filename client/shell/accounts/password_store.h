#pragma once

#include <QString>

namespace shell {

enum class PasswordChange { Changed, NoAccount };

// Stores the hash of the trimmed password for the account (letter case ignored, as at login).
// NoAccount when the account is gone; throws DbError when the database fails.
PasswordChange changePassword(const QString &connString, const QString &account, const QString &password);

} // namespace shell
