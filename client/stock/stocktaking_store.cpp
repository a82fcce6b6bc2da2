#include "client/stock/stocktaking_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <QStringList>

namespace stock {

QString stocktakingCode(int year, int period, qint64 warehouseId)
{
    return QStringLiteral("PD%1%2%3")
        .arg(year % 100, 2, 10, QLatin1Char('0'))
        .arg(period, 2, 10, QLatin1Char('0'))
        .arg(warehouseId, 3, 10, QLatin1Char('0'));
}

QList<StocktakingWarehouse> stocktakingWarehouses(const QString &connString)
{
    Db db(connString);
    return db::rows(
        db, QStringLiteral("SELECT id, deptcode, deptname FROM B_Deptment ORDER BY id"), {}, [](const QSqlQuery &q) {
            return StocktakingWarehouse{intValue(q.value(0)), textValue(q.value(1)).trimmed() + QLatin1Char('-') +
                                                                  textValue(q.value(2)).trimmed()};
        });
}

WarehouseBook loadWarehouseBook(const QString &connString, qint64 warehouseId)
{
    Db db(connString);
    WarehouseBook book;
    // One query for the whole warehouse; a stock row whose quantity is NULL counts as no row.
    book.lines = db::rows(db,
                          QStringLiteral("SELECT p.PrdCode, p.PrdName, p.guige, p.unit, sum(s.qty) "
                                         "FROM B_PrdFile p JOIN vw_Inv_Status_QTY s ON s.prdcode = p.PrdCode "
                                         "WHERE s.invid = ? "
                                         "GROUP BY p.PrdCode, p.PrdName, p.guige, p.unit "
                                         "HAVING sum(s.qty) IS NOT NULL ORDER BY p.PrdCode"),
                          {warehouseId}, [](const QSqlQuery &q) {
                              return BookLine{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                                              textValue(q.value(3)), doubleValue(q.value(4))};
                          });
    if (book.lines.isEmpty())
        book.productFileEmpty = db.scalar(QStringLiteral("SELECT 1 FROM B_PrdFile LIMIT 1")).isNull();
    return book;
}

namespace {

constexpr qsizetype kLinesPerInsert = 100;

bool exists(Db &db, const QString &code)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM prdPdfile WHERE prdPdfileid = ?"), {code}).isNull();
}

} // namespace

bool stocktakingExists(const QString &connString, const QString &code)
{
    Db db(connString);
    return exists(db, code.trimmed());
}

SaveStocktaking saveStocktaking(const QString &connString, const StocktakingHeader &header,
                                const QList<StocktakingLine> &lines, bool replace)
{
    const QString code = header.code.trimmed();
    Db db(connString);
    Transaction tx(db);
    // Two desks saving one count must not both decide "new" (one then fails on the key) or both
    // replace (each deleting what the other wrote, in a circle of waits): the save holds the
    // stocktakings to itself before it looks, as SQLite's BEGIN IMMEDIATE does already.
    lockForWrite(db, PeriodTable::Stocktaking);
    if (exists(db, code) != replace)
        return SaveStocktaking::ChangedMeanwhile;
    if (replace) {
        db.exec(QStringLiteral("DELETE FROM prdPddetail WHERE prdPdfileid = ?"), {code});
        db.exec(QStringLiteral("DELETE FROM prdPdfile WHERE prdPdfileid = ?"), {code});
    }
    try {
        db.exec(QStringLiteral("INSERT INTO prdPdfile (prdPdfileid, Pddate, InvId, Resp, Remarks, iyear, iperiod) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {code, header.pddate, header.invId, header.resp, header.remarks, header.iyear, header.iperiod});
    } catch (const DbError &e) {
        // Stored by a writer that did not wait for the lock: the clerk is asked again.
        if (e.isUniqueViolation())
            return SaveStocktaking::ChangedMeanwhile;
        throw;
    }
    // Many lines to a statement: a warehouse's count runs to thousands of lines, and each statement
    // is a round trip to a server.
    const QString insert =
        QStringLiteral("INSERT INTO prdPddetail (prdPdfileid, prdcode, CurQty, ZhangmQty, yingkQty) VALUES ");
    const QString row = QStringLiteral("(?, ?, ?, ?, ?)");
    QSqlQuery q = db.query();
    qsizetype prepared = 0;
    for (qsizetype from = 0; from < lines.size(); from += kLinesPerInsert) {
        const qsizetype count = qMin<qsizetype>(kLinesPerInsert, lines.size() - from);
        if (count != prepared) {
            prepareOrThrow(q, insert + QStringList(count, row).join(QStringLiteral(", ")));
            prepared = count;
        }
        QVariantList values;
        for (qsizetype i = from; i < from + count; ++i) {
            const StocktakingLine &line = lines[i];
            values << code << line.prdCode.trimmed() << line.curQty << line.zhangmQty << line.yingkQty;
        }
        bindValues(q, values);
        execOrThrow(q);
    }
    q.finish();
    tx.commit();
    return SaveStocktaking::Saved;
}

} // namespace stock
