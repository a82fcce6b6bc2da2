/*
 * Answers the shell's questions to the database: whether a period or a document class is closed,
 * which document number comes next and what a product costs. Values reach the statements as bound
 * parameters, while table and column names come from constants in the code. The cost functions
 * that take a connection string open a Db and pass it to their twin, which works on the caller's
 * connection. costPrice joins them: the stored cost first, then the last net purchase price.
 */
#include "client/shell/procedures/shared_procedures_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <algorithm>

namespace shell {

namespace {

// A pair of names the numbering accepts. Adding a pair to the list below opens that column to
// nextDocNumberForDate.
struct DocNumberColumn {
    QLatin1StringView table;
    QLatin1StringView field;
};

// The transfer form numbers its date-based documents after the transfers of that day.
constexpr DocNumberColumn kDocNumberColumns[] = {
    {QLatin1StringView("Inv_YkFile"), QLatin1StringView("fileid")},
};

// Gives the listed entry, not just a yes, so that the SQL is built from the spelling in the list
// and not from the caller's text; null when the pair is not listed.
const DocNumberColumn *docNumberColumn(const QString &field, const QString &table)
{
    for (const DocNumberColumn &c : kDocNumberColumns)
        if (field.compare(c.field, Qt::CaseInsensitive) == 0 && table.compare(c.table, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Maps the enum to a fixed table name, which is why the callers can join it into their SQL.
QString snapshotTable(ClosedSide side)
{
    switch (side) {
    case ClosedSide::Purchase:
        return QStringLiteral("Acc_procure_Prd");
    case ClosedSide::Stock:
        return QStringLiteral("Acc_dept_prd");
    case ClosedSide::Sale:
        return QStringLiteral("Acc_Sale_prd");
    }
    // Reached just for a value outside the enum; a new side needs its own case above.
    return {};
}

// toLongLong alone would also take a sign, so "-5" has to be refused here. An empty text is no
// number either.
bool onlyDigits(const QString &text)
{
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

} // namespace

bool isPeriodClosed(const QString &connString, ClosedSide side, int year, int period)
{
    Db db(connString);
    // A found row yields 1, which is not null, so null means that no row matched.
    return !db.scalar(QStringLiteral("SELECT 1 FROM ") + snapshotTable(side) +
                          QStringLiteral(" WHERE iyear = ? AND iperiod = ? LIMIT 1"),
                      {year, period})
                .isNull();
}

std::optional<ClosedSide> closedForPosting(Db &db, std::initializer_list<ClosedSide> sides, int year, int period)
{
    // Locks in one order whatever the order asked, so two postings never wait for each other in a circle.
    const PeriodTable tables[] = {PeriodTable::Purchase, PeriodTable::Stock, PeriodTable::Sale};
    // The side's enum value is the index into tables, so both must keep the same order. Asked for
    // {Sale, Purchase}, this locks Purchase and then Sale, while the check below still asks Sale
    // first.
    for (ClosedSide side : {ClosedSide::Purchase, ClosedSide::Stock, ClosedSide::Sale})
        if (std::find(sides.begin(), sides.end(), side) != sides.end())
            lockAgainstWrite(db, tables[int(side)]);
    // Asked at every posting: the statements stay prepared on the connection.
    for (ClosedSide side : sides) {
        // Read after the locks are held: a snapshot finished between an earlier read and the lock
        // would go unnoticed.
        QSqlQuery &q = db.prepared(QStringLiteral("SELECT 1 FROM ") + snapshotTable(side) +
                                   QStringLiteral(" WHERE iyear = ? AND iperiod = ? LIMIT 1"));
        if (db::firstRow(q, {year, period}, [](const QSqlQuery &) { return true; }))
            return side;
    }
    return std::nullopt;
}

bool isClassLocked(const QString &connString, int classId, int year, int period)
{
    Db db(connString);
    return !db.scalar(QStringLiteral("SELECT 1 FROM AccToken WHERE classid = ? AND iyear = ? AND iperiod = ? "
                                     "AND acctoken = ? LIMIT 1"),
                      {classId, year, period, QStringLiteral("Y")})
                .isNull();
}

bool isDocNumberColumn(const QString &field, const QString &table)
{
    return docNumberColumn(field, table) != nullptr;
}

QString serverDateDigits(const QString &connString)
{
    Db db(connString);
    const QString now = textValue(db.scalar(QStringLiteral("SELECT * FROM 服务器时间"))).trimmed();
    // The first ten characters hold the date of a text like 2024-03-05 14:30:00, which comes out
    // as 240305.
    const QDate date = parseDate(now.left(10));
    return date.isValid() ? Format(date, QStringLiteral("yymmdd")) : QString();
}

QString nextDocNumberForDate(const QString &connString, const QString &field, const QString &table,
                             const QString &prefix, const QString &dateDigits)
{
    const DocNumberColumn *column = docNumberColumn(field, table);
    // An unlisted column is refused before a connection is opened or any SQL is put together.
    if (!column)
        throw DbError(QStringLiteral("不能为 ") + table + QLatin1Char('.') + field + QStringLiteral(" 生成单据编号"));
    const QString head = prefix + dateDigits;
    Db db(connString);
    const QString f = column->field;
    // The numeric maximum: as text, serial 999 would sort above 1000 and numbers would repeat.
    qint64 highest = 0;
    // Comparing with substr takes the head literally, where LIKE would read % or _ in a prefix as
    // a wildcard. With the head YK240305, a stored YK240305007 gives the serial 007, counted as 7,
    // and the next number is YK240305008.
    db::forEachRow(db,
                   QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + column->table +
                       QStringLiteral(" WHERE substr(") + f + QStringLiteral(", 1, ?) = ?"),
                   {int(head.size()), head}, [&](const QSqlQuery &q) {
                       const QString serial = textValue(q.value(0)).trimmed().mid(head.size());
                       bool ok = false;
                       // A rest that is not all digits, or too large for qint64, counts as 0 and
                       // leaves the maximum alone.
                       const qint64 n = onlyDigits(serial) ? serial.toLongLong(&ok) : 0;
                       if (ok && n > highest)
                           highest = n;
                   });
    // The padding fills up to three digits but cuts nothing: 7 becomes 007, and 1000 keeps its
    // four digits.
    return head + QString::number(highest + 1).rightJustified(3, QLatin1Char('0'));
}

double productPrice(const QString &connString, const QString &prdCode, PrdPrice which)
{
    Db db(connString);
    const QString column = which == PrdPrice::Sale ? QStringLiteral("xsPrice") : QStringLiteral("cgPrice");
    return doubleValue(db.scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM B_PrdFile WHERE PrdCode = ?"), {prdCode.trimmed()}));
}

YearPeriod previousPeriod(int year, int period)
{
    // Period 1 of 2024 gives period 12 of 2023; period 5 gives period 4 of the same year.
    return period == 1 ? YearPeriod{year - 1, 12} : YearPeriod{year, period - 1};
}

double storedCostPrice(const QString &connString, const QString &prdCode, int year, int period)
{
    Db db(connString);
    return storedCostPrice(db, prdCode, year, period);
}

double storedCostPrice(Db &db, const QString &prdCode, int year, int period)
{
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT Price FROM Acc_Prd_Sub WHERE prdcode = ? AND iyear = ? "
                                              "AND iperiod = ?"));
    // A period without a row and a stored price of 0 both come back as 0, which costPrice takes as
    // "no cost".
    return db::firstRow(q, {prdCode.trimmed(), year, period},
                        [](const QSqlQuery &row) { return doubleValue(row.value(0)); })
        .value_or(0);
}

double netOfTax(double price, double rate)
{
    // The rate is a percentage contained in the price: 113 at 13 is divided by 1.13 and gives 100.
    // The test for 0 keeps a rate of -100 from dividing by zero.
    const double divisor = 1 + rate / 100;
    return divisor == 0 ? 0 : price / divisor;
}

double lastPurNetPrice(const QString &connString, const QString &prdCode)
{
    Db db(connString);
    return lastPurNetPrice(db, prdCode);
}

double lastPurNetPrice(Db &db, const QString &prdCode)
{
    QSqlQuery &q =
        db.prepared(QStringLiteral("SELECT Price, rate FROM VW_Pur_Detail WHERE PrdCode = ? ORDER BY id DESC LIMIT 1"));
    // The tax comes off while the row is read, so price and rate are from the same contract line.
    return db::firstRow(
               q, {prdCode.trimmed()},
               [](const QSqlQuery &row) { return netOfTax(doubleValue(row.value(0)), doubleValue(row.value(1))); })
        .value_or(0);
}

double costPrice(const QString &connString, const QString &prdCode, int year, int period)
{
    // One connection serves both the stored cost and the fallback to the last purchase.
    Db db(connString);
    return costPrice(db, prdCode, year, period);
}

double costPrice(Db &db, const QString &prdCode, int year, int period)
{
    const double stored = storedCostPrice(db, prdCode, year, period);
    // Only exactly 0 means "no cost"; a negative cost is a real result.
    return stored == 0 ? lastPurNetPrice(db, prdCode) : stored;
}

} // namespace shell
