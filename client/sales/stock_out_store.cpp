/*
 * Stores, voids and reads stock-out notes and supplies the lists from which the form fills them.
 * Saving is the one operation here with several steps: number test, header insert, then stock test
 * and insert line by line, inside a transaction that is committed at the very end. The reading
 * functions run one query each and map columns by position, so a select list and the indexes that
 * read it have to change together. What stock-out notes have in common with other warehouse notes
 * is delegated to document::warehousenote.
 */
#include "client/sales/stock_out_store.h"

#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace sales {

namespace {

const QString kTable = QStringLiteral("Inv_OutFile");

// The defaults suit outcomes that concern no particular line: line stays -1 and both texts stay
// empty.
StockOutSaveResult outcome(SaveStockOut o, int line = -1, const QString &prdCode = {}, const QString &prdName = {})
{
    return {o, line, prdCode, prdName};
}

} // namespace

StockOutSaveResult saveStockOut(const QString &connString, const StockOutHeader &h, qint64 warehouseId,
                                const QList<StockOutLine> &lines, qint64 *newId)
{
    Db db(connString);
    // Declared after db and therefore destroyed before it, so an early return or an exception ends
    // the transaction while the connection still exists.
    Transaction tx(db);
    // This test answers the common case before anything is written. It cannot exclude a
    // simultaneous save, which is why the insert below handles the unique violation as well.
    if (document::warehousenote::numberTaken(db, kTable, h.iyear, h.iperiod, h.numid))
        return outcome(SaveStockOut::DuplicateNumber);

    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, Salecode, CstmID, TUserName, "
                                     "pctime, RKMan, OutClass, InvName, remark, INVID) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {h.iyear, h.iperiod, h.numid, h.saleCode.trimmed(), h.cstmId.trimmed(), h.tUserName, h.pctime,
                   h.rkMan, h.outClass, h.invName, h.remark, h.invId.trimmed()});
    qint64 id = 0;
    try {
        id = insertReturningId(q);
    } catch (const DbError &e) {
        // Another desk saved the same number after the test above.
        if (e.isUniqueViolation())
            return outcome(SaveStockOut::DuplicateNumber);
        // Other database errors are no business refusal and go on to the caller as DbError.
        throw;
    }

    // Both statements are prepared once and run again for each line with new values.
    QSqlQuery &stock = db.prepared(QStringLiteral("SELECT qty, prdcode, prdname FROM vw_Inv_Status_QTY "
                                                  "WHERE prdcode = ? AND invid = ?"));
    QSqlQuery &insert = db.prepared(QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"));
    for (int i = 0; i < lines.size(); ++i) {
        const StockOutLine &line = lines.at(i);
        const QString code = line.prdCode.trimmed();
        // What the warehouse's row says of the line, when it has one.
        const std::optional<StockOutSaveResult> held =
            db::firstRow(stock, {code, warehouseId}, [&](const QSqlQuery &q) {
                // The second argument is the change to the balance, hence the minus sign. A line
                // of 2.5 against a stock of 2.4 is a change of -2.5 and gives StockShort; a return
                // of -1 is a change of +1.
                return balanceCovers(doubleValue(q.value(0)), -line.qty)
                           ? StockOutSaveResult()
                           : outcome(SaveStockOut::StockShort, i, textValue(q.value(1)), textValue(q.value(2)));
            });
        StockOutSaveResult refusal;
        // Without a stock row a positive quantity is refused, while a return or a zero quantity
        // passes: -1 of a product the warehouse has no row for is stored.
        if (!held && line.qty > 0)
            refusal = outcome(SaveStockOut::NoStock, i);
        else if (held)
            refusal = *held;
        // The transaction rolls back as it goes: nothing of the note stays.
        if (refusal.outcome != SaveStockOut::Saved)
            return refusal;
        // The trimmed code is stored, the same text the stock row was looked up with.
        bindValues(insert, {id, code, line.qty});
        execOrThrow(insert);
        // Releases the statement so that the next line can bind and execute it again.
        insert.finish();
    }
    tx.commit();
    // Written after the commit, so a refused or failed save leaves the caller's variable
    // untouched.
    if (newId)
        *newId = id;
    return outcome(SaveStockOut::Saved);
}

VoidStockOut voidStockOut(const QString &connString, int year, int period, qint64 numid)
{
    return document::warehousenote::voidNote(connString, kTable, year, period, numid);
}

std::optional<StoredStockOut> loadStockOut(const QString &connString, int year, int period, qint64 numid)
{
    Db db(connString);
    return db::firstRow(db,
                        QStringLiteral("SELECT id, INVID, Salecode, CstmID, TUserName, pctime, RKMan, OutClass, "
                                       "InvName, remark, flag, CheckFlag, CheckMan FROM Inv_OutFile "
                                       "WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                        {year, period, numid}, [&](const QSqlQuery &q) {
                            // Year, period and number are copied from the arguments, since the
                            // WHERE clause matched the row on exactly these values; the other
                            // fields come from the row. No matching row gives an empty optional.
                            StoredStockOut n;
                            n.id = intValue(q.value(0));
                            n.header.iyear = year;
                            n.header.iperiod = period;
                            n.header.numid = numid;
                            n.header.invId = textValue(q.value(1));
                            n.header.saleCode = textValue(q.value(2));
                            n.header.cstmId = textValue(q.value(3));
                            n.header.tUserName = textValue(q.value(4));
                            n.header.pctime = textValue(q.value(5));
                            n.header.rkMan = textValue(q.value(6));
                            n.header.outClass = textValue(q.value(7));
                            n.header.invName = textValue(q.value(8));
                            n.header.remark = textValue(q.value(9));
                            n.flag = textValue(q.value(10));
                            n.checkFlag = textValue(q.value(11));
                            n.checkMan = textValue(q.value(12));
                            return n;
                        });
}

QList<StoredStockOutLine> stockOutLines(const QString &connString, qint64 headerId)
{
    return document::warehousenote::storedLines(
        connString,
        QStringLiteral("SELECT prdcode, prdname, guige, unit, qty FROM vw_prd_outdetail "
                       "WHERE id = ? ORDER BY lineid"),
        headerId);
}

QStringList stockOutTypes(const QString &connString)
{
    // With DISTINCT the sort column has to be selected too, so id comes first and the type text is
    // taken from the second column.
    return document::warehousenote::secondColumn(
        connString, QStringLiteral("SELECT DISTINCT id, ClassType FROM B_OutInvClass ORDER BY id"));
}

QList<OpenSalesOrder> openSalesOrders(const QString &connString)
{
    Db db(connString);
    return db::rows(db,
                    QStringLiteral("SELECT DISTINCT D_date, Orderid, Cstmid, CstmName FROM Sale_File_For_Out "
                                   "WHERE CheckFlag = ? AND invFlag = ? ORDER BY Orderid"),
                    {QStringLiteral("Y"), QStringLiteral("N")}, [](const QSqlQuery &q) {
                        return OpenSalesOrder{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                                              textValue(q.value(3))};
                    });
}

QList<OpenOrderLine> openOrderLines(const QString &connString, const QString &orderId)
{
    Db db(connString);
    return db::rows(db,
                    QStringLiteral("SELECT PrdCode, PrdName, guige, unit, qty FROM VW_Sale_OrderDetail "
                                   "WHERE Orderid = ? AND invflag = ? ORDER BY lineid"),
                    {orderId.trimmed(), QStringLiteral("N")},
                    document::warehousenote::trimmedSourceLine<OpenOrderLine>);
}

std::optional<StockFigure> stockFigure(const QString &connString, qint64 warehouseId, const QString &prdCode)
{
    Db db(connString);
    // An empty optional means the warehouse has no row for the product, which callers can tell
    // apart from a row whose quantity is 0.
    return db::firstRow(db, QStringLiteral("SELECT qty, unit FROM vw_Inv_Status_QTY WHERE prdcode = ? AND invid = ?"),
                        {prdCode.trimmed(), warehouseId}, [](const QSqlQuery &q) {
                            return StockFigure{doubleValue(q.value(0)), textValue(q.value(1))};
                        });
}

} // namespace sales
