#include "client/reports/ledger_store.h"

#include "client/reports/ledger_descriptor.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <optional>

namespace reports {

namespace {

const QString kOpeningLabel = QStringLiteral("上期结余");

// "<column> = ? AND ..." for the keys the ledger selects by, with their values in order.
LedgerStatement keysOf(const LedgerDescriptor &ledger, const QString &partyColumn, const LedgerRequest &request)
{
    LedgerStatement k;
    if (ledger.party != LedgerParty::None) {
        k.sql += partyColumn + QStringLiteral(" = ? AND ");
        k.values << request.party.trimmed();
    }
    if (ledger.product) {
        k.sql += QStringLiteral("prdcode = ? AND ");
        k.values << request.product.trimmed();
    }
    return k;
}

LedgerStatement snapshotStatement(const LedgerDescriptor &ledger, const LedgerRequest &request)
{
    const shell::YearPeriod previous = shell::previousPeriod(request.year, request.period);
    const LedgerStatement k = keysOf(ledger, ledger.snapshotPartyColumn, request);
    const QString where = QStringLiteral(" WHERE ") + k.sql + QStringLiteral("iyear = ? AND iperiod = ?");
    const QVariantList values = k.values + QVariantList{previous.year, previous.period};
    if (ledger.opening == LedgerOpening::SnapshotSum)
        return {QStringLiteral("SELECT sum(") + ledger.snapshotColumn + QStringLiteral(") FROM ") +
                    ledger.snapshotTable + where,
                values};
    return {QStringLiteral("SELECT ") + ledger.snapshotColumn + QStringLiteral(" FROM ") + ledger.snapshotTable +
                where + QStringLiteral(" LIMIT 1"),
            values};
}

// The period's receipts or issues of the product dated before the day.
LedgerStatement beforeDayStatement(const QString &view, const LedgerRequest &request)
{
    return {QStringLiteral("SELECT sum(qty) FROM ") + view +
                QStringLiteral(" WHERE Prdcode = ? AND iyear = ? AND iperiod = ? AND pctime < ?"),
            {request.product.trimmed(), request.year, request.period, request.day}};
}

QList<LedgerStatement> openingStatements(const LedgerDescriptor &ledger, const LedgerRequest &request)
{
    switch (ledger.opening) {
    case LedgerOpening::None:
        return {};
    case LedgerOpening::DayStart:
        return {snapshotStatement(ledger, request), beforeDayStatement(QStringLiteral("inv_daystatus_inqty"), request),
                beforeDayStatement(QStringLiteral("inv_daystatus_Outqty"), request)};
    case LedgerOpening::SnapshotSum:
    case LedgerOpening::SnapshotFirstRow:
        break;
    }
    return {snapshotStatement(ledger, request)};
}

LedgerStatement movementStatement(const LedgerDescriptor &ledger, const LedgerRequest &request)
{
    LedgerStatement s = keysOf(ledger, ledger.movementPartyColumn, request);
    s.sql = QStringLiteral("SELECT pctime, id, ") + ledger.debitColumn + QStringLiteral(", ") + ledger.creditColumn +
            QStringLiteral(" FROM ") + ledger.movementView + QStringLiteral(" WHERE ") + s.sql;
    if (ledger.byDay) {
        s.sql += QStringLiteral("pctime = ? ORDER BY id");
        s.values << request.day;
    } else {
        s.sql += QStringLiteral("iyear = ? AND iperiod = ? ORDER BY pctime, id");
        s.values << request.year << request.period;
    }
    return s;
}

QList<LedgerMovement> movementsOf(Db &db, const LedgerStatement &statement)
{
    // Read once, front to back (rows reads forward only): a scrollable query keeps every row it has passed.
    return db::rows(db, statement.sql, statement.values, [](const QSqlQuery &q) {
        return LedgerMovement{q.value(0), q.value(1), q.value(2), q.value(3)};
    });
}

// A cell as the grid shows it: a stored number as plain text, NULL empty. number receives what the text
// shows, as the grid's sums read it: a number's text gives it back without being read again.
QString cellText(const QVariant &v, double *number = nullptr)
{
    if (number)
        *number = 0;
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble(), number);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // A whole number's text reads back as the number itself: no need to parse it.
        if (number)
            *number = v.toDouble();
        return v.toString();
    default: {
        QString text = v.toString();
        if (number)
            *number = strictFigure(text).value_or(0);
        return text;
    }
    }
}

} // namespace

QList<LedgerStatement> ledgerStatements(const LedgerDescriptor &ledger, const LedgerRequest &request)
{
    return openingStatements(ledger, request) << movementStatement(ledger, request);
}

LedgerData loadLedger(const QString &connString, const LedgerDescriptor &ledger, const LedgerRequest &request)
{
    Db db(connString);
    ReadTransaction picture(db);
    LedgerData data;
    const QList<LedgerStatement> opening = openingStatements(ledger, request);
    if (ledger.opening == LedgerOpening::DayStart) {
        // The stock at the start of the day: the previous period's closing, plus the period's receipts
        // and less its issues dated before the day.
        double start = 0;
        for (int i = 0; i < opening.size(); ++i) {
            const double value = doubleValue(db.scalar(opening[i].sql, opening[i].values));
            start += i == 2 ? -value : value;
        }
        data.opening = start;
    } else if (!opening.isEmpty()) {
        data.opening = db.scalar(opening[0].sql, opening[0].values);
    }
    data.movements = movementsOf(db, movementStatement(ledger, request));
    return data;
}

QList<QStringList> buildLedgerRows(const LedgerDescriptor &ledger, const LedgerData &data)
{
    const int cols = ledger.columns();
    // Column of the code; debit, credit and balance follow it.
    const int code = ledger.byDay ? 0 : 1;
    const int debit = code + 1;
    const int credit = code + 2;
    const int balance = code + 3;

    QList<QStringList> rows;
    rows.reserve(data.movements.size() + 3);
    QStringList opening(cols);
    opening[credit] = kOpeningLabel;
    // The balance runs on from the number the row above shows.
    double running = 0;
    opening[balance] = data.opening.isNull() ? QStringLiteral("0") : cellText(data.opening, &running);
    rows << opening;

    double debitSum = 0;
    double creditSum = 0;
    for (const LedgerMovement &m : data.movements) {
        QStringList row(cols);
        if (!ledger.byDay)
            row[0] = cellText(m.pctime);
        row[code] = cellText(m.id);
        double d = 0;
        double c = 0;
        row[debit] = cellText(m.debit, &d);
        row[credit] = cellText(m.credit, &c);
        row[balance] = plainNumber(running + d - c, &running);
        debitSum += d;
        creditSum += c;
        rows << std::move(row);
    }

    QStringList totals(cols);
    totals[debit] = plainNumber(debitSum);
    totals[credit] = plainNumber(creditSum);
    rows << totals << QStringList(cols);
    return rows;
}

} // namespace reports
