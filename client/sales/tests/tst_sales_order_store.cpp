/*
 * Exercises the sales order store end to end against a real database that is rebuilt for each test
 * row. An order is saved through saveSalesOrder, changed through voidSalesOrder or
 * approveSalesOrder, and then checked twice over: by the store's own loaders and by plain SQL on
 * the tables. The cases share one fixture, which holds one customer, two products, one salesperson
 * and one way of sending, and the sample builders refer to those rows by code or id. Numbering,
 * duplicate codes, rollback, competing changes, the order list query and the pick-list texts are
 * all covered on that base.
 */
#include <QTest>

#include "client/document/document_numbering.h"
#include "client/query/search_store.h"
#include "client/query/toolbar_list_store.h"
#include "client/sales/sales_order_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace sales;

namespace {

// The money fields agree with sampleLines: 100 + 60 gives jiaE 160, 160 * 0.17 gives shuiE 27.2,
// and adding tranCost 20 gives totleSub 207.2. Change a line, the rate or the cost and the others
// have to follow by hand, as nothing here computes them. No order number is set, because the store
// assigns it while saving.
SalesOrderHeader sampleHeader(const QString &code = QStringLiteral("S24030001"), int year = 2024, int period = 3)
{
    SalesOrderHeader h;
    h.iyear = year;
    h.iperiod = period;
    h.orderId = code;
    h.cstmId = QStringLiteral("C01010001");
    // The codes "1" here and in sendType are the ids of the first rows init inserts, so the
    // loaders can resolve them to names.
    h.sellerCode = QStringLiteral("1");
    h.taxRate = 0.17;
    h.dDate = QStringLiteral("2024-03-15");
    h.sDate = QStringLiteral("2024-03-20");
    h.sendType = QStringLiteral("1");
    h.jiaE = 160;
    h.shuiE = 27.2;
    h.tranCost = 20;
    h.totleSub = 207.2;
    return h;
}

QList<SalesOrderLine> sampleLines()
{
    // Each subtotal is price * quantity * discount: 50 * 2 * 1 = 100 and 80 * 1 * 0.75 = 60. The
    // discount is thus the factor that is paid, not the part taken off.
    return {{QStringLiteral("A0001"), 50, 2, 1, 100}, {QStringLiteral("A0002"), 80, 1, 0.75, 60}};
}

ShippingInfo sampleShipping()
{
    // The address holds a line break on purpose, so comparing it after a save shows that text of
    // several lines survives.
    return {QStringLiteral("王五"), QStringLiteral("解放路1号\n3楼"), QStringLiteral("浙江"),
            QStringLiteral("杭州"), QStringLiteral("310000"),         QStringLiteral("0571-1234567")};
}

} // namespace

// Qt Test calls the private slots in declaration order and runs a test once per row of the slot
// with the same name plus _data. The type given to QFETCH has to be the one given to addColumn, or
// the test aborts at run time.
class TstSalesOrderStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Runs after every test row, including one that ended early on a failed check, so no order or
    // number leaks into the next row.
    void cleanup() { m_set.reset(); }

    void numbering();
    void savesTheTotalsCase_data();
    void savesTheTotalsCase();
    void numberTakenAgainAtSave();
    void refusals_data();
    void refusals();
    void failingLineLeavesNothing();
    void hostileTextStoredVerbatim_data();
    void hostileTextStoredVerbatim();

    void voidAndApprove_data();
    void voidAndApprove();
    void approveAndVoidFromTwoDesks();

    void loaders();
    void listKeepsThePeriodWithOneRowPerLine();
    void listNamesTheSalespersonById_data();
    void listNamesTheSalespersonById();
    void lookupEntries();

private:
    // With the default arguments the order has two lines and no consignee, so it adds no
    // Sale_GoodsFile row.
    qint64 save(const SalesOrderHeader &h, const QList<SalesOrderLine> &lines = sampleLines(),
                const ShippingInfo &shipping = {});
    // Owns the database of the current row. It is null between cleanup and the next init, so a
    // connection string taken from it is of use only within one test.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstSalesOrderStore::init()
{
    // A new account set per row makes the ids and order numbers predictable: the first order of a
    // period gets number 1 and the first salesperson gets id 1.
    m_set = std::make_unique<TestAccountSet>();
    m_set->exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName) "
                               "VALUES ('C01010001', '杭州百货公司', '杭百', '浙江', '杭州')"));
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) "
                               "VALUES ('A0001', '中天螺丝', 'ZTLS', 'M6', '盒', 50)"));
    // The size (guige) is NULL here, unlike in the first product, so that the loader and the
    // product entries can be checked for reading NULL as empty text.
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) "
                               "VALUES ('A0002', '大中天', 'DZT', NULL, '只', 80)"));
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES ('赵六')"));
    m_set->exec(QStringLiteral("INSERT INTO B_SendClass (SendType) VALUES ('快递')"));
}

qint64 TstSalesOrderStore::save(const SalesOrderHeader &h, const QList<SalesOrderLine> &lines,
                                const ShippingInfo &shipping)
{
    // Stays 0 unless the store writes an id, which is why callers that depend on the save check
    // for id > 0.
    qint64 id = 0;
    const SaveSalesOrder result = saveSalesOrder(m_set->connString(), h, lines, shipping, &id);
    // Only a warning is possible at this point: QVERIFY and QCOMPARE leave the function with a
    // plain return, which does not compile in one that returns a value.
    if (result != SaveSalesOrder::Saved)
        qWarning("the order %s was refused", qPrintable(h.orderId));
    return id;
}

void TstSalesOrderStore::numbering()
{
    const QString cs = m_set->connString();
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::SalesOrder, 2024, 3), 1);
    // The code is made of the prefix, two digits of the year, two of the month and four of the
    // number: S, 24, 03, 0001.
    QCOMPARE(document::documentCode(QStringLiteral("S"), 2024, 3, 1), QStringLiteral("S24030001"));
    const qint64 first = save(sampleHeader());
    save(sampleHeader(QStringLiteral("S24030002")));
    // A void order still counts; another period does not.
    QCOMPARE(voidSalesOrder(cs, first), OrderChange::Done);
    save(sampleHeader(QStringLiteral("S24040001"), 2024, 4));
    // March now has numbers 1 (void) and 2, so 3 follows. Reusing the number of a void order would
    // give 2 or less, and counting the April order as well would give 4.
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::SalesOrder, 2024, 3), 3);
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::SalesOrder, 2024, 5), 1);
}

void TstSalesOrderStore::savesTheTotalsCase_data()
{
    QTest::addColumn<bool>("consignee");
    QTest::newRow("with a consignee") << true;
    QTest::newRow("without one") << false;
}

void TstSalesOrderStore::savesTheTotalsCase()
{
    QFETCH(bool, consignee);
    ShippingInfo shipping = sampleShipping();
    if (!consignee)
        shipping.ower.clear(); // the other five fields alone write nothing
    SalesOrderHeader h = sampleHeader();
    // The blanks around the code must be gone after the save; the Orderid check below expects the
    // bare code.
    h.orderId = QStringLiteral(" S24030001 ");
    const qint64 id = save(h, sampleLines(), shipping);
    QVERIFY(id > 0);
    // A column name cannot be a bound parameter, so it is put into the text with arg, while the id
    // is bound. The names passed in are all literals from this test.
    const auto value = [this, id](const char *column) {
        return m_set->scalar(
            QStringLiteral("SELECT %1 FROM Sale_SaleOrderFile WHERE id = ?").arg(QLatin1String(column)), {id});
    };
    // The header carried no number, so this 1 was assigned during the save as the first of 2024/3.
    QCOMPARE(value("NUMid").toLongLong(), 1);
    QCOMPARE(value("Orderid").toString(), QStringLiteral("S24030001"));
    QCOMPARE(value("Cstmid").toString(), QStringLiteral("C01010001"));
    QCOMPARE(value("TaxRate").toDouble(), 0.17);
    QCOMPARE(value("JiaE").toDouble(), 160.0);
    // QCOMPARE compares doubles with a small relative tolerance, so 27.2 need not come back bit
    // for bit.
    QCOMPARE(value("ShuiE").toDouble(), 27.2);
    QCOMPARE(value("TranCost").toDouble(), 20.0);
    QCOMPARE(value("TotleSub").toDouble(), 207.2);
    QCOMPARE(value("D_date").toString(), QStringLiteral("2024-03-15"));
    QCOMPARE(value("S_date").toString(), QStringLiteral("2024-03-20"));
    // A new order starts out valid (Flag Y) and not approved (CHECKflag N, no CHECKMAN).
    // voidAndApprove builds on this starting state.
    QCOMPARE(value("Flag").toString(), QStringLiteral("Y"));
    QCOMPARE(value("CHECKflag").toString(), QStringLiteral("N"));
    // A null and an empty QString compare equal, so this accepts either NULL or empty text in the
    // column.
    QCOMPARE(value("CHECKMAN").toString(), QString());
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail WHERE ID = ? AND invFlag = 'N'"), {id})
            .toInt(),
        2);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT Ssub FROM Sale_SaleOrderDetail WHERE ID = ? AND PrdCode = 'A0002'"), {id})
            .toDouble(),
        60.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_GoodsFile WHERE ID = ?"), {id}).toInt(),
             consignee ? 1 : 0);
    const std::optional<ShippingInfo> stored = loadShipping(m_set->connString(), id);
    // The optional has to be filled exactly when a consignee was given. A mismatch returns from
    // the test here, so the dereferences below are not reached with an empty optional.
    QCOMPARE(stored.has_value(), consignee);
    if (consignee) {
        QCOMPARE(stored->addr, shipping.addr);
        QCOMPARE(stored->city, shipping.city);
        QCOMPARE(stored->tel, shipping.tel);
    }
}

void TstSalesOrderStore::numberTakenAgainAtSave()
{
    // Two clerks were shown number 1; the second saves with a code of their own and gets number 2.
    save(sampleHeader());
    // The code must differ from the first one, or the save would end as DuplicateCode and no
    // second number would be assigned.
    const qint64 id = save(sampleHeader(QStringLiteral("S24030001-B")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT NUMid FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toLongLong(), 2);
}

void TstSalesOrderStore::refusals_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("voidFirst");
    QTest::addColumn<QString>("code");
    QTest::newRow("same code") << "S24030001" << false << "S24030001";
    // Voiding only changes the flag and leaves the row in place, so its code stays taken, just as
    // its number does in the numbering test.
    QTest::newRow("a void order keeps its code") << "S24030001" << true << "S24030001";
    QTest::newRow("blanks around the code") << "S24030001" << false << "  S24030001";
}

void TstSalesOrderStore::refusals()
{
    QFETCH(QString, existing);
    QFETCH(bool, voidFirst);
    QFETCH(QString, code);
    const QString cs = m_set->connString();
    // Saved without a consignee, while the refused attempt below brings one. Sale_GoodsFile
    // therefore has to stay empty, and a single row there would come from the refused order.
    const qint64 first = save(sampleHeader(existing));
    if (voidFirst)
        QCOMPARE(voidSalesOrder(cs, first), OrderChange::Done);
    QCOMPARE(saveSalesOrder(cs, sampleHeader(code), sampleLines(), sampleShipping()), SaveSalesOrder::DuplicateCode);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderFile")).toInt(), 1);
    // The two lines belong to the first order. Had the refused save written its lines too, there
    // would be four.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail")).toInt(), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_GoodsFile")).toInt(), 0);
}

void TstSalesOrderStore::failingLineLeavesNothing()
{
    QList<SalesOrderLine> lines = sampleLines();
    lines.append(lines[0]);
    lines[2].prdCode += QStringLiteral(" "); // the same product once trimmed
    // The clash shows up only at the third line, after the header and two good lines were handed
    // over as well. It arrives as a DbError and not as a SaveSalesOrder result, and the zero
    // counts below show that the save is all or nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, saveSalesOrder(m_set->connString(), sampleHeader(), lines, sampleShipping()));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_GoodsFile")).toInt(), 0);
    // The same code can be saved straight away, so the failed attempt keeps neither the code nor a
    // lock that would block the next save.
    QVERIFY(save(sampleHeader()) > 0);
}

void TstSalesOrderStore::hostileTextStoredVerbatim_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote and comment") << QStringLiteral("O'Brien -- 1 or 1=1");
    QTest::newRow("statement") << QStringLiteral("x'); DELETE FROM Sale_SaleOrderFile; --");
    QTest::newRow("like wildcards") << QStringLiteral("100% _real_ \\ back");
    QTest::newRow("chinese") << QStringLiteral("北京分公司");
}

void TstSalesOrderStore::hostileTextStoredVerbatim()
{
    QFETCH(QString, text);
    // The text goes into the code, the customer id and two shipping fields, so both the writing
    // statements and the search by code have to treat it as data.
    SalesOrderHeader h = sampleHeader(QStringLiteral("S") + text);
    h.cstmId = text;
    ShippingInfo s = sampleShipping();
    s.ower = text;
    s.addr = text;
    const qint64 id = save(h, sampleLines(), s);
    QVERIFY(id > 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Cstmid FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toString(),
             text);
    QCOMPARE(loadShipping(m_set->connString(), id)->ower, text);
    QCOMPARE(loadShipping(m_set->connString(), id)->addr, text);
    // Finding the order by its code also shows that it still exists, which in the "statement" row
    // means the DELETE inside the text was never run. With wildcards in the text, the search still
    // returns this very id.
    QCOMPARE(salesOrderIdByCode(m_set->connString(), QStringLiteral("S") + text), id);
    // The customer is unknown: the loaded name is empty text.
    QCOMPARE(loadSalesOrderById(m_set->connString(), id)->cstmName, QString());
}

void TstSalesOrderStore::voidAndApprove_data()
{
    QTest::addColumn<QString>("state"); // valid, void, approved, missing
    QTest::addColumn<bool>("approve");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::addColumn<QString>("checkman");
    // The results travel as int, a type that addColumn takes without a metatype declaration for
    // the enum.
    const int done = int(OrderChange::Done);
    const int refused = int(OrderChange::VoidOrApproved);
    const int missing = int(OrderChange::Missing);
    QTest::newRow("void a valid order") << "valid" << false << done << "N"
                                        << "N"
                                        << "";
    QTest::newRow("void a void order") << "void" << false << refused << "N"
                                       << "N"
                                       << "";
    // A refused change must leave all three columns alone, so the expected approver is the one
    // from the preparation step, not the one passed in the tested call.
    QTest::newRow("void an approved order") << "approved" << false << refused << "Y"
                                            << "Y"
                                            << "李四";
    QTest::newRow("void a missing order") << "missing" << false << missing << ""
                                          << ""
                                          << "";
    QTest::newRow("approve a valid order") << "valid" << true << done << "Y"
                                           << "Y"
                                           << "张三";
    QTest::newRow("approve a void order") << "void" << true << refused << "N"
                                          << "N"
                                          << "";
    QTest::newRow("approve an approved order") << "approved" << true << refused << "Y"
                                               << "Y"
                                               << "李四";
    QTest::newRow("approve a missing order") << "missing" << true << missing << ""
                                             << ""
                                             << "";
}

void TstSalesOrderStore::voidAndApprove()
{
    QFETCH(QString, state);
    QFETCH(bool, approve);
    QFETCH(int, result);
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    QFETCH(QString, checkman);
    const QString cs = m_set->connString();
    // An order is saved even for the "missing" state; only the id is then replaced by the largest
    // qint64, which no row of this small database has. The miss is thus tested on a table that is
    // not empty.
    qint64 id = save(sampleHeader());
    if (state == QLatin1String("void"))
        QCOMPARE(voidSalesOrder(cs, id), OrderChange::Done);
    else if (state == QLatin1String("approved"))
        QCOMPARE(approveSalesOrder(cs, id, QStringLiteral("李四")), OrderChange::Done);
    else if (state == QLatin1String("missing"))
        id = std::numeric_limits<qint64>::max();
    // The approver here differs from the one used to prepare the "approved" state, so a second
    // approval that overwrote the first would show in CHECKMAN.
    const OrderChange change = approve ? approveSalesOrder(cs, id, QStringLiteral("张三")) : voidSalesOrder(cs, id);
    QCOMPARE(int(change), result);
    // There is no row to read the flags from, so the empty expectations of the "missing" rows are
    // not compared.
    if (state == QLatin1String("missing"))
        return;
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Flag FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toString(), flag);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toString(),
             checkFlag);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKMAN FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toString(),
             checkman);
}

void TstSalesOrderStore::approveAndVoidFromTwoDesks()
{
    // One desk approves while the other voids the same order: exactly one of them changes it.
    const QString cs = m_set->connString();
    // The outcome depends on thread timing, so the race is run five times, each with an order of
    // its own (S24030001 to S24030005), since a changed order cannot be used again.
    for (int round = 1; round <= 5; ++round) {
        const qint64 id = save(sampleHeader(QStringLiteral("S2403000%1").arg(round)));
        std::atomic<int> ready{0};
        // Both slots start as Missing, so a desk that failed with an error counts neither as Done
        // nor as VoidOrApproved.
        OrderChange results[2] = {OrderChange::Missing, OrderChange::Missing};
        QString errors[2];
        // Each thread writes only the slots of its own desk, and the main thread reads them after
        // both joins, so the arrays need no lock.
        auto act = [&](int desk) {
            // A starting gate: each thread reports in and spins until both have, so that the two
            // calls overlap as far as possible instead of running one after the other.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            // An exception that left the thread function would end the whole program through
            // std::terminate, so a DbError is kept as text and reported by the main thread.
            try {
                results[desk] = desk == 0 ? approveSalesOrder(cs, id, QStringLiteral("张三")) : voidSalesOrder(cs, id);
            } catch (const DbError &e) {
                errors[desk] = e.description();
            }
        };
        std::thread a(act, 0);
        std::thread b(act, 1);
        // Both joins come before any check, because a failing check returns from the function, and
        // destroying a thread that is still joinable terminates the program.
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Together with the next check this demands one winner and one loser. Two Done results
        // would mean that both desks saw the order as still open.
        QCOMPARE(int(results[0] == OrderChange::Done) + int(results[1] == OrderChange::Done), 1);
        QCOMPARE(int(results[0] == OrderChange::VoidOrApproved) + int(results[1] == OrderChange::VoidOrApproved), 1);
        const QString flags =
            m_set->scalar(QStringLiteral("SELECT Flag || CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"), {id})
                .toString();
        // The flags must match the winner alone: approving keeps Flag Y and sets CHECKflag Y,
        // voiding sets Flag N and leaves CHECKflag N. A mix such as "NY" would be an order both
        // void and approved.
        QCOMPARE(flags, results[0] == OrderChange::Done ? QStringLiteral("YY") : QStringLiteral("NN"));
    }
}

void TstSalesOrderStore::loaders()
{
    const QString cs = m_set->connString();
    ShippingInfo s = sampleShipping();
    const qint64 id = save(sampleHeader(), sampleLines(), s);
    // This is number 1 as well, but of 2024/4, so a search by number that ignored the period could
    // return the wrong order.
    const qint64 other = save(sampleHeader(QStringLiteral("S24040001"), 2024, 4));
    QCOMPARE(approveSalesOrder(cs, other, QStringLiteral("李四")), OrderChange::Done);

    const std::optional<LoadedSalesOrder> byNumber = loadSalesOrderByNumber(cs, 2024, 3, 1);
    QVERIFY(byNumber);
    QCOMPARE(byNumber->id, id);
    QCOMPARE(byNumber->orderId, QStringLiteral("S24030001"));
    QCOMPARE(byNumber->cstmName, QStringLiteral("杭州百货公司"));
    QCOMPARE(byNumber->sellerCode, QStringLiteral("1"));
    QCOMPARE(byNumber->sellerName, QStringLiteral("赵六"));
    QCOMPARE(byNumber->sendClassId, QStringLiteral("1"));
    QCOMPARE(byNumber->sendType, QStringLiteral("快递"));
    // The loaded order carries its figures as text, so the exact spelling counts here: "0.17",
    // without padding zeros or rounding noise.
    QCOMPARE(byNumber->taxRate, QStringLiteral("0.17"));
    QCOMPARE(byNumber->totleSub, QStringLiteral("207.2"));
    QCOMPARE(byNumber->flag, QStringLiteral("Y"));
    QCOMPARE(byNumber->checkman, QString());
    QCOMPARE(byNumber->lines.size(), 2);
    // The lines come back in the order in which they were saved.
    QCOMPARE(byNumber->lines[0].prdCode, QStringLiteral("A0001"));
    QCOMPARE(byNumber->lines[0].guige, QStringLiteral("M6"));
    QCOMPARE(byNumber->lines[1].guige, QString()); // a product without a size reads as empty text
    QCOMPARE(byNumber->lines[1].discount, QStringLiteral("0.75"));

    // By number only in its own period; by id and by code in any period.
    QVERIFY(!loadSalesOrderByNumber(cs, 2024, 5, 1));
    QCOMPARE(loadSalesOrderById(cs, other)->checkman, QStringLiteral("李四"));
    QCOMPARE(salesOrderIdByCode(cs, QStringLiteral("S24040001")), other);
    QVERIFY(!salesOrderIdByCode(cs, QStringLiteral("S99999999")));
    QVERIFY(!loadSalesOrderById(cs, std::numeric_limits<qint64>::max()));
    // A void order loads with its flag.
    QCOMPARE(voidSalesOrder(cs, id), OrderChange::Done);
    QCOMPARE(loadSalesOrderByNumber(cs, 2024, 3, 1)->flag, QStringLiteral("N"));
}

void TstSalesOrderStore::listKeepsThePeriodWithOneRowPerLine()
{
    const QString cs = m_set->connString();
    const qint64 first = save(sampleHeader());
    // One line only, so the rows of the two March orders can be told apart by count: two and one.
    save(sampleHeader(QStringLiteral("S24030002")), {sampleLines()[0]});
    // Same customer as the others, so the condition below matches it too and only the period keeps
    // it out of the list.
    save(sampleHeader(QStringLiteral("S24040001"), 2024, 4));
    QCOMPARE(approveSalesOrder(cs, first, QStringLiteral("张三")), OrderChange::Done);

    const QString listSelect = query::toolbarListSelect(QStringLiteral("FrmSaleOrder"));
    query::SearchCondition where;
    where.append({query::SearchJoin::And,
                  QStringLiteral("VW_Sale_OrderDetail.CSTMID"),
                  query::SearchFieldKind::Customer,
                  query::SearchRelation::Equal,
                  QStringLiteral("C01010001"),
                  {}});
    const QList<QVariantList> rows =
        query::runListQuery(cs, query::listQuerySql(listSelect, where, true, 2024, 3,
                                                    {QStringLiteral("VW_Sale_OrderDetail.numid"), false}));
    // Two rows for the first order plus one for the second. An April order in the result would
    // make it five.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 13);
    QCOMPARE(rows[0][0].toLongLong(), 1);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("杭州百货公司"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("S24030001"));
    QCOMPARE(rows[0][3].toString(), QStringLiteral("赵六"));
    // This column follows the approval: the first order was approved above and shows Y, the second
    // was not and shows N in rows[2], although both are valid.
    QCOMPARE(rows[0][4].toString(), QStringLiteral("Y"));
    QCOMPARE(rows[2][0].toLongLong(), 2);
    QCOMPARE(rows[2][4].toString(), QStringLiteral("N"));
    // The last column is the subtotal of the line, 100 for A0001, and not the 160 of the order
    // header.
    QCOMPARE(rows[2][12].toDouble(), 100.0);

    // The order code is offered as "合同编码".
    query::SearchCondition byCode;
    byCode.append({query::SearchJoin::And,
                   QStringLiteral("VW_Sale_OrderDetail.SaleCode"),
                   query::SearchFieldKind::Plain,
                   query::SearchRelation::Equal,
                   QStringLiteral("S24030002"),
                   {}});
    QCOMPARE(query::runListQuery(cs, query::listQuerySql(listSelect, byCode, true, 2024, 3, {})).size(), 1);
    // The number field compares as a number.
    query::SearchCondition byNumber;
    byNumber.append({query::SearchJoin::And,
                     QStringLiteral("VW_Sale_OrderDetail.numid"),
                     query::SearchFieldKind::Plain,
                     query::SearchRelation::Greater,
                     QStringLiteral("1.5"),
                     {},
                     query::SearchValueType::Number});
    const QList<QVariantList> second =
        query::runListQuery(cs, query::listQuerySql(listSelect, byNumber, true, 2024, 3, {}));
    // Number 1 is not above 1.5 and drops out with both its rows; number 2 stays with its single
    // row.
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0][2].toString(), QStringLiteral("S24030002"));
}

void TstSalesOrderStore::listNamesTheSalespersonById_data()
{
    QTest::addColumn<QVariant>("sellerCode");
    QTest::addColumn<QString>("sellerName");
    const QString none = QString(QLatin1String(""));
    QTest::newRow("the first salesperson") << QVariant(QStringLiteral("1")) << QStringLiteral("赵六");
    // Id 2 is the row with a NULL name that the test itself inserts, so the salesperson is found
    // but has no name to show.
    QTest::newRow("a salesperson without a name") << QVariant(QStringLiteral("2")) << none;
    // The match is made on text: id 1 is written "1", which is not "01", though the two are equal
    // as numbers.
    QTest::newRow("the id written otherwise") << QVariant(QStringLiteral("01")) << none;
    QTest::newRow("no such salesperson") << QVariant(QStringLiteral("9")) << none;
    QTest::newRow("no code") << QVariant() << none;
    QTest::newRow("empty code") << QVariant(none) << none;
}

// Each line of the order list carries the name of the salesperson whose id its order's code is the
// text of, '' when there is none: the same rows as a search of the salespersons per line gives.
void TstSalesOrderStore::listNamesTheSalespersonById()
{
    QFETCH(QVariant, sellerCode);
    QFETCH(QString, sellerName);
    // Has to be the next salesperson inserted after init, since the "2" in the data rows relies on
    // its id.
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES (NULL)"));
    const qint64 id = save(sampleHeader());
    // Written by SQL directly so that the column can hold a real NULL as well as codes no
    // salesperson has.
    m_set->exec(QStringLiteral("UPDATE Sale_SaleOrderFile SET SellerCode = ? WHERE id = ?"), {sellerCode, id});

    // Both lines of the order must carry the expected name, hence 2. A NULL name in the view would
    // equal nothing and lower the count.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT count(*) FROM VW_Sale_OrderDetail WHERE id = ? AND SellerName = ?"),
                          {id, sellerName})
                 .toInt(),
             2);
    // Compares the view with a separate lookup per line, where COALESCE covers both an unknown
    // code and a salesperson whose name is NULL.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT count(*) FROM VW_Sale_OrderDetail v JOIN Sale_SaleOrderFile f ON "
                                         "f.id = v.id WHERE v.SellerName = COALESCE((SELECT s.SellerName FROM "
                                         "B_SellerDetail s WHERE CAST(s.id AS TEXT) = f.SellerCode), '')"))
                 .toInt(),
             2);
    // The view neither drops a line whose code finds no salesperson nor repeats one: two saved
    // lines, two rows.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM VW_Sale_OrderDetail")).toInt(), 2);
}

void TstSalesOrderStore::lookupEntries()
{
    const QString cs = m_set->connString();
    // The code fills a column seven characters wide before the bar: "1" is followed by six blanks,
    // "A0001" by two.
    QCOMPARE(sendTypeEntries(cs), QStringList{QStringLiteral("1      |  快递")});
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES ('O''Brien')"));
    // The salesperson with id 2 is listed before id 1, so these entries do not follow the id. The
    // doubled quote in the INSERT is SQL's way of writing a single one.
    QCOMPARE(sellerEntries(cs), (QStringList{QStringLiteral("2      |  O'Brien"), QStringLiteral("1      |  赵六")}));
    // The NULL size of the second product leaves an empty place between its bars, so the unit is
    // still the fourth part.
    QCOMPARE(productEntries(cs), (QStringList{QStringLiteral("A0001  |  中天螺丝  |  M6  |  盒"),
                                              QStringLiteral("A0002  |  大中天  |    |  只")}));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSalesOrderStore)
#include "tst_sales_order_store.moc"
