#pragma once

#include <QString>

#include <initializer_list>
#include <optional>

class Db;

namespace shell {

// The database work behind the shell's shared procedures. Each function opens its own connection on
// connString and closes it before returning; a database failure throws DbError.

// The month-end snapshots whose rows close one side of a period.
enum class ClosedSide { Purchase, Stock, Sale };

// True when the side's snapshot holds a row for the year and period.
bool isPeriodClosed(const QString &connString, ClosedSide side, int year, int period);
// A posting's check, inside its transaction: waits for a month-end snapshot of these sides that is
// running now and keeps the next one off until the transaction ends, so the posting either commits
// before a snapshot reads or sees its rows. Gives the first side, in the order asked, whose snapshot
// closed the period.
std::optional<ClosedSide> closedForPosting(Db &db, std::initializer_list<ClosedSide> sides, int year, int period);

// True when AccToken locks the document class for the year and period ('Y').
bool isClassLocked(const QString &connString, int classId, int year, int period);

// Whether the field of the table is a document-number column the numbering may read (letter case
// ignored); only such names ever reach the SQL text.
bool isDocNumberColumn(const QString &field, const QString &table);
// The server's current date as yymmdd; empty when the server gives none.
QString serverDateDigits(const QString &connString);
// prefix + dateDigits + the next serial: one above the numeric maximum of the serials stored under
// exactly this prefix and date, at least three digits ("001" when there is none). Throws DbError
// for a column isDocNumberColumn refuses.
QString nextDocNumberForDate(const QString &connString, const QString &field, const QString &table,
                             const QString &prefix, const QString &dateDigits);

enum class PrdPrice { Sale, Purchase };
// The product's default price; 0 when the product has no row or no price.
double productPrice(const QString &connString, const QString &prdCode, PrdPrice which);

struct YearPeriod {
    int year = 0;
    int period = 0;
};
// Period 1 follows period 12 of the year before.
YearPeriod previousPeriod(int year, int period);
// The closing unit cost stored for the period; 0 when there is none.
double storedCostPrice(const QString &connString, const QString &prdCode, int year, int period);
// A contract price including tax at the rate in percent, without it; a rate of -100 gives 0.
double netOfTax(double price, double rate);
// The price of the product's newest contract line (largest header id) without its tax rate; 0 when
// there is none. A rate of -100 gives 0.
double lastPurNetPrice(const QString &connString, const QString &prdCode);
// The stored cost of the period, or the last net purchase price when that cost is exactly 0.
double costPrice(const QString &connString, const QString &prdCode, int year, int period);
// The same three on an open connection, for a list that looks up the cost of every row: opening a
// connection per product costs tens of milliseconds on PostgreSQL. The statements are prepared once
// per connection.
double storedCostPrice(Db &db, const QString &prdCode, int year, int period);
double lastPurNetPrice(Db &db, const QString &prdCode);
double costPrice(Db &db, const QString &prdCode, int year, int period);

} // namespace shell
