#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// Whether the logged-in account may use the module (a form's name, or "Lumerac.clsServer").
// "admin" holds every right; a refusal or a database failure is shown here and answers false.
bool HasRight(const QString &moduleName);

// The trimmed rights of an account under a system, in the order the database returns them;
// throws DbError.
QStringList accountRights(const QString &connString, const QString &systemName, const QString &account);

} // namespace shell
