/*
 * Posts two months of purchase, sales and settlement documents through the posting units and
 * checks that the ledgers built from them agree with the running balances those units keep. Setup
 * fills one account set in a fixed order: April, the April snapshots, then May. Both tests then
 * only read it. The ledger side goes from a form name to a descriptor, through loadLedger and
 * buildLedgerRows, to grid rows; the other side is a plain SQL scalar on the status tables. A
 * movement missed or counted twice on one side alone makes the two differ.
 */
#include <QTest>

#include "client/periodclose/month_end_store.h"
#include "client/purchase/receipt_posting.h"
#include "client/purchaseinvoice/purchase_invoice_posting.h"
#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_store.h"
#include "client/reports/tests/ledger_fixture.h"
#include "client/sales/stock_out_posting.h"
#include "client/salesinvoice/sales_invoice_posting.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_store.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace reports;

using namespace ledgerfixture;
using namespace salesinvoice;

// Documents posted by the real posting units, month-end snapshots of April in between: each ledger of
// May ends where its running balance stands, and each day of the daily report opens where the day
// before closed.
class TstLedgerInvariant : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lastBalanceIsTheRunningBalance_data();
    void lastBalanceIsTheRunningBalance();
    void dayOpensWhereTheDayBeforeClosed();

private:
    // Returns nothing because QCOMPARE leaves the enclosing function with a bare return on a
    // mismatch.
    void postMonth(int period, double scale);
    QString lastBalance(const char *form, const QString &party, const QString &product, const QString &day = {}) const;

    // Created once in initTestCase and shared by both tests and all data rows, so a test that
    // wrote to it would change what the next one reads.
    std::unique_ptr<TestAccountSet> m_set;
    qint64 m_warehouse = 1;
};

namespace {

const QString kMan = QStringLiteral("记账员");

Doc docOf(int period, int day, const QString &code, const QString &party)
{
    Doc d;
    d.period = period;
    // Both numbers are padded to two digits, so period 4 and day 3 give 2024-04-03.
    d.date = QStringLiteral("2024-%1-%2").arg(period, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    d.code = code;
    d.party = party;
    // Left unposted because the posting units under test must do the posting themselves.
    d.state = State::Unposted;
    return d;
}

settlement::VoucherKey key(document::NumberedDocument document, int period, qint64 numid)
{
    return settlement::VoucherKey{document, 2024, period, numid};
}

} // namespace

void TstLedgerInvariant::initTestCase()
{
    m_set = std::make_unique<TestAccountSet>();
    postMonth(4, 1);
    // May opens from these April closings. Without them a May ledger would open at 0 while the
    // running balance still held April: of P1 from V1, 63 received less 15 invoiced leaves 48 to
    // carry over.
    for (periodclose::SnapshotKind kind :
         {periodclose::SnapshotKind::PayableGoods, periodclose::SnapshotKind::Payables,
          periodclose::SnapshotKind::Stock, periodclose::SnapshotKind::ReceivableGoods,
          periodclose::SnapshotKind::Receivables, periodclose::SnapshotKind::AdvanceReceipts,
          periodclose::SnapshotKind::AdvancePayments})
        QCOMPARE(periodclose::takeSnapshot(m_set->connString(), kind, 2024, 4).outcome,
                 periodclose::SnapshotOutcome::Taken);
    postMonth(5, 0.5);
}

// A month of every document kind for V1/C1 and P1 (and a second product and party beside them),
// each posted by its own unit.
void TstLedgerInvariant::postMonth(int period, double scale)
{
    const QString c = m_set->connString();
    const QString p = QString::number(period);
    for (int i = 0; i < 3; ++i) {
        const QString n = p + QString::number(i);
        // Gives days 3, 8 and 13. The latest document falls on day + 4, the 17th, inside the 20
        // days the daily report test walks through.
        const int day = 3 + i * 5;
        const qint64 receipt =
            addReceipt(*m_set, docOf(period, day, "R" + n, "V1"), {{"P1", 20 * scale + i}, {"P2", 3}});
        QCOMPARE(purchase::postReceipt(c, {receipt, m_warehouse, kMan, {}}).outcome, purchase::PostReceipt::Posted);
        // The empty last argument leaves out the contract, so this receipt moves stock without
        // touching the goods due from a vendor.
        const qint64 plain = addReceipt(*m_set, docOf(period, day + 1, "Q" + n, "V2"), {{"P1", 2.5}}, QString());
        QCOMPARE(purchase::postReceipt(c, {plain, m_warehouse, kMan, {}}).outcome, purchase::PostReceipt::Posted);
        const qint64 note = addStockOut(*m_set, docOf(period, day + 1, "O" + n, "C1"), {{"P1", 6 * scale}});
        QCOMPARE(sales::postStockOut(c, {note, m_warehouse, kMan, {}}).outcome, sales::PostStockOut::Posted);
        const qint64 purchase =
            addPurchaseInvoice(*m_set, docOf(period, day + 2, "F" + n, "V1"), 100.25 * scale, 1.5, {{"P1", 4 + i}});
        QCOMPARE(purchaseinvoice::postPurchaseInvoice(c, purchase, kMan).outcome, purchaseinvoice::PostInvoice::Posted);
        // Two lines of the same product, 1 and 2, must come out of the goods due to the customer
        // as 3.
        const qint64 sale =
            addSalesInvoice(*m_set, docOf(period, day + 2, "S" + n, "C1"), 80.5 * scale, 0.75, {{"P1", 1}, {"P1", 2}});
        QCOMPARE(postSalesInvoice(c, sale, kMan).outcome, PostInvoice::Posted);
        // Raises the advance that the purchase settlement below draws on: 70 paid less 50 settled
        // leaves 20 a round in April, and 35 less 25 leaves 10 in May.
        const qint64 payment = addPayment(*m_set, docOf(period, day + 3, "K" + n, "V1"), 70.0 * scale);
        QCOMPARE(settlement::postVoucher(c, key(document::NumberedDocument::VendorPayment, period, payment), kMan),
                 settlement::PostVoucher::Posted);
        const qint64 paid =
            addPurchaseSettlement(*m_set, docOf(period, day + 4, "J" + n, "V1"), 50.0 * scale, purchase);
        QCOMPARE(settlement::postPurchaseSettlement(
                     c, key(document::NumberedDocument::PurchaseSettlement, period, paid), kMan),
                 settlement::PostSettlement::Posted);
        const qint64 received = addReceiptVoucher(*m_set, docOf(period, day + 3, "H" + n, "C1"), 200.0);
        QCOMPARE(settlement::postVoucher(c, key(document::NumberedDocument::CustomerReceipt, period, received), kMan),
                 settlement::PostVoucher::Posted);
        // The whole invoice, goods plus 0.75, which is 81.25 in April and 41 in May. Each sale is
        // thus settled in full and the receivables end at 0.
        const double open = 80.5 * scale + 0.75;
        const qint64 settled = addSalesSettlement(*m_set, docOf(period, day + 4, "A" + n, "C1"), open, sale);
        QCOMPARE(
            settlement::postSalesSettlement(c, key(document::NumberedDocument::SalesSettlement, period, settled), kMan),
            settlement::PostSettlement::Posted);
    }
}

QString TstLedgerInvariant::lastBalance(const char *form, const QString &party, const QString &product,
                                        const QString &day) const
{
    const LedgerDescriptor &ledger = ledgerDescriptor(QString::fromUtf8(form));
    LedgerRequest r{party, product, 2024, 5, day};
    // Without movements only the opening, totals and empty rows remain, so the third row from the
    // end is then the opening row and its last cell the opening balance.
    const QList<QStringList> rows = buildLedgerRows(ledger, loadLedger(m_set->connString(), ledger, r));
    // The last movement's balance, above the totals and the empty row.
    return rows.at(rows.size() - 3).last();
}

void TstLedgerInvariant::lastBalanceIsTheRunningBalance_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("party");
    // Each query takes exactly one bound value, the party. It sums where the balance is spread
    // over one row per invoice.
    QTest::addColumn<QString>("balance"); // the running balance as the postings left it
    QTest::newRow("goods from vendors")
        << "Frm_本期应付期货明细账"
        << "V1"
        << "SELECT qty FROM Prd_For_PurInvioce_Detail WHERE VencherID = ? AND prdcode = 'P1'";
    QTest::newRow("payables") << "Frm_本月应付账款明细账"
                              << "V1"
                              << "SELECT sum(RemSUB) FROM PurInvoiceID_For_Fukuan WHERE VendorID = ?";
    QTest::newRow("advance payments") << "Frm_本月预付账款明细账"
                                      << "V1"
                                      << "SELECT sub FROM pur_vencher_remsub WHERE VencherID = ?";
    QTest::newRow("goods to customers") << "Frm_本月应收期货明细账"
                                        << "C1"
                                        << "SELECT qty FROM cstm_prd_qty_status WHERE cstmid = ? AND prdcode = 'P1'";
    QTest::newRow("receivables") << "Frm_本月应收账款明细账"
                                 << "C1"
                                 << "SELECT sum(RemSUB) FROM InvoiceID_For_Fukuan WHERE cstmid = ?";
    QTest::newRow("advance receipts") << "Frm_本月预收明细表"
                                      << "C1"
                                      << "SELECT sub FROM cstm_huik_remsub WHERE cstmid = ?";
    // This ledger has no party, but the test binds one for every row, so the query still needs a
    // placeholder to receive it.
    QTest::newRow("stock") << "Frm_本期库存明细表"
                           << ""
                           << "SELECT sum(Qty) FROM Inv_Status_QTY WHERE PrdCode = 'P1' AND ? = ''";
}

void TstLedgerInvariant::lastBalanceIsTheRunningBalance()
{
    QFETCH(QString, form);
    QFETCH(QString, party);
    QFETCH(QString, balance);
    const double expected = m_set->scalar(balance, {party}).toDouble();
    const QString shown = lastBalance(form.toUtf8().constData(), party, QStringLiteral("P1"));
    // QCOMPARE allows doubles a tiny relative difference, which shrinks to nothing at 0, so the
    // fully settled receivables must come out as exactly 0.
    QCOMPARE(shown.toDouble(), expected);
}

void TstLedgerInvariant::dayOpensWhereTheDayBeforeClosed()
{
    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_库存日报表"));
    // Negative means that no earlier day has been read yet. This works because the stock of P1
    // stays above zero throughout May.
    double closing = -1;
    for (int day = 1; day <= 20; ++day) {
        LedgerRequest r{
            {}, QStringLiteral("P1"), 2024, 5, QStringLiteral("2024-05-%1").arg(day, 2, 10, QLatin1Char('0'))};
        const QList<QStringList> rows = buildLedgerRows(ledger, loadLedger(m_set->connString(), ledger, r));
        // The daily report has four columns, so index 3 is the balance.
        const double opening = rows.first().at(3).toDouble();
        if (closing >= 0)
            QCOMPARE(opening, closing);
        // More than three rows means there were movements, and the last one holds the closing. A
        // quiet day closes where it opened.
        closing = rows.size() > 3 ? rows.at(rows.size() - 3).at(3).toDouble() : opening;
    }
    // Ties the chain of days to the stock itself: April leaves 52.5, and May adds 33 and 7.5 and
    // takes out 9, which gives 84.
    QCOMPARE(closing,
             m_set->scalar(QStringLiteral("SELECT sum(Qty) FROM Inv_Status_QTY WHERE PrdCode = 'P1'")).toDouble());
}

// The tests need no display, so a core application is enough. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstLedgerInvariant)
#include "tst_ledger_invariant.moc"
