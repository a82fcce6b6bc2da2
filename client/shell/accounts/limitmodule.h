#pragma once

#include <QString>

namespace shell {

// Whether the logged-in account may use the module (a form's name, or "Lumerac.clsServer").
// "admin" holds every right; a refusal or a database failure is shown here and answers false.
bool HasRight(const QString &moduleName);

} // namespace shell
