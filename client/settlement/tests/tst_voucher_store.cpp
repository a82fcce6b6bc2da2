/*
 * Checks how payment and receipt vouchers are numbered, saved, loaded, voided and posted, and what
 * the queries for balances, payment types and open invoices return. Tests go through the store
 * functions, or plant rows with the fixture helpers where a state such as void or posted is needed
 * at once, then read the tables back. Two columns carry a voucher's state: flag is Y while it is
 * valid and N once void, CheckFlag is N until it is posted and then Y. Voiding and posting both
 * need a voucher that is valid and unposted, and posting adds its amount to the party's balance.
 */
#include "client/document/document_numbering.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"

#include <QTest>

#include <memory>

using namespace settlement;

using namespace voucherfixture;

// Needed so that a QTest data column can hold the document kind.
Q_DECLARE_METATYPE(document::NumberedDocument)

namespace {

const QString kVendor = QStringLiteral("V001");
const QString kCustomer = QStringLiteral("C0101001");

// A complete payment in the fixture's period, so a test changes just the field it is about. The
// code follows from the number: 1 becomes P24030001.
PaymentVoucher payment(qint64 numid, double sub)
{
    PaymentVoucher v;
    v.iyear = kYear;
    v.iperiod = kPeriod;
    v.numid = numid;
    v.fkCode = document::documentCode(QStringLiteral("P"), kYear, kPeriod, numid);
    v.payclass = 3;
    v.vencherId = kVendor;
    v.pctime = QStringLiteral("2024-03-15");
    v.sub = sub;
    v.lrMan = QStringLiteral("张三");
    return v;
}

// The receipt counterpart of payment(): its code starts with H, its amount goes in huikSub, and
// its type is text where a payment has a numeric payclass.
ReceiptVoucher receipt(qint64 numid, double sub)
{
    ReceiptVoucher v;
    v.iyear = kYear;
    v.iperiod = kPeriod;
    v.numid = numid;
    v.payCode = document::documentCode(QStringLiteral("H"), kYear, kPeriod, numid);
    v.cstmid = kCustomer;
    v.pctime = QStringLiteral("2024-03-15");
    v.lrMan = QStringLiteral("张三");
    v.payType = QStringLiteral("1");
    v.huikSub = sub;
    return v;
}

// Payments and receipts may bear the same number; the document kind in the key keeps them apart.
VoucherKey paymentKey(qint64 numid)
{
    return {document::NumberedDocument::VendorPayment, kYear, kPeriod, numid};
}

// As paymentKey(), for the customer side.
VoucherKey receiptKey(qint64 numid)
{
    return {document::NumberedDocument::CustomerReceipt, kYear, kPeriod, numid};
}

} // namespace

// Runs under QTest, which feeds the slots ending in _data to the test of the same name and calls
// init() and cleanup() around each row.
class TstVoucherStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numbering_data();
    void numbering();
    void paymentIsStoredAsEnteredOnce();
    void receiptStoresItsTypeText_data();
    void receiptStoresItsTypeText();
    void loadsThroughItsView();
    void voidsOnlyAValidUnpostedVoucher_data();
    void voidsOnlyAValidUnpostedVoucher();
    void postingAddsEachAmountToTheParty();
    void postingHappensOnce_data();
    void postingHappensOnce();
    void balancesAreSummedPerParty();
    void typeEntriesShowIdCodeAndName();
    void openInvoiceTotalsSumTheUnfinishedItems();

private:
    // Replaced for each test and data row, so voucher numbers can start at 1 again and no balance
    // is carried over.
    std::unique_ptr<TestAccountSet> m_set;
};

// The two names given here are the ones the view tests expect back beside the codes.
void TstVoucherStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    addCustomer(*m_set, kCustomer, QStringLiteral("南京百货"));
}

void TstVoucherStore::cleanup()
{
    m_set.reset();
}

// The next number is one above the largest stored in the period. The code is the letter, the
// year's last two digits, the period in two digits and the number in four.
void TstVoucherStore::numbering_data()
{
    QTest::addColumn<document::NumberedDocument>("document");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("year");
    QTest::addColumn<qint64>("stored"); // the largest number stored in the period, 0 for none
    QTest::addColumn<QString>("storedFlag");
    QTest::addColumn<QString>("code");

    QTest::newRow("empty period") << document::NumberedDocument::VendorPayment << "P" << 2024 << qint64(0) << "Y"
                                  << "P24030001";
    // A void voucher keeps its number: after a void 7 comes 8, and 7 is not given out again.
    QTest::newRow("after a void one") << document::NumberedDocument::VendorPayment << "P" << 2024 << qint64(7) << "N"
                                      << "P24030008";
    // The year 2004 must give 04 and not 4, or the code would be a character short.
    QTest::newRow("receipt of 2004") << document::NumberedDocument::CustomerReceipt << "H" << 2004 << qint64(6) << "Y"
                                     << "H04030007";
}

// Plants the stored voucher in the row's own year, then asks for the next number and builds the
// code from it.
void TstVoucherStore::numbering()
{
    QFETCH(document::NumberedDocument, document);
    QFETCH(QString, letter);
    QFETCH(int, year);
    QFETCH(qint64, stored);
    QFETCH(QString, storedFlag);
    QFETCH(QString, code);
    // With 0 nothing is planted, so the first row asks about a period without vouchers and must
    // get 1.
    if (stored > 0) {
        if (document == document::NumberedDocument::VendorPayment)
            addPayment(*m_set, stored, kVendor, 10, storedFlag, QStringLiteral("N"), year);
        else
            addReceipt(*m_set, stored, kCustomer, 10, storedFlag, QStringLiteral("N"), year);
        // Another period's numbers do not count.
        addReceipt(*m_set, 90, kCustomer, 10, QStringLiteral("Y"), QStringLiteral("N"), year, kPeriod + 1);
    }
    // The planted receipt 90 matters to the receipt row: counted across periods, the answer would
    // be 91 instead of 7.
    const qint64 next = document::nextDocumentNumber(m_set->connString(), document, year, kPeriod);
    QCOMPARE(next, stored + 1);
    QCOMPARE(document::documentCode(letter, year, kPeriod, next), code);
}

// Compares the stored row with what was entered, then shows that a number can be used once per
// period.
void TstVoucherStore::paymentIsStoredAsEnteredOnce()
{
    PaymentVoucher v = payment(1, 1234.5);
    // The quote has to arrive in the table as plain text, and the blanks around the vendor code
    // below have to be gone.
    v.remark = QStringLiteral("a'b");
    v.vencherId = QStringLiteral(" V001 ");
    QCOMPARE(savePayment(m_set->connString(), v), SaveVoucher::Saved);
    // One text for the whole row. The two bars in a row in the expected text are the empty
    // checkman; a NULL there would make the joined text NULL and fail too.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || FKCode || '|' || payclass || '|' || VencherID || '|' "
                                         "|| remark || '|' || flag || '|' || CheckFlag || '|' || checkman || '|' || "
                                         "pctime || '|' || LRMan FROM Pur_Fukuan_detail"))
                 .toString(),
             QStringLiteral("1|P24030001|3|V001|a'b|Y|N||2024-03-15|张三"));
    // The amount is read on its own as a number, so the way the database writes it as text does
    // not matter.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Pur_Fukuan_detail")).toDouble(), 1234.5);

    // The same number again, also as a void voucher, is refused and writes nothing.
    m_set->exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET flag = 'N'"));
    // The voucher holding number 1 is void by now, yet the number stays taken.
    QCOMPARE(savePayment(m_set->connString(), payment(1, 99)), SaveVoucher::NumberTaken);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail")).toInt(), 1);
    // Another period may use it.
    PaymentVoucher next = payment(1, 99);
    // Only the period changes; fkCode still reads P24030001 as built by payment(). It is saved all
    // the same, so a number is taken within its period alone.
    next.iperiod = 4;
    QCOMPARE(savePayment(m_set->connString(), next), SaveVoucher::Saved);
}

// The type field takes an id or free text. Blanks at the ends go; everything between them is
// stored as typed.
void TstVoucherStore::receiptStoresItsTypeText_data()
{
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("stored");
    QTest::newRow("an id") << "12"
                           << "12";
    QTest::newRow("typed text with blanks") << "  现金 "
                                            << "现金";
    // Quotes, dashes and SQL words must be stored unchanged, as a bound value is.
    QTest::newRow("quote and dash") << "O'Brien -- 1 or 1=1"
                                    << "O'Brien -- 1 or 1=1";
}

void TstVoucherStore::receiptStoresItsTypeText()
{
    QFETCH(QString, payType);
    QFETCH(QString, stored);
    // A negative receipt is a valid entry and must keep its sign.
    ReceiptVoucher v = receipt(1, -50);
    v.payType = payType;
    QCOMPARE(saveReceipt(m_set->connString(), v), SaveVoucher::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PayType FROM HuiKuanDetail")).toString(), stored);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT HuikSub FROM HuiKuanDetail")).toDouble(), -50.0);
    QCOMPARE(saveReceipt(m_set->connString(), v), SaveVoucher::NumberTaken);
}

// Loading adds what the voucher row does not hold itself: the party's name and the payment type's
// name.
void TstVoucherStore::loadsThroughItsView()
{
    const qint64 type = addPaymentType(*m_set, QStringLiteral("01"), QStringLiteral("电汇"));
    PaymentVoucher v = payment(1, 500);
    // payclass holds the id of the type just made; the load has to turn it into the type's name.
    v.payclass = type;
    v.remark = QStringLiteral("首付");
    QCOMPARE(savePayment(m_set->connString(), v), SaveVoucher::Saved);
    std::optional<StoredVoucher> p = loadVoucher(m_set->connString(), paymentKey(1));
    QVERIFY(p);
    QCOMPARE(p->code, QStringLiteral("P24030001"));
    QCOMPARE(p->partyCode, kVendor);
    QCOMPARE(p->partyName, QStringLiteral("华东机电"));
    QCOMPARE(p->amount, 500.0);
    QCOMPARE(p->flag + p->checkFlag, QStringLiteral("YN"));
    // In Qt an empty and a null QString compare equal, so this line alone would accept a null; the
    // isNull() check below tells them apart.
    QCOMPARE(p->checkman, QString(""));
    QVERIFY(!p->checkman.isNull());
    QCOMPARE(p->typeName, QStringLiteral("电汇"));
    QCOMPARE(p->remark, QStringLiteral("首付"));
    QCOMPARE(p->maker, QStringLiteral("张三"));
    QVERIFY(!loadVoucher(m_set->connString(), paymentKey(2)));

    // A receipt whose customer has gone still loads, with an empty name.
    ReceiptVoucher r = receipt(4, 300);
    // No customer C9999 exists. The voucher must not drop out for want of a matching name, and the
    // code must still be shown.
    r.cstmid = QStringLiteral("C9999");
    QCOMPARE(saveReceipt(m_set->connString(), r), SaveVoucher::Saved);
    std::optional<StoredVoucher> h = loadVoucher(m_set->connString(), receiptKey(4));
    QVERIFY(h);
    QCOMPARE(h->code, QStringLiteral("H24030004"));
    QCOMPARE(h->partyCode, QStringLiteral("C9999"));
    QCOMPARE(h->partyName, QString(""));
    QVERIFY(!h->partyName.isNull());
    QCOMPARE(h->amount, 300.0);
}

// Of the three states, only a valid and unposted voucher can be voided.
void TstVoucherStore::voidsOnlyAValidUnpostedVoucher_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::addColumn<bool>("voided");
    QTest::newRow("saved") << "Y"
                           << "N" << true;
    QTest::newRow("posted") << "Y"
                            << "Y" << false;
    QTest::newRow("void") << "N"
                          << "N" << false;
}

// Checks that voucherOpen() foretells what voidVoucher() does in each state, and that a refusal
// leaves both flags alone.
void TstVoucherStore::voidsOnlyAValidUnpostedVoucher()
{
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    QFETCH(bool, voided);
    addReceipt(*m_set, 1, kCustomer, 300, flag, checkFlag);
    // Must come before the voiding, which changes the answer: afterwards the voucher is no longer
    // open.
    QCOMPARE(voucherOpen(m_set->connString(), receiptKey(1)), voided);
    QCOMPARE(voidVoucher(m_set->connString(), receiptKey(1)), voided);
    // A refused call must leave the flag as planted, so the posted voucher still reads Y.
    QCOMPARE(receiptColumn(*m_set, 1, QStringLiteral("flag")), voided ? QStringLiteral("N") : flag);
    QCOMPARE(receiptColumn(*m_set, 1, QStringLiteral("CheckFlag")), checkFlag);
    // Number 2 was never stored; voiding it reports false.
    QVERIFY(!voidVoucher(m_set->connString(), receiptKey(2)));
}

void TstVoucherStore::postingAddsEachAmountToTheParty()
{
    // No balance row at first; then each posting adds to it, a negative one lowers it.
    const QList<double> amounts{500, 200, -50};
    // Running sums of the amounts: 500, then 500 + 200 = 700, then 700 - 50 = 650. The first
    // posting has to create the row.
    const QList<double> balances{500, 700, 650};
    for (int i = 0; i < amounts.size(); ++i) {
        addPayment(*m_set, i + 1, kVendor, amounts[i]);
        QCOMPARE(postVoucher(m_set->connString(), paymentKey(i + 1), QStringLiteral("王五")), PostVoucher::Posted);
        QCOMPARE(prepaid(*m_set, kVendor).toDouble(), balances[i]);
    }
    // The last, negative payment is marked like any other.
    QCOMPARE(paymentColumn(*m_set, 3, QStringLiteral("CheckFlag")), QStringLiteral("Y"));
    QCOMPARE(paymentColumn(*m_set, 3, QStringLiteral("checkman")), QStringLiteral("王五"));

    // A receipt below zero, and decimal amounts that are exact on paper stay exact.
    addReceipt(*m_set, 1, kCustomer, -50);
    // Together with the -50 before it: -50 + 0.3 - 0.1 = -49.8.
    addReceipt(*m_set, 2, kCustomer, 0.3);
    addReceipt(*m_set, 3, kCustomer, -0.1);
    QCOMPARE(postVoucher(m_set->connString(), receiptKey(1), QStringLiteral("王五")), PostVoucher::Posted);
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), -50.0);
    QCOMPARE(postVoucher(m_set->connString(), receiptKey(2), QStringLiteral("王五")), PostVoucher::Posted);
    QCOMPARE(postVoucher(m_set->connString(), receiptKey(3), QStringLiteral("王五")), PostVoucher::Posted);
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), -49.8);
    // Three postings for one customer share one balance row; the later ones must update it and not
    // add another.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM cstm_huik_remsub")).toInt(), 1);
}

// Both rows are states another desk may have brought about after this one loaded the voucher.
void TstVoucherStore::postingHappensOnce_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::newRow("posted at another desk") << "Y"
                                            << "Y";
    QTest::newRow("voided since it was loaded") << "N"
                                                << "N";
}

// A voucher that is already posted, void or not there gives VoidOrPosted and moves no money.
void TstVoucherStore::postingHappensOnce()
{
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    addPayment(*m_set, 1, kVendor, 500, flag, checkFlag);
    // A second, valid voucher gives the balance a known value. If the refused 500 were counted
    // too, it would read 540 and not 40.
    addPayment(*m_set, 2, kVendor, 40);
    QCOMPARE(postVoucher(m_set->connString(), paymentKey(2), QStringLiteral("王五")), PostVoucher::Posted);
    QCOMPARE(postVoucher(m_set->connString(), paymentKey(1), QStringLiteral("王五")), PostVoucher::VoidOrPosted);
    // No voucher has number 9; the result does not tell a missing one from a void or posted one.
    QCOMPARE(postVoucher(m_set->connString(), paymentKey(9), QStringLiteral("王五")), PostVoucher::VoidOrPosted);
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 40.0);
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("checkman")), QString());
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("CheckFlag")), checkFlag);

    // Two desks that loaded the same voucher: the second finds it posted and raises nothing.
    QCOMPARE(postVoucher(m_set->connString(), paymentKey(2), QStringLiteral("赵六")), PostVoucher::VoidOrPosted);
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 40.0);
    // The first poster's name must stay; the late desk may not overwrite it.
    QCOMPARE(paymentColumn(*m_set, 2, QStringLiteral("checkman")), QStringLiteral("王五"));
}

// Reads balances by party code and through the view that adds customer names.
void TstVoucherStore::balancesAreSummedPerParty()
{
    // Without a row there is no value at all, which is not the same as a balance of 0.
    QVERIFY(!vendorPrepaid(m_set->connString(), kVendor));
    QVERIFY(!customerPrereceived(m_set->connString(), kCustomer));
    m_set->exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, 12.5)"), {kVendor});
    setPrereceived(*m_set, kCustomer, 12.5);
    // This customer has a NULL name, to see that the view still lists the balance.
    addCustomer(*m_set, QStringLiteral("C0101002"), QVariant(QMetaType::fromType<QString>()));
    setPrereceived(*m_set, QStringLiteral("C0101002"), 3);
    QCOMPARE(vendorPrepaid(m_set->connString(), QStringLiteral(" V001 ")).value_or(-1), 12.5);
    QCOMPARE(customerPrereceived(m_set->connString(), kCustomer).value_or(-1), 12.5);

    // The view is read directly, so the test opens a connection of its own.
    Db db(m_set->connString());
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT CSTMID, CSTMNAME, Sub FROM VW_CstmHuiKRemSub ORDER BY CSTMID"));
    execOrThrow(q);
    QStringList rows;
    while (q.next())
        rows << textValue(q.value(0)) + QLatin1Char('|') + textValue(q.value(1)) + QLatin1Char('|') +
                    QString::number(doubleValue(q.value(2)));
    // The query is a reference obtained from db; finishing it frees the result before db goes out
    // of scope.
    q.finish();
    // The NULL name shows as nothing between the bars. The outer parentheses keep the comma in the
    // list from splitting the macro's arguments.
    QCOMPARE(rows, (QStringList{QStringLiteral("C0101001|南京百货|12.5"), QStringLiteral("C0101002||3")}));
}

// Checks the line shown for a type: id, code and name, with the id padded so that the bars line
// up.
void TstVoucherStore::typeEntriesShowIdCodeAndName()
{
    // Clears the types the account set may start with, so that exactly one entry is expected.
    m_set->exec(QStringLiteral("DELETE FROM B_FukuanClass"));
    const qint64 id = addPaymentType(*m_set, QStringLiteral("01"), QStringLiteral("电汇"));
    const QList<TypeEntry> entries = paymentTypeEntries(m_set->connString());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].id, id);
    // The id is padded to five characters and two blanks precede the bar, so id 3 is followed by
    // six blanks.
    QCOMPARE(entries[0].text, QString::number(id).leftJustified(5) + QStringLiteral("  |  01  |  电汇"));
    QCOMPARE(typeEntryText(3, QStringLiteral("02"), QStringLiteral("现金")), QStringLiteral("3      |  02  |  现金"));
    // An id longer than five characters is written in full: the bar moves right, but no digit is
    // lost.
    QCOMPARE(typeEntryText(123456, QStringLiteral("X"), QStringLiteral("Y")), QStringLiteral("123456  |  X  |  Y"));
}

// Totals cover the party's unfinished items, and the two views behind them list the same invoices.
void TstVoucherStore::openInvoiceTotalsSumTheUnfinishedItems()
{
    const QString conn = m_set->connString();
    // A party without open invoices has no total, rather than 0.
    QVERIFY(!vendorOpenInvoices(conn, kVendor));
    QVERIFY(!customerOpenInvoices(conn, kCustomer));

    addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP001"), 1000.25);
    addOpenPurchaseInvoice(*m_set, 2, kVendor, QStringLiteral("FP002"), 200.5);
    // Left out of the total as finished; the next one is left out as another vendor's, though it
    // bears the number FP001 as well. That leaves 1000.25 + 200.5 = 1200.75.
    addOpenPurchaseInvoice(*m_set, 3, kVendor, QStringLiteral("FP003"), 999, QStringLiteral("Y"));
    addOpenPurchaseInvoice(*m_set, 4, QStringLiteral("V9"), QStringLiteral("FP001"), 7);
    QCOMPARE(*vendorOpenInvoices(conn, kVendor), 1200.75);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT PurInvoiceIDTrue FROM Acc_InvoiceSearch WHERE VendorID = ? "
                                         "ORDER BY PurInvoiceID"),
                          {kVendor})
                 .toString(),
             QStringLiteral("FP001"));

    addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("X1"), 80);
    addOpenSalesInvoice(*m_set, 2, kCustomer, QStringLiteral("X2"), 20, QStringLiteral("Y"));
    // X2 is finished, so its 20 does not count.
    QCOMPARE(*customerOpenInvoices(conn, kCustomer), 80.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT InvoiceCode FROM VW_InvoiceRemSUB WHERE cstmid = ?"), {kCustomer})
                 .toString(),
             QStringLiteral("X1"));
}

// No widgets are used, so a QCoreApplication is enough to run the tests.
QTEST_GUILESS_MAIN(TstVoucherStore)
#include "tst_voucher_store.moc"
