/*
 * Reads the stock rows and words the message for each. A limit that is null in the database stays
 * an empty optional all the way to the message, where it is reported as not set.
 */
#include "client/shell/mainwindow/stock_alarm_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace shell {

namespace {

// Keeps null apart from 0, since a limit of 0 is a real limit that stock can exceed.
std::optional<double> optionalNumber(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return doubleValue(v);
}

} // namespace

QList<StockWarningRow> readStockWarnings(const QString &connString)
{
    Db conn(connString);
    // Columns by position: PostgreSQL folds the view's column names to lower case.
    return db::rows(conn,
                    QStringLiteral("SELECT prdname, unit, Qty, UCount, LCount FROM Inv_Warnning ORDER BY prdcode"), {},
                    [](const QSqlQuery &q) {
                        // The positions must follow the column order of the SELECT.
                        StockWarningRow row;
                        row.prdname = textValue(q.value(0));
                        row.unit = textValue(q.value(1));
                        row.qty = doubleValue(q.value(2));
                        row.ucount = optionalNumber(q.value(3));
                        row.lcount = optionalNumber(q.value(4));
                        return row;
                    });
}

// Missing limits are tested first, so the comparisons below can dereference both. One missing
// limit is enough for the "not set" message. Stock equal to a limit raises nothing. With an upper
// limit of 100, 120 in stock and the unit "箱", the text ends in "超出警戒20箱".
std::optional<QString> stockWarningMessage(const StockWarningRow &row)
{
    const QString product = QStringLiteral("商品:") + row.prdname.trimmed();
    if (!row.lcount || !row.ucount)
        return product + QStringLiteral("没有设置库存警戒值！");
    if (row.qty > *row.ucount)
        return product + QStringLiteral("超出警戒") + plainNumber(row.qty - *row.ucount) + row.unit;
    if (row.qty < *row.lcount)
        return product + QStringLiteral("低于库存警戒") + plainNumber(*row.lcount - row.qty) + row.unit;
    return std::nullopt;
}

} // namespace shell
