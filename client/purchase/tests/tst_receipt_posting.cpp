/*
 * Checks the posting of goods receipts to stock, to the vendor's goods awaiting an invoice and to
 * the contract lines, on both SQLite and PostgreSQL. One group calls postReceipt directly and
 * compares balances and flags; a second runs two postings in threads and, on PostgreSQL, uses a
 * third session's lock to make them collide; a third goes through askAndPostReceipt with scripted
 * answers and checks the boxes as well. Every test starts from the account set, message-box script
 * and PubVar values made in init. The rule behind nearly all of them is that a posting happens
 * completely or leaves no trace.
 */
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include "client/purchase/receipt_posting.h"
#include "client/purchase/receipt_store.h"
#include "client/shell/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/testing/msgboxscript.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using namespace receiptfixture;

namespace {

const QString kVendor = QStringLiteral("V01010001");
const QString kContract = QStringLiteral("P26030001");
// Handed to askAndPostReceipt as the caption and expected back as the title of the contract
// questions and of the refusals that concern the receipt.
const QString kCaption = QStringLiteral("入库单");
const QString kConfirm = QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！");
const QString kPosted = QStringLiteral("系统成功记账！");
const QString kStockShort = QStringLiteral("库存数量不足,不能退还相应数量的货物!");
const QString kGoodsShort = QStringLiteral("供应商货物数量不足,不能退还相应数量的货物!");
const QString kVoidOrPosted = QStringLiteral("该单据被作废或者已经记帐！");

QString question(const QString &product)
{
    // The contract code is written out inside the text, so it has to be changed together with
    // kContract.
    return QStringLiteral("是否确认合同编码[P26030001]分录产品名称[") + product + QStringLiteral("]合同执行完成！");
}

// A balance row before posting: none (invalid), empty (a NULL quantity) or a quantity.
QVariant none()
{
    // A default QVariant is invalid, which balances() reads as "there is no such row".
    return {};
}

QVariant empty()
{
    // A QVariant with a type but no value is valid and null at once, so balances() does insert a
    // row, with NULL as its quantity.
    return QVariant(QMetaType::fromType<double>());
}

// Whether another desk could write now: nothing holds the database's write lock or the receipt's row.
bool databaseFree(const TestAccountSet &set, qint64 receiptId)
{
    try {
        // Connections are kept: the short waits must not outlive this look.
        Db db(set.connString());
        if (db.backend() == Backend::SQLite) {
            // Waiting at most 50 ms keeps the look short when the lock is taken. The guard puts
            // back 10000 on every way out, including an exception, because the kept connection
            // will be used again by others.
            db.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
            const auto restore = qScopeGuard([&db] { db.exec(QStringLiteral("PRAGMA busy_timeout = 10000")); });
            // BEGIN IMMEDIATE takes SQLite's write lock at once without writing anything, so its
            // success alone shows that no one else holds it.
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            db.exec(QStringLiteral("ROLLBACK"));
        } else {
            Transaction tx(db);
            // SET LOCAL ends with the transaction, so the short limit does not stay on the kept
            // connection.
            db.exec(QStringLiteral("SET LOCAL lock_timeout = '1s'"));
            // Setting the remark to itself needs the row's lock but changes no value, and the
            // transaction is never committed.
            db.exec(QStringLiteral("UPDATE Inv_InFile SET remark = remark WHERE id = ?"), {receiptId});
        }
        return true;
    } catch (const DbError &) {
        // A lock that could not be had in time arrives as a DbError. Any other database error is
        // counted as "not free" too.
        return false;
    }
}

// Runs the postings at once on connections of their own; each result or failure text lands in its slot.
struct Desk {
    ReceiptPosting posting;
    // Stays empty if the posting threw, so the tests compare failure with an empty string before
    // they look into result.
    std::optional<PostingResult> result;
    QString failure;
};

// Starts one thread per desk, runs whileRunning on the calling thread and then joins. Each thread
// holds a reference to its own element, so the list must not grow or shrink meanwhile. A caller
// that holds a lock has to give it up within whileRunning, or the join would wait for desks that
// cannot go on.
void postAtOnce(QList<Desk> &desks, const QString &connString, const std::function<void()> &whileRunning)
{
    std::vector<std::thread> threads;
    for (Desk &desk : desks)
        threads.emplace_back([&desk, connString] {
            try {
                // Qt Test macros are not used in the threads; the outcome is stored and judged
                // after the join, when only one thread is left.
                desk.result = postReceipt(connString, desk.posting);
            } catch (const DbError &e) {
                desk.failure = e.description();
            }
        });
    whileRunning();
    for (std::thread &t : threads)
        t.join();
}

// On PostgreSQL: waits until `count` sessions of the account set wait for a lock.
bool waitForLockWaiters(const TestAccountSet &set, int count)
{
    // Looks every 10 ms for up to a minute and returns false when time runs out, so a missing lock
    // wait becomes a failed check and not an endless test.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        // Only sessions of the same database are counted, so tests running against other databases
        // on the server do not disturb the number.
        const int waiting = set.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                                      "WHERE datname = current_database() AND wait_event_type = ?"),
                                       {QStringLiteral("Lock")})
                                .toInt();
        if (waiting >= count)
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

// Needed so that the outcome can be stored in a QVariant, which is how test data columns hold
// their values.
Q_DECLARE_METATYPE(PostReceipt)

class TstReceiptPosting : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and before each data row, so no row sees the balances another one
    // left.
    void init();
    void cleanup();

    void balances_data();
    void balances();
    void refusedLineUndoesWholePosting();
    void postedOnlyOnce_data();
    void postedOnlyOnce();
    void contractLinesClosedAtTheClerksWord();
    void receiptWithoutContractTouchesOnlyStock();
    void codesAreTrimmed();
    void raisedGoodsAwaitInvoiceAgain();

    void samePostingAtTwoDesks();
    void twoReturnsNeverTakeStockBelowZero();
    void twoDesksReceivingANewProductAddUp();
    void decimalReturnsLeaveExactlyNothing();
    void oppositeLineOrdersBothPost();

    void guardsStopBeforeAnything_data();
    void guardsStopBeforeAnything();
    void periodClosedMeanwhileIsRefusedInside_data();
    void periodClosedMeanwhileIsRefusedInside();
    void postingWaitsForARunningSnapshot();
    void cancelAtConfirmationWritesNothing();
    void noWarehouseSelectedIsRefused();
    void questionsComeFirstAndAnswersApply();
    void refusalAfterQuestionsLeavesNothing();
    void postedOrVoidMeanwhileIsReported();
    void databaseFailureShowsItsDescription();

private:
    // Stores an unposted receipt under the given number in the fixture's contract and vendor, and
    // returns its id. The lines of a posting are passed separately, so a test has to give matching
    // lines to both.
    qint64 saveReceipt(qint64 numid, const QList<ReceiptLine> &lines, const QString &purCode = kContract);
    ReceiptPosting posting(qint64 receiptId, const QList<PostingLine> &lines, const QString &purCode = kContract) const;
    // Builds what the form would hand over: quantities are texts as typed in the grid, and the
    // contract is always kContract.
    ReceiptOnForm shown(qint64 receiptId, const QList<ReceiptOnForm::Line> &lines) const;

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    qint64 m_warehouse = 0;
};

void TstReceiptPosting::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    m_warehouse = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"));
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"));
    // The contract orders 10 of each product. The contract test leans on this by receiving 4 and
    // 10 pieces.
    addContract(*m_set, kContract, kVendor,
                {{QStringLiteral("P1"), 10}, {QStringLiteral("P2"), 10}, {QStringLiteral("P3"), 10}});
    // askAndPostReceipt gets only the form's content and a caption, so the connection, period and
    // operator are set here. Year 2026 and period 3 match the month-end rows inserted by the
    // closing tests, and the operator is the name later expected in CheckMan.
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2026;
    PubVar.CurPeriod = 3;
    PubVar.OperatorName = QStringLiteral("赵会计");
}

void TstReceiptPosting::cleanup()
{
    m_boxes.reset();
    m_set.reset();
}

qint64 TstReceiptPosting::saveReceipt(qint64 numid, const QList<ReceiptLine> &lines, const QString &purCode)
{
    return addReceipt(*m_set, receiptHeader(numid, purCode, kVendor), lines);
}

ReceiptPosting TstReceiptPosting::posting(qint64 receiptId, const QList<PostingLine> &lines,
                                          const QString &purCode) const
{
    // The values fill the structure by position: receipt, warehouse, contract, vendor, operator,
    // lines. Contract and vendor are both strings, so swapping them would still compile.
    return {receiptId, m_warehouse, purCode, kVendor, QStringLiteral("赵会计"), lines};
}

ReceiptOnForm TstReceiptPosting::shown(qint64 receiptId, const QList<ReceiptOnForm::Line> &lines) const
{
    ReceiptOnForm form;
    form.receiptId = receiptId;
    form.warehouseId = m_warehouse;
    form.purCode = kContract;
    form.vencherId = kVendor;
    form.lines = lines;
    return form;
}

// Each row gives the two balances before, the received quantity, the expected outcome and the
// balances after. A negative quantity is a return to the vendor. A refused posting must leave the
// "before" values as they were.
void TstReceiptPosting::balances_data()
{
    QTest::addColumn<QVariant>("stockBefore");
    QTest::addColumn<QVariant>("goodsBefore");
    QTest::addColumn<double>("qty");
    QTest::addColumn<PostReceipt>("outcome");
    QTest::addColumn<QVariant>("stockAfter");
    QTest::addColumn<QVariant>("goodsAfter");

    QTest::newRow("first receipt creates both rows")
        << none() << none() << 5.0 << PostReceipt::Posted << QVariant(5.0) << QVariant(5.0);
    // Stock goes from 3 to 3 + 2.5 = 5.5 and the vendor goods from 1.5 to 1.5 + 2.5 = 4.
    QTest::newRow("receipt raises both rows")
        << QVariant(3.0) << QVariant(1.5) << 2.5 << PostReceipt::Posted << QVariant(5.5) << QVariant(4.0);
    // A quantity of 0 does not create a balance row, so a product without one is refused just like
    // a return that finds nothing.
    QTest::newRow("zero for a product never held")
        << none() << none() << 0.0 << PostReceipt::StockShort << none() << none();
    QTest::newRow("zero for a product held adds nothing")
        << QVariant(3.0) << QVariant(3.0) << 0.0 << PostReceipt::Posted << QVariant(3.0) << QVariant(3.0);
    // The stock check passes here and the vendor goods check refuses, so this row tells the two
    // outcomes apart.
    QTest::newRow("zero with stock but no vendor goods")
        << QVariant(3.0) << none() << 0.0 << PostReceipt::GoodsShort << QVariant(3.0) << none();
    // Going down to exactly 0 is allowed: 4 - 4 = 0 posts, and the row stays with quantity 0
    // instead of being removed.
    QTest::newRow("return within both") << QVariant(10.0) << QVariant(4.0) << -4.0 << PostReceipt::Posted
                                        << QVariant(6.0) << QVariant(0.0);
    QTest::newRow("return over the stock")
        << QVariant(3.0) << QVariant(10.0) << -4.0 << PostReceipt::StockShort << QVariant(3.0) << QVariant(10.0);
    // The stock alone would allow the return, 10 - 4 = 6, but the vendor goods would fall to 3 - 4
    // = -1. The stock must read 10 again afterwards.
    QTest::newRow("return over the vendor goods")
        << QVariant(10.0) << QVariant(3.0) << -4.0 << PostReceipt::GoodsShort << QVariant(10.0) << QVariant(3.0);
    QTest::newRow("return without stock row")
        << none() << QVariant(10.0) << -1.0 << PostReceipt::StockShort << none() << QVariant(10.0);
    QTest::newRow("return without vendor goods row")
        << QVariant(10.0) << none() << -1.0 << PostReceipt::GoodsShort << QVariant(10.0) << none();
    // NULL plus 5 is still NULL in SQL. Such a balance is not taken for zero; the posting is
    // refused and the NULL stays.
    QTest::newRow("empty stock quantity") << empty() << none() << 5.0 << PostReceipt::StockShort << empty() << none();
    // The stock would rise to 1 + 5 = 6, but the NULL in the vendor goods refuses the posting, so
    // the stock stays at 1.
    QTest::newRow("empty vendor goods quantity")
        << QVariant(1.0) << empty() << 5.0 << PostReceipt::GoodsShort << QVariant(1.0) << empty();
    // The check looks at the resulting balance and not at the direction: -10 + 5 = -5 is still
    // below zero, so even a receipt is refused.
    QTest::newRow("stock below zero stays refused while still below")
        << QVariant(-10.0) << none() << 5.0 << PostReceipt::StockShort << QVariant(-10.0) << none();
}

void TstReceiptPosting::balances()
{
    QFETCH(QVariant, stockBefore);
    QFETCH(QVariant, goodsBefore);
    QFETCH(double, qty);
    QFETCH(PostReceipt, outcome);
    QFETCH(QVariant, stockAfter);
    QFETCH(QVariant, goodsAfter);
    // isValid and not isNull decides here, because a typed null has to produce a row with an empty
    // quantity.
    if (stockBefore.isValid())
        setStock(*m_set, m_warehouse, QStringLiteral("P1"), stockBefore);
    if (goodsBefore.isValid())
        setGoods(*m_set, kVendor, QStringLiteral("P1"), goodsBefore);
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), qty}});

    const PostingResult result = postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), qty, false}}));
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(checkFlag(*m_set, id), outcome == PostReceipt::Posted ? QStringLiteral("Y") : QStringLiteral("N"));

    const QVariant stockNow = stock(*m_set, m_warehouse, QStringLiteral("P1"));
    const QVariant goodsNow = goods(*m_set, kVendor, QStringLiteral("P1"));
    // A missing row and a NULL quantity both read back as null, so the number of rows is needed to
    // tell them apart.
    const int rowsOfStock = m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt();
    const int rowsOfGoods = m_set->scalar(QStringLiteral("SELECT count(*) FROM Prd_For_PurInvioce_Detail")).toInt();
    QCOMPARE(rowsOfStock, stockAfter.isValid() ? 1 : 0);
    QCOMPARE(rowsOfGoods, goodsAfter.isValid() ? 1 : 0);
    QCOMPARE(stockNow.isNull(), stockAfter.isNull());
    QCOMPARE(goodsNow.isNull(), goodsAfter.isNull());
    // Quantities are compared only where one is expected, since a null would turn into 0.0 and
    // could pass for a real zero.
    if (!stockAfter.isNull())
        QCOMPARE(stockNow.toDouble(), stockAfter.toDouble());
    if (!goodsAfter.isNull())
        QCOMPARE(goodsNow.toDouble(), goodsAfter.toDouble());
}

// The first line is fine, 1 + 4 = 5, and the second fails, 1 - 2 = -1. The work already done for
// the first line has to be undone with it.
void TstReceiptPosting::refusedLineUndoesWholePosting()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 1.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 1.0);
    const qint64 id =
        saveReceipt(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), -2}, {QStringLiteral("P3"), 0}});

    // The third line would be refused too, for its stock; the second is the one reported.
    const PostingResult result = postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), 4, true},
                                                                               {QStringLiteral("P2"), -2, true},
                                                                               {QStringLiteral("P3"), 0, true}}));
    QCOMPARE(result.outcome, PostReceipt::StockShort);
    // The line number counts from 0, so 1 is the second line, the first one that fails.
    QCOMPARE(result.line, 1);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_InFile WHERE id = ?"), {id})), QString());
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 1.0);
    QVERIFY(goods(*m_set, kVendor, QStringLiteral("P1")).isNull());
    // The line was to be closed in the contract, yet the flag still reads N, so that mark is taken
    // back together with the balances.
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("N"));
}

void TstReceiptPosting::postedOnlyOnce_data()
{
    QTest::addColumn<bool>("voidFirst");
    QTest::newRow("posted twice") << false;
    QTest::newRow("void receipt") << true;
}

void TstReceiptPosting::postedOnlyOnce()
{
    QFETCH(bool, voidFirst);
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    const ReceiptPosting p = posting(id, {{QStringLiteral("P1"), 4, false}});
    if (voidFirst)
        QCOMPARE(voidReceipt(m_set->connString(), 2026, 3, 1), VoidReceipt::Voided);
    else
        QCOMPARE(postReceipt(m_set->connString(), p).outcome, PostReceipt::Posted);

    QCOMPARE(postReceipt(m_set->connString(), p).outcome, PostReceipt::VoidOrPosted);
    // For the void receipt the expectation is an invalid QVariant, which is null and converts to
    // 0.0, so the same comparisons serve both rows.
    const QVariant expected = voidFirst ? QVariant() : QVariant(4.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).isNull(), expected.isNull());
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), expected.toDouble());
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), expected.toDouble());
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_InFile WHERE id = ?"), {id})),
             voidFirst ? QString() : QStringLiteral("赵会计"));
}

// The third value of a posting line carries the clerk's answer. P1 is closed with 4 of 10 received
// and P2 stays open with 10 of 10, so the received quantity plays no part.
void TstReceiptPosting::contractLinesClosedAtTheClerksWord()
{
    // Another contract holding the same product keeps its line open.
    addContract(*m_set, QStringLiteral("P26030009"), kVendor, {{QStringLiteral("P1"), 10}});
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), 10}});
    QCOMPARE(postReceipt(m_set->connString(),
                         posting(id, {{QStringLiteral("P1"), 4, true}, {QStringLiteral("P2"), 10, false}}))
                 .outcome,
             PostReceipt::Posted);
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("Y"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P2")), QStringLiteral("N"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P3")), QStringLiteral("N"));
    QCOMPARE(contractLineFlag(*m_set, QStringLiteral("P26030009"), QStringLiteral("P1")), QStringLiteral("N"));

    // A contract code typed by hand that names no contract posts and marks nothing.
    const qint64 typed = saveReceipt(2, {{QStringLiteral("P3"), 1}}, QStringLiteral("P99999999"));
    QCOMPARE(
        postReceipt(m_set->connString(), posting(typed, {{QStringLiteral("P3"), 1, true}}, QStringLiteral("P99999999")))
            .outcome,
        PostReceipt::Posted);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P3")).toDouble(), 1.0);
    // The single closed line is P1 from the first posting; the receipt with the unknown contract
    // added none, although its line asked for closing.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE invFlag = 'Y'")).toInt(), 1);
}

// Two blanks in place of a contract code count as no contract. Stock rises as usual, but no vendor
// goods are recorded and the request to close the line has no effect.
void TstReceiptPosting::receiptWithoutContractTouchesOnlyStock()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}}, QString());
    QCOMPARE(
        postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), 4, true}}, QStringLiteral("  "))).outcome,
        PostReceipt::Posted);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 4.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Prd_For_PurInvioce_Detail")).toInt(), 0);
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("N"));
}

// Product, vendor and contract codes arrive with blanks or a tab around them and must still meet
// the stored rows. For P1 the result is 2 - 2 = 0 in both balances.
void TstReceiptPosting::codesAreTrimmed()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 2.0);
    setGoods(*m_set, kVendor, QStringLiteral("P1"), 2.0);
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), -2}, {QStringLiteral("P2"), 3}});
    ReceiptPosting p = posting(
        id, {{QStringLiteral(" P1 "), -2, false}, {QStringLiteral("P2\t"), 3, true}, {QStringLiteral("   "), 7, true}});
    p.vencherId = QStringLiteral(" V01010001 ");
    p.purCode = QStringLiteral("P26030001 ");
    QCOMPARE(postReceipt(m_set->connString(), p).outcome, PostReceipt::Posted);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 0.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 0.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 3.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P2")).toDouble(), 3.0);
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P2")), QStringLiteral("Y"));
    // Two rows, for P1 and P2, show that the third line with its blank code and quantity 7 was
    // skipped and did not create a stock row.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 2);
}

// The vendor goods row starts at quantity 0 with the invoice mark Y. Adding 6 must also turn the
// mark back to N.
void TstReceiptPosting::raisedGoodsAwaitInvoiceAgain()
{
    // Matching closed the row when its quantity reached 0; new goods make it open again.
    setGoods(*m_set, kVendor, QStringLiteral("P1"), 0.0, QStringLiteral("Y"));
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 6}});
    QCOMPARE(postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), 6, false}})).outcome,
             PostReceipt::Posted);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 6.0);
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT invoicetoken FROM Prd_For_PurInvioce_Detail"))),
             QStringLiteral("N"));
}

// Both desks post the very same receipt. One may win; the other has to find it posted, so the
// quantity is added once and the stock is 4, not 8.
void TstReceiptPosting::samePostingAtTwoDesks()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    QList<Desk> desks(2);
    desks[0].posting = desks[1].posting = posting(id, {{QStringLiteral("P1"), 4, false}});

    // On PostgreSQL a third session holds the receipt's row until both desks wait for it, so both
    // really post at once; on SQLite the write lock lets one desk in at a time.
    std::unique_ptr<Db> holder;
    // Declared after the connection it uses, so that it is destroyed before it.
    std::unique_ptr<Transaction> hold;
    if (m_set->backend() == Backend::PostgreSQL) {
        holder = std::make_unique<Db>(m_set->connString());
        hold = std::make_unique<Transaction>(*holder);
        // FOR UPDATE locks the receipt's row without changing it, which stops both desks at the
        // same point.
        holder->exec(QStringLiteral("SELECT id FROM Inv_InFile WHERE id = ? FOR UPDATE"), {id});
    }
    // Starts as true because on SQLite there is no lock holder and nothing to wait for.
    bool bothWaited = true;
    postAtOnce(desks, m_set->connString(), [&] {
        if (hold) {
            bothWaited = waitForLockWaiters(*m_set, 2);
            // Released even if the wait timed out, since the desks could not finish and be joined
            // otherwise.
            hold.reset();
        }
    });
    QVERIFY(bothWaited);
    QCOMPARE(desks[0].failure, QString());
    QCOMPARE(desks[1].failure, QString());
    // Either desk may come first, so the outcomes are sorted as numbers and compared as a pair.
    QList<int> outcomes{int(desks[0].result->outcome), int(desks[1].result->outcome)};
    std::sort(outcomes.begin(), outcomes.end());
    QCOMPARE(outcomes, (QList<int>{int(PostReceipt::Posted), int(PostReceipt::VoidOrPosted)}));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 4.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 4.0);
}

// Each return of 6 fits the stock of 10, but not both: 10 - 6 = 4 and then 4 - 6 = -2. The later
// desk must judge by the balance the first one left, not by the one it could have read before
// waiting.
void TstReceiptPosting::twoReturnsNeverTakeStockBelowZero()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    setGoods(*m_set, kVendor, QStringLiteral("P1"), 10.0);
    QList<Desk> desks(2);
    for (int i = 0; i < 2; ++i) {
        const qint64 id = saveReceipt(i + 1, {{QStringLiteral("P1"), -6}});
        desks[i].posting = posting(id, {{QStringLiteral("P1"), -6, false}});
    }

    std::unique_ptr<Db> holder;
    std::unique_ptr<Transaction> hold;
    if (m_set->backend() == Backend::PostgreSQL) {
        holder = std::make_unique<Db>(m_set->connString());
        hold = std::make_unique<Transaction>(*holder);
        // The desks post different receipts here, so the stock row is what they have in common and
        // the place to hold them.
        holder->exec(QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = ? AND PrdCode = ? FOR UPDATE"),
                     {m_warehouse, QStringLiteral("P1")});
    }
    bool bothWaited = true;
    postAtOnce(desks, m_set->connString(), [&] {
        if (hold) {
            bothWaited = waitForLockWaiters(*m_set, 2);
            hold.reset();
        }
    });
    QVERIFY(bothWaited);
    QCOMPARE(desks[0].failure, QString());
    QCOMPARE(desks[1].failure, QString());
    QList<int> outcomes{int(desks[0].result->outcome), int(desks[1].result->outcome)};
    std::sort(outcomes.begin(), outcomes.end());
    QCOMPARE(outcomes, (QList<int>{int(PostReceipt::Posted), int(PostReceipt::StockShort)}));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 4.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 4.0);
    // Only the successful return may carry the posted mark; the refused receipt stays open.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile WHERE CheckFlag = 'Y'")).toInt(), 1);
}

// Neither balance row exists at the start, so both desks may try to create it. The results must
// add up to 5 + 5 = 10, without a failure over the duplicate key.
void TstReceiptPosting::twoDesksReceivingANewProductAddUp()
{
    QList<Desk> desks(2);
    for (int i = 0; i < 2; ++i) {
        const qint64 id = saveReceipt(i + 1, {{QStringLiteral("P1"), 5}});
        desks[i].posting = posting(id, {{QStringLiteral("P1"), 5, false}});
    }

    // A third session's uncommitted stock row makes both desks wait on the new row's key; it then
    // goes away, so one desk inserts the row and the other must add to it.
    std::unique_ptr<Db> holder;
    std::unique_ptr<Transaction> hold;
    if (m_set->backend() == Backend::PostgreSQL) {
        holder = std::make_unique<Db>(m_set->connString());
        hold = std::make_unique<Transaction>(*holder);
        // The quantity 1 is never committed. If it got into the balance, the stock would end at 11
        // instead of 10.
        holder->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"),
                     {m_warehouse, QStringLiteral("P1"), 1.0});
    }
    bool bothWaited = true;
    postAtOnce(desks, m_set->connString(), [&] {
        if (hold) {
            bothWaited = waitForLockWaiters(*m_set, 2);
            hold.reset();
        }
    });
    QVERIFY(bothWaited);
    QCOMPARE(desks[0].failure, QString());
    QCOMPARE(desks[1].failure, QString());
    QCOMPARE(desks[0].result->outcome, PostReceipt::Posted);
    QCOMPARE(desks[1].result->outcome, PostReceipt::Posted);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 10.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 10.0);
}

// With plain binary doubles 0.3 - 0.1 - 0.2 comes out slightly below zero, about -2.8e-17, and the
// last return would be refused for missing stock.
void TstReceiptPosting::decimalReturnsLeaveExactlyNothing()
{
    // Receive 0.3, return 0.1, return 0.2: every posting goes through and nothing is left.
    qint64 numid = 0;
    for (double qty : {0.3, -0.1, -0.2}) {
        const qint64 id = saveReceipt(++numid, {{QStringLiteral("P1"), qty}});
        QCOMPARE(postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), qty, false}})).outcome,
                 PostReceipt::Posted);
    }
    // QCOMPARE allows doubles a tolerance relative to their size, which vanishes next to 0.0, so
    // this accepts only an exact zero.
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 0.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 0.0);
}

void TstReceiptPosting::oppositeLineOrdersBothPost()
{
    // Two desks post receipts of the same products, one in the other's reverse line order.
    constexpr int kProducts = 20;
    constexpr int kRounds = 3;
    QList<PostingLine> lines;
    QList<ReceiptLine> saved;
    for (int p = 0; p < kProducts; ++p) {
        // Padded to two digits, the codes run from Q00 to Q19, so their text order is also their
        // number order.
        const QString code = QStringLiteral("Q%1").arg(p, 2, 10, QLatin1Char('0'));
        addProduct(*m_set, code, QStringLiteral("产品%1").arg(p));
        // The rows are created in advance because FOR UPDATE below can lock only rows that exist.
        setStock(*m_set, m_warehouse, code, 0.0);
        lines.append({code, 1.0, false});
        saved.append({code, 1.0});
    }
    const QList<PostingLine> reversed(lines.rbegin(), lines.rend());
    qint64 numid = 0;
    for (int round = 0; round < kRounds; ++round) {
        QList<Desk> desks(2);
        // The numbers go on counting across rounds, 1 to 6, so each posting has a receipt of its
        // own.
        desks[0].posting = posting(saveReceipt(++numid, saved), lines);
        desks[1].posting = posting(saveReceipt(++numid, saved), reversed);
        // On PostgreSQL a third session holds the first and the last product's stock until both desks
        // wait, so that both start at once, each from its own end of the list.
        std::unique_ptr<Db> holder;
        std::unique_ptr<Transaction> hold;
        if (m_set->backend() == Backend::PostgreSQL) {
            holder = std::make_unique<Db>(m_set->connString());
            hold = std::make_unique<Transaction>(*holder);
            // Holding both ends of the list stops a desk at its first product whether it begins
            // with Q00 or with Q19.
            holder->exec(QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = ? AND PrdCode IN (?, ?) "
                                        "FOR UPDATE"),
                         {m_warehouse, lines.first().prdCode, lines.last().prdCode});
        }
        bool bothWaited = true;
        postAtOnce(desks, m_set->connString(), [&] {
            if (hold) {
                bothWaited = waitForLockWaiters(*m_set, 2);
                hold.reset();
            }
        });
        QVERIFY(bothWaited);
        for (const Desk &desk : desks) {
            // If the desks locked rows in opposite orders, PostgreSQL would break the deadlock by
            // aborting one of them, and its error text would appear here.
            QCOMPARE(desk.failure, QString());
            QCOMPARE(desk.result->outcome, PostReceipt::Posted);
        }
    }
    // Two desks, three rounds and 20 products with one piece each make 2 * 3 * 20 = 120 pieces,
    // posted by 2 * 3 = 6 receipts.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(Qty) FROM Inv_Status_QTY")).toDouble(),
             double(2 * kRounds * kProducts));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile WHERE CheckFlag = 'Y'")).toInt(),
             2 * kRounds);
}

// The expected messages begin with a blank, which belongs to the text and is compared too. When
// both areas are closed the stock message must come alone.
void TstReceiptPosting::guardsStopBeforeAnything_data()
{
    QTest::addColumn<bool>("stockClosed");
    QTest::addColumn<bool>("purchaseClosed");
    QTest::addColumn<QString>("message");
    QTest::newRow("stock closed") << true << false << QStringLiteral(" 本期库存结账不能进行操作！");
    QTest::newRow("purchase closed") << false << true << QStringLiteral(" 本期采购结账不能进行操作！");
    QTest::newRow("both closed: only the stock guard speaks")
        << true << true << QStringLiteral(" 本期库存结账不能进行操作！");
}

void TstReceiptPosting::guardsStopBeforeAnything()
{
    QFETCH(bool, stockClosed);
    QFETCH(bool, purchaseClosed);
    QFETCH(QString, message);
    // A single month-end row for the period is enough to close it. P9 and V9 appear nowhere in the
    // receipt, so the guard must go by the period and not by the product or vendor.
    if (stockClosed)
        m_set->exec(
            QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P9', 0)"));
    if (purchaseClosed)
        m_set->exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                                   "VALUES (2026, 3, 'V9', 'P9', 0)"));
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    // One answer is queued because the guard's message should be the only box; the confirmation
    // question must not be reached.
    m_boxes->answer(MsgBoxResult::Ok);

    QVERIFY(
        !askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("4")}}), kCaption));
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("提示"));
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgBoxIcon::Information);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    QVERIFY(stock(*m_set, m_warehouse, QStringLiteral("P1")).isNull());
}

void TstReceiptPosting::periodClosedMeanwhileIsRefusedInside_data()
{
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<PostReceipt>("outcome");
    QTest::newRow("stock") << QStringLiteral(
                                  "INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P9', 0)")
                           << PostReceipt::StockClosed;
    QTest::newRow("purchase") << QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                                                "VALUES (2026, 3, 'V9', 'P9', 0)")
                              << PostReceipt::PurchaseClosed;
    // The sales month-end row and the row for period 2 are the counterexamples: neither may stop a
    // receipt in purchase period 3.
    QTest::newRow("sales closes no receipt")
        << QStringLiteral(
               "INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) VALUES (2026, 3, 'C9', 'P9', 0)")
        << PostReceipt::Posted;
    QTest::newRow("another period") << QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) "
                                                      "VALUES (2026, 2, 'P9', 0)")
                                    << PostReceipt::Posted;
}

void TstReceiptPosting::periodClosedMeanwhileIsRefusedInside()
{
    QFETCH(QString, snapshot);
    QFETCH(PostReceipt, outcome);
    // The month-end ran after the form's guards asked: the posting itself refuses.
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    m_set->exec(snapshot);
    // Calls the posting itself, past the questions and guards of askAndPostReceipt, so the refusal
    // can come only from the check made inside it. The omitted third value leaves the line's
    // answer at its default.
    QCOMPARE(postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), 4}})).outcome, outcome);
    const bool posted = outcome == PostReceipt::Posted;
    QCOMPARE(checkFlag(*m_set, id), posted ? QStringLiteral("Y") : QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).isNull(), !posted);
}

// A month-end still in progress has written its row but not committed it. The posting must wait
// for the outcome and then refuse, not read past the uncommitted row and slip into the closed
// period.
void TstReceiptPosting::postingWaitsForARunningSnapshot()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    Db month(m_set->connString());
    auto tx = std::make_unique<Transaction>(month);
    // The lock is taken inside the open transaction and stays until the commit below; this is what
    // the desk has to wait on.
    lockForWrite(month, PeriodTable::Stock);
    month.exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P1', 0)"));
    // Written by the thread and read only after the join, so it needs no lock of its own.
    PostingResult result;
    std::thread desk([&] { result = postReceipt(m_set->connString(), posting(id, {{QStringLiteral("P1"), 4}})); });
    if (m_set->backend() == Backend::PostgreSQL)
        QVERIFY(waitForLockWaiters(*m_set, 1));
    else
        QThread::msleep(200);
    // The commit must come before the join, because the desk cannot finish while the month-end
    // holds its lock.
    tx->commit();
    desk.join();
    QCOMPARE(result.outcome, PostReceipt::StockClosed);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
}

void TstReceiptPosting::cancelAtConfirmationWritesNothing()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    // Cancelling the first box ends everything: no question about a contract line follows, the
    // function returns false, and neither the posted mark nor a stock row is written.
    m_boxes->answer(MsgBoxResult::Cancel);
    QVERIFY(
        !askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("4")}}), kCaption));
    QCOMPARE(m_boxes->texts(), QStringList{kConfirm});
    QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("系统记账"));
    QCOMPARE(m_boxes->boxes().at(0).buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgBoxIcon::None);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    QVERIFY(stock(*m_set, m_warehouse, QStringLiteral("P1")).isNull());
}

// Without a warehouse the posting is refused before the confirmation question, which is why the
// message about incomplete data is the only box.
void TstReceiptPosting::noWarehouseSelectedIsRefused()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    ReceiptOnForm form = shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("4")}});
    form.warehouseId.reset();
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostReceipt(form, kCaption));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("信息不全不能保存！")});
    QCOMPARE(m_boxes->boxes().at(0).title, kCaption);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 0);
}

void TstReceiptPosting::questionsComeFirstAndAnswersApply()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), 2.5}});
    // Every box must find the database free for other desks.
    int lockedBoxes = 0;
    // Installing a hook returns the one it replaces. An empty hook is put in for a moment only to
    // get hold of the script's hook, which the new one then calls for the actual answer.
    MsgBoxHook script = installMsgBoxHook({});
    installMsgBoxHook([&](const MsgBoxRecord &r) {
        // Checked while a box is open, the moment when a transaction left open during a question
        // would block the other desks for as long as the clerk thinks.
        if (!databaseFree(*m_set, id))
            ++lockedBoxes;
        return script(r);
    });
    // In order: confirm the posting, close the line of P1, leave the line of P2 open, acknowledge
    // the success message.
    for (MsgBoxResult a : {MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Cancel, MsgBoxResult::Ok})
        m_boxes->answer(a);

    // The form's texts are untidy on purpose: the name with blanks must appear trimmed in the
    // question, "2.5kg" must count as 2.5, and the empty last row must raise no question.
    const bool posted =
        askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral(" 螺丝 "), QStringLiteral("4")},
                                     {QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("2.5kg")},
                                     {QString(), QString(), QString()}}),
                          kCaption);
    // Puts the script's hook back before the checks, since the wrapper refers to local variables
    // and must not outlive this function.
    installMsgBoxHook(script);
    QVERIFY(posted);
    QCOMPARE(lockedBoxes, 0);
    QCOMPARE(m_boxes->texts(),
             (QStringList{kConfirm, question(QStringLiteral("螺丝")), question(QStringLiteral("垫片")), kPosted}));
    QCOMPARE(m_boxes->boxes().at(1).title, kCaption);
    QCOMPARE(m_boxes->boxes().at(1).buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(m_boxes->boxes().at(3).title, QStringLiteral("系统记账"));
    QCOMPARE(m_boxes->boxes().at(3).icon, MsgBoxIcon::Information);

    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("Y"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P2")), QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 2.5);
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_InFile WHERE id = ?"), {id})),
             QStringLiteral("赵会计"));
}

// P2 has no stock to return, so the posting fails at its second line. All three lines are still
// asked about, because the questions are finished before the posting begins.
void TstReceiptPosting::refusalAfterQuestionsLeavesNothing()
{
    const qint64 id =
        saveReceipt(1, {{QStringLiteral("P1"), 4}, {QStringLiteral("P2"), -1}, {QStringLiteral("P3"), 1}});
    // Five boxes are expected: the confirmation, three contract questions and the refusal.
    for (int i = 0; i < 5; ++i)
        m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("4")},
                                          {QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("-1")},
                                          {QStringLiteral("P3"), QStringLiteral("螺母"), QStringLiteral("1")}}),
                               kCaption));
    QCOMPARE(m_boxes->texts(),
             (QStringList{kConfirm, question(QStringLiteral("螺丝")), question(QStringLiteral("垫片")),
                          question(QStringLiteral("螺母")), kStockShort}));
    QCOMPARE(m_boxes->boxes().at(4).title, kCaption);
    QCOMPARE(m_boxes->boxes().at(4).icon, MsgBoxIcon::Information);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Prd_For_PurInvioce_Detail")).toInt(), 0);
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("N"));
}

void TstReceiptPosting::postedOrVoidMeanwhileIsReported()
{
    // The balances of 10 would allow the return of 4, so only the void state of the receipt can be
    // the reason for the refusal.
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    setGoods(*m_set, kVendor, QStringLiteral("P1"), 10.0);
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), -4}});
    QCOMPARE(voidReceipt(m_set->connString(), 2026, 3, 1), VoidReceipt::Voided);
    // The three answers are for the confirmation, the question about P1 and the report at the end;
    // the void state comes to light only in the posting after the questions.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(!askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("-4")}}),
                               kCaption));
    QCOMPARE(m_boxes->texts().last(), kVoidOrPosted);
    QCOMPARE(m_boxes->boxes().last().title, kCaption);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 10.0);
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 10.0);
}

void TstReceiptPosting::databaseFailureShowsItsDescription()
{
    const qint64 id = saveReceipt(1, {{QStringLiteral("P1"), 4}});
    // A statement the database rejects inside the transaction: the goods table is gone (with the
    // report's and the month-end's views over it, which PostgreSQL would not leave without their table).
    m_set->exec(QStringLiteral("DROP VIEW vw_prd_leave_detail"));
    // Views go before the table they read from, in the order PostgreSQL demands.
    m_set->exec(QStringLiteral("DROP VIEW Acc_pur_prd"));
    m_set->exec(QStringLiteral("DROP TABLE Prd_For_PurInvioce_Detail"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QVERIFY(
        !askAndPostReceipt(shown(id, {{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("4")}}), kCaption));
    // The confirmation and the contract question come up as usual, and the third box carries the
    // database's error text.
    QCOMPARE(m_boxes->boxes().size(), 3);
    // PostgreSQL folds unquoted names to lower case while SQLite reports them as written, so the
    // table name is searched without regard to case.
    QVERIFY2(m_boxes->texts().last().contains(QStringLiteral("prd_for_purinvioce_detail"), Qt::CaseInsensitive),
             qPrintable(m_boxes->texts().last()));
    QCOMPARE(m_boxes->boxes().last().title, kCaption);
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::Information);
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("N"));
    // Whatever the transaction had done to the stock before the failing statement has to be gone
    // as well.
    QVERIFY(stock(*m_set, m_warehouse, QStringLiteral("P1")).isNull());
}

// Supplies main() with an application object; the moc output follows because the test class is
// defined in this source file.
QTEST_MAIN(TstReceiptPosting)
#include "tst_receipt_posting.moc"
