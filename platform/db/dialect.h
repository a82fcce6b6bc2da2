#pragma once

#include "platform/db/db.h"

#include <QString>

// The few places where the two backends need different SQL.
namespace Dialect {
QString identityColumn(Backend b);  // an integer key filled by the database
QString currentDateTime(Backend b); // the server's date-time as text "yyyy-MM-dd HH:mm:ss"
QString currentDate(Backend b);     // "yyyy-MM-dd"
// The end of a SELECT (one with no LIMIT, OFFSET, FETCH or locking clause of its own) whose first rows
// are wanted soon, as a list shown while it fills wants them: PostgreSQL plans a limit it cannot know
// beforehand for a tenth of the rows, and the NULL limit still gives every row. Empty on SQLite.
QString firstRowsPlan(Backend b);
// Both roundings below throw DbError on SQLite when Qt's driver does not use the SQLite library this
// program links: the functions they call cannot be added to its connections.
// expr rounded to six decimals, as balances are written and tested: half away from zero, the same
// double on both backends, as round6 or round6Bound (platform/text/format.h) rounds it in the client.
QString roundedBalance(Backend b, const QString &expr);
// expr rounded to 15 significant digits exactly as round15 (platform/text/format.h) rounds it in the
// client, so that a figure computed and written inside the engine is stored as the client stores it.
QString round15(Backend b, const QString &expr);
} // namespace Dialect
