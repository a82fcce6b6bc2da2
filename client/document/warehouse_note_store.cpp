/*
 * Runs the SQL that the warehouse notes share: the list of warehouses, the check for a taken
 * number, the voiding of a note, and the reading of stored lines and source lines. Table names are
 * spliced into the text with arg(), while years, periods, numbers and flags are bound in the order
 * of their question marks. voidNote falls back on numberTaken to explain an update that changed
 * nothing.
 */
#include "client/document/warehouse_note_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace document {

namespace {

const QString kValid = QStringLiteral("Y");
const QString kVoid = QStringLiteral("N");
const QString kUnposted = QStringLiteral("N");

} // namespace

QList<WarehouseEntry> warehouseEntries(const QString &connString)
{
    Db db(connString);
    return db::rows(db, QStringLiteral("SELECT DISTINCT id, deptcode, deptname FROM B_Deptment ORDER BY id"), {},
                    [](const QSqlQuery &q) {
                        // Id 3 with code 01 and name Main becomes the text 01-Main carrying the id
                        // 3.
                        return WarehouseEntry{intValue(q.value(0)),
                                              textValue(q.value(1)) + QLatin1Char('-') + textValue(q.value(2))};
                    });
}

namespace warehousenote {

bool numberTaken(Db &db, const QString &table, int year, int period, qint64 numid)
{
    // The query selects the constant 1, so a null scalar means that no row matched.
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE iyear = ? AND iperiod = ? AND numid = ?").arg(table),
                      {year, period, numid})
                .isNull();
}

VoidNote voidNote(const QString &connString, const QString &table, int year, int period, qint64 numid)
{
    Db db(connString);
    if (db::changed(db,
                    QStringLiteral("UPDATE %1 SET flag = ? WHERE iyear = ? AND iperiod = ? AND numid = ? "
                                   "AND flag = ? AND CheckFlag = ?")
                        .arg(table),
                    {kVoid, year, period, numid, kValid, kUnposted}))
        return VoidNote::Voided;
    // Reached only when the update changed no row: a note that still exists under the number was
    // void or posted already.
    return numberTaken(db, table, year, period, numid) ? VoidNote::VoidOrPosted : VoidNote::NotFound;
}

QList<StoredNoteLine> storedLines(const QString &connString, const QString &sql, qint64 headerId)
{
    Db db(connString);
    return db::rows(db, sql, {headerId}, [](const QSqlQuery &q) {
        return StoredNoteLine{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                              textValue(q.value(3)), doubleValue(q.value(4))};
    });
}

QStringList secondColumn(const QString &connString, const QString &sql)
{
    Db db(connString);
    return db::rows(db, sql, {}, [](const QSqlQuery &q) { return textValue(q.value(1)); });
}

QStringList trimmedSourceTexts(const QSqlQuery &q)
{
    // The null test comes before the conversion, so a missing quantity stays an empty text instead
    // of turning into a number.
    return {textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed(), textValue(q.value(2)).trimmed(),
            textValue(q.value(3)).trimmed(), q.value(4).isNull() ? QString() : plainNumber(doubleValue(q.value(4)))};
}

} // namespace warehousenote

} // namespace document
