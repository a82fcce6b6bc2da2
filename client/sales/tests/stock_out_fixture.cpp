/*
 * Writes customers, orders, notes and goods balances directly into a test account set and reads
 * single values back for checking. The inserts bypass the store's own checks, so a test can set up
 * states that saveStockOut would refuse, such as a note larger than the stock. Orders and default
 * notes share the period 2026/3, and header ids returned by the inserts tie the detail rows to
 * them.
 */
#include "stock_out_fixture.h"

#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QtGlobal>

using namespace sales;

namespace stockoutfixture {

void addCustomer(const TestAccountSet &set, const QString &code, const QString &name)
{
    // One name fills both the full and the short name column.
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName) VALUES (?, ?, ?)"),
             {code, name, name});
}

qint64 addSalesOrder(const TestAccountSet &set, const QString &orderId, const QString &cstmId,
                     const QList<OrderLineRow> &lines, const QString &checkFlag)
{
    Db db(set.connString());
    // Takes the next free number over the whole table, so the first order in an empty set gets 1
    // and several orders can be added without the test choosing numbers.
    const qint64 numid =
        intValue(db.scalar(QStringLiteral("SELECT COALESCE(max(NUMid), 0) + 1 FROM Sale_SaleOrderFile")));
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid, Cstmid, D_date, "
                                     "CHECKflag) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {2026, 3, numid, orderId, cstmId, QStringLiteral("2026-03-02"), checkFlag});
    const qint64 id = insertReturningId(q);
    // Price 10, discount 1 and Ssub 0 are fixed fillers; the tests vary product, quantity and the
    // open flag.
    for (const OrderLineRow &line : lines)
        db.exec(QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty, discount, Ssub, "
                               "invFlag) VALUES (?, ?, 10, ?, 1, 0, ?)"),
                {id, line.prdCode, line.qty, line.invFlag});
    return id;
}

StockOutHeader noteHeader(qint64 numid, const QString &saleCode, const QString &cstmId)
{
    StockOutHeader h;
    h.iyear = 2026;
    h.iperiod = 3;
    h.numid = numid;
    // The number is padded to four digits behind the fixed prefix for 2026/3: 11 gives D26030011.
    // The prefix does not follow iyear and iperiod, so a test that changes the period afterwards
    // keeps this code.
    h.invId = QStringLiteral("D2603%1").arg(numid, 4, 10, QLatin1Char('0'));
    h.saleCode = saleCode;
    h.cstmId = cstmId;
    h.tUserName = QStringLiteral("张三");
    h.pctime = QStringLiteral("2026-03-05");
    h.rkMan = QStringLiteral("李四");
    h.outClass = QStringLiteral("销售出库");
    h.invName = QStringLiteral("01-总库");
    return h;
}

qint64 addNote(const TestAccountSet &set, const StockOutHeader &h, const QList<StockOutLine> &lines)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    // flag, CheckFlag and CheckMan are not listed and take the table's defaults. Tests that need a
    // void or posted note update them afterwards.
    prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, Salecode, CstmID, "
                                     "TUserName, pctime, RKMan, OutClass, InvName, remark) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {h.iyear, h.iperiod, h.numid, h.invId, h.saleCode, h.cstmId, h.tUserName, h.pctime, h.rkMan,
                   h.outClass, h.invName, h.remark});
    const qint64 id = insertReturningId(q);
    // No stock is looked up here, so negative quantities and products without a stock row go in as
    // given.
    for (const StockOutLine &line : lines)
        db.exec(QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"),
                {id, line.prdCode, line.qty});
    return id;
}

QVariant goods(const TestAccountSet &set, const QString &cstmId, const QString &prdCode)
{
    return set.scalar(QStringLiteral("SELECT qty FROM cstm_prd_qty_status WHERE cstmid = ? AND prdcode = ?"),
                      {cstmId, prdCode});
}

void setGoods(const TestAccountSet &set, const QString &cstmId, const QString &prdCode, const QVariant &qty)
{
    // A plain insert that does not touch an existing row, so it is meant for a customer and
    // product that have none yet.
    set.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ?)"),
             {cstmId, prdCode, qty});
}

QString orderLineFlag(const TestAccountSet &set, const QString &orderId, const QString &prdCode)
{
    // Detail rows carry the header's id but not the order code, hence the join. The answer is
    // unambiguous as long as the product stands once in the order.
    return textValue(set.scalar(QStringLiteral("SELECT d.invFlag FROM Sale_SaleOrderDetail d JOIN Sale_SaleOrderFile f "
                                               "ON f.id = d.ID WHERE f.Orderid = ? AND d.PrdCode = ?"),
                                {orderId, prdCode}));
}

QString noteCheckFlag(const TestAccountSet &set, qint64 noteId)
{
    // Reads the stored value afresh, so it shows what was committed and not what a form displays.
    return textValue(set.scalar(QStringLiteral("SELECT CheckFlag FROM Inv_OutFile WHERE id = ?"), {noteId}));
}

} // namespace stockoutfixture
