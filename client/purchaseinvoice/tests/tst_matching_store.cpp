/*
 * Checks what saving a matching does to the database: the document and its lines, the open
 * quantity of the invoice line, the closing tokens, and the refusals that must leave nothing
 * behind. Each test gets its own account set from init(), posts receipts and invoices through the
 * fixtures, saves through the save() helper and reads the tables back. Two limits run through the
 * cases: a match may exceed neither the invoice line's open quantity (InvoiceChanged) nor what the
 * receipt still holds (GoodsShort). One test saves from two threads at once to show that the
 * receipt limit also holds between desks.
 */
#include "client/purchaseinvoice/matching_store.h"

#include "client/purchase/tests/receipt_fixture.h"
#include "matching_fixture.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

#include <memory>
#include <thread>

using namespace purchaseinvoice;

using namespace matchingfixture;

namespace {

// First and last day of the period passed to each save. Receipts dated outside it are flagged in
// the saved line.
const QString kFrom = QStringLiteral("2026-03-01");
const QString kTo = QStringLiteral("2026-03-31");

} // namespace

class TstMatchingStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_set.reset(); }

    void splitsTheLineAmountsByShare();
    void lowersTheLineAndLeavesTheGoods_data();
    void lowersTheLineAndLeavesTheGoods();
    void lastOpenQuantityClosesLineAndInvoice_data();
    void lastOpenQuantityClosesLineAndInvoice();
    void receiptPeriod_data();
    void receiptPeriod();
    void refusals_data();
    void refusals();
    void refusalInTheSecondOfThreeRowsLeavesNothing();
    void twoInvoicesCoverOneReceipt();
    void goodsAwaitingInvoiceEndAtZero();
    void twoDesksNeverMatchBeyondTheReceipt();
    void listsTheOpenInvoicesLinesAndReceipts();

private:
    // Fixes the document date and the period so that a case only names the invoice and its rows.
    // Pass newId when the test has to find the saved document.
    SaveMatching save(qint64 invoiceId, const QList<MatchingRow> &rows, qint64 *newId = nullptr) const
    {
        return saveMatching(m_set->connString(), invoiceId, rows, QStringLiteral("2026-03-25"), kFrom, kTo, newId);
    }
    // A row must name the goods record of its vendor and product, whose key is generated, so it is
    // looked up here.
    qint64 goodsId(const QString &vendor, const QString &prdCode) const
    {
        return m_set
            ->scalar(QStringLiteral("SELECT ID FROM Prd_For_PurInvioce_Detail WHERE VencherID = ? AND prdcode = ?"),
                     {vendor, prdCode})
            .toLongLong();
    }
    // The defaults make a valid row for P1 of the first vendor. A case overrides only what it is
    // about.
    MatchingRow row(const QString &receipt, double qty, const QString &prdCode = QStringLiteral("P1"),
                    const QString &vendor = kVendor) const
    {
        return {prdCode, receipt, qty, goodsId(vendor, prdCode)};
    }
    int count(const QString &table) const
    {
        // A table name cannot be bound as a parameter, so it is joined into the statement. The
        // callers pass fixed names.
        return m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    // Gives the invoice token, a bar, then the lowest and highest line token. As N sorts before Y,
    // "N|NN" means that all is open, "N|NY" that some lines are closed but the invoice is not, and
    // "Y|YY" that all is closed.
    QString tokens(qint64 invoiceId) const
    {
        return m_set
            ->scalar(QStringLiteral("SELECT f.GJ_TOKEN || '|' || min(d.Fin_Gj_Token) || max(d.Fin_Gj_Token) FROM "
                                    "PurInvoiceFile f JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID "
                                    "WHERE f.ID = ? GROUP BY f.GJ_TOKEN"),
                     {invoiceId})
            .toString();
    }

    std::unique_ptr<TestAccountSet> m_set;
};

void TstMatchingStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seedMasters(*m_set);
}

void TstMatchingStore::splitsTheLineAmountsByShare()
{
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 40}});
    InvoiceLine line = invoiceLine(QStringLiteral("P1"), 40);
    line.noTaxPrice = 10;
    line.costSub = 400;
    line.taxSub = 68;
    line.totalSub = 468;
    line.yzfee = 20;
    const qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {line});
    qint64 id = 0;
    // 10 of the 40 are matched, a quarter of the line, so its amounts are split by 10 / 40: 400
    // gives 100, 68 gives 17, 468 gives 117 and 20 gives 5. The unit price is copied and not
    // split.
    QCOMPARE(save(invoice, {row(receipt, 10)}, &id), SaveMatching::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Gj_date || '|' || PurInvoiceID FROM GJ_FILE WHERE id = ?"), {id})
                 .toString(),
             QStringLiteral("2026-03-25|%1").arg(invoice));
    // COALESCE is needed because joining a NULL with || would turn the whole text into NULL.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT CheckInID || '|' || M_code || '|' || Chgj_token || '|' || "
                                         "COALESCE(CAST(zg_qty AS TEXT), 'null') FROM GJ_Detail WHERE ID = ?"),
                          {id})
                 .toString(),
             receipt + QStringLiteral("|P1|0|null"));
    const QStringList columns = {"GjQty", "NoTaxPrice", "Costsub", "Taxsub", "Totalsub", "Yzfee"};
    const QList<double> expected = {10, 10, 100, 17, 117, 5};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT ") + columns[i] + QStringLiteral(" FROM GJ_Detail")).toDouble(),
                 expected[i]);
    QCOMPARE(openQty(*m_set, invoice, QStringLiteral("P1")), 30.0);
}

void TstMatchingStore::lowersTheLineAndLeavesTheGoods_data()
{
    QTest::addColumn<QList<double>>("matches");
    QTest::addColumn<double>("open");
    // 40 - 12.3456 = 27.6544; the four decimals must survive.
    QTest::newRow("decimals") << QList<double>{12.3456} << 27.6544;
    // Two saves in a row: 40 - 10 = 30, then a match of -5 gives 5 back and leaves 35.
    QTest::newRow("negative raises the line") << QList<double>{10, -5} << 35.0;
}

void TstMatchingStore::lowersTheLineAndLeavesTheGoods()
{
    QFETCH(QList<double>, matches);
    QFETCH(double, open);
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 100}});
    const qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 40)});
    // Read after the posting and before the first match, so that the comparison below shows the
    // effect of matching alone: it lowers the invoice line but not the goods awaiting an invoice.
    const double goods = receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble();
    for (double qty : matches)
        QCOMPARE(save(invoice, {row(receipt, qty)}), SaveMatching::Saved);
    QCOMPARE(openQty(*m_set, invoice, QStringLiteral("P1")), open);
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), goods);
    QCOMPARE(tokens(invoice), QStringLiteral("N|NN"));
}

void TstMatchingStore::lastOpenQuantityClosesLineAndInvoice_data()
{
    QTest::addColumn<double>("lineQty");
    QTest::addColumn<QList<double>>("steps");
    QTest::newRow("whole line") << 40.0 << QList<double>{40};
    QTest::newRow("two steps") << 40.0 << QList<double>{15, 25};
    // Added as binary floating point, 0.1 + 0.2 is not exactly 0.3. The line must nevertheless end
    // at 0 and be closed.
    QTest::newRow("0.1 + 0.2") << 0.3 << QList<double>{0.1, 0.2};
}

void TstMatchingStore::lastOpenQuantityClosesLineAndInvoice()
{
    QFETCH(double, lineQty);
    QFETCH(QList<double>, steps);
    QStringList receipts;
    // Each receipt holds just the P1 quantity of its own step, so a step uses its receipt up. The
    // P2 goods are for the second line.
    for (int i = 0; i < steps.size(); ++i)
        receipts << postedReceipt(*m_set, i + 1, {{QStringLiteral("P1"), steps[i]}, {QStringLiteral("P2"), 5}});
    // Stays unused until the last save, where its goods would be enough. The refusal there can
    // therefore only come from the closed line.
    const QString spare = postedReceipt(*m_set, 9, {{QStringLiteral("P2"), 5}});
    const qint64 invoice =
        postedInvoice(*m_set, QStringLiteral("F1"),
                      {invoiceLine(QStringLiteral("P1"), lineQty), invoiceLine(QStringLiteral("P2"), 5)});
    for (int i = 0; i < steps.size(); ++i) {
        // The invoice must still be fully open before each step, including after a partial match
        // of the line.
        QCOMPARE(tokens(invoice), QStringLiteral("N|NN"));
        QCOMPARE(save(invoice, {row(receipts[i], steps[i])}), SaveMatching::Saved);
    }
    // QCOMPARE allows doubles a relative tolerance, which is nothing at all against 0, so any
    // rounding residue would fail here.
    QCOMPARE(openQty(*m_set, invoice, QStringLiteral("P1")), 0.0);
    // The other line is still open, so the invoice is too.
    QCOMPARE(tokens(invoice), QStringLiteral("N|NY"));
    QCOMPARE(save(invoice, {row(receipts[0], 5, QStringLiteral("P2"))}), SaveMatching::Saved);
    QCOMPARE(tokens(invoice), QStringLiteral("Y|YY"));
    // A line at 0 takes no further match, though the receipt has more.
    QCOMPARE(save(invoice, {row(spare, 0.1, QStringLiteral("P2"))}), SaveMatching::InvoiceChanged);
}

void TstMatchingStore::receiptPeriod_data()
{
    QTest::addColumn<QString>("pctime");
    QTest::addColumn<int>("flag");
    // Both the first and the last day belong to the period, with or without a time of day.
    QTest::newRow("first day") << "2026-03-01" << 0;
    QTest::newRow("first day with time") << "2026-03-01 00:00:00" << 0;
    QTest::newRow("last day") << "2026-03-31" << 0;
    // Compared as plain text, this value sorts after "2026-03-31", yet the evening of the last day
    // still has to count as inside.
    QTest::newRow("last day evening") << "2026-03-31 18:30:00" << 0;
    // A receipt on either side of the period is flagged, the later one just like the earlier one.
    QTest::newRow("previous period") << "2026-02-28" << 1;
    QTest::newRow("next period") << "2026-04-01" << 1;
}

void TstMatchingStore::receiptPeriod()
{
    QFETCH(QString, pctime);
    QFETCH(int, flag);
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 10}}, pctime);
    const qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 10)});
    QCOMPARE(save(invoice, {row(receipt, 4)}), SaveMatching::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Chgj_token FROM GJ_Detail")).toInt(), flag);
    // The column is NULL for a receipt of the period. For one outside it, it repeats the matched
    // quantity, here 4.
    const QVariant zg = m_set->scalar(QStringLiteral("SELECT zg_qty FROM GJ_Detail"));
    QCOMPARE(zg.isNull(), flag == 0);
    if (flag == 1)
        QCOMPARE(zg.toDouble(), 4.0);
}

void TstMatchingStore::refusals_data()
{
    QTest::addColumn<QString>("refusal");
    // The outcome travels as an int, so the enum need not be declared to Qt's meta type system in
    // this test.
    QTest::addColumn<int>("outcome");
    // The first four rows concern the invoice and give InvoiceChanged. The last four concern the
    // receipt or its goods record and give GoodsShort.
    QTest::newRow("unposted invoice") << "unposted" << int(SaveMatching::InvoiceChanged);
    QTest::newRow("beyond the line") << "beyond line" << int(SaveMatching::InvoiceChanged);
    QTest::newRow("product not on the invoice") << "product" << int(SaveMatching::InvoiceChanged);
    QTest::newRow("invoiced quantity 0") << "fpqty" << int(SaveMatching::InvoiceChanged);
    QTest::newRow("beyond the receipt") << "beyond receipt" << int(SaveMatching::GoodsShort);
    QTest::newRow("unknown receipt") << "unknown receipt" << int(SaveMatching::GoodsShort);
    QTest::newRow("unknown goods row") << "goods row" << int(SaveMatching::GoodsShort);
    QTest::newRow("another vendor's goods row") << "other goods" << int(SaveMatching::GoodsShort);
}

void TstMatchingStore::refusals()
{
    QFETCH(QString, refusal);
    QFETCH(int, outcome);
    // The starting point is a row that would be saved: 10 of P1, within the line's 20 and the
    // receipt's 30. Each branch below then spoils one thing only.
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 30}, {QStringLiteral("P2"), 30}});
    // Gives the second vendor a goods record for P1, which the last case points to.
    postedReceipt(*m_set, 2, {{QStringLiteral("P1"), 30}}, QStringLiteral("2026-03-05"), kVendor2);
    qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 20)});
    MatchingRow r = row(receipt, 10);
    if (refusal == QStringLiteral("unposted")) {
        // This invoice is saved but not posted, and its key replaces the posted one that the row
        // is otherwise meant for.
        InvoiceHeader h;
        h.iyear = 2026;
        h.iperiod = 3;
        h.purInvoiceIdTrue = QStringLiteral("F2");
        h.vendorId = kVendor;
        QCOMPARE(saveInvoice(m_set->connString(), h, {invoiceLine(QStringLiteral("P1"), 20)}, std::nullopt, &invoice),
                 SaveInvoice::Saved);
    } else if (refusal == QStringLiteral("beyond line")) {
        // Above the line's 20 but within the receipt's 30, so only the invoice can refuse it.
        r.qty = 25;
    } else if (refusal == QStringLiteral("product")) {
        // P2 is on the receipt but not on the invoice.
        r = row(receipt, 10, QStringLiteral("P2"));
    } else if (refusal == QStringLiteral("fpqty")) {
        // Only the invoiced quantity is set to 0; PurRemQty keeps its value.
        m_set->exec(QStringLiteral("UPDATE PurInvoiceDetail SET fpQty = 0"));
    } else if (refusal == QStringLiteral("beyond receipt")) {
        // Raises the line to 40, so that 31 fits the invoice and fails only on the receipt's 30.
        m_set->exec(QStringLiteral("UPDATE PurInvoiceDetail SET fpQty = 40, PurRemQty = 40"));
        r.qty = 31;
    } else if (refusal == QStringLiteral("unknown receipt")) {
        r.checkInId = QStringLiteral("D26039999");
    } else if (refusal == QStringLiteral("goods row")) {
        r.goodsId = 999999;
    } else if (refusal == QStringLiteral("other goods")) {
        // The record exists and is for the same product, but it belongs to the other vendor.
        r.goodsId = goodsId(kVendor2, QStringLiteral("P1"));
    }
    // Read after the branches, since one of them changes the line and another switches to a
    // different invoice.
    const double open = openQty(*m_set, invoice, QStringLiteral("P1"));
    QCOMPARE(int(save(invoice, {r})), outcome);
    QCOMPARE(count(QStringLiteral("GJ_FILE")), 0);
    QCOMPARE(count(QStringLiteral("GJ_Detail")), 0);
    QCOMPARE(openQty(*m_set, invoice, QStringLiteral("P1")), open);
}

void TstMatchingStore::refusalInTheSecondOfThreeRowsLeavesNothing()
{
    QStringList receipts;
    for (int i = 1; i <= 3; ++i)
        receipts << postedReceipt(*m_set, i, {{QStringLiteral("P1"), 10}});
    const qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 30)});
    // The quantities add up to the line's 30, so the invoice has no reason to refuse. The second
    // row asks for 11 of a receipt of 10, and the first row, valid on its own, must not remain
    // either.
    QCOMPARE(save(invoice, {row(receipts[0], 10), row(receipts[1], 11), row(receipts[2], 9)}),
             SaveMatching::GoodsShort);
    QCOMPARE(count(QStringLiteral("GJ_FILE")), 0);
    QCOMPARE(count(QStringLiteral("GJ_Detail")), 0);
    QCOMPARE(openQty(*m_set, invoice, QStringLiteral("P1")), 30.0);
    QCOMPARE(tokens(invoice), QStringLiteral("N|NN"));

    // The same three rows within what each receipt holds: one document, three lines.
    qint64 id = 0;
    QCOMPARE(save(invoice, {row(receipts[0], 10), row(receipts[1], 10), row(receipts[2], 10)}, &id),
             SaveMatching::Saved);
    QCOMPARE(count(QStringLiteral("GJ_FILE")), 1);
    // The rows of one save share the document's ID, so it finds all three lines.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM GJ_Detail WHERE ID = ?"), {id}).toInt(), 3);
    QCOMPARE(tokens(invoice), QStringLiteral("Y|YY"));
}

void TstMatchingStore::twoInvoicesCoverOneReceipt()
{
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 100}});
    const qint64 first = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 60)});
    const qint64 second = postedInvoice(*m_set, QStringLiteral("F2"), {invoiceLine(QStringLiteral("P1"), 40)});
    // Runs the query anew on each call, so the checks below see the list as it stands after each
    // save.
    const auto listed = [this] { return openReceipts(m_set->connString(), kVendor, QStringLiteral("P1")); };
    QCOMPARE(listed().size(), 1);
    QCOMPARE(listed()[0].qty, QStringLiteral("100"));

    QCOMPARE(save(first, {row(receipt, 60)}), SaveMatching::Saved);
    QCOMPARE(listed().size(), 1);
    QCOMPARE(listed()[0].invId, receipt);
    // 100 - 60 = 40: the list shows what is left of the receipt, not what was received.
    QCOMPARE(listed()[0].qty, QStringLiteral("40"));

    QCOMPARE(save(second, {row(receipt, 40)}), SaveMatching::Saved);
    // A receipt that is matched in full drops out of the list.
    QCOMPARE(listed().size(), 0);
    QCOMPARE(tokens(first), QStringLiteral("Y|YY"));
    QCOMPARE(tokens(second), QStringLiteral("Y|YY"));
}

void TstMatchingStore::goodsAwaitingInvoiceEndAtZero()
{
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 100}});
    const qint64 invoice = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 100)});
    QCOMPARE(save(invoice, {row(receipt, 100)}), SaveMatching::Saved);
    // The goods were lowered to 0 when the invoice was posted, as matching leaves them alone. Had
    // the match lowered them too, they would now stand at -100.
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 0.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT invoicetoken FROM Prd_For_PurInvioce_Detail WHERE prdcode = 'P1'"))
                 .toString(),
             QStringLiteral("Y"));
    // A later receipt's return is still possible: the goods were not counted twice.
    const QString later = postedReceipt(*m_set, 2, {{QStringLiteral("P1"), 5}});
    QVERIFY(!later.isEmpty());
    // The new receipt counts up from 0 to 5, which shows that no negative quantity was carried
    // over.
    QCOMPARE(receiptfixture::goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 5.0);
}

void TstMatchingStore::twoDesksNeverMatchBeyondTheReceipt()
{
    const QString receipt = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 100}});
    postedReceipt(*m_set, 2, {{QStringLiteral("P1"), 40}}); // goods enough for both invoices
    // Each invoice alone fits the receipt of 100, but 70 + 70 = 140 does not, so just one save can
    // succeed.
    const qint64 first = postedInvoice(*m_set, QStringLiteral("F1"), {invoiceLine(QStringLiteral("P1"), 70)});
    const qint64 second = postedInvoice(*m_set, QStringLiteral("F2"), {invoiceLine(QStringLiteral("P1"), 70)});
    const QList<MatchingRow> rows = {row(receipt, 70)};
    const QString conn = m_set->connString();
    SaveMatching a = SaveMatching::Saved;
    SaveMatching b = SaveMatching::Saved;
    QString failure;
    // The check macros are kept out of the threads: each one writes its outcome, which is compared
    // after both have ended. A database error is caught here because an exception leaving a
    // std::thread ends the program.
    const auto desk = [&](qint64 invoice, SaveMatching *out) {
        try {
            *out = saveMatching(conn, invoice, rows, QStringLiteral("2026-03-25"), kFrom, kTo);
        } catch (const DbError &e) {
            failure = e.description();
        }
    };
    std::thread one(desk, first, &a);
    std::thread two(desk, second, &b);
    // Both results may only be read once the threads have ended.
    one.join();
    two.join();
    QCOMPARE(failure, QString());
    // Which desk comes first is not fixed, so the outcomes are counted and not tied to an invoice.
    QCOMPARE(QList<SaveMatching>({a, b}).count(SaveMatching::Saved), 1);
    QCOMPARE(QList<SaveMatching>({a, b}).count(SaveMatching::GoodsShort), 1);
    // Only the winner's 70 may be in the table. A refused save that left its line behind would
    // show as 140.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(GjQty) FROM GJ_Detail")).toDouble(), 70.0);
}

void TstMatchingStore::listsTheOpenInvoicesLinesAndReceipts()
{
    postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 10}, {QStringLiteral("P2"), 5}}, QStringLiteral("2026-03-06"));
    postedReceipt(*m_set, 2, {{QStringLiteral("P1"), 8}}, QStringLiteral("2026-03-07"), kVendor2);
    // P2 is entered before P1 on purpose: the lines must come back in this order and not sorted by
    // product code.
    const qint64 posted = postedInvoice(*m_set, QStringLiteral("F1"),
                                        {invoiceLine(QStringLiteral("P2"), 5), invoiceLine(QStringLiteral("P1"), 10)});
    // An invoice that is saved but never posted. Neither the list nor the search by its number may
    // return it.
    InvoiceHeader h;
    h.iyear = 2026;
    h.iperiod = 3;
    h.purInvoiceIdTrue = QStringLiteral("F9");
    h.vendorId = kVendor;
    QCOMPARE(saveInvoice(m_set->connString(), h, {invoiceLine(QStringLiteral("P1"), 1)}), SaveInvoice::Saved);

    // Only the posted invoice is offered.
    const QList<MatchInvoice> invoices = openInvoices(m_set->connString());
    QCOMPARE(invoices.size(), 1);
    QCOMPARE(invoices[0].number, QStringLiteral("F1"));
    QCOMPARE(invoices[0].vendorName, QStringLiteral("华东机电"));
    QCOMPARE(invoices[0].id, posted);
    QCOMPARE(invoices[0].vendorId, kVendor);
    QVERIFY(openInvoiceOfNumber(m_set->connString(), QStringLiteral("F1")));
    QVERIFY(!openInvoiceOfNumber(m_set->connString(), QStringLiteral("F9")));

    const QList<MatchInvoiceLine> lines = openLines(m_set->connString(), posted);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].prdCode, QStringLiteral("P2"));
    // Name, size, unit and open quantity are joined to compare four fields at once.
    QCOMPARE(lines[1].prdName + lines[1].guige + lines[1].unit + lines[1].remQty, QStringLiteral("螺丝M6盒10"));

    const QList<MatchOpenReceipt> own = openReceipts(m_set->connString(), kVendor, QStringLiteral("P1"));
    QCOMPARE(own.size(), 1);
    QCOMPARE(own[0].date, QStringLiteral("2026-03-06"));
    QCOMPARE(own[0].vendorName, QStringLiteral("华东机电"));
    QCOMPARE(own[0].goodsId, goodsId(kVendor, QStringLiteral("P1")));
    // Without a vendor the receipts of both vendors are returned. The second vendor's comes last,
    // with its own open quantity of 8.
    const QList<MatchOpenReceipt> all = openReceipts(m_set->connString(), std::nullopt, QStringLiteral("P1"));
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[1].vendorName, QStringLiteral("北方五金"));
    QCOMPARE(all[1].qty, QStringLiteral("8"));
}

// The store is tested without windows, so an application object without a user interface is
// enough.
QTEST_GUILESS_MAIN(TstMatchingStore)
#include "tst_matching_store.moc"
