/*
 * Runs posting, voiding, loading and print-copy revision of sales invoices against a real account
 * set and checks the tables afterwards. Posting takes line quantities from the customer's goods in
 * cstm_prd_qty_status, marks InvoiceFile as checked and adds a receivable row to
 * InvoiceID_For_Fukuan; a refusal must leave all three as they were. Revision goes through
 * checkRevision, which fills a PrintCopy, and reviseInvoiceCopy, which stores it in the Temp
 * tables. Races are staged with a second connection on its own thread. A fresh account set for
 * each data row lets many checks count whole tables.
 */
#include "client/salesinvoice/invoice_lines.h"
#include "client/salesinvoice/invoice_print_copy.h"
#include "client/salesinvoice/sales_invoice_posting.h"
#include "client/salesinvoice/sales_invoice_store.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "platform/db/db.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

using EntryChange = std::function<void(SalesInvoiceEntry &)>;
// Lets a std::function travel as a test data column, which addColumn and QFETCH handle as a Qt
// metatype.
Q_DECLARE_METATYPE(EntryChange)
using StoredLines = QList<QPair<QString, double>>;

namespace {

// The checker whose posting should win. Tests that post a second time use another name, so
// CheckMan shows which call wrote it.
const QString kChecker = QStringLiteral("李四");

// Runs the step on another desk in a transaction it holds open a moment after the step, while this
// desk runs its own work; returns what this desk's work returned.
template <class Result>
Result whileAnotherDeskHolds(const QString &connString, const std::function<void(Db &)> &step,
                             const std::function<Result()> &mine)
{
    // Atomic because the rival thread sets it and this one polls it.
    std::atomic<bool> done{false};
    std::thread rival([&] {
        // The rival needs a connection of its own: a transaction belongs to its connection, and
        // the two desks must compete in the database.
        Db conn(connString);
        Transaction tx(conn);
        step(conn);
        // Set only after the step has run and before the commit, so this desk starts while the
        // rival's changes are made but not yet committed.
        done = true;
        // Gives this desk's work time to run into the open transaction. With a hold that is too
        // short the rival could commit first, and the test would pass without any overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        tx.commit();
    });
    while (!done)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    try {
        Result r = mine();
        // Joined before returning, so the rival has committed before the caller checks the tables,
        // and because the thread uses locals of this function by reference.
        rival.join();
        return r;
    } catch (...) {
        // Destroying a std::thread that is still joinable ends the process, so the rival is joined
        // on this path too before the exception goes on.
        rival.join();
        throw;
    }
}

// Makes the database itself refuse one product's line in the print copy, so a write can fail
// midway through reviseInvoiceCopy. The code is put into the SQL text because a trigger definition
// takes no bound values.
void refuseCopyLine(const TestAccountSet &set, const QString &code)
{
    if (set.backend() == Backend::SQLite) {
        set.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON invoicedetailTemp WHEN NEW.ItemID = '") +
                 code + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
        return;
    }
    // PostgreSQL keeps the trigger's body in a separate function, which must exist before the
    // trigger can name it.
    set.exec(QStringLiteral("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN IF NEW.ItemID = '") + code +
             QStringLiteral("' THEN RAISE EXCEPTION 'line refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    set.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON invoicedetailTemp "
                            "FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
}

// Builds a print copy the way a revision does, from an entry that passes checkRevision. The odd
// inputs are deliberate: revisionWritesTheCopy expects the code without its blanks, the freight
// with its unit read as 12, and the remark with its blanks kept.
PrintCopy sampleCopy(qint64 invoiceId)
{
    SalesInvoiceEntry e = validEntry();
    e.invoiceCode = QStringLiteral(" 00000001 ");
    // Quantity 3 and amount 100.00 do not divide evenly, so the stored price shows how many digits
    // survive.
    e.rows[0][InvoiceColumn::Quantity] = QStringLiteral("3");
    e.rows[0][InvoiceColumn::Amount] = QStringLiteral("100.00");
    e.freight = QStringLiteral("12元");
    PrintCopy copy;
    // These four are set by the caller; seller, customer, sums and lines are left to
    // checkRevision.
    copy.invoiceId = invoiceId;
    copy.invoiceDate = QStringLiteral("2024-03-15");
    copy.emp = QStringLiteral("张三");
    copy.remark = QStringLiteral(" 加急 ");
    const InvoiceCheck check = checkRevision(e, &copy);
    if (check.refusal != InvoiceRefusal::None)
        QTest::qFail(qPrintable(check.text), __FILE__, __LINE__);
    return copy;
}

} // namespace

class TstSalesInvoicePosting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void posting_data();
    void posting();
    void receivableRoundedAsBalancesAre_data();
    void receivableRoundedAsBalancesAre();
    void linesPostByTheirOwnSign_data();
    void linesPostByTheirOwnSign();
    void redLinePastTheBoundIsRefused();
    void postedOnce_data();
    void postedOnce();
    void twoDesksPostingOneInvoicePostItOnce();
    void salesClosedMeanwhileIsRefused();
    void twoInvoicesRacingForTheLastGoods();
    void goodsTest();
    void voiding_data();
    void voiding();
    void loads();
    void revisionWritesTheCopy();
    void revisionReplacesTheCopyWhole();
    void revisionRefusals_data();
    void revisionRefusals();

private:
    // Built by init and dropped by cleanup around each test function and each of its data rows, so
    // no row sees the invoices of another.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstSalesInvoicePosting::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
}

void TstSalesInvoicePosting::cleanup()
{
    // Dropped here rather than by the assignment in init, which would build the new set while the
    // old one still exists.
    m_set.reset();
}

// The goods must cover the quantity exactly or better: 10 of 10 posts and leaves a row at 0, 11 of
// 10 is refused. A negative quantity adds, 5 - (-3) = 8, and creates the row when there is none.
void TstSalesInvoicePosting::posting_data()
{
    QTest::addColumn<QVariant>("goodsBefore"); // null: no row
    QTest::addColumn<double>("qty");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("goodsAfter");
    QTest::newRow("the last goods") << QVariant(10.0) << 10.0 << int(PostInvoice::Posted) << QVariant(0.0);
    QTest::newRow("part of the goods") << QVariant(10.5) << 0.3 << int(PostInvoice::Posted) << QVariant(10.2);
    QTest::newRow("beyond the goods") << QVariant(10.0) << 11.0 << int(PostInvoice::GoodsShort) << QVariant(10.0);
    QTest::newRow("no goods row") << QVariant() << 1.0 << int(PostInvoice::GoodsShort) << QVariant();
    QTest::newRow("red line raises the goods") << QVariant(5.0) << -3.0 << int(PostInvoice::Posted) << QVariant(8.0);
    QTest::newRow("red line makes the row") << QVariant() << -3.0 << int(PostInvoice::Posted) << QVariant(3.0);
}

void TstSalesInvoicePosting::posting()
{
    QFETCH(QVariant, goodsBefore);
    QFETCH(double, qty);
    QFETCH(int, outcome);
    QFETCH(QVariant, goodsAfter);
    if (!goodsBefore.isNull())
        setGoods(*m_set, QStringLiteral("A0001"), goodsBefore.toDouble());
    // A second line whose goods are there: a refusal must undo it too.
    setGoods(*m_set, QStringLiteral("A0000"), 4);
    // Both lines share one sign, so the invoice is wholly red or wholly normal; mixed signs are
    // tested in linesPostByTheirOwnSign.
    const bool red = qty < 0;
    // The last two arguments are total and fee. A0000 stands before A0001 both in the list and by
    // code, so the refusal concerns a line that follows one the goods do cover.
    const qint64 id =
        storeInvoice(*m_set, 1, {{QStringLiteral("A0000"), red ? -1.0 : 4.0}, {QStringLiteral("A0001"), qty}},
                     red ? -40 : 1170, red ? 0 : 30);
    const InvoicePostingResult result = postSalesInvoice(m_set->connString(), id, kChecker);
    QCOMPARE(int(result.outcome), outcome);
    const QVariant after = goods(*m_set, QStringLiteral("A0001"));
    // Compared first because a null QVariant converts to 0: a missing row would otherwise pass for
    // the row at 0 that selling the last goods must leave.
    QCOMPARE(after.isNull(), goodsAfter.isNull());
    if (!after.isNull())
        QCOMPARE(after.toDouble(), goodsAfter.toDouble());
    const bool posted = outcome == int(PostInvoice::Posted);
    // In SQL a NULL on either side of || makes the whole result NULL, so N| also shows that
    // CheckMan is an empty string and not NULL.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag || '|' || CheckMan FROM InvoiceFile WHERE id = ?"), {id})
                 .toString(),
             posted ? QStringLiteral("Y|李四") : QStringLiteral("N|"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), posted ? 1 : 0);
    // Posted, A0000 goes from 4 to 0, or to 5 when its line is -1. Refused, it is back at 4
    // although its own line was covered.
    QCOMPARE(goods(*m_set, QStringLiteral("A0000")).toDouble(), posted ? (red ? 5.0 : 0.0) : 4.0);
    if (!posted) {
        // The refusal has to name the product that ran short, not the first line of the invoice.
        QCOMPARE(result.prdCode, QStringLiteral("A0001"));
        return;
    }
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT cstmid || '|' || finishtoken FROM InvoiceID_For_Fukuan "
                                         "WHERE Invoiceid = ?"),
                          {id})
                 .toString(),
             kCustomer + QStringLiteral("|N"));
    // The receivable is total plus fee, 1170 + 30 = 1200, or -40 + 0 for the red invoice. FpSUB
    // and RemSUB both start at that amount.
    const double amount = red ? -40 : 1200;
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT FpSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        amount);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT RemSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        amount);
}

void TstSalesInvoicePosting::receivableRoundedAsBalancesAre_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("fee");
    QTest::addColumn<double>("receivable");
    QTest::newRow("0.1 and 0.2") << 0.1 << 0.2 << 0.3;
    // 0.0300025 on paper, half away from zero at the sixth decimal, though the sum's shortest digits
    // end in 4999...
    QTest::newRow("a half at the seventh decimal") << 0.03 << 0.0000025 << 0.030003;
    QTest::newRow("a red half") << -0.03 << -0.0000025 << -0.030003;
}

void TstSalesInvoicePosting::receivableRoundedAsBalancesAre()
{
    QFETCH(double, total);
    QFETCH(double, fee);
    QFETCH(double, receivable);
    setGoods(*m_set, QStringLiteral("A0001"), 1);
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 1}}, 10);
    // Overwrites what storeInvoice stored, so the posting adds exactly the two numbers of the data
    // row.
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET TotalSub = ?, fee = ? WHERE id = ?"), {total, fee, id});
    QCOMPARE(int(postSalesInvoice(m_set->connString(), id, kChecker).outcome), int(PostInvoice::Posted));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT FpSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        receivable);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT RemSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        receivable);
}

void TstSalesInvoicePosting::linesPostByTheirOwnSign_data()
{
    // Invoices stored with lines of both signs (as before the save refused them): red or not comes
    // from the lines, never from the form, and every line that lowers the goods needs them there.
    // The customer holds 1 of A0001 and 3 of A0002.
    QTest::addColumn<StoredLines>("lines");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("a2");
    // The -2 would lift A0001 from 1 to 3, but A0002 has 3 against 5. The refusal must undo the
    // raise as well, so both end where they began.
    QTest::newRow("red with a positive line beyond the goods")
        << StoredLines{{QStringLiteral("A0001"), -2}, {QStringLiteral("A0002"), 5}} << int(PostInvoice::GoodsShort)
        << 1.0 << 3.0;
    // A0001 goes 1 + 2 = 3 and A0002 goes 3 - 3 = 0: the raise and the lowering are both applied
    // in one posting.
    QTest::newRow("red with a positive line the goods cover")
        << StoredLines{{QStringLiteral("A0001"), -2}, {QStringLiteral("A0002"), 3}} << int(PostInvoice::Posted) << 3.0
        << 0.0;
    // A0002 goes 3 + 2 = 5 and A0001 goes 1 - 1 = 0, so a negative first line does not turn the
    // second one around.
    QTest::newRow("normal with a negative line")
        << StoredLines{{QStringLiteral("A0002"), -2}, {QStringLiteral("A0001"), 1}} << int(PostInvoice::Posted) << 0.0
        << 5.0;
    QTest::newRow("positive line of a product the customer has none of")
        << StoredLines{{QStringLiteral("A0001"), -2}, {QStringLiteral("A0003"), 1}} << int(PostInvoice::GoodsShort)
        << 1.0 << 3.0;
}

void TstSalesInvoicePosting::linesPostByTheirOwnSign()
{
    QFETCH(StoredLines, lines);
    QFETCH(int, outcome);
    QFETCH(double, a1);
    QFETCH(double, a2);
    setGoods(*m_set, QStringLiteral("A0001"), 1);
    setGoods(*m_set, QStringLiteral("A0002"), 3);
    // The total is -10 in all four cases, so its sign cannot be what decides the direction of a
    // line.
    const qint64 id = storeInvoice(*m_set, 1, lines, -10);
    QCOMPARE(int(postSalesInvoice(m_set->connString(), id, kChecker).outcome), outcome);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), a1);
    QCOMPARE(goods(*m_set, QStringLiteral("A0002")).toDouble(), a2);
    // A0003 starts without a row. A refused positive line must not leave one behind, not even at
    // 0.
    QVERIFY(goods(*m_set, QStringLiteral("A0003")).isNull());
    // The quantities of all customers and products must stay at 0 or above, whatever the outcome.
    QVERIFY(m_set->scalar(QStringLiteral("SELECT min(qty) FROM cstm_prd_qty_status")).toDouble() >= 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(),
             outcome == int(PostInvoice::Posted) ? 1 : 0);
}

void TstSalesInvoicePosting::redLinePastTheBoundIsRefused()
{
    // The first invoice would lift existing goods from 6e14 to 1.2e15. The second has no goods
    // row, so its 1e300 would have to enter as a new one; both ways into the table must be
    // bounded.
    setGoods(*m_set, QStringLiteral("A0001"), 6e14);
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), -6e14}}, -10);
    const qint64 huge = storeInvoice(*m_set, 2, {{QStringLiteral("A0002"), -1e300}}, -10);
    // Too large a quantity is reported as a DbError and not as a PostInvoice outcome, so callers
    // must handle both.
    for (const qint64 invoice : {id, huge})
        QVERIFY_THROWS_EXCEPTION(DbError, postSalesInvoice(m_set->connString(), invoice, kChecker));
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 6e14);
    QVERIFY(goods(*m_set, QStringLiteral("A0002")).isNull());
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), 0);
}

// Already posted and already void share one outcome, VoidOrPosted; only an id that does not exist
// gives Missing.
void TstSalesInvoicePosting::postedOnce_data()
{
    QTest::addColumn<QString>("before"); // what another desk did first
    QTest::addColumn<int>("outcome");
    QTest::newRow("posted already") << "post" << int(PostInvoice::VoidOrPosted);
    QTest::newRow("voided at another desk") << "void" << int(PostInvoice::VoidOrPosted);
    QTest::newRow("unknown invoice") << "unknown" << int(PostInvoice::Missing);
}

void TstSalesInvoicePosting::postedOnce()
{
    QFETCH(QString, before);
    QFETCH(int, outcome);
    setGoods(*m_set, QStringLiteral("A0001"), 20);
    qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 5}}, 58.5);
    if (before == QLatin1String("post"))
        QCOMPARE(postSalesInvoice(m_set->connString(), id, kChecker).outcome, PostInvoice::Posted);
    else if (before == QLatin1String("void"))
        QCOMPARE(voidSalesInvoice(m_set->connString(), id), VoidInvoice::Voided);
    else
        id += 100;
    // Read after the first desk's action: 15 if it posted the 5, otherwise 20. The second posting
    // must not move it again.
    const double goodsBefore = goods(*m_set, QStringLiteral("A0001")).toDouble();
    QCOMPARE(int(postSalesInvoice(m_set->connString(), id, QStringLiteral("王五")).outcome), outcome);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), goodsBefore);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(),
             before == QLatin1String("post") ? 1 : 0);
    // The late checker must not appear on the invoice, neither over the first checker's name nor
    // on a void one.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile WHERE CheckMan = '王五'")).toInt(), 0);
}

void TstSalesInvoicePosting::salesClosedMeanwhileIsRefused()
{
    // The receivable-goods snapshot taken after the form's guard asked: the posting itself refuses.
    setGoods(*m_set, QStringLiteral("A0001"), 20);
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 5}}, 58.5);
    // The row belongs to another customer and product and has quantity 0. Its mere presence for
    // the year and period closes the period for this invoice too.
    m_set->exec(
        QStringLiteral("INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) VALUES (?, ?, 'C9', 'P9', 0)"),
        {kYear, kPeriod});
    // The goods, 20 against 5, would have covered the line, so the closed period alone explains
    // the refusal.
    QCOMPARE(postSalesInvoice(m_set->connString(), id, kChecker).outcome, PostInvoice::PeriodClosed);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 20.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM InvoiceFile WHERE id = ?"), {id}).toString(),
             QStringLiteral("N"));
}

void TstSalesInvoicePosting::twoDesksPostingOneInvoicePostItOnce()
{
    setGoods(*m_set, QStringLiteral("A0001"), 20);
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 5}}, 58.5);
    const QString cs = m_set->connString();
    // The rival uses SalesInvoicePoster on the open connection so that its posting stays inside
    // the held transaction; postSalesInvoice takes only a connection string and could not join it.
    const PostInvoice mine = whileAnotherDeskHolds<PostInvoice>(
        cs, [id](Db &db) { QCOMPARE(SalesInvoicePoster(db).post(id, kChecker).outcome, PostInvoice::Posted); },
        [&] { return postSalesInvoice(cs, id, QStringLiteral("王五")).outcome; });
    // The second desk has to decide on the state after the rival's commit. Deciding on what it saw
    // before would post again and leave 10 instead of 15.
    QCOMPARE(mine, PostInvoice::VoidOrPosted);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 15.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CheckMan FROM InvoiceFile WHERE id = ?"), {id}).toString(), kChecker);
}

// Two different invoices compete here, so the header of one says nothing about the other and only
// the goods row can settle it. Each needs all 10; after the first commit 0 are left and the second
// must be refused instead of driving the row to -10.
void TstSalesInvoicePosting::twoInvoicesRacingForTheLastGoods()
{
    setGoods(*m_set, QStringLiteral("A0001"), 10);
    const qint64 first = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 10}}, 117);
    const qint64 second = storeInvoice(*m_set, 2, {{QStringLiteral("A0001"), 10}}, 117);
    const QString cs = m_set->connString();
    const InvoicePostingResult mine = whileAnotherDeskHolds<InvoicePostingResult>(
        cs, [first](Db &db) { QCOMPARE(SalesInvoicePoster(db).post(first, kChecker).outcome, PostInvoice::Posted); },
        [&] { return postSalesInvoice(cs, second, kChecker); });
    QCOMPARE(mine.outcome, PostInvoice::GoodsShort);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 0.0);
    // The refused invoice stays unchecked, so it can be posted later once goods are there.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM InvoiceFile WHERE id = ?"), {second}).toString(),
             QStringLiteral("N"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), 1);
}

// goodsCoverLines answers for one customer. An exact match is enough, one short line makes the
// whole answer false, and a product without a row counts as short.
void TstSalesInvoicePosting::goodsTest()
{
    setGoods(*m_set, QStringLiteral("A0001"), 10);
    setGoods(*m_set, QStringLiteral("A0002"), 2);
    const QString cs = m_set->connString();
    QVERIFY(goodsCoverLines(cs, kCustomer, {{QStringLiteral("A0001"), 10}, {QStringLiteral("A0002"), 2}}));
    QVERIFY(!goodsCoverLines(cs, kCustomer, {{QStringLiteral("A0001"), 10}, {QStringLiteral("A0002"), 2.5}}));
    QVERIFY(!goodsCoverLines(cs, kCustomer, {{QStringLiteral("A0003"), 1}}));
    // The other customer has no goods, so the 10 held by kCustomer must not count for him.
    QVERIFY(!goodsCoverLines(cs, QStringLiteral("C31010001"), {{QStringLiteral("A0001"), 1}}));
    // Each line by itself, as the posting tests them.
    QVERIFY(goodsCoverLines(cs, kCustomer, {{QStringLiteral("A0002"), 2}, {QStringLiteral("A0002"), 2}}));
}

void TstSalesInvoicePosting::voiding_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("outcome");
    QTest::newRow("saved") << "saved" << int(VoidInvoice::Voided);
    QTest::newRow("posted") << "posted" << int(VoidInvoice::VoidOrPosted);
    QTest::newRow("void") << "void" << int(VoidInvoice::VoidOrPosted);
    QTest::newRow("unknown") << "unknown" << int(VoidInvoice::Missing);
}

void TstSalesInvoicePosting::voiding()
{
    QFETCH(QString, state);
    QFETCH(int, outcome);
    setGoods(*m_set, QStringLiteral("A0001"), 20);
    SalesInvoice v = invoiceOf(validEntry());
    qint64 id = 0;
    // Saved through saveSalesInvoice and not storeInvoice, because the check of the number
    // register at the end needs a number taken by a real save.
    QCOMPARE(saveSalesInvoice(m_set->connString(), v, &id), SaveInvoiceResult::Saved);
    if (state == QLatin1String("posted")) {
        // The states are set directly, so this test depends on the flags alone and not on a
        // working posting or an earlier void.
        m_set->exec(QStringLiteral("UPDATE InvoiceFile SET CHECKflag = 'Y' WHERE id = ?"), {id});
    } else if (state == QLatin1String("void")) {
        m_set->exec(QStringLiteral("UPDATE InvoiceFile SET Flag = 'N' WHERE id = ?"), {id});
    } else if (state == QLatin1String("unknown")) {
        id += 100;
    }
    QCOMPARE(int(voidSalesInvoice(m_set->connString(), id)), outcome);
    // Flag comes first, then CHECKflag: a posted invoice stays YY, an unknown id leaves the saved
    // one at YN, and a void one reads NN whether it was voided now or before. No WHERE is needed
    // with one invoice stored.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Flag || CHECKflag FROM InvoiceFile")).toString(),
             state == QLatin1String("posted")    ? QStringLiteral("YY")
             : state == QLatin1String("unknown") ? QStringLiteral("YN")
                                                 : QStringLiteral("NN"));
    // The number stays used.
    QCOMPARE(registerState(*m_set, QStringLiteral("00000001")), QStringLiteral("已开"));
}

void TstSalesInvoicePosting::loads()
{
    // The lines are out of code order, one is negative, and ZZZ has no product name to find, so
    // order, sign and a missing product are all covered by one invoice.
    const qint64 id = storeInvoice(
        *m_set, 7, {{QStringLiteral("A0002"), 5}, {QStringLiteral("A0001"), -2}, {QStringLiteral("ZZZ"), 1.5}}, 80.5,
        12.25);
    // Same number 7, but in period 2 and then made void: a number is unique only within its year
    // and period.
    const qint64 earlier = storeInvoice(*m_set, 7, {{QStringLiteral("A0001"), 1}}, 11.7, 0, 2);
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET Flag = 'N' WHERE id = ?"), {earlier});
    const QString cs = m_set->connString();
    const std::optional<StoredInvoice> v = loadInvoiceByNumber(cs, kYear, kPeriod, 7);
    QVERIFY(v);
    QCOMPARE(v->id, id);
    QCOMPARE(v->invoiceCode, QStringLiteral("F7"));
    QCOMPARE(v->sellerCode + v->sellerName, QStringLiteral("S001赵六"));
    QCOMPARE(v->customerCode + v->customerName + v->address, kCustomer + QStringLiteral("杭百杭州市解放路1号"));
    QCOMPARE(v->taxRate, QStringLiteral("17"));
    // Amounts come back as plain text without padding, 80.5 and not 80.50.
    QCOMPARE(v->total + QLatin1Char('|') + v->fee, QStringLiteral("80.5|12.25"));
    QCOMPARE(v->flag + QLatin1Char('|') + v->checkMan, QStringLiteral("Y|"));
    QCOMPARE(v->lines.size(), 3);
    // A0002 is still first, so lines load in the order they were stored and not by product code.
    QCOMPARE(v->lines[0].prdCode + v->lines[0].prdName + v->lines[0].guige + v->lines[0].unit,
             QStringLiteral("A0002大中天M8盒"));
    QCOMPARE(v->lines[1].qty, QStringLiteral("-2"));
    // A line whose product is unknown must load with an empty name; dropping it would make the
    // invoice look smaller than it is.
    QCOMPARE(v->lines[2].prdCode + QLatin1Char('|') + v->lines[2].prdName, QStringLiteral("ZZZ|"));
    QCOMPARE(v->lines[2].sub, QStringLiteral("15"));
    // By number in this period only; by id in any.
    QVERIFY(!loadInvoiceByNumber(cs, kYear, kPeriod, 8));
    // Lookup by number does not skip void invoices; the caller has to look at flag.
    QCOMPARE(loadInvoiceByNumber(cs, kYear, 2, 7)->id, earlier);
    const std::optional<StoredInvoice> old = loadInvoiceById(cs, earlier);
    QVERIFY(old);
    QCOMPARE(old->flag, QStringLiteral("N"));
    QCOMPARE(old->pctime, QStringLiteral("2024-02-15"));
    QCOMPARE(old->numid, qint64(7));
    QVERIFY(!loadInvoiceById(cs, earlier + 100));
    // An invoice whose lines are gone still loads its header.
    m_set->exec(QStringLiteral("DELETE FROM invoicedetail WHERE id = ?"), {earlier});
    QCOMPARE(loadInvoiceById(cs, earlier)->lines.size(), 0);
}

void TstSalesInvoicePosting::revisionWritesTheCopy()
{
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 3}}, 100);
    reviseInvoiceCopy(m_set->connString(), sampleCopy(id));
    // The blanks around the invoice code are gone while those of the remark remain. As in posting,
    // one NULL among these columns would empty the whole text.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT invoiceidTrue || '|' || invoicedate || '|' || cstmid || '|' || seller "
                                         "|| '|' || fptype || '|' || Emp || '|' || Remark || '|' || Tptoken "
                                         "FROM invoicefileTemp WHERE InvoiceID = ?"),
                          {id})
                 .toString(),
             QStringLiteral("00000001|2024-03-15|C33010001|S001|2|张三| 加急 |正常"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fee FROM invoicefileTemp")).toDouble(), 12.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ExtFNumber FROM invoicefileTemp")).toDouble(), 0.0);
    // The sum is kept without tax: 236.75 + 40.25 = 277.00, and 277.00 / 1.17 = 236.75.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fpsub FROM invoicefileTemp")).toDouble(), 236.75);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Taxsub FROM invoicefileTemp")).toDouble(), 40.25);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id}).toInt(),
             2);
    const QString first = QStringLiteral("SELECT %1 FROM invoicedetailTemp WHERE ItemID = 'A0001'");
    QCOMPARE(m_set->scalar(first.arg(QStringLiteral("fpQty"))).toDouble(), 3.0);
    // Starts equal to fpQty, the full 3.
    QCOMPARE(m_set->scalar(first.arg(QStringLiteral("remqty"))).toDouble(), 3.0);
    // The copy stores the rate as a fraction, while the entry's cell holds 17.
    QCOMPARE(m_set->scalar(first.arg(QStringLiteral("sl"))).toDouble(), 0.17);
    // 100 / 3 with more digits than the six decimals a price cell shows; 33.333333 would fail this
    // comparison.
    QCOMPARE(m_set->scalar(first.arg(QStringLiteral("fpPrice"))).toDouble(), 33.3333333333333);
}

void TstSalesInvoicePosting::revisionReplacesTheCopyWhole()
{
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 3}}, 100);
    const qint64 other = storeInvoice(*m_set, 2, {{QStringLiteral("A0001"), 3}}, 100);
    // Stored first, so both later revisions of id run while another invoice's copy is present and
    // could be hit by a delete that is too wide.
    reviseInvoiceCopy(m_set->connString(), sampleCopy(other));
    reviseInvoiceCopy(m_set->connString(), sampleCopy(id));
    PrintCopy second = sampleCopy(id);
    second.remark = QStringLiteral("second");
    // One line fewer than the copy it replaces: if old lines were kept or merely overwritten, more
    // than 1 would be counted below.
    second.lines.removeLast();
    reviseInvoiceCopy(m_set->connString(), second);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicefileTemp WHERE InvoiceID = ?"), {id}).toInt(),
             1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Remark FROM invoicefileTemp WHERE InvoiceID = ?"), {id}).toString(),
             QStringLiteral("second"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id}).toInt(),
             1);
    // The other invoice's copy is its own.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {other}).toInt(),
        2);

    // A failure on the third line keeps the copy as it was.
    refuseCopyLine(*m_set, QStringLiteral("A0003"));
    PrintCopy failing = sampleCopy(id);
    failing.remark = QStringLiteral("failing");
    // Appended last, so two lines have been accepted when the trigger refuses this one. The old
    // copy can only come back if removing it and writing the new one share a transaction.
    failing.lines.append({QStringLiteral("A0003"), 1, 1, 0.17});
    QVERIFY_THROWS_EXCEPTION(DbError, reviseInvoiceCopy(m_set->connString(), failing));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Remark FROM invoicefileTemp WHERE InvoiceID = ?"), {id}).toString(),
             QStringLiteral("second"));
    // 1 and not 2: neither the new lines that went in before the failure nor an emptied copy may
    // remain.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id}).toInt(),
             1);
}

// Each case changes one thing in a valid entry, so the text comes from that change. An empty text
// means the entry is accepted. The numbers are InvoiceColumn positions: 3 quantity, 4 price, 5
// amount, 6 rate, 7 tax, 8 net.
void TstSalesInvoicePosting::revisionRefusals_data()
{
    QTest::addColumn<EntryChange>("change");
    QTest::addColumn<QString>("text");
    // Turns the UTF-8 literal into the QString the column expects, and the parameter type turns
    // each lambda into an EntryChange; streamed directly, a lambda would not match the column's
    // type.
    const auto row = [](const char *name, const EntryChange &c, const char *text) {
        QTest::newRow(name) << c << QString::fromUtf8(text);
    };
    row(
        "no invoice number", [](SalesInvoiceEntry &e) { e.invoiceCode.clear(); }, "请输入发票号码!");
    row(
        "empty tax cell", [](SalesInvoiceEntry &e) { e.rows[0][7].clear(); }, "发票数据不完整,不能保存!");
    row(
        "quantity 0", [](SalesInvoiceEntry &e) { e.rows[1][3] = QStringLiteral("0"); }, "数量不能为0");
    // A price that is no number gets the same text as a price of 0.
    row(
        "price abc", [](SalesInvoiceEntry &e) { e.rows[1][4] = QStringLiteral("abc"); }, "单价不能为0");
    row(
        "rate 0 is a rate", [](SalesInvoiceEntry &e) { e.rows[1][6] = QStringLiteral("0"); }, "");
    // The net cell may be empty, although an empty tax cell is refused above.
    row(
        "empty amount without tax", [](SalesInvoiceEntry &e) { e.rows[1][8].clear(); }, "");
    row(
        "no address", [](SalesInvoiceEntry &e) { e.address.clear(); }, "请检查业务员，开票人，客户名栏数据是否齐全!");
    // Without a product row the entry gets the same text as one with a missing address.
    row(
        "entry row only", [](SalesInvoiceEntry &e) { e.rows = {QStringList(InvoiceColumn::Count, QString())}; },
        "请检查业务员，开票人，客户名栏数据是否齐全!");
    // Unlike the price, an unreadable amount does not count as 0 but gets the general input error.
    row(
        "amount no number", [](SalesInvoiceEntry &e) { e.rows[1][5] = QStringLiteral("1.2.3"); },
        " 数据输入有错误或网络忙，请梢后...");
}

void TstSalesInvoicePosting::revisionRefusals()
{
    QFETCH(EntryChange, change);
    QFETCH(QString, text);
    SalesInvoiceEntry e = validEntry();
    change(e);
    PrintCopy copy;
    QCOMPARE(checkRevision(e, &copy).text, text);
    // The copy is looked at only after an accepted check; for a refused entry its content is left
    // open here.
    if (text.isEmpty())
        QCOMPARE(copy.lines.size(), 2);
}

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstSalesInvoicePosting)
#include "tst_sales_invoice_posting.moc"
