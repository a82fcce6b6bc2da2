/*
 * Posts purchase and sales settlements in a test account set and reads the tables back. A posting
 * takes the voucher's amount off both the party's balance and the invoice's open amount, finishes
 * an invoice that reaches 0 and marks the voucher as posted with the poster's name. Tests seed
 * balances, invoices and vouchers through the fixture helpers, post by voucher key, then compare
 * the result code and what the tables hold, so a refusal is also judged by what it left alone. The
 * last tests hold one posting open in a second thread while another runs, to show that one balance
 * or open amount is not spent twice.
 */
#include "client/document/document_numbering.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_store.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace settlement;

using namespace voucherfixture;

// QTest keeps data columns in QVariant, so the result enum has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(PostSettlement)

namespace {

// init() registers V001 and C1 alone. The other two codes serve as owners of a foreign invoice,
// voucher or balance.
const QString kVendor = QStringLiteral("V001");
const QString kOtherVendor = QStringLiteral("V002");
const QString kCustomer = QStringLiteral("C1");
const QString kOtherCustomer = QStringLiteral("C2");
const QString kPoster = QStringLiteral("王五");

// Fixes the year and period to the fixture's, so a test names a voucher by its number. The
// document kind is part of the key: purchase settlement 1 and sales settlement 1 are two vouchers.
VoucherKey purchaseKey(qint64 numid)
{
    return {document::NumberedDocument::PurchaseSettlement, kYear, kPeriod, numid};
}

// Counterpart of purchaseKey() for sales settlements, with the same year and period.
VoucherKey salesKey(qint64 numid)
{
    return {document::NumberedDocument::SalesSettlement, kYear, kPeriod, numid};
}

// Posts on another desk in a transaction that desk keeps open a moment, while this desk posts its own;
// returns this desk's outcome and the other's in rival.
PostSettlement whileAnotherDeskPosts(const QString &connString,
                                     const std::function<PostSettlement(SettlementPoster &)> &theirs,
                                     const std::function<PostSettlement()> &mine, PostSettlement &rival)
{
    // Tells this desk that the other one has posted but not yet committed. It is atomic because
    // one thread writes it while the other polls it.
    std::atomic<bool> posted{false};
    std::thread desk([&] {
        // The other desk needs a connection of its own: a Qt SQL connection belongs to the thread
        // that made it, and two postings on one connection would share a transaction instead of
        // competing.
        Db db(connString);
        SettlementPoster poster(db);
        // The transaction is opened here, around the poster, so that it outlives the posting call
        // and its changes stay uncommitted until this thread decides.
        Transaction tx(db);
        rival = theirs(poster);
        posted = true;
        // Keeps the changes pending for half a second so that mine() starts while they are
        // uncommitted. With an immediate commit the two postings would simply follow each other
        // and the test would show nothing about the overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // A refused posting is not committed. The tests also check that rival is Posted, so such a
        // run fails there.
        if (rival == PostSettlement::Posted)
            tx.commit();
    });
    // Starting mine() earlier could let this desk get in first and swap the two outcomes the tests
    // expect.
    while (!posted)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The thread must be joined on both ways out. Destroying a joinable std::thread ends the
    // program, and the lambda holds references to rival, posted and theirs, which must outlive it.
    try {
        // Runs on the calling thread. The join comes before the return, so the other desk has
        // committed and rival is final when the caller looks at the tables.
        const PostSettlement result = mine();
        desk.join();
        return result;
    } catch (...) {
        desk.join();
        throw;
    }
}

} // namespace

// QTest runs each private slot as a test, except init(), cleanup() and the slots ending in _data,
// which supply the rows for the test of the same name.
class TstSettlementPosting : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this pair around each test function and, for tests with data, around each row,
    // so a row does not see what the row before it posted.
    void init();
    void cleanup();

    void savesAndLoadsASettlement();
    void pickerListsTheOpenInvoicesByDate();
    void purchaseSettlesTheWholeInvoice();
    void purchaseSettlesInParts();
    void purchaseAmountAgainstThePrepaidBalance_data();
    void purchaseAmountAgainstThePrepaidBalance();
    void purchaseNegativeAmountRaisesInvoiceAndBalance();
    void purchaseRefusalsChangeNothing_data();
    void purchaseRefusalsChangeNothing();
    void anyPostingFinishesEveryItemAtZero();
    void salesSettlesTheWholeOpenAmount();
    void salesRefusals_data();
    void salesRefusals();
    void salesAmountWithMoreThanTwoDecimalsPosts();
    void redSalesInvoiceRaisesTheBalance();
    void balancesStayExact();
    void twoDesksNeverTakeOneBalanceTwice_data();
    void twoDesksNeverTakeOneBalanceTwice();
    void twoDesksNeverSettleOneInvoiceTwice();

private:
    // Lives from init() to cleanup(). A pointer allows a new account set per run although QTest
    // uses one object of this class throughout.
    std::unique_ptr<TestAccountSet> m_set;
};

// Makes the parties but no balance rows. A test that needs a balance sets it; the others post
// against a party that has none.
void TstSettlementPosting::init()
{
    m_set = std::make_unique<TestAccountSet>();
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    addCustomer(*m_set, kCustomer, QStringLiteral("南京百货"));
}

// Also called after a failed QCOMPARE, which returns early from the test, so the account set is
// dropped then too.
void TstSettlementPosting::cleanup()
{
    m_set.reset();
}

// Saves one voucher of either kind and reads it back, then checks the open amount of the invoice
// behind it. Nothing is posted, so the open amounts stay as they were entered.
void TstSettlementPosting::savesAndLoadsASettlement()
{
    const QString conn = m_set->connString();
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    SettlementVoucher v;
    v.iyear = kYear;
    v.iperiod = kPeriod;
    v.numid = 1;
    v.code = document::documentCode(QStringLiteral("A"), kYear, kPeriod, 1);
    v.invoiceId = invoice;
    // The blanks are deliberate input: the voucher must come back with the bare code V001.
    v.party = QStringLiteral(" V001 ");
    v.pctime = QStringLiteral("2024-03-15");
    // Three decimals show that the amount is kept as entered; rounding to cents would bring back
    // 500.12 or 500.13.
    v.sub = 500.125;
    v.lrMan = QStringLiteral("张三");
    QCOMPARE(savePurchaseSettlement(conn, v), SaveVoucher::Saved);
    // The same number a second time is refused, and the count below shows that no second row was
    // written.
    QCOMPARE(savePurchaseSettlement(conn, v), SaveVoucher::NumberTaken);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_acc_detail")).toInt(), 1);
    std::optional<StoredVoucher> p = loadVoucher(conn, purchaseKey(1));
    QVERIFY(p);
    QCOMPARE(p->code, QStringLiteral("A24030001"));
    QCOMPARE(p->partyCode, kVendor);
    QCOMPARE(p->partyName, QStringLiteral("华东机电"));
    QCOMPARE(p->amount, 500.125);
    // Three fields in one comparison: Y for a valid voucher, N for not posted, and nothing after
    // them because nobody has posted it.
    QCOMPARE(p->flag + p->checkFlag + p->checkman, QStringLiteral("YN"));
    QCOMPARE(p->invoiceId, invoice);
    QCOMPARE(p->invoiceNumber, QStringLiteral("FP017"));
    // A missing value would turn into -1 and fail the comparison. 800 also shows that saving alone
    // takes nothing off the invoice.
    QCOMPARE(purchaseInvoiceOpenAmount(conn, invoice).value_or(-1), 800.0);
    // An id without an invoice gives no value, which callers can tell from an open amount of 0.
    QVERIFY(!purchaseInvoiceOpenAmount(conn, invoice + 1));

    const qint64 sales = addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("00012345"), 1200);
    // The same struct is used again, still with number 1. It is accepted because sales settlements
    // are numbered apart from purchase settlements.
    v.invoiceId = sales;
    v.party = kCustomer;
    v.sub = 1200;
    QCOMPARE(saveSalesSettlement(conn, v), SaveVoucher::Saved);
    QCOMPARE(saveSalesSettlement(conn, v), SaveVoucher::NumberTaken);
    std::optional<StoredVoucher> s = loadVoucher(conn, salesKey(1));
    QVERIFY(s);
    QCOMPARE(s->partyName, QStringLiteral("南京百货"));
    // The leading zeros must survive, so the invoice number has to be handled as text.
    QCOMPARE(s->invoiceNumber, QStringLiteral("00012345"));
    QCOMPARE(s->invoiceId, sales);
    QVERIFY(!loadVoucher(conn, salesKey(2)));
    QCOMPARE(salesInvoiceOpenAmount(conn, sales).value_or(-1), 1200.0);
    // A finished sales invoice has no open amount any more.
    m_set->exec(QStringLiteral("UPDATE InvoiceID_For_Fukuan SET finishtoken = 'Y'"));
    QVERIFY(!salesInvoiceOpenAmount(conn, sales));
}

// Checks which invoices are offered for settling and in what order: those of the given party that
// are not finished, by date.
void TstSettlementPosting::pickerListsTheOpenInvoicesByDate()
{
    const QString conn = m_set->connString();
    QVERIFY(vendorOpenInvoiceList(conn, kVendor).isEmpty());
    const qint64 later = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP002"), 200.5);
    // The invoice entered first gets the later date, while the second keeps the fixture's
    // 2024-03-10. A list in order of entry would therefore show FP002 first and fail.
    m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET PurInvoiceDate = '2024-03-20' WHERE ID = ?"), {later});
    const qint64 earlier = addOpenPurchaseInvoice(*m_set, 2, kVendor, QStringLiteral("FP001"), 1000.25);
    // This one is finished and the next belongs to another vendor; neither may appear, which
    // leaves two of the four.
    addOpenPurchaseInvoice(*m_set, 3, kVendor, QStringLiteral("FP003"), 0, QStringLiteral("Y"));
    addOpenPurchaseInvoice(*m_set, 4, kOtherVendor, QStringLiteral("FP004"), 7);
    // Asked with blanks around the code, which must still find the vendor's invoices.
    const QList<OpenInvoice> invoices = vendorOpenInvoiceList(conn, QStringLiteral(" V001 "));
    QCOMPARE(invoices.size(), 2);
    QCOMPARE(invoices[0].id, earlier);
    QCOMPARE(invoices[0].number + QLatin1Char('|') + invoices[0].date, QStringLiteral("FP001|2024-03-10"));
    QCOMPARE(invoices[0].openAmount, 1000.25);
    QCOMPARE(invoices[1].id, later);

    addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("X1"), 80);
    // The finish token Y keeps X2 off the list although it still carries an amount of 20.
    addOpenSalesInvoice(*m_set, 2, kCustomer, QStringLiteral("X2"), 20, QStringLiteral("Y"));
    const QList<OpenInvoice> sales = customerOpenInvoiceList(conn, kCustomer);
    QCOMPARE(sales.size(), 1);
    QCOMPARE(sales[0].number + QLatin1Char('|') + sales[0].date, QStringLiteral("X1|2024-03-12"));
}

// One voucher takes the whole invoice: 1000 - 800 leaves a balance of 200 and the invoice at 0.
// The second voucher then finds it finished.
void TstSettlementPosting::purchaseSettlesTheWholeInvoice()
{
    setPrepaid(*m_set, kVendor, 1000);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, 800);
    addPurchaseSettlement(*m_set, 2, kVendor, invoice, 100);
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), PostSettlement::Posted);
    // purchaseItem() reads as the open amount, a bar, then the finish token.
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 200.0);
    QCOMPARE(purchaseSettlementColumn(*m_set, 1, QStringLiteral("CheckFlag")), QStringLiteral("Y"));
    QCOMPARE(purchaseSettlementColumn(*m_set, 1, QStringLiteral("checkman")), kPoster);

    // The remaining 200 would cover this voucher's 100, so the refusal can come from the finished
    // invoice alone. The voucher stays unposted and the balance stays at 200.
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(2), kPoster), PostSettlement::InvoiceSettled);
    QCOMPARE(purchaseSettlementColumn(*m_set, 2, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 200.0);
    // Posted once only.
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), PostSettlement::VoidOrPosted);
}

// A purchase invoice may be settled bit by bit. Here 500 of 800 leaves 300, a voucher of 400 is
// refused, and one of 300 closes the invoice, while the balance goes from 2000 to 1500 and then
// 1200.
void TstSettlementPosting::purchaseSettlesInParts()
{
    setPrepaid(*m_set, kVendor, 2000);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, 500);
    addPurchaseSettlement(*m_set, 2, kVendor, invoice, 400);
    addPurchaseSettlement(*m_set, 3, kVendor, invoice, 300);
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("300|N"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 1500.0);
    // The balance of 1500 would cover 400, but the invoice has 300 left. The voucher is refused
    // whole and not posted for the part that fits.
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(2), kPoster), PostSettlement::InvoiceShort);
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("300|N"));
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(3), kPoster), PostSettlement::Posted);
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 1200.0);
}

// Probes the limits of the balance check. The invoice stands at 5000 in each row, above any amount
// used, so it cannot be the cause of a refusal.
void TstSettlementPosting::purchaseAmountAgainstThePrepaidBalance_data()
{
    QTest::addColumn<QVariant>("balance"); // NULL: the vendor has no row
    QTest::addColumn<double>("amount");
    QTest::addColumn<PostSettlement>("result");
    QTest::addColumn<QVariant>("left");

    QTest::newRow("a cent above") << QVariant(1000.00) << 1000.01 << PostSettlement::PrepaidShort << QVariant(1000.0);
    // A zero amount is refused with the same result as a short balance, although 1000 is there.
    QTest::newRow("zero") << QVariant(1000.00) << 0.0 << PostSettlement::PrepaidShort << QVariant(1000.0);
    // An amount equal to the balance passes. The row remains with 0 in it, which differs from
    // having no row.
    QTest::newRow("all of it") << QVariant(1000.00) << 1000.0 << PostSettlement::Posted << QVariant(0.0);
    // A refusal must not create the missing balance row either, so the expected rest is NULL and
    // not 0.
    QTest::newRow("no balance row") << QVariant() << 10.0 << PostSettlement::PrepaidShort << QVariant();
    QTest::newRow("balance below zero") << QVariant(-5.0) << 1.0 << PostSettlement::PrepaidShort << QVariant(-5.0);
}

void TstSettlementPosting::purchaseAmountAgainstThePrepaidBalance()
{
    QFETCH(QVariant, balance);
    QFETCH(double, amount);
    QFETCH(PostSettlement, result);
    QFETCH(QVariant, left);
    if (!balance.isNull())
        setPrepaid(*m_set, kVendor, balance);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 5000);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, amount);
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), result);
    QCOMPARE(prepaid(*m_set, kVendor), left);
    // Posting 1000 must leave "4000|N"; a refusal must leave the invoice at "5000|N".
    QCOMPARE(purchaseItem(*m_set, invoice), result == PostSettlement::Posted
                                                ? plainNumber(5000 - amount) + QStringLiteral("|N")
                                                : QStringLiteral("5000|N"));
}

// A negative amount runs the other way: 800 - (-50) gives 850 open, and the balance rises from
// nothing to 50. It posts although the vendor has no balance row, where a positive amount is
// refused.
void TstSettlementPosting::purchaseNegativeAmountRaisesInvoiceAndBalance()
{
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, -50);
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("850|N"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 50.0);
}

// Rows name a situation that the test builds from its text. The first four have a sufficient
// balance, so the voucher or the invoice decides.
void TstSettlementPosting::purchaseRefusalsChangeNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<PostSettlement>("result");
    QTest::newRow("void voucher") << "void" << PostSettlement::VoidOrPosted;
    // Another vendor's invoice gives the same result as a finished one: the voucher finds nothing
    // open that it may settle.
    QTest::newRow("invoice of another vendor") << "other vendor" << PostSettlement::InvoiceSettled;
    QTest::newRow("finished invoice") << "finished" << PostSettlement::InvoiceSettled;
    QTest::newRow("open amount short") << "invoice short" << PostSettlement::InvoiceShort;
    // Both short: told as the clerk's checks come, the balance first.
    QTest::newRow("balance and invoice short") << "both short" << PostSettlement::PrepaidShort;
}

// Builds the row's situation around one voucher and one invoice with 300 open, then checks that
// voucher, invoice and balance are as before.
void TstSettlementPosting::purchaseRefusalsChangeNothing()
{
    QFETCH(QString, situation);
    QFETCH(PostSettlement, result);
    // 100 is below the voucher's 500, which makes the balance fail as well as the invoice; 1000
    // covers the voucher in the other rows.
    const double balance = situation == QLatin1String("both short") ? 100 : 1000;
    setPrepaid(*m_set, kVendor, balance);
    const qint64 invoice = addOpenPurchaseInvoice(
        *m_set, 1, situation == QLatin1String("other vendor") ? kOtherVendor : kVendor, QStringLiteral("FP017"), 300,
        situation == QLatin1String("finished") ? QStringLiteral("Y") : QStringLiteral("N"));
    // The void voucher asks for 200, which balance and invoice both cover, so its flag N alone
    // refuses it. The other rows ask for 500 against 300 open. For the foreign and the finished
    // invoice this also fixes the order: InvoiceSettled is told before InvoiceShort.
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, situation == QLatin1String("void") ? 200 : 500,
                          situation == QLatin1String("void") ? QStringLiteral("N") : QStringLiteral("Y"));
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), result);
    // The joined text is just N when the voucher is unposted and checkman is empty. A poster's
    // name left behind by a refusal would show up after it.
    QCOMPARE(purchaseSettlementColumn(*m_set, 1, QStringLiteral("CheckFlag || checkman")), QStringLiteral("N"));
    // The test has one invoice, so the query needs no condition and works whichever vendor owns
    // it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT RemSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), 300.0);
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), balance);
}

// A posting also finishes items it does not settle, of any party, as long as they stand at 0. The
// sweep stays on its own side: purchase postings finish purchase items, sales postings sales
// items.
void TstSettlementPosting::anyPostingFinishesEveryItemAtZero()
{
    // Items that stand at 0 but are still open, as another desk may leave them.
    const qint64 otherPurchase = addOpenPurchaseInvoice(*m_set, 9, kOtherVendor, QStringLiteral("FP009"), 0);
    const qint64 otherSales = addOpenSalesInvoice(*m_set, 9, kOtherCustomer, QStringLiteral("X9"), 0);

    setPrepaid(*m_set, kVendor, 1000);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, 100);
    QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(1), kPoster), PostSettlement::Posted);
    // An item with something left stays open, so the sweep goes by the amount and not by having
    // been touched.
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("700|N"));
    QCOMPARE(purchaseItem(*m_set, otherPurchase), QStringLiteral("0|Y"));

    setPrereceived(*m_set, kCustomer, 1000);
    const qint64 sales = addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("X1"), 100);
    addSalesSettlement(*m_set, 1, kCustomer, sales, 100);
    // The purchase posting above has left the sales item at 0 open; it takes a sales posting to
    // finish it.
    QCOMPARE(salesItem(*m_set, otherSales), QStringLiteral("0|N"));
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(salesItem(*m_set, otherSales), QStringLiteral("0|Y"));
}

// A sales voucher has to match the invoice's whole open amount: 1200 against 1200, which takes the
// balance from 1500 to 300. The test then follows the second voucher from refusal through voiding.
void TstSettlementPosting::salesSettlesTheWholeOpenAmount()
{
    setPrereceived(*m_set, kCustomer, 1500);
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200);
    addSalesSettlement(*m_set, 1, kCustomer, invoice, 1200);
    addSalesSettlement(*m_set, 2, kCustomer, invoice, 1200);
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 300.0);
    QCOMPARE(salesItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(salesSettlementColumn(*m_set, 1, QStringLiteral("CheckFlag || checkman")), QStringLiteral("Y") + kPoster);

    // The balance of 300 would not cover 1200 either, but the finished invoice is told first.
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(2), kPoster), PostSettlement::InvoiceSettled);
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 300.0);
    QCOMPARE(salesSettlementColumn(*m_set, 2, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    // A valid, unposted voucher can be voided once. The two calls that follow must fail, one on
    // the voucher now void and one on the posted voucher 1, and a void voucher can no longer be
    // posted.
    QVERIFY(voidVoucher(m_set->connString(), salesKey(2)));
    QVERIFY(!voidVoucher(m_set->connString(), salesKey(2)));
    QVERIFY(!voidVoucher(m_set->connString(), salesKey(1)));
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(2), kPoster), PostSettlement::VoidOrPosted);
}

// Sales postings check the invoice before the balance, the reverse of purchases, and accept no
// part amounts.
void TstSettlementPosting::salesRefusals_data()
{
    QTest::addColumn<QVariant>("balance");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("party");
    QTest::addColumn<PostSettlement>("result");

    // 1000 of 1200 is refused although the balance covers it. A purchase voucher in this position
    // would post and leave 200 open.
    QTest::newRow("part of the open amount")
        << QVariant(5000.0) << 1000.0 << kCustomer << PostSettlement::InvoiceSettled;
    // The amount matches the invoice exactly, so only the wrong customer is left to refuse it.
    QTest::newRow("another customer's invoice")
        << QVariant(5000.0) << 1200.0 << kOtherCustomer << PostSettlement::InvoiceSettled;
    QTest::newRow("balance a cent short") << QVariant(1199.99) << 1200.0 << kCustomer << PostSettlement::BalanceShort;
    QTest::newRow("no balance row") << QVariant() << 1200.0 << kCustomer << PostSettlement::BalanceShort;
    // Both wrong: told as the clerk's checks come, the invoice first.
    QTest::newRow("invoice and balance") << QVariant(10.0) << 1000.0 << kCustomer << PostSettlement::InvoiceSettled;
}

// Each row expects a refusal, so the voucher, the invoice at 1200 and the balance must all stand
// as they were seeded.
void TstSettlementPosting::salesRefusals()
{
    QFETCH(QVariant, balance);
    QFETCH(double, amount);
    QFETCH(QString, party);
    QFETCH(PostSettlement, result);
    // Both customers get the balance, so the voucher of the other customer cannot fail for lack of
    // money. A NULL balance creates no row for either.
    if (!balance.isNull()) {
        setPrereceived(*m_set, kCustomer, balance);
        setPrereceived(*m_set, kOtherCustomer, balance);
    }
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200);
    addSalesSettlement(*m_set, 1, party, invoice, amount);
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(1), kPoster), result);
    QCOMPARE(salesSettlementColumn(*m_set, 1, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    QCOMPARE(salesItem(*m_set, invoice), QStringLiteral("1200|N"));
    // A QVariant comparison, so that a missing balance row must still be missing and not have
    // become 0.
    QCOMPARE(prereceived(*m_set, kCustomer), balance);
}

// The match with the open amount must hold for thousandths too. 1500 - 1200.125 is 299.875;
// rounding the voucher to cents would miss the invoice's amount.
void TstSettlementPosting::salesAmountWithMoreThanTwoDecimalsPosts()
{
    setPrereceived(*m_set, kCustomer, 1500);
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200.125);
    addSalesSettlement(*m_set, 1, kCustomer, invoice, 1200.125);
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(salesItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 299.875);
}

// With a negative invoice the whole open amount is -100, and the voucher matches it. Taking -100
// off a balance that does not exist yet gives 100, and the invoice is finished at 0.
void TstSettlementPosting::redSalesInvoiceRaisesTheBalance()
{
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), -100);
    addSalesSettlement(*m_set, 1, kCustomer, invoice, -100);
    QCOMPARE(postSalesSettlement(m_set->connString(), salesKey(1), kPoster), PostSettlement::Posted);
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 100.0);
    QCOMPARE(salesItem(*m_set, invoice), QStringLiteral("0|Y"));
}

// The balance and the invoice both run down from 0.6 to 0.5, 0.3 and 0. The parts have no exact
// binary form, so a remainder from floating point would leave the invoice unfinished or the last
// part refused.
void TstSettlementPosting::balancesStayExact()
{
    // Sums exact on paper stay exact in the tables, so the last part finds the invoice at 0.
    setPrepaid(*m_set, kVendor, 0.6);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 0.6);
    const QList<double> parts{0.1, 0.2, 0.3};
    for (int i = 0; i < parts.size(); ++i) {
        addPurchaseSettlement(*m_set, i + 1, kVendor, invoice, parts[i]);
        QCOMPARE(postPurchaseSettlement(m_set->connString(), purchaseKey(i + 1), kPoster), PostSettlement::Posted);
    }
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 0.0);
}

// The same race is run for both kinds, since each draws on its own balance and has its own result
// for a short one.
void TstSettlementPosting::twoDesksNeverTakeOneBalanceTwice_data()
{
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
}

// The balance is 500 and the vouchers ask for 300 and 400. The other desk takes 300 first, so 200
// is left and this desk must be refused. Judged by the balance from before that commit, 400 would
// pass as well and 700 would be spent.
void TstSettlementPosting::twoDesksNeverTakeOneBalanceTwice()
{
    QFETCH(bool, sales);
    // Two vouchers of two invoices, each covered by the balance, both not.
    const QString conn = m_set->connString();
    if (sales) {
        setPrereceived(*m_set, kCustomer, 500);
        addSalesSettlement(*m_set, 1, kCustomer, addOpenSalesInvoice(*m_set, 1, kCustomer, "X1", 300), 300);
        addSalesSettlement(*m_set, 2, kCustomer, addOpenSalesInvoice(*m_set, 2, kCustomer, "X2", 400), 400);
    } else {
        setPrepaid(*m_set, kVendor, 500);
        addPurchaseSettlement(*m_set, 1, kVendor, addOpenPurchaseInvoice(*m_set, 1, kVendor, "FP1", 300), 300);
        addPurchaseSettlement(*m_set, 2, kVendor, addOpenPurchaseInvoice(*m_set, 2, kVendor, "FP2", 400), 400);
    }
    // Starts at a value the check below rejects, so it has to be overwritten by a real posting.
    PostSettlement rival = PostSettlement::VoidOrPosted;
    const PostSettlement mine = whileAnotherDeskPosts(
        conn,
        [sales](SettlementPoster &p) {
            // The other desk posts through the poster it is handed, inside the transaction held
            // open for it.
            return sales ? p.postSales(salesKey(1), kPoster) : p.postPurchase(purchaseKey(1), kPoster);
        },
        [&] {
            // This desk uses the ordinary function with a connection string, so it has a
            // connection and a transaction apart from the other desk's.
            return sales ? postSalesSettlement(conn, salesKey(2), kPoster)
                         : postPurchaseSettlement(conn, purchaseKey(2), kPoster);
        },
        rival);
    // Checked first, because this desk's refusal proves nothing unless the other posting went
    // through.
    QCOMPARE(rival, PostSettlement::Posted);
    QCOMPARE(mine, sales ? PostSettlement::BalanceShort : PostSettlement::PrepaidShort);
    // 500 - 300: only the first voucher was taken off.
    QCOMPARE((sales ? prereceived(*m_set, kCustomer) : prepaid(*m_set, kVendor)).toDouble(), 200.0);
}

// Here the balance of 5000 covers both vouchers, so the invoice alone can stop the second. The
// other desk leaves 800 - 500 = 300 open, too little for another 500.
void TstSettlementPosting::twoDesksNeverSettleOneInvoiceTwice()
{
    const QString conn = m_set->connString();
    setPrepaid(*m_set, kVendor, 5000);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, 500);
    addPurchaseSettlement(*m_set, 2, kVendor, invoice, 500);
    PostSettlement rival = PostSettlement::VoidOrPosted;
    const PostSettlement mine = whileAnotherDeskPosts(
        conn, [](SettlementPoster &p) { return p.postPurchase(purchaseKey(1), kPoster); },
        [&] { return postPurchaseSettlement(conn, purchaseKey(2), kPoster); }, rival);
    QCOMPARE(rival, PostSettlement::Posted);
    // InvoiceShort, and not InvoiceSettled, shows that this desk saw the 300 left by the other
    // one.
    QCOMPARE(mine, PostSettlement::InvoiceShort);
    QCOMPARE(purchaseItem(*m_set, invoice), QStringLiteral("300|N"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 4500.0);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstSettlementPosting)
#include "tst_settlement_posting.moc"
