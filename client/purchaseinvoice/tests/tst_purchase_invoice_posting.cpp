/*
 * Checks the posting of a purchase invoice directly against the database, without a form. Each
 * test sets the quantity that awaits invoice, stores an unposted invoice through storeInvoice,
 * calls postPurchaseInvoice and then reads back the three places a posting touches: the stamp on
 * the invoice, the payable and the goods. A refused posting must leave all three as they were, and
 * that is checked as closely as success. The last test holds a rival transaction open to see how
 * two postings of one invoice meet.
 */
#include "client/purchaseinvoice/purchase_invoice_posting.h"

#include "client/purchase/tests/receipt_fixture.h"
#include "client/purchaseinvoice/purchase_invoice_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

#include <memory>
#include <thread>

using namespace purchaseinvoice;

namespace {

const QString kVendor = QStringLiteral("V01010001");

// What a test states about an invoice line; storeInvoice fills in the rest. A negative quantity
// makes it a red line, which gives goods back.
struct Line {
    QString code;
    double qty = 0;
};

// An unposted invoice of the vendor, stored through the store, with a total of 1000 and freight 50.
qint64 storeInvoice(const TestAccountSet &set, const QList<Line> &lines, const QString &number = QStringLiteral("F1"))
{
    InvoiceHeader h;
    // The closed period test adds its row for this same year and month, so the two must be changed
    // together.
    h.iyear = 2026;
    h.iperiod = 3;
    h.purInvoiceIdTrue = number;
    h.purInvoiceDate = QStringLiteral("2026-03-15");
    h.vendorId = kVendor;
    h.fpType = QStringLiteral("01");
    h.taxRatio = 17;
    // Fixed, whatever the lines hold: the payable comes from the header's total and freight, not
    // from quantities. The tests expect 1000 + 50 = 1050.
    h.fptotal = 1000;
    h.yunzafee = 50;
    QList<InvoiceLine> stored;
    for (const Line &l : lines) {
        InvoiceLine line;
        line.mCode = l.code;
        line.fpQty = l.qty;
        // Every line carries a discount of 1, so a posting that also took the discount from the
        // goods would show in the remaining quantity.
        line.discount = 1;
        stored.append(line);
    }
    qint64 id = 0;
    if (saveInvoice(set.connString(), h, stored, std::nullopt, &id) != SaveInvoice::Saved)
        qFatal("the invoice was refused");
    return id;
}

} // namespace

class TstPurchaseInvoicePosting : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and also around every data row.
    // Each row therefore starts from a new account set and cannot see the goods or invoices of the
    // row before.
    void init() { m_set = std::make_unique<TestAccountSet>(); }
    void cleanup() { m_set.reset(); }

    void postsThePayableAndTheGoods();
    void payableRoundedAsBalancesAre_data();
    void payableRoundedAsBalancesAre();
    void goods_data();
    void goods();
    void postedOnce();
    void purchaseClosedMeanwhileIsRefused();
    void concurrentPostingsOfOneInvoice();

private:
    // Counts the whole table, which is enough because the set is new for each test. The name is
    // joined into the SQL, since a table name cannot be a bound parameter; pass only fixed names.
    int count(const QString &table) const
    {
        return m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    std::unique_ptr<TestAccountSet> m_set;
};

void TstPurchaseInvoicePosting::postsThePayableAndTheGoods()
{
    // 10 await and 4 are invoiced, so 6 must remain; taking the discount of 1 as well would leave
    // 5.
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), 10);
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), 4}});
    const InvoicePostingResult r = postPurchaseInvoice(m_set->connString(), id, QStringLiteral("李会计"));
    QCOMPARE(r.outcome, PostInvoice::Posted);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Acctoken || '|' || ADUEMP FROM PurInvoiceFile WHERE ID = ?"), {id})
                 .toString(),
             QStringLiteral("Y|李会计"));
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT VendorID || '|' || finishtoken FROM PurInvoiceID_For_Fukuan "
                                         "WHERE PurInvoiceID = ?"),
                          {id})
                 .toString(),
             kVendor + QStringLiteral("|N"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT FpSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), 1050.0);
    // Nothing has been paid yet, so the remaining amount starts out equal to the full payable.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT RemSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), 1050.0);
    // The discount quantity stays with the goods: only the invoiced 4 leave them.
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 6.0);
}

// Each row gives total, freight and the payable expected from their sum at six decimals. For
// example 0.03 + 0.0000025 = 0.0300025, which becomes 0.030003. QCOMPARE accepts a relative
// difference of about 1e-12 between doubles, so a result rounded the other way, 0.030002, is
// caught.
void TstPurchaseInvoicePosting::payableRoundedAsBalancesAre_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("freight");
    QTest::addColumn<double>("payable");
    QTest::newRow("0.1 and 0.2") << 0.1 << 0.2 << 0.3;
    // 1.0000025 on paper, half away from zero at the sixth decimal, though the sum is a little less.
    QTest::newRow("a half at the seventh decimal") << 1.0 << 0.0000025 << 1.000003;
    QTest::newRow("a red half") << -1.0 << -0.0000025 << -1.000003;
    QTest::newRow("a small sum ending in a half") << 0.03 << 0.0000025 << 0.030003;
}

void TstPurchaseInvoicePosting::payableRoundedAsBalancesAre()
{
    QFETCH(double, total);
    QFETCH(double, freight);
    QFETCH(double, payable);
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), 10);
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), 4}});
    // Replaces the fixed 1000 and 50 in the stored row before posting, so the posting has to work
    // from what the database holds.
    m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET fptotal = ?, Yunzafee = ? WHERE ID = ?"),
                {total, freight, id});
    QCOMPARE(postPurchaseInvoice(m_set->connString(), id, QStringLiteral("李会计")).outcome, PostInvoice::Posted);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT FpSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), payable);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT RemSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), payable);
}

void TstPurchaseInvoicePosting::goods_data()
{
    QTest::addColumn<QVariant>("before"); // the goods row, NULL for none
    QTest::addColumn<double>("qty");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QVariant>("after");
    // A line may take at most what awaits: 10 against 8 is refused and the 8 stay, while 8 against
    // 8 passes and leaves a row of 0, not a missing one.
    QTest::newRow("more than awaits") << QVariant(8.0) << 10.0 << false << QVariant(8.0);
    QTest::newRow("all that awaits") << QVariant(8.0) << 8.0 << true << QVariant(0.0);
    QTest::newRow("nothing awaits") << QVariant() << 1.0 << false << QVariant();
    QTest::newRow("decimals to zero") << QVariant(0.3) << 0.3 << true << QVariant(0.0);
    // A red line is never short of goods. It adds its quantity, creating the row if there is none:
    // 0 + 5 = 5, or 3 + 5 = 8. A line of 0 passes as well but creates no row.
    QTest::newRow("red line, no row") << QVariant() << -5.0 << true << QVariant(5.0);
    QTest::newRow("red line onto 3") << QVariant(3.0) << -5.0 << true << QVariant(8.0);
    QTest::newRow("line of 0, no row") << QVariant() << 0.0 << true << QVariant();
}

void TstPurchaseInvoicePosting::goods()
{
    QFETCH(QVariant, before);
    QFETCH(double, qty);
    QFETCH(bool, posted);
    QFETCH(QVariant, after);
    // For a null value no goods row is written at all, which is a different case from a row of 0.
    if (!before.isNull())
        receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), before);
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), qty}});
    const InvoicePostingResult r = postPurchaseInvoice(m_set->connString(), id, QStringLiteral("李会计"));
    QCOMPARE(r.outcome, posted ? PostInvoice::Posted : PostInvoice::GoodsShort);
    // The product is named only when the goods fall short, so that the caller can tell which one
    // it was.
    QCOMPARE(r.prdCode, posted ? QString() : QStringLiteral("P1"));
    const QVariant goods = receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1"));
    // Whether the row exists is compared first, because a null QVariant turns into 0.0 and a
    // missing row would otherwise pass for an empty one.
    QCOMPARE(goods.isNull(), after.isNull());
    if (!after.isNull())
        QCOMPARE(goods.toDouble(), after.toDouble());
    QCOMPARE(count(QStringLiteral("PurInvoiceID_For_Fukuan")), posted ? 1 : 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Acctoken FROM PurInvoiceFile")).toString(),
             posted ? QStringLiteral("Y") : QStringLiteral("N"));
    // Goods given back must be open to invoicing again, whether the row was created or added to.
    if (qty < 0)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT invoicetoken FROM Prd_For_PurInvioce_Detail")).toString(),
                 QStringLiteral("N"));
}

void TstPurchaseInvoicePosting::purchaseClosedMeanwhileIsRefused()
{
    // The payable-goods snapshot taken after the form's guard asked: the posting itself refuses.
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), 5);
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), 2}});
    // The row names another vendor and product and a quantity of 0: its mere presence for the
    // period closes it for this invoice too.
    m_set->exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                               "VALUES (2026, 3, 'V9', 'P9', 0)"));
    QCOMPARE(postPurchaseInvoice(m_set->connString(), id, QStringLiteral("李")).outcome, PostInvoice::PeriodClosed);
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 5.0);
    QCOMPARE(count(QStringLiteral("PurInvoiceID_For_Fukuan")), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Acctoken FROM PurInvoiceFile WHERE ID = ?"), {id}).toString(),
             QStringLiteral("N"));
}

void TstPurchaseInvoicePosting::postedOnce()
{
    // A third line not covered leaves nothing of the first two.
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), 5);
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P2"), 5);
    // P1 and P2 are covered, P3 has no goods row. The shortage shows only at the last line, and
    // the posting must then take nothing from P1 and P2 either.
    const qint64 short3 =
        storeInvoice(*m_set, {{QStringLiteral("P1"), 2}, {QStringLiteral("P2"), 2}, {QStringLiteral("P3"), 1}},
                     QStringLiteral("F1"));
    QCOMPARE(postPurchaseInvoice(m_set->connString(), short3, QStringLiteral("李")).outcome, PostInvoice::GoodsShort);
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 5.0);
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P2")).toDouble(), 5.0);
    QCOMPARE(count(QStringLiteral("PurInvoiceID_For_Fukuan")), 0);

    // Posted once; the second posting, and one of a removed invoice, change nothing.
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), 2}}, QStringLiteral("F2"));
    QCOMPARE(postPurchaseInvoice(m_set->connString(), id, QStringLiteral("李")).outcome, PostInvoice::Posted);
    QCOMPARE(postPurchaseInvoice(m_set->connString(), id, QStringLiteral("王")).outcome, PostInvoice::VoidOrPosted);
    // No invoice has this id. A missing invoice and one already posted give the same outcome.
    QCOMPARE(postPurchaseInvoice(m_set->connString(), id + 100, QStringLiteral("王")).outcome,
             PostInvoice::VoidOrPosted);
    // Only the one successful posting counts: 5 - 2 = 3. A second one would have left 1, added
    // another payable and replaced the name.
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 3.0);
    QCOMPARE(count(QStringLiteral("PurInvoiceID_For_Fukuan")), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ADUEMP FROM PurInvoiceFile WHERE ID = ?"), {id}).toString(),
             QStringLiteral("李"));
    // A posted invoice is no longer deleted.
    QVERIFY(!deleteInvoice(m_set->connString(), id));
}

void TstPurchaseInvoicePosting::concurrentPostingsOfOneInvoice()
{
    if (m_set->backend() != Backend::PostgreSQL)
        QSKIP("SQLite lets one writer in at a time");
    receiptfixture::setGoods(*m_set, kVendor, QStringLiteral("P1"), 10);
    const qint64 id = storeInvoice(*m_set, {{QStringLiteral("P1"), 4}});
    const QString cs = m_set->connString();
    // Another desk has stamped the invoice and not yet committed; this posting waits on the header row
    // and then finds it posted.
    Db other(cs);
    // The three statements below do by hand what a posting does, and the transaction keeps them
    // uncommitted, with the invoice row locked, until the other thread has run into it.
    Transaction tx(other);
    other.exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y', ADUEMP = '王' WHERE ID = ? AND "
                              "Acctoken = 'N'"),
               {id});
    other.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) "
                              "VALUES (?, ?, 1050, 1050)"),
               {kVendor, id});
    other.exec(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET qty = qty - 4"));
    InvoicePostingResult result;
    // The posting runs in its own thread because it blocks on the locked row. The result is read
    // only after join, so it needs no further guarding.
    std::thread desk([&] { result = postPurchaseInvoice(cs, id, QStringLiteral("李")); });
    Db watcher(cs);
    // Waits until exactly one session in this database is held up by a lock. Committing earlier
    // could let the posting start after the commit, and the test would pass without the two ever
    // meeting.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                           "current_database() AND wait_event_type = 'Lock'"))
                                     .toInt() == 1,
                             60000);
    tx.commit();
    desk.join();
    QCOMPARE(result.outcome, PostInvoice::VoidOrPosted);
    QCOMPARE(count(QStringLiteral("PurInvoiceID_For_Fukuan")), 1);
    // 10 - 4 = 6, taken once by the rival transaction; a posting that went through as well would
    // leave 2.
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 6.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ADUEMP FROM PurInvoiceFile WHERE ID = ?"), {id}).toString(),
             QStringLiteral("王"));
}

QTEST_MAIN(TstPurchaseInvoicePosting)
#include "tst_purchase_invoice_posting.moc"
