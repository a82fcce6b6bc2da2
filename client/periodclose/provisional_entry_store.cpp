/*
 * Keeps one provisional entry per period as a header row and its lines, tied by the header's id. A
 * caller looks the entry up with periodEntry, and hands the id it saw to saveEntry, which reads
 * the header again under a lock and goes on only if that id still stands. Replacing means deleting
 * the old header and lines and inserting new ones, so a saved entry gets a new id.
 */
#include "client/periodclose/provisional_entry_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QSqlQuery>

namespace periodclose {

namespace {

std::optional<ProvisionalEntry> readEntry(Db &db, int year, int period)
{
    return db::firstRow(
        db, QStringLiteral("SELECT id, ZgFile, PcTime FROM pur_zg_file WHERE iyear = ? AND iperiod = ?"),
        {year, period}, [](const QSqlQuery &q) {
            return ProvisionalEntry{q.value(0).toLongLong(), textValue(q.value(1)), textValue(q.value(2))};
        });
}

} // namespace

QString provisionalEntryNumber(int year, int period)
{
    return QStringLiteral("ZG%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(period, 2, 10, QLatin1Char('0')) +
           QStringLiteral("001");
}

std::optional<ProvisionalEntry> periodEntry(const QString &connString, int year, int period)
{
    Db db(connString);
    return readEntry(db, year, period);
}

SaveProvisional saveEntry(const QString &connString, int year, int period, const QString &number, const QString &pcTime,
                          const QList<ProvisionalLine> &lines, std::optional<qint64> replaces, qint64 *newId)
{
    Db db(connString);
    Transaction tx(db);
    // The lock has to come before the read: otherwise two desks could both find the same entry and
    // both replace it.
    lockForWrite(db, PeriodTable::ProvisionalEntry);
    const std::optional<ProvisionalEntry> stored = readEntry(db, year, period);
    const std::optional<qint64> storedId = stored ? std::optional<qint64>(stored->id) : std::nullopt;
    // Two empty optionals are equal, so a first save passes. An entry that appeared, vanished or
    // got another id since differs, and the return comes before anything is written.
    if (storedId != replaces)
        return SaveProvisional::EntryChanged;
    if (storedId) {
        // Account sets whose lines do not reference their header yet would keep the lines otherwise.
        db.exec(QStringLiteral("DELETE FROM pur_zg_detail WHERE id = ?"), {*storedId});
        db.exec(QStringLiteral("DELETE FROM pur_zg_file WHERE id = ?"), {*storedId});
    }
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO pur_zg_file (iyear, iperiod, ZgFile, PcTime) VALUES (?, ?, ?, ?) "
                                     "RETURNING id"));
    bindValues(q, {year, period, number, pcTime});
    // The lines below need this id, so the header goes in first.
    const qint64 id = insertReturningId(q);
    prepareOrThrow(q, QStringLiteral("INSERT INTO pur_zg_detail (id, vencherid, prdcode, qty, price, sub) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const ProvisionalLine &line : lines) {
        bindValues(q, {id, line.vencherId.trimmed(), line.prdCode.trimmed(), round15(line.qty), round15(line.price),
                       round15(line.sub)});
        execOrThrow(q);
    }
    q.finish();
    tx.commit();
    // Set only after the commit, so a failed save leaves the caller's value untouched.
    if (newId)
        *newId = id;
    return SaveProvisional::Saved;
}

} // namespace periodclose
