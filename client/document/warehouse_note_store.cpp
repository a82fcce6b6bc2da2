#include "client/document/warehouse_note_store.h"

#include "platform/db/db.h"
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
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT id, deptcode, deptname FROM B_Deptment ORDER BY id"));
    execOrThrow(q);
    QList<WarehouseEntry> entries;
    while (q.next())
        entries.append({intValue(q.value(0)), textValue(q.value(1)) + QLatin1Char('-') + textValue(q.value(2))});
    q.finish();
    return entries;
}

namespace warehousenote {

bool numberTaken(Db &db, const QString &table, int year, int period, qint64 numid)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE iyear = ? AND iperiod = ? AND numid = ?").arg(table),
                      {year, period, numid})
                .isNull();
}

VoidNote voidNote(const QString &connString, const QString &table, int year, int period, qint64 numid)
{
    Db db(connString);
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("UPDATE %1 SET flag = ? WHERE iyear = ? AND iperiod = ? AND numid = ? "
                                     "AND flag = ? AND CheckFlag = ?")
                          .arg(table));
    bindValues(q, {kVoid, year, period, numid, kValid, kUnposted});
    execOrThrow(q);
    const int changed = q.numRowsAffected();
    q.finish();
    if (changed > 0)
        return VoidNote::Voided;
    return numberTaken(db, table, year, period, numid) ? VoidNote::VoidOrPosted : VoidNote::NotFound;
}

QList<StoredNoteLine> storedLines(const QString &connString, const QString &sql, qint64 headerId)
{
    Db db(connString);
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    bindValues(q, {headerId});
    execOrThrow(q);
    QList<StoredNoteLine> lines;
    while (q.next())
        lines.append({textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3)),
                      doubleValue(q.value(4))});
    q.finish();
    return lines;
}

QStringList secondColumn(const QString &connString, const QString &sql)
{
    Db db(connString);
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    execOrThrow(q);
    QStringList texts;
    while (q.next())
        texts.append(textValue(q.value(1)));
    q.finish();
    return texts;
}

QStringList trimmedSourceTexts(const QSqlQuery &q)
{
    return {textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed(), textValue(q.value(2)).trimmed(),
            textValue(q.value(3)).trimmed(), q.value(4).isNull() ? QString() : plainNumber(doubleValue(q.value(4)))};
}

} // namespace warehousenote

} // namespace document
