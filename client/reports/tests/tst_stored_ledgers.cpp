/*
 * Checks the two stored-rows forms, FrmReversedInvoices and FrmMonthlyProductLedger, against a
 * test account set. A test writes its snapshots, invoices or costing rows straight into the
 * database, calls pick to put the login's period and the query codes into the global PubVar, and
 * then opens the form, which has done its work by the time openLedger returns. Results are read
 * from the form's grid, from the stored rows and from the message boxes FormDriver recorded. The
 * data and pick have to come before the form opens, and so does a queued answer where a box is
 * expected.
 */
#include <QTest>

#include "client/reports/storedrowsledger.h"
#include "client/reports/tests/ledger_fixture.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/formdriver.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace reports;

namespace lf = ledgerfixture;

namespace {

// The text of the box a failed listing shows. The failed recalculation must show a different one,
// so the two failure paths can be told apart.
const QString kTrap = QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！");

// A posted invoice of the vendor with one line of the product at the price without tax.
qint64 addInvoice(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &number,
                  const QString &product, double qty, double price)
{
    lf::Doc doc;
    doc.year = year;
    doc.period = period;
    // The period is padded to two digits, so 2024 and 5 give 2024-05-10.
    doc.date = QStringLiteral("%1-%2-10").arg(year).arg(period, 2, 10, QLatin1Char('0'));
    doc.code = number;
    doc.party = vendor;
    // The line passed here carries just product and quantity; 30 at 2 makes an invoice amount of
    // 60.
    const qint64 id = lf::addPurchaseInvoice(set, doc, qty * price, 0, {{product, qty}});
    // The price reaches the detail row by this update. It sets all lines of the invoice, which is
    // exact because the invoice has one.
    set.exec(QStringLiteral("UPDATE PurInvoiceDetail SET NoTaxPrice = ? WHERE PurInvoiceID = ?"), {price, id});
    return id;
}

// The pair's reversal rows of the period: "count|sum of qty|sum of sub".
QString reversal(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &product)
{
    const QString where = QStringLiteral(" FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ? AND vencherID = ? "
                                         "AND Prdcode = ?");
    // The values bind by position and must stay in the order of the question marks in the
    // condition.
    const QVariantList keys{year, period, vendor, product};
    // COALESCE turns the sum over no rows into 0, so a pair without rows reads "0|0|0".
    return QStringLiteral("%1|%2|%3")
        .arg(set.scalar(QStringLiteral("SELECT count(*)") + where, keys).toInt())
        .arg(set.scalar(QStringLiteral("SELECT COALESCE(sum(qty), 0)") + where, keys).toDouble())
        .arg(set.scalar(QStringLiteral("SELECT COALESCE(sum(sub), 0)") + where, keys).toDouble());
}

// PubVar is global and keeps its values from one test to the next, so a test sets all five before
// opening a form. The monthly ledger tests pass an empty vendor, which also clears the one picked
// earlier.
void pick(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &product)
{
    PubVar.ConnString = set.connString();
    PubVar.CurYear = qint16(year);
    PubVar.CurPeriod = qint16(period);
    PubVar.QueryVendorCode = vendor;
    PubVar.QueryProductCode = product;
}

// The caller owns the form. A result that is not kept is destroyed at the end of the statement,
// which closes that form at once.
template <class Form> std::unique_ptr<Form> openLedger()
{
    auto form = std::make_unique<Form>();
    form->resize(900, 500);
    form->show();
    return form;
}

} // namespace

class TstStoredLedgers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reversedLedgerRecalculatesItsPair();
    void reversedLedgerAgainAndWithoutLines();
    void reversedLedgerWithNothingOpenDeletesThePairsRows();
    void periodOneReversesAgainstDecember();
    void failingRecalculationIsRolledBackAndTheListStillRuns();
    void monthlyLedgerBeforeAndAfterCosting();
    void failingListingShowsTheTrapMessage();

private:
    // Rebuilt for each test function, so dropped tables and inserted rows do not reach the next
    // one.
    std::unique_ptr<TestAccountSet> m_set;
};

// QTest runs this before each test function. V2 exists to prove that work on V1's rows leaves
// another vendor's alone.
void TstStoredLedgers::init()
{
    m_set = std::make_unique<TestAccountSet>();
    lf::addVendor(*m_set, QStringLiteral("V1"), QStringLiteral("甲商"), QStringLiteral("JS"));
    lf::addVendor(*m_set, QStringLiteral("V2"), QStringLiteral("乙商"), QStringLiteral("YS"));
    lf::addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("LS"));
}

// QTest runs this after each test function, a failed one too. The forms are locals of the test
// function, so they are gone before the account set is.
void TstStoredLedgers::cleanup()
{
    m_set.reset();
}

// Lines of 30 and 50 at 2 against 60 left open: 30 and the remaining 30, with their total; the other
// vendor's rows of the period stay as they were.
void TstStoredLedgers::reversedLedgerRecalculatesItsPair()
{
    // The quantity left open comes from the snapshot of the month before the picked period, here
    // period 4 for period 5.
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2024, 4, {QStringLiteral("V1"), QStringLiteral("P1")}, 60);
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP01"), QStringLiteral("P1"), 30, 2);
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP02"), QStringLiteral("P1"), 50, 2);
    // Same period and product but another vendor: a deletion that ignored the vendor would take
    // this row as well.
    m_set->exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                               "invocieID) VALUES (2024, 5, 'V2', 'P1', 4, 3, 12, 99)"));
    pick(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1"));
    FormDriver d;
    const auto form = openLedger<FrmReversedInvoices>();
    QCOMPARE(d.takeBoxes(), QStringList());
    // FP01 takes its full 30 of the 60, FP02 the 30 that remain of its 50; at price 2 each gives
    // 60, together 120. The row after the total is empty.
    QCOMPARE(FormDriver::gridRows(form->MsgFind),
             (QStringList{QStringLiteral("发票号|供应商名称|产品代码|产品名称|规格|单位|数量|价格 |冲回金额 "),
                          QStringLiteral("FP01|甲商|P1|螺丝|||30|2|60"), QStringLiteral("FP02|甲商|P1|螺丝|||30|2|60"),
                          QStringLiteral("|||||||合计金额:|120"), QStringLiteral("||||||||")}));
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V2"), QStringLiteral("P1")), QStringLiteral("1|4|12"));
    QCOMPARE(form->windowTitle(), QStringLiteral("本期冲回发票明细"));
}

// Opening the ledger twice must replace the pair's rows, not add to them.
void TstStoredLedgers::reversedLedgerAgainAndWithoutLines()
{
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2024, 4, {QStringLiteral("V1"), QStringLiteral("P1")}, 60);
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP01"), QStringLiteral("P1"), 30, 2);
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP02"), QStringLiteral("P1"), 50, 2);
    pick(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1"));
    FormDriver d;
    openLedger<FrmReversedInvoices>();
    const auto again = openLedger<FrmReversedInvoices>();
    // Rows that piled up would read "4|120|240" here.
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1")), QStringLiteral("2|60|120"));
    // Heading, two lines, total and the empty last row.
    QCOMPARE(again->MsgFind->Rows(), 5);

    // A pair without lines in the period: nothing is deleted or written, its rows list as they stand.
    m_set->exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                               "invocieID) VALUES (2024, 5, 'V2', 'P1', 4, 3, 12, 99)"));
    pick(*m_set, 2024, 5, QStringLiteral("V2"), QStringLiteral("P1"));
    const auto other = openLedger<FrmReversedInvoices>();
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V2"), QStringLiteral("P1")), QStringLiteral("1|4|12"));
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1")), QStringLiteral("2|60|120"));
    // The inserted row has no invoice number to show, so its first column is blank. The heading
    // row is cut off by mid(1).
    QCOMPARE(FormDriver::gridRows(other->MsgFind).mid(1),
             (QStringList{QStringLiteral("|乙商|P1|螺丝|||4|3|12"), QStringLiteral("|||||||合计金额:|12"),
                          QStringLiteral("||||||||")}));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// Differs from the pair without lines: here an invoice line exists, so the recalculation runs,
// removes the earlier row and finds nothing to write.
void TstStoredLedgers::reversedLedgerWithNothingOpenDeletesThePairsRows()
{
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP01"), QStringLiteral("P1"), 30, 2);
    // A snapshot that exists but leaves 0 open.
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2024, 4, {QStringLiteral("V1"), QStringLiteral("P1")}, 0);
    m_set->exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                               "invocieID) VALUES (2024, 5, 'V1', 'P1', 4, 3, 12, 99)"));
    pick(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1"));
    FormDriver d;
    const auto form = openLedger<FrmReversedInvoices>();
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1")), QStringLiteral("0|0|0"));
    QCOMPARE(FormDriver::gridRows(form->MsgFind).mid(1),
             (QStringList{QStringLiteral("|||||||合计金额:|0"), QStringLiteral("||||||||")}));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// Period 1 must step back to period 12 of the year before, not of the same year.
void TstStoredLedgers::periodOneReversesAgainstDecember()
{
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2024, 12, {QStringLiteral("V1"), QStringLiteral("P1")}, 10);
    // A decoy: if the year were not stepped back, 99 would be open, the whole line of 30 would be
    // reversed and the result would be "1|30|60".
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2025, 12, {QStringLiteral("V1"), QStringLiteral("P1")}, 99);
    addInvoice(*m_set, 2025, 1, QStringLiteral("V1"), QStringLiteral("FP01"), QStringLiteral("P1"), 30, 2);
    pick(*m_set, 2025, 1, QStringLiteral("V1"), QStringLiteral("P1"));
    FormDriver d;
    const auto form = openLedger<FrmReversedInvoices>();
    // 10 of the line's 30 are covered by the open quantity, and 10 at 2 make 20.
    QCOMPARE(reversal(*m_set, 2025, 1, QStringLiteral("V1"), QStringLiteral("P1")), QStringLiteral("1|10|20"));
    // Row 0 is the heading, row 1 the line, row 2 the total; column 8 holds the amount.
    QCOMPARE(form->MsgFind->TextMatrix(2, 8), QStringLiteral("20"));
}

void TstStoredLedgers::failingRecalculationIsRolledBackAndTheListStillRuns()
{
    lf::addSnapshot(*m_set, "Acc_procure_Prd", 2024, 4, {QStringLiteral("V1"), QStringLiteral("P1")}, 60);
    addInvoice(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("FP01"), QStringLiteral("P1"), 30, 2);
    // The row the rollback has to bring back.
    m_set->exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                               "invocieID) VALUES (2024, 5, 'V1', 'P1', 4, 3, 12, 99)"));
    // The work table gone: the rebuild fails after the pair's rows were deleted.
    m_set->exec(QStringLiteral("DROP TABLE Tmp_Prd_For_CH"));
    pick(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1"));
    FormDriver d;
    // Queued beforehand, because the box comes up while the form is opening.
    d.answer({MsgBoxResult::Ok});
    const auto form = openLedger<FrmReversedInvoices>();
    const QList<MsgBoxRecord> boxes = d.boxes().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("本期冲回发票明细"));
    QCOMPARE(boxes.first().icon, MsgBoxIcon::Information);
    QVERIFY(boxes.first().text != kTrap);
    // The old row is back with its own figures, so the deletion was undone with the failed
    // rebuild.
    QCOMPARE(reversal(*m_set, 2024, 5, QStringLiteral("V1"), QStringLiteral("P1")), QStringLiteral("1|4|12"));
    // The total of 12 shows that the listing ran after the failure and read the restored row.
    QCOMPARE(form->MsgFind->TextMatrix(2, 8), QStringLiteral("12"));
}

void TstStoredLedgers::monthlyLedgerBeforeAndAfterCosting()
{
    pick(*m_set, 2024, 5, {}, QStringLiteral("P1"));
    FormDriver d;
    {
        const auto form = openLedger<FrmMonthlyProductLedger>();
        const QStringList rows = FormDriver::gridRows(form->MsgFind);
        // Without costing rows there are the heading, a total of zeros and the empty last row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], QStringLiteral("|合计:|||||||||||||0|0|"));
        // Seventeen empty columns are joined by sixteen bars.
        QCOMPARE(rows[2], QString(16, QLatin1Char('|')));
    }
    // The figures agree with each other: 10 + 5 + 0 - 1 - 4 = 10 in quantity, 20 + 11 + 0 - 2 -
    // 8.5 = 20.5 in amount, and 20.5 / 10 = 2.05 as the price.
    m_set->exec(QStringLiteral("INSERT INTO PrdHs_Detail (iyear, iperiod, prdcode, Preqty, presub, curinvoiceqty, "
                               "curinvoicesub, curzgqty, curzgsub, curchqty, curchsub, curoutqty, curoutsub, qty, sub, "
                               "price) VALUES (2024, 5, 'P1', 10, 20, 5, 11, 0, 0, 1, 2, 4, 8.5, 10, 20.5, 2.05)"));
    // A row of the month before, whose 99 must show up neither as a line nor in the total.
    m_set->exec(QStringLiteral("INSERT INTO PrdHs_Detail (iyear, iperiod, prdcode, qty, sub) "
                               "VALUES (2024, 4, 'P1', 99, 99)"));
    const auto form = openLedger<FrmMonthlyProductLedger>();
    // The total row fills the closing quantity and amount, columns 14 and 15; the other figures
    // and the price are not totalled.
    QCOMPARE(FormDriver::gridRows(form->MsgFind).mid(1),
             (QStringList{QStringLiteral("P1|螺丝|||10|20|5|11|0|0|1|2|4|8.5|10|20.5|2.05"),
                          QStringLiteral("|合计:|||||||||||||10|20.5|"), QString(16, QLatin1Char('|'))}));
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstStoredLedgers::failingListingShowsTheTrapMessage()
{
    // Without this view the listing query fails, which brings up the general message.
    m_set->exec(QStringLiteral("DROP VIEW rep_prd_mulprice"));
    pick(*m_set, 2024, 5, {}, QStringLiteral("P1"));
    FormDriver d;
    d.answer({MsgBoxResult::Ok});
    const auto form = openLedger<FrmMonthlyProductLedger>();
    QCOMPARE(d.takeBoxes(), QStringList{kTrap});
    QCOMPARE(d.boxes().boxes().first().title, QStringLiteral("月产品总账报表"));
    // The grid still has its heading row and one empty row, and the check below shows that the
    // headings were written although no data came.
    QCOMPARE(form->MsgFind->Rows(), 2);
    QCOMPARE(form->MsgFind->TextMatrix(0, 16), QStringLiteral("平均单价"));
}

// The test class is declared in this source file, so the moc output has to be included below;
// without it the meta-object code of Q_OBJECT would be missing at link time.
QTEST_MAIN(TstStoredLedgers)
#include "tst_stored_ledgers.moc"
