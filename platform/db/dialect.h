#pragma once

#include "platform/db/db.h"

#include <QString>

// The few places where the two backends need different SQL.
namespace Dialect {
QString identityColumn(Backend b);  // an integer key filled by the database
QString currentDateTime(Backend b); // the server's date-time as text "yyyy-MM-dd HH:mm:ss"
QString currentDate(Backend b);     // "yyyy-MM-dd"
// expr rounded to six decimals, as balances are written and tested.
QString roundedBalance(Backend b, const QString &expr);
} // namespace Dialect
