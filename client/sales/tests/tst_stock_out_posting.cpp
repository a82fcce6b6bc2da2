/*
 * Exercises the posting of a stock-out note, which lowers warehouse stock, raises the customer's
 * goods balance by the same quantity and closes chosen sales order lines. A test stores a note,
 * sets the balances, then goes in either through the store calls (postStockOut, reviewStockOut,
 * reviewAndPostStockOut) or through the clerk's dialogue, askAndPostStockOut, whose message boxes
 * are answered from a script. Afterwards it reads the note's flag, the balances and the order
 * lines back from the database. init gives each run its own account set and fills the global
 * PubVar, because the dialogue is handed neither a connection string nor an operator.
 */
#include <QTest>

#include "client/sales/stock_out_posting.h"
#include "client/sales/stock_out_posting_dialogue.h"
#include "client/sales/stock_out_store.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/sqliteconnection.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"
#include "stock_out_fixture.h"

#include <algorithm>
#include <memory>
#include <thread>

using shell::PubVar;

using namespace sales;

using namespace receiptfixture;
using namespace stockoutfixture;

namespace {

const QString kCustomer = QStringLiteral("C01010001");
const QString kOrder = QStringLiteral("S26030001");
const QString kCaption = QStringLiteral("出库单");
// Expected boxes are written as caption, icon and text joined by " | ", the form in which they are
// compared with shownBoxes. Captions differ by message: the confirmation and the success box do
// not use kCaption, and neither does the stock shortage.
const QString kConfirm = QStringLiteral("系统记账 | none | 记账后的单据无法修改，您是否确认对该单据记账！");
const QString kPosted = QStringLiteral("系统记账 | information | 系统成功记账！");
const QString kStockShort = QStringLiteral("库存信息 | error | 库存不足不能记帐!");
const QString kGoodsShort = QStringLiteral("出库单 | information | 客户应付货物不足数量不能退库！");
const QString kNoGoods = QStringLiteral("出库单 | information | 客户不存在应付货物不能退库！");
const QString kVoidOrPosted = QStringLiteral("出库单 | error | 该单据已经做过作废或者记账操作！");
const QString kNoRounding = QStringLiteral(
    "出库单 | information | Qt 的 SQLite 驱动所用的 SQLite 库不是本程序链接的库，无法使用函数 round15 和 round6");

// Builds the box that asks whether one order line is finished. It shows the product's name, not
// its code, and the order number is written into the text, so it has to change together with
// kOrder.
QString question(const QString &product)
{
    return QStringLiteral("出库单 | none | 是否确认订单编码[S26030001]分录产品名称[") + product +
           QStringLiteral("]合同执行完成！");
}

struct Balances {
    QVariant stock; // invalid: no row
    QVariant goods;
};

} // namespace

// QTest carries column values by metatype, so the enum needs this before addColumn and QFETCH can
// use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PostStockOut)

class TstStockOutPosting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void balances_data();
    void balances();
    void refusalInTheTransactionUndoesEverything();
    void refusedWhereBalancesCannotBeRounded();
    void reviewPostsAtOnceOnlyWithoutAnOrder_data();
    void reviewPostsAtOnceOnlyWithoutAnOrder();
    void postedOnlyOnce_data();
    void postedOnlyOnce();
    void twoConnectionsPostingOneNoteMoveStockOnce();
    void linesComeFromTheStoredNote();

    void clerksRoad_data();
    void clerksRoad();
    void guardAndMissingWarehouseAskNothing();
    void stateCheckedBeforeAnyQuestion();
    void stockClosedMeanwhileIsRefusedInside();

private:
    // Stores a note for kOrder and kCustomer and returns its row id, which posting goes by.
    // Voiding goes by year, period and numid instead.
    qint64 saveNote(qint64 numid, const QList<StockOutLine> &lines);
    // The close list holds the product codes whose order lines the posting is to mark finished.
    // Left empty, the note is posted and the order stays open.
    StockOutPosting posting(qint64 noteId, const QStringList &close = {}) const;

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Row id of the one warehouse, set again by init because the account set is new for each run.
    qint64 m_warehouse = 0;
};

// QTest calls this before each test function and again before each data row, so a row never sees
// balances or flags left by the row before it.
void TstStockOutPosting::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    m_warehouse = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    addCustomer(*m_set, kCustomer, QStringLiteral("杭州百货"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"));
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"));
    // The order asks for 10 of each product while the notes below deliver less. Lines get closed
    // all the same, since closing follows the close list or the clerk's answers, not the quantity
    // delivered.
    addSalesOrder(*m_set, kOrder, kCustomer,
                  {{QStringLiteral("P1"), 10}, {QStringLiteral("P2"), 10}, {QStringLiteral("P3"), 10}});
    // The dialogue tests depend on these globals: askAndPostStockOut receives just the note id,
    // the warehouse and a caption. The operator name set here is what clerksRoad later expects in
    // CheckMan.
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2026;
    PubVar.CurPeriod = 3;
    PubVar.OperatorName = QStringLiteral("赵会计");
}

// Runs after a failed test too, so a driver check forced by one test cannot carry over into the
// next one.
void TstStockOutPosting::cleanup()
{
    overrideSqliteDriverCheck(std::nullopt);
    m_boxes.reset();
    m_set.reset();
}

qint64 TstStockOutPosting::saveNote(qint64 numid, const QList<StockOutLine> &lines)
{
    return addNote(*m_set, noteHeader(numid, kOrder, kCustomer), lines);
}

StockOutPosting TstStockOutPosting::posting(qint64 noteId, const QStringList &close) const
{
    return {noteId, m_warehouse, QStringLiteral("赵会计"), close};
}

// Each row gives the balances before, the note's single quantity, the expected outcome and the
// balances after. An invalid QVariant stands for a missing row, which is kept apart from a row
// holding 0. A refused row has the same values before and after.
void TstStockOutPosting::balances_data()
{
    QTest::addColumn<QVariant>("stockBefore");
    QTest::addColumn<QVariant>("goodsBefore");
    QTest::addColumn<double>("qty");
    QTest::addColumn<PostStockOut>("outcome");
    QTest::addColumn<QVariant>("stockAfter");
    QTest::addColumn<QVariant>("goodsAfter");
    const QVariant none;

    // 5 - 5 = 0 is still enough stock, and the customer, who had no goods row, gets one with 5.
    QTest::newRow("exactly the stock leaves 0")
        << QVariant(5.0) << none << 5.0 << PostStockOut::Posted << QVariant(0.0) << QVariant(5.0);
    // Both balances move by the same quantity: stock 8 - 2.5 = 5.5, goods 1.5 + 2.5 = 4.
    QTest::newRow("adds to the customer's goods")
        << QVariant(8.0) << QVariant(1.5) << 2.5 << PostStockOut::Posted << QVariant(5.5) << QVariant(4.0);
    // -0.0000005 is a millionth short, rounded half away from zero as the balance is written.
    QTest::newRow("half a millionth short")
        << QVariant(0.000003) << none << 0.0000035 << PostStockOut::StockShort << QVariant(0.000003) << none;
    QTest::newRow("more than the stock") << QVariant(4.5) << none << 5.0 << PostStockOut::StockShort << QVariant(4.5)
                                         << none;
    QTest::newRow("no stock row") << none << none << 1.0 << PostStockOut::StockShort << none << none;
    // A return is a negative quantity, so it adds to stock and takes from the goods: 0 + 2 = 2 in
    // a new stock row, 3 - 2 = 1 left with the customer. A missing stock row refuses a delivery
    // but not a return.
    QTest::newRow("return never held inserts the stock row")
        << none << QVariant(3.0) << -2.0 << PostStockOut::Posted << QVariant(2.0) << QVariant(1.0);
    QTest::newRow("return within the goods")
        << QVariant(1.0) << QVariant(2.0) << -2.0 << PostStockOut::Posted << QVariant(3.0) << QVariant(0.0);
    // 1.5 - 2 = -0.5 would put the goods below zero, so the note is refused and the stock keeps
    // its 1.
    QTest::newRow("return over the goods")
        << QVariant(1.0) << QVariant(1.5) << -2.0 << PostStockOut::GoodsShort << QVariant(1.0) << QVariant(1.5);
    QTest::newRow("return without goods")
        << QVariant(1.0) << none << -2.0 << PostStockOut::NoGoods << QVariant(1.0) << none;
    QTest::newRow("0 against rows") << QVariant(1.0) << QVariant(0.0) << 0.0 << PostStockOut::Posted << QVariant(1.0)
                                    << QVariant(0.0);
    // A quantity of 0 is handled like a return: without a goods row it is refused. Only quantities
    // above 0 create that row.
    QTest::newRow("0 without goods") << QVariant(1.0) << none << 0.0 << PostStockOut::NoGoods << QVariant(1.0) << none;
    // With a goods row present, 0 is posted, and the missing stock row is created holding 0.
    QTest::newRow("0 never held, goods held")
        << none << QVariant(1.0) << 0.0 << PostStockOut::Posted << QVariant(0.0) << QVariant(1.0);
    // The sales invoice may have taken the goods below zero; a delivery that leaves them below is refused.
    QTest::newRow("goods below zero stay refused")
        << QVariant(9.0) << QVariant(-5.0) << 3.0 << PostStockOut::GoodsShort << QVariant(9.0) << QVariant(-5.0);
}

// Runs one row through the review and then the posting. The review has to come first, because once
// the note is posted a review would answer VoidOrPosted.
void TstStockOutPosting::balances()
{
    QFETCH(QVariant, stockBefore);
    QFETCH(QVariant, goodsBefore);
    QFETCH(double, qty);
    QFETCH(PostStockOut, outcome);
    QFETCH(QVariant, stockAfter);
    QFETCH(QVariant, goodsAfter);
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), qty}});
    if (stockBefore.isValid())
        setStock(*m_set, m_warehouse, QStringLiteral("P1"), stockBefore);
    if (goodsBefore.isValid())
        stockoutfixture::setGoods(*m_set, kCustomer, QStringLiteral("P1"), goodsBefore);

    // The read-only review foresees what the posting meets.
    QCOMPARE(reviewStockOut(m_set->connString(), id, m_warehouse).result.outcome, outcome);
    // P1 is named for closing in each row, so its order flag shows whether a refusal also kept the
    // order line open.
    const StockOutPostingResult result = postStockOut(m_set->connString(), posting(id, {QStringLiteral("P1")}));
    QCOMPARE(result.outcome, outcome);
    const bool posted = outcome == PostStockOut::Posted;
    QCOMPARE(noteCheckFlag(*m_set, id), posted ? QStringLiteral("Y") : QStringLiteral("N"));
    QCOMPARE(orderLineFlag(*m_set, kOrder, QStringLiteral("P1")), posted ? QStringLiteral("Y") : QStringLiteral("N"));

    const QVariant stockNow = stock(*m_set, m_warehouse, QStringLiteral("P1"));
    const QVariant goodsNow = stockoutfixture::goods(*m_set, kCustomer, QStringLiteral("P1"));
    // Whether the row exists is compared before its value, since an invalid QVariant converts to
    // 0.0 and a missing row would pass for a zero balance. QCOMPARE on doubles is relative, so a
    // balance expected to be 0 must be exactly 0.
    QCOMPARE(stockNow.isValid(), stockAfter.isValid());
    QCOMPARE(goodsNow.isValid(), goodsAfter.isValid());
    QCOMPARE(stockNow.toDouble(), stockAfter.toDouble());
    QCOMPARE(goodsNow.toDouble(), goodsAfter.toDouble());
}

// Calls postStockOut without a review, so the shortage is met while the posting is under way. P1
// (4 - 4) and P2 (2 - 2) would go through; P3 fails at 4 - 5 = -1, and the first two must be
// undone with it.
void TstStockOutPosting::refusalInTheTransactionUndoesEverything()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), 2}, {QStringLiteral("P3"), 5}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 4.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 2.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P3"), 4.0);
    const StockOutPostingResult result = postStockOut(
        m_set->connString(), posting(id, {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    QCOMPARE(result.outcome, PostStockOut::StockShort);
    // Lines are counted from 0, so 2 is the third line, P3.
    QCOMPARE(result.line, 2);
    QCOMPARE(noteCheckFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_OutFile WHERE id = ?"), {id})),
             QString());
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 4.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 2.0);
    // No goods row existed before the posting, so one left here could only come from P1 or P2.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM cstm_prd_qty_status")).toInt(), 0);
    QCOMPARE(orderLineFlag(*m_set, kOrder, QStringLiteral("P1")), QStringLiteral("N"));
}

// Where Qt's SQLite driver is not on the library this program links, its connections have no
// functions to round balances with: the posting is refused with the box that says so, never a bare
// "no such function", and nothing of it stays.
void TstStockOutPosting::refusedWhereBalancesCannotBeRounded()
{
    if (m_set->backend() != Backend::SQLite)
        QSKIP("SQLite's own library");
    // The note has no order, so no question about order lines comes between the confirmation and
    // the refusal.
    const qint64 id = addNote(*m_set, noteHeader(1, QString(), kCustomer), {{QStringLiteral("P1"), 3}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 5.0);
    // Idle connections are closed before the override, so the posting cannot pick up one that was
    // opened while the real check still applied.
    Db::closeIdleConnections(*parseConnString(m_set->connString()));
    overrideSqliteDriverCheck(false);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    const bool posted = askAndPostStockOut({id, m_warehouse}, kCaption);
    // Lifted before the checks, because a failing QVERIFY returns from the function at once and
    // the reads below need ordinary connections.
    overrideSqliteDriverCheck(std::nullopt);
    QVERIFY(!posted);
    QCOMPARE(shownBoxes(*m_boxes), (QStringList{kConfirm, kNoRounding}));
    QCOMPARE(noteCheckFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 5.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM cstm_prd_qty_status")).toInt(), 0);
}

void TstStockOutPosting::reviewPostsAtOnceOnlyWithoutAnOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<double>("stockBefore");
    QTest::addColumn<PostStockOut>("reviewed");
    QTest::addColumn<bool>("posted");
    // 5 - 3 = 2 passes the review, and with no order there is nothing to ask, so the same call
    // posts the note.
    QTest::newRow("no order, in stock") << QString() << 5.0 << PostStockOut::Posted << true;
    QTest::newRow("no order, short") << QString() << 2.0 << PostStockOut::StockShort << false;
    // The review reports Posted, meaning the note could be posted. The posted result stays empty,
    // the note keeps N and the stock stays at 5.
    QTest::newRow("order waits for the answers") << kOrder << 5.0 << PostStockOut::Posted << false;
}

// A note without an order is reviewed and posted in one transaction; one with an order, whose lines
// the clerk is asked about, is only reviewed, and nothing is written.
void TstStockOutPosting::reviewPostsAtOnceOnlyWithoutAnOrder()
{
    QFETCH(QString, order);
    QFETCH(double, stockBefore);
    QFETCH(PostStockOut, reviewed);
    QFETCH(bool, posted);
    const qint64 id = addNote(*m_set, noteHeader(1, order, kCustomer), {{QStringLiteral("P1"), 3}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), stockBefore);

    const ReviewedStockOut result = reviewAndPostStockOut(m_set->connString(), posting(id, {}));

    QCOMPARE(result.review.result.outcome, reviewed);
    QCOMPARE(result.review.saleCode, order);
    // An empty result means that no posting was tried. That holds for a failed review as well as
    // for a note that waits for answers.
    QCOMPARE(result.posted.has_value(), posted);
    if (posted)
        QCOMPARE(result.posted->outcome, PostStockOut::Posted);
    QCOMPARE(noteCheckFlag(*m_set, id), posted ? QStringLiteral("Y") : QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), posted ? stockBefore - 3 : stockBefore);
}

void TstStockOutPosting::postedOnlyOnce_data()
{
    QTest::addColumn<bool>("voidFirst");
    QTest::newRow("posted twice") << false;
    QTest::newRow("void note") << true;
}

// Puts the note into a final state, by posting or by voiding, and then expects both posting and
// review to refuse it.
void TstStockOutPosting::postedOnlyOnce()
{
    QFETCH(bool, voidFirst);
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 4}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    if (voidFirst)
        QCOMPARE(voidStockOut(m_set->connString(), 2026, 3, 1), VoidStockOut::Voided);
    else
        QCOMPARE(postStockOut(m_set->connString(), posting(id)).outcome, PostStockOut::Posted);
    QCOMPARE(postStockOut(m_set->connString(), posting(id)).outcome, PostStockOut::VoidOrPosted);
    QCOMPARE(reviewStockOut(m_set->connString(), id, m_warehouse).result.outcome, PostStockOut::VoidOrPosted);
    // One posting leaves 10 - 4 = 6, where a second would have left 2. The void note never moved
    // stock, so 10 remains.
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), voidFirst ? 10.0 : 6.0);
}

// Whichever connection comes second must find the note already posted. Moving the stock twice
// would leave 2 of P1 and 8 of P2 instead of 6 and 9.
void TstStockOutPosting::twoConnectionsPostingOneNoteMoveStockOnce()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), 1}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 10.0);
    // Two desks post the same note at once, each on a connection of its own.
    std::optional<StockOutPostingResult> results[2];
    // Each thread writes to its own slot in the two arrays, so no lock is needed, and the slots
    // are read only after both threads have been joined.
    QString failures[2];
    std::vector<std::thread> desks;
    for (int i = 0; i < 2; ++i)
        desks.emplace_back([&, i] {
            // An exception that leaves a std::thread function ends the whole program, so a
            // database error is kept as text and compared on the test's own thread.
            try {
                results[i] = postStockOut(m_set->connString(), posting(id, {QStringLiteral("P1")}));
            } catch (const DbError &e) {
                failures[i] = e.description();
            }
        });
    for (std::thread &t : desks)
        t.join();
    // These checks come before the results are dereferenced: a desk that failed has no result, and
    // QCOMPARE returns from the test on a mismatch.
    QCOMPARE(failures[0], QString());
    QCOMPARE(failures[1], QString());
    // Either desk may win, so the outcomes are sorted before the comparison. The expected order
    // relies on Posted having a lower enum value than VoidOrPosted.
    QList<int> outcomes{int(results[0]->outcome), int(results[1]->outcome)};
    std::sort(outcomes.begin(), outcomes.end());
    QCOMPARE(outcomes, (QList<int>{int(PostStockOut::Posted), int(PostStockOut::VoidOrPosted)}));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 6.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 9.0);
    QCOMPARE(stockoutfixture::goods(*m_set, kCustomer, QStringLiteral("P1")).toDouble(), 4.0);
}

// The posting request carries no lines, quantities or customer, so they have to be read from the
// database when the note is posted.
void TstStockOutPosting::linesComeFromTheStoredNote()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P2"), 3}});
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 3.0);
    // A customer changed on the note's header after loading is the one posted to.
    m_set->exec(QStringLiteral("UPDATE Inv_OutFile SET CstmID = ' C01010009 ' WHERE id = ?"), {id});
    QCOMPARE(postStockOut(m_set->connString(), posting(id, {QStringLiteral("P2")})).outcome, PostStockOut::Posted);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 0.0);
    // The goods are booked under the code without the spaces around it, as changed on the header,
    // not under the customer the note was saved with.
    QCOMPARE(stockoutfixture::goods(*m_set, QStringLiteral("C01010009"), QStringLiteral("P2")).toDouble(), 3.0);
    QCOMPARE(orderLineFlag(*m_set, kOrder, QStringLiteral("P2")), QStringLiteral("Y"));
    // The order has three lines, and just the one named in the close list is finished.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail WHERE invFlag = 'Y'")).toInt(), 1);
}

// Each row follows the clerk from the confirmation to the last box. The answers cover the
// confirmation and the questions; the message that closes a run is answered by the test itself.
void TstStockOutPosting::clerksRoad_data()
{
    QTest::addColumn<QList<double>>("stockBefore"); // P1, P2, P3; negative: no row
    QTest::addColumn<QList<double>>("qty");         // the note's lines P1, P2, P3
    QTest::addColumn<QList<int>>("answers");        // confirmation and questions, 1 OK, 0 Cancel
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("closed"); // order lines closed, P1 P2 P3 as Y/N

    QTest::newRow("happy path") << QList<double>{5, 2, 3} << QList<double>{5, 2, 3} << QList<int>{1, 1, 1, 1}
                                << QStringList{kConfirm, question(QStringLiteral("螺丝")),
                                               question(QStringLiteral("垫片")), question(QStringLiteral("螺母")),
                                               kPosted}
                                << QStringLiteral("YYY");
    // Cancel at a question does not stop the posting. It leaves that one order line open, hence
    // YNY, while the stock of P2 still goes down by 2.
    QTest::newRow("cancel at a question")
        << QList<double>{5, 2, 3} << QList<double>{5, 2, 3} << QList<int>{1, 1, 0, 1}
        << QStringList{kConfirm, question(QStringLiteral("螺丝")), question(QStringLiteral("垫片")),
                       question(QStringLiteral("螺母")), kPosted}
        << QStringLiteral("YNY");
    // 2 - 3 = -1 on the last line is found before the first question, so the clerk does not answer
    // questions for a note that cannot be posted.
    QTest::newRow("third line short") << QList<double>{5, 2, 2} << QList<double>{5, 2, 3} << QList<int>{1}
                                      << QStringList{kConfirm, kStockShort} << QStringLiteral("NNN");
    QTest::newRow("cancel at the confirmation") << QList<double>{5, 2, 3} << QList<double>{5, 2, 3} << QList<int>{0}
                                                << QStringList{kConfirm} << QStringLiteral("NNN");
    // P2 has no stock row and 2 come back: stock becomes 0 + 2 = 2, and the customer's goods fall
    // from 4 to 2.
    QTest::newRow("return with goods") << QList<double>{5, -1, 3} << QList<double>{5, -2, 3} << QList<int>{1, 1, 1, 1}
                                       << QStringList{kConfirm, question(QStringLiteral("螺丝")),
                                                      question(QStringLiteral("垫片")),
                                                      question(QStringLiteral("螺母")), kPosted}
                                       << QStringLiteral("YYY");
    // The test gives the customer goods for P2 alone, so a return of P3 has nothing to be taken
    // from.
    QTest::newRow("return without goods") << QList<double>{5, 2, 3} << QList<double>{5, 2, -3} << QList<int>{1}
                                          << QStringList{kConfirm, kNoGoods} << QStringLiteral("NNN");
    QTest::newRow("quantity 0 without goods") << QList<double>{5, 2, 3} << QList<double>{0, 2, 3} << QList<int>{1}
                                              << QStringList{kConfirm, kNoGoods} << QStringLiteral("NNN");
}

// Scripts the answers, runs the dialogue once and compares the boxes in order, then checks that
// the database agrees with the last box shown.
void TstStockOutPosting::clerksRoad()
{
    QFETCH(QList<double>, stockBefore);
    QFETCH(QList<double>, qty);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QString, closed);
    const QStringList codes{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
    QList<StockOutLine> lines;
    for (int i = 0; i < 3; ++i)
        lines.append({codes.at(i), qty.at(i)});
    const qint64 id = saveNote(1, lines);
    for (int i = 0; i < 3; ++i)
        if (stockBefore.at(i) >= 0)
            setStock(*m_set, m_warehouse, codes.at(i), stockBefore.at(i));
    // The customer already holds the goods a return gives back.
    stockoutfixture::setGoods(*m_set, kCustomer, QStringLiteral("P2"), 4.0);
    for (int a : answers)
        m_boxes->answer(a ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    // The closing message.
    if (boxes.size() > answers.size())
        m_boxes->answer(MsgBoxResult::Ok);

    const bool posted = askAndPostStockOut({id, m_warehouse}, kCaption);
    QCOMPARE(shownBoxes(*m_boxes), boxes);
    QCOMPARE(posted, boxes.last() == kPosted);
    QCOMPARE(noteCheckFlag(*m_set, id), posted ? QStringLiteral("Y") : QStringLiteral("N"));
    QString flags;
    for (const QString &code : codes)
        flags += orderLineFlag(*m_set, kOrder, code);
    QCOMPARE(flags, closed);
    // A missing row counts as 0 on both sides here. Unless the note was posted, each balance must
    // be what it was before.
    for (int i = 0; i < 3; ++i) {
        const QVariant now = stock(*m_set, m_warehouse, codes.at(i));
        const double before = stockBefore.at(i) < 0 ? 0 : stockBefore.at(i);
        QCOMPARE(now.toDouble(), posted ? before - qty.at(i) : before);
    }
    if (posted)
        QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_OutFile WHERE id = ?"), {id})),
                 QStringLiteral("赵会计"));
}

// Two refusals that come before the confirmation, so each list of boxes holds a single message.
void TstStockOutPosting::guardAndMissingWarehouseAskNothing()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 1}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 1.0);
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostStockOut({id, std::nullopt}, kCaption));
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("出库单 | information | 信息不全不能保存！")});
    // Drops the box already recorded, so that the second list starts empty.
    m_boxes->clear();

    // One row in the stock snapshot closes the period for the whole stock-out, even though P9 is
    // not on the note.
    m_set->exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P9', 0)"));
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostStockOut({id, m_warehouse}, kCaption));
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("提示 | information |  本期库存结账不能进行操作！")});
    QCOMPARE(noteCheckFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 1.0);
}

// The note belongs to an order, so a question about P1 would normally follow the confirmation. The
// refusal has to come in its place.
void TstStockOutPosting::stateCheckedBeforeAnyQuestion()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 1}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 1.0);
    // Another desk posted the note after it was loaded here.
    QCOMPARE(postStockOut(m_set->connString(), posting(id)).outcome, PostStockOut::Posted);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostStockOut({id, m_warehouse}, kCaption));
    QCOMPARE(shownBoxes(*m_boxes), (QStringList{kConfirm, kVoidOrPosted}));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 0.0);
}

// Calls postStockOut directly, past the guard in the dialogue, so the refusal must come from the
// posting itself.
void TstStockOutPosting::stockClosedMeanwhileIsRefusedInside()
{
    const qint64 id = saveNote(1, {{QStringLiteral("P1"), 1}});
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 1.0);
    // A sales snapshot does not stop a stock-out; the stock snapshot taken after the form's guard does.
    m_set->exec(QStringLiteral(
        "INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) VALUES (2026, 3, 'C9', 'P9', 0)"));
    m_set->exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P9', 0)"));
    QCOMPARE(postStockOut(m_set->connString(), posting(id)).outcome, PostStockOut::StockClosed);
    QCOMPARE(noteCheckFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 1.0);
    // Only the stock snapshot is removed. The sales snapshot is still there when the posting goes
    // through, which shows that it was not the cause of the refusal.
    m_set->exec(QStringLiteral("DELETE FROM Acc_dept_prd"));
    QCOMPARE(postStockOut(m_set->connString(), posting(id)).outcome, PostStockOut::Posted);
}

// Runs on a QCoreApplication, so the tests need no display. A real widget could not be created
// here, which is why the boxes have to be scripted.
QTEST_GUILESS_MAIN(TstStockOutPosting)
#include "tst_stock_out_posting.moc"
