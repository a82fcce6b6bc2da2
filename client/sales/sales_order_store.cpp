/*
 * Stores sales orders with their lines and consignment, and reads them back for the form and its
 * lookup lists. No state is kept between calls: each entry point works on a Db of its own made
 * from the connection string. Writes run inside a Transaction that is committed as the last
 * database step, so a refusal or a thrown error leaves the stored order as it was. Both loads
 * share one header query and differ just in their condition, while voiding and approving share one
 * guarded update.
 */
#include "client/sales/sales_order_store.h"

#include "client/purchase/purchase_contract_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace sales {

namespace {

// The padding never cuts: id 12 becomes "12" and three blanks before the separator, while a
// seven-character id stays whole and moves the bar to the right. Take the id back by splitting at
// the bar, not at a fixed column.
QString entryText(const QVariant &id, const QString &name)
{
    // The id as the old lookups showed it: padded with blanks to five characters.
    return storedText(id).leftJustified(5, QLatin1Char(' ')) + QStringLiteral("  |  ") + name;
}

// whereSql goes into the statement as it stands, so it must be a fixed fragment with one ? for
// each entry of values, in the same order. When several orders match, the lowest id wins.
std::optional<LoadedSalesOrder> loadOrder(Db &conn, const QString &whereSql, const QVariantList &values)
{
    std::optional<LoadedSalesOrder> found = db::firstRow(
        conn,
        QStringLiteral("SELECT id, D_date, S_date, Orderid, Cstmid, CstmName, SellerCode, SellerName, "
                       "SendClassid, SendType, TaxRate, JiaE, TranCost, ShuiE, TotleSub, flag, Checkman "
                       "FROM VW_Sale_SaleorderFile WHERE ") +
            whereSql + QStringLiteral(" ORDER BY id LIMIT 1"),
        values, [](const QSqlQuery &q) {
            LoadedSalesOrder o;
            o.id = intValue(q.value(0));
            // The pointers follow the SELECT's columns after id: texts[0] takes column 1, D_date,
            // and texts[15] takes column 16, Checkman. A new column means changing the SELECT,
            // this array and the loop's bound together.
            QString *texts[] = {&o.dDate,      &o.sDate,       &o.orderId,  &o.cstmId,  &o.cstmName, &o.sellerCode,
                                &o.sellerName, &o.sendClassId, &o.sendType, &o.taxRate, &o.jiaE,     &o.tranCost,
                                &o.shuiE,      &o.totleSub,    &o.flag,     &o.checkman};
            for (int i = 0; i < 16; ++i)
                *texts[i] = storedText(q.value(i + 1));
            return o;
        });
    if (!found)
        return std::nullopt;
    LoadedSalesOrder &o = *found;
    // A second query, keyed by the id just found; an order without lines comes back with an empty
    // list. The braces below fill the struct by position, so the columns must keep the order of
    // its fields.
    o.lines = db::rows(conn,
                       QStringLiteral("SELECT prdcode, prdname, guige, unit, notaxprice, QTY, discount, Ssub "
                                      "FROM VW_SaleOrderDetail WHERE id = ? ORDER BY lineid"),
                       {o.id}, [](const QSqlQuery &row) {
                           return LoadedSalesOrderLine{storedText(row.value(0)), storedText(row.value(1)),
                                                       storedText(row.value(2)), storedText(row.value(3)),
                                                       storedText(row.value(4)), storedText(row.value(5)),
                                                       storedText(row.value(6)), storedText(row.value(7))};
                       });
    return found;
}

// The conditional update of a valid, unapproved order; tells a missing order from one that is void
// or approved when nothing changed.
OrderChange changeOrder(const QString &connString, const QString &setSql, QVariantList values, qint64 id)
{
    Db conn(connString);
    Transaction tx(conn);
    // The id goes last because its ? stands in the WHERE clause, after those of setSql; an
    // approval binds the approver, then the id.
    values.append(id);
    // The state is tested by the update itself, not by a read before it, so of two desks changing
    // the same order just one gets Done.
    if (db::changed(conn,
                    QStringLiteral("UPDATE Sale_SaleOrderFile SET ") + setSql +
                        QStringLiteral(" WHERE id = ? AND Flag = 'Y' AND CHECKflag = 'N'"),
                    values)) {
        tx.commit();
        return OrderChange::Done;
    }
    // This read only chooses the answer; returning without a commit is harmless, as the update
    // changed no row.
    const bool exists = !conn.scalar(QStringLiteral("SELECT 1 FROM Sale_SaleOrderFile WHERE id = ?"), {id}).isNull();
    return exists ? OrderChange::VoidOrApproved : OrderChange::Missing;
}

// The statement must select the id first and the name second.
QStringList entries(const QString &connString, const QString &sql)
{
    Db conn(connString);
    return db::rows(conn, sql, {}, [](const QSqlQuery &q) { return entryText(q.value(0), storedText(q.value(1))); });
}

} // namespace

SaveSalesOrder saveSalesOrder(const QString &connString, const SalesOrderHeader &h, const QList<SalesOrderLine> &lines,
                              const ShippingInfo &shipping, qint64 *newId)
{
    Db conn(connString);
    // Made before the transaction so that it is freed after the rollback, not inside an aborted one.
    QSqlQuery q = conn.query();
    Transaction tx(conn);
    // Trimmed once here, so the check and the insert use the same text, and salesOrderIdByCode
    // finds it by trimming too.
    const QString code = h.orderId.trimmed();
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM Sale_SaleOrderFile WHERE Orderid = ?"), {code}).isNull())
        return SaveSalesOrder::DuplicateCode;
    // The number shown when the order was started is not reserved: the save takes the next one.
    const QVariant max =
        conn.scalar(QStringLiteral("SELECT max(NUMid) FROM Sale_SaleOrderFile WHERE iyear = ? AND iperiod = ?"),
                    {h.iyear, h.iperiod});
    // max gives NULL in a period without orders, which then starts at 1; after a highest number of
    // 41 the order gets 42. Void orders count as well, so their numbers are not given out again.
    const qint64 numid = max.isNull() ? 1 : intValue(max) + 1;

    prepareOrThrow(q, QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid, Cstmid, "
                                     "SellerCode, TaxRate, D_date, S_date, SendType, JiaE, ShuiE, TranCost, TotleSub) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {h.iyear, h.iperiod, numid, code, h.cstmId.trimmed(), h.sellerCode.trimmed(), h.taxRate, h.dDate,
                   h.sDate, h.sendType.trimmed(), h.jiaE, h.shuiE, h.tranCost, h.totleSub});
    const std::optional<qint64> inserted = insertReturningIdUnlessTaken(q);
    if (!inserted) // another desk saved the same number after the check
        return SaveSalesOrder::DuplicateCode;
    const qint64 id = *inserted;

    // The header's id has been copied out, so q can be prepared anew; the one statement is then
    // bound and run for each line.
    prepareOrThrow(q, QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty, discount, Ssub) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const SalesOrderLine &line : lines) {
        bindValues(q, {id, line.prdCode.trimmed(), line.noTaxPrice, line.qty, line.discount, line.ssub});
        execOrThrow(q);
    }
    q.finish();
    // Without a consignee the other five fields are dropped, even when filled in.
    if (!shipping.ower.isEmpty())
        conn.exec(
            QStringLiteral("INSERT INTO Sale_GoodsFile (ID, ower, Addr, Priovice, City, Postcode, Tel) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, shipping.ower, shipping.addr, shipping.priovice, shipping.city, shipping.postCode, shipping.tel});
    tx.commit();
    // Set after the commit, so the caller's variable stays untouched when the order is refused.
    if (newId)
        *newId = id;
    return SaveSalesOrder::Saved;
}

OrderChange voidSalesOrder(const QString &connString, qint64 id)
{
    return changeOrder(connString, QStringLiteral("Flag = 'N'"), {}, id);
}

OrderChange approveSalesOrder(const QString &connString, qint64 id, const QString &approver)
{
    return changeOrder(connString, QStringLiteral("CHECKflag = 'Y', CHECKMAN = ?"), {approver}, id);
}

// The condition does not look at the flag, so void orders are found too; the caller tells them by
// the loaded flag.
std::optional<LoadedSalesOrder> loadSalesOrderByNumber(const QString &connString, int year, int period, qint64 numid)
{
    Db conn(connString);
    return loadOrder(conn, QStringLiteral("IYEAR = ? AND iperiod = ? AND numid = ?"), {year, period, numid});
}

std::optional<LoadedSalesOrder> loadSalesOrderById(const QString &connString, qint64 id)
{
    Db conn(connString);
    return loadOrder(conn, QStringLiteral("id = ?"), {id});
}

std::optional<qint64> salesOrderIdByCode(const QString &connString, const QString &orderId)
{
    Db conn(connString);
    const QVariant id =
        conn.scalar(QStringLiteral("SELECT min(id) FROM Sale_File_For_Out WHERE Orderid = ?"), {orderId.trimmed()});
    // min returns a row even when no order matches, with NULL in it, so the NULL is what means not
    // found.
    if (id.isNull())
        return std::nullopt;
    return intValue(id);
}

std::optional<ShippingInfo> loadShipping(const QString &connString, qint64 orderId)
{
    Db conn(connString);
    return db::firstRow(
        conn, QStringLiteral("SELECT ower, Addr, Priovice, City, Postcode, Tel FROM Sale_GoodsFile WHERE ID = ?"),
        {orderId}, [](const QSqlQuery &q) {
            return ShippingInfo{storedText(q.value(0)), storedText(q.value(1)), storedText(q.value(2)),
                                storedText(q.value(3)), storedText(q.value(4)), storedText(q.value(5))};
        });
}

QStringList sendTypeEntries(const QString &connString)
{
    return entries(connString, QStringLiteral("SELECT id, COALESCE(SendType, '') FROM B_SendClass ORDER BY id"));
}

QStringList sellerEntries(const QString &connString)
{
    return entries(connString,
                   QStringLiteral("SELECT id, COALESCE(SellerName, '') FROM B_SellerDetail ORDER BY SellerName, id"));
}

// Unlike the other lists, the code is not padded and the entry has four parts, so it is built here
// and not through entryText.
QStringList productEntries(const QString &connString)
{
    Db conn(connString);
    const QString bar = QStringLiteral("  |  ");
    return db::rows(conn, QStringLiteral("SELECT PrdCode, PrdName, guige, unit FROM B_PrdFile ORDER BY PrdCode"), {},
                    [&](const QSqlQuery &q) {
                        return storedText(q.value(0)) + bar + storedText(q.value(1)) + bar + storedText(q.value(2)) +
                               bar + storedText(q.value(3));
                    });
}

} // namespace sales
