/*
 * Checks the ledgers in two stages. The first tests hand made-up movements straight to
 * buildLedgerRows and look at the grid: running balance, totals, empty cells and column layout.
 * The later ones write documents and snapshots into a fresh account set and check what loadLedger
 * picks out of them: the opening from the previous period's snapshot, and the posted movements of
 * the right party, product and period in the right order. Some of these pass the loaded data on to
 * buildLedgerRows, so they cover the whole path from table to grid.
 */
#include <QTest>

#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_store.h"
#include "client/reports/tests/ledger_fixture.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace reports;

using namespace ledgerfixture;

class TstLedgerStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again before every data row, so documents
    // written for one row are never seen by the next.
    void init();
    void cleanup();

    void runningBalanceAndTotals_data();
    void runningBalanceAndTotals();
    void nullCellsStayEmptyAndCountNothing();
    void typedCellsCountAsTheyShow_data();
    void typedCellsCountAsTheyShow();
    void dailyReportHasFourColumns();

    void eachLedgerListsWhatItsPostingsChanged_data();
    void eachLedgerListsWhatItsPostingsChanged();
    void payablesInterleaveInvoicesAndSettlements();
    void openingOfEachLedger_data();
    void openingOfEachLedger();
    void firstPeriodOpensFromDecember();
    void dailyReportOpeningCountsDaysBefore();
    void quotedCodesAreBound();

private:
    // The default day matters to calls for the daily report, which read 15 May unless told
    // otherwise; calls for the monthly ledgers can leave it out.
    LedgerData load(const char *form, const QString &party, const QString &product, int year = 2024, int period = 5,
                    const QString &day = QStringLiteral("2024-05-15")) const;
    std::unique_ptr<TestAccountSet> m_set;
};

namespace {

// Date and code are fixed because most callers look only at the amounts. A null debit or credit
// can be passed to stand for an empty cell.
LedgerMovement movement(const QVariant &debit, const QVariant &credit, const QString &id = QStringLiteral("D1"))
{
    return {QStringLiteral("2024-05-02"), id, debit, credit};
}

// The period is set apart from the date and is not derived from it, so a document dated in April
// also needs period 4 passed explicitly.
Doc doc(const char *code, const char *party, const char *date, State state = State::Posted, int period = 5)
{
    Doc d;
    d.code = QString::fromUtf8(code);
    d.party = QString::fromUtf8(party);
    d.date = QString::fromUtf8(date);
    d.state = state;
    d.period = period;
    return d;
}

// The rows as "id debit credit balance", the opening row as its value alone.
QStringList shape(const LedgerDescriptor &ledger, const QList<QStringList> &rows)
{
    QStringList out;
    // A daily report row starts with the document code, while the other ledgers put the date
    // first. Skipping that one cell gives both the same shape.
    const int code = ledger.byDay ? 0 : 1;
    for (const QStringList &r : rows)
        out << QStringList(r.mid(code)).join(QLatin1Char(' ')).trimmed();
    // Trimming removes the blanks left by empty outer cells: a totals row of "", "", "15", "4", ""
    // becomes "15 4", and the closing empty row becomes an empty string.
    return out;
}

} // namespace

void TstLedgerStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstLedgerStore::cleanup()
{
    m_set.reset();
}

LedgerData TstLedgerStore::load(const char *form, const QString &party, const QString &product, int year, int period,
                                const QString &day) const
{
    LedgerRequest r;
    r.party = party;
    r.product = product;
    r.year = year;
    r.period = period;
    r.day = day;
    return loadLedger(m_set->connString(), ledgerDescriptor(QString::fromUtf8(form)), r);
}

void TstLedgerStore::runningBalanceAndTotals_data()
{
    QTest::addColumn<QVariant>("opening");
    QTest::addColumn<QList<double>>("debits");
    QTest::addColumn<QList<double>>("credits");
    QTest::addColumn<QStringList>("expected");
    // Debits add and credits subtract: 7 + 10 = 17, 17 - 4 = 13, 13 + 5 = 18. The totals 15 and 4
    // cover the movements only, without the opening.
    QTest::newRow("snapshot 7, three movements")
        << QVariant(7.0) << QList<double>{10, 0, 5} << QList<double>{0, 4, 0}
        << QStringList{"上期结余 7", "D1 10 0 17", "D1 0 4 13", "D1 5 0 18", "15 4", ""};
    // A null opening, as when there is no snapshot row, must show as 0 and not as an empty cell.
    QTest::newRow("no snapshot, no movement")
        << QVariant() << QList<double>{} << QList<double>{} << QStringList{"上期结余 0", "0 0", ""};
    QTest::newRow("receivables 100.5") << QVariant(100.5) << QList<double>{20, 0} << QList<double>{0, 50.5}
                                       << QStringList{"上期结余 100.5", "D1 20 0 120.5", "D1 0 50.5 70", "20 50.5", ""};
    // In binary doubles 0.3 - 0.1 - 0.2 leaves about -2.8e-17, so a plain running subtraction
    // would not end in the clean 0 expected here.
    QTest::newRow("decimals that sum exactly on paper")
        << QVariant(0.3) << QList<double>{0, 0} << QList<double>{0.1, 0.2}
        << QStringList{"上期结余 0.3", "D1 0 0.1 0.2", "D1 0 0.2 0", "0 0.3", ""};
    // A balance below zero is neither cut off at 0 nor left blank.
    QTest::newRow("negative balance shown")
        << QVariant(0.0) << QList<double>{0} << QList<double>{5} << QStringList{"上期结余 0", "D1 0 5 -5", "0 5", ""};
}

void TstLedgerStore::runningBalanceAndTotals()
{
    QFETCH(QVariant, opening);
    QFETCH(QList<double>, debits);
    QFETCH(QList<double>, credits);
    QFETCH(QStringList, expected);
    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_本期应付期货明细账"));
    LedgerData data;
    data.opening = opening;
    // Debits and credits are paired by index, so each data row must give two lists of equal
    // length.
    for (int i = 0; i < debits.size(); ++i)
        data.movements << movement(debits[i], credits[i]);
    const QList<QStringList> rows = buildLedgerRows(ledger, data);
    // Every row has five cells, including the opening, totals and empty rows; callers rely on this
    // when they pick a cell by its column.
    for (const QStringList &r : rows)
        QCOMPARE(r.size(), 5);
    QCOMPARE(shape(ledger, rows), expected);
    // shape drops the date column, so it is checked here: empty on the opening row, filled on a
    // movement.
    QCOMPARE(rows.first().at(0), QString());
    if (!debits.isEmpty())
        QCOMPARE(rows.at(1).at(0), QStringLiteral("2024-05-02"));
}

void TstLedgerStore::nullCellsStayEmptyAndCountNothing()
{
    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_本月应收账款明细账"));
    LedgerData data;
    data.opening = 10.0;
    // The first movement has only a credit, the second no amounts at all. The balance goes from 10
    // to 6 and then stays at 6.
    data.movements << LedgerMovement{QVariant(), QVariant(), QVariant(), 4.0} << movement(QVariant(), QVariant());
    const QList<QStringList> rows = buildLedgerRows(ledger, data);
    QCOMPARE(rows.at(1), (QStringList{"", "", "", "4", "6"}));
    QCOMPARE(rows.at(2), (QStringList{"2024-05-02", "D1", "", "", "6"}));
    // Totals differ from cells here: no debit was given, yet the debit total reads 0, not empty.
    QCOMPARE(rows.at(3), (QStringList{"", "", "0", "4", ""}));
}

void TstLedgerStore::typedCellsCountAsTheyShow_data()
{
    // A backend may give whole numbers as integers and figures as text; the balance runs on what
    // the cells show.
    QTest::addColumn<QVariant>("opening");
    QTest::addColumn<QVariant>("debit");
    QTest::addColumn<QVariant>("credit");
    QTest::addColumn<QStringList>("expected");
    // Subtracting a negative credit raises the balance: 7 + 40 - (-3) = 50. The credit total keeps
    // its sign.
    QTest::newRow("whole numbers") << QVariant(qlonglong(7)) << QVariant(qlonglong(40)) << QVariant(int(-3))
                                   << QStringList{"上期结余 7", "D1 40 -3 50", "40 -3", ""};
    // The figure does not fit in 32 bits and must be written out in full, without an exponent, in
    // the cell, the balance and the total.
    QTest::newRow("large whole number") << QVariant() << QVariant(qlonglong(123456789012)) << QVariant(qlonglong(0))
                                        << QStringList{"上期结余 0", "D1 123456789012 0 123456789012", "123456789012 0",
                                                       ""};
    // The text "1,000" counts as 1000 despite its separator, which gives 1002.5 with the debit.
    // "abc" is shown as it came but counts as 0 in both the balance and the total.
    QTest::newRow("figures as text") << QVariant(QStringLiteral("1,000")) << QVariant(QStringLiteral("2.5"))
                                     << QVariant(QStringLiteral("abc"))
                                     << QStringList{"上期结余 1,000", "D1 2.5 abc 1002.5", "2.5 0", ""};
}

void TstLedgerStore::typedCellsCountAsTheyShow()
{
    QFETCH(QVariant, opening);
    QFETCH(QVariant, debit);
    QFETCH(QVariant, credit);
    QFETCH(QStringList, expected);
    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_本月应付账款明细账"));
    LedgerData data;
    data.opening = opening;
    data.movements << movement(debit, credit);
    QCOMPARE(shape(ledger, buildLedgerRows(ledger, data)), expected);
}

void TstLedgerStore::dailyReportHasFourColumns()
{
    // This ledger covers a single day, so its rows have no date column and the opening label moves
    // to the third cell, next to the balance.
    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_库存日报表"));
    LedgerData data;
    data.opening = 60.0;
    data.movements << movement(10.0, 0.0, QStringLiteral("D9")) << movement(0.0, 25.0, QStringLiteral("C9"));
    const QList<QStringList> rows = buildLedgerRows(ledger, data);
    // One opening row, two movements, the totals and the empty row.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0), (QStringList{"", "", "上期结余", "60"}));
    QCOMPARE(rows.at(1), (QStringList{"D9", "10", "0", "70"}));
    QCOMPARE(rows.at(2), (QStringList{"C9", "0", "25", "45"}));
    QCOMPARE(rows.at(3), (QStringList{"", "10", "25", ""}));
    QCOMPARE(rows.at(4), (QStringList{"", "", "", ""}));
}

void TstLedgerStore::eachLedgerListsWhatItsPostingsChanged_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("expected"); // "pctime id debit credit"
    // Expected rows run by date and then by code, which puts F1 before R2 on 3 May although they
    // come from different kinds of document.
    QTest::newRow("goods from vendors") << "Frm_本期应付期货明细账"
                                        << "V1"
                                        << "P1"
                                        << QStringList{"2024-05-02 R1 10 0", "2024-05-03 F1 0 4", "2024-05-03 R2 5 0"};
    // An invoice counts with both its amounts: F1 is 98 + 2 = 100, while F2 has no second amount
    // and stays at 30.5. The product is filled in to show that this ledger pays no heed to it.
    QTest::newRow("payables") << "Frm_本月应付账款明细账"
                              << "V1"
                              << "ignored"
                              << QStringList{"2024-05-03 F1 100 0", "2024-05-04 F2 30.5 0", "2024-05-06 J1 0 80"};
    // J1 appears here and in the payables, both times as a credit: a settlement lowers the debt
    // and the advance together.
    QTest::newRow("advance payments") << "Frm_本月预付账款明细账"
                                      << "V1"
                                      << "" << QStringList{"2024-05-05 K1 60 0", "2024-05-06 J1 0 80"};
    // S1 has two lines of P1, 1 and 2, which must be summed into one movement of 3.
    QTest::newRow("goods to customers") << "Frm_本月应收期货明细账"
                                        << "C1"
                                        << "P1" << QStringList{"2024-05-02 O1 8 0", "2024-05-07 S1 0 3"};
    QTest::newRow("receivables") << "Frm_本月应收账款明细账"
                                 << "C1"
                                 << "" << QStringList{"2024-05-07 S1 55 0", "2024-05-09 A1 0 40"};
    QTest::newRow("advance receipts") << "Frm_本月预收明细表"
                                      << "C1"
                                      << "" << QStringList{"2024-05-08 H1 70 0", "2024-05-09 A1 0 40"};
    // Stock has no party, so the receipt YR from V2 belongs here, although the ledger of goods
    // from vendors for V1 leaves it out. R3 and O2, without contract or order, are listed only
    // here.
    QTest::newRow("stock") << "Frm_本期库存明细表"
                           << ""
                           << "P1" << QStringList{"2024-05-02 O1 0 8", "2024-05-02 R1 10 0", "2024-05-02 YR 100 0",
                                                  "2024-05-03 R2 5 0", "2024-05-04 O2 0 1",  "2024-05-04 R3 2 0"};
}

void TstLedgerStore::eachLedgerListsWhatItsPostingsChanged()
{
    QFETCH(QString, form);
    QFETCH(QString, party);
    QFETCH(QString, product);
    QFETCH(QStringList, expected);
    // Every data row writes the same full set of documents, so each ledger has to pick its own out
    // of all the others.
    const TestAccountSet &s = *m_set;
    // What counts: posted documents of V1/C1 and P1 in 2024/5.
    addReceipt(s, doc("R1", "V1", "2024-05-02"), {{"P1", 10}, {"P2", 7}});
    addReceipt(s, doc("R2", "V1", "2024-05-03"), {{"P1", 5}});
    addPurchaseInvoice(s, doc("F1", "V1", "2024-05-03"), 98.0, 2.0, {{"P1", 4}, {"P2", 1}});
    addPurchaseInvoice(s, doc("F2", "V1", "2024-05-04"), 30.5, QVariant(), {{"P2", 1}});
    addPayment(s, doc("K1", "V1", "2024-05-05"), 60.0);
    addPurchaseSettlement(s, doc("J1", "V1", "2024-05-06"), 80.0);
    addStockOut(s, doc("O1", "C1", "2024-05-02"), {{"P1", 8}});
    addSalesInvoice(s, doc("S1", "C1", "2024-05-07"), 50.0, 5.0, {{"P1", 1}, {"P1", 2}});
    addReceiptVoucher(s, doc("H1", "C1", "2024-05-08"), 70.0);
    addSalesSettlement(s, doc("A1", "C1", "2024-05-09"), 40.0);
    // Stock only: a receipt without contract, a stock-out without order.
    addReceipt(s, doc("R3", "V1", "2024-05-04"), {{"P1", 2}}, QString());
    addStockOut(s, doc("O2", "C1", "2024-05-04"), {{"P1", 1}}, QString());
    // What does not: unposted, void, another party, another period.
    for (State state : {State::Unposted, State::Void}) {
        addReceipt(s, doc("XR", "V1", "2024-05-02", state), {{"P1", 100}});
        addStockOut(s, doc("XO", "C1", "2024-05-02", state), {{"P1", 100}});
        addPurchaseInvoice(s, doc("XF", "V1", "2024-05-02", state), 999.0, 0.0, {{"P1", 100}});
        addSalesInvoice(s, doc("XS", "C1", "2024-05-02", state), 999.0, 0.0, {{"P1", 100}});
        addPayment(s, doc("XK", "V1", "2024-05-02", state), 999.0);
        addPurchaseSettlement(s, doc("XJ", "V1", "2024-05-02", state), 999.0);
        addReceiptVoucher(s, doc("XH", "C1", "2024-05-02", state), 999.0);
        addSalesSettlement(s, doc("XA", "C1", "2024-05-02", state), 999.0);
    }
    addReceipt(s, doc("YR", "V2", "2024-05-02"), {{"P1", 100}});
    addPurchaseInvoice(s, doc("YF", "V2", "2024-05-02"), 999.0, 0.0, {{"P1", 100}});
    addPayment(s, doc("YK", "V2", "2024-05-02"), 999.0);
    addSalesInvoice(s, doc("YS", "C2", "2024-05-02"), 999.0, 0.0, {{"P1", 100}});
    addReceiptVoucher(s, doc("YH", "C2", "2024-05-02"), 999.0);
    // Period 4 is given along with the April date, so both mark these two as belonging to the
    // month before.
    addReceipt(s, doc("ZR", "V1", "2024-04-30", State::Posted, 4), {{"P1", 100}});
    addSalesSettlement(s, doc("ZA", "C1", "2024-04-30", State::Posted, 4), 999.0);

    const LedgerData data = load(form.toUtf8().constData(), party, product);
    QStringList got;
    for (const LedgerMovement &m : data.movements)
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(m.pctime.toString(), m.id.toString(), QString::number(m.debit.toDouble()),
                        QString::number(m.credit.toDouble()));
    QCOMPARE(got, expected);
}

// Invoices and settlements come from two tables: the ledger orders them together by day, then by
// code, whatever the time of day a date carries; an amount left empty shows 0.
void TstLedgerStore::payablesInterleaveInvoicesAndSettlements()
{
    const TestAccountSet &s = *m_set;
    // Only the snapshot of period 4 feeds the opening of period 5. The balance then runs from 10
    // through 110 and 70 to 61.5.
    addSnapshot(s, "Acc_procure_sub", 2024, 4, {"V1"}, 10);
    // Documents are written out of order on purpose of the check below: rows returned in the order
    // of insertion would put F3 first.
    addPurchaseInvoice(s, doc("F3", "V1", "2024-05-05"), 20.0, 1.5);
    addPurchaseSettlement(s, doc("J1", "V1", "2024-05-05"), 30.0);
    // F1 carries a later time than J2 on the same day but must still come first, because only the
    // day and then the code decide. The time is also absent from the date cell.
    addPurchaseInvoice(s, doc("F1", "V1", "2024-05-03 18:00:00"), 100.0, QVariant());
    addPurchaseSettlement(s, doc("J2", "V1", "2024-05-03 08:30:00"), 40.0);
    // An amount missing in the table must arrive as 0. The loading has to see to this, since
    // buildLedgerRows leaves a null cell empty.
    addPurchaseSettlement(s, doc("E1", "V1", "2024-05-04"), QVariant());
    addPurchaseInvoice(s, doc("F2", "V1", "2024-05-04"), QVariant(), QVariant());
    addPurchaseSettlement(s, doc("A1", "V2", "2024-05-03"), 5.0);

    const char *form = "Frm_本月应付账款明细账";
    const QList<QStringList> rows =
        buildLedgerRows(ledgerDescriptor(QString::fromUtf8(form)), load(form, QStringLiteral("V1"), {}));
    const QList<QStringList> expected{{"", "", "", "上期结余", "10"},
                                      {"2024-05-03", "F1", "100", "0", "110"},
                                      {"2024-05-03", "J2", "0", "40", "70"},
                                      {"2024-05-04", "E1", "0", "0", "70"},
                                      {"2024-05-04", "F2", "0", "0", "70"},
                                      {"2024-05-05", "F3", "21.5", "0", "91.5"},
                                      {"2024-05-05", "J1", "0", "30", "61.5"},
                                      {"", "", "121.5", "70", ""},
                                      {"", "", "", "", ""}};
    QCOMPARE(rows, expected);
}

void TstLedgerStore::openingOfEachLedger_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("party");
    // The opening is compared as text, so the format of the figure is checked too, as in 100.5 and
    // -3.25.
    QTest::addColumn<QString>("opening"); // as the grid shows it; "0" without a snapshot row
    QTest::newRow("goods from vendors, summed") << "Frm_本期应付期货明细账"
                                                << "V1"
                                                << "7";
    // V9 does have a snapshot, but for period 3. An older closing must not stand in for the
    // missing one of period 4.
    QTest::newRow("goods from vendors, none") << "Frm_本期应付期货明细账"
                                              << "V9"
                                              << "0";
    QTest::newRow("payables") << "Frm_本月应付账款明细账"
                              << "V1"
                              << "100.5";
    QTest::newRow("payables, none") << "Frm_本月应付账款明细账"
                                    << "V9"
                                    << "0";
    QTest::newRow("advance payments") << "Frm_本月预付账款明细账"
                                      << "V1"
                                      << "12";
    QTest::newRow("goods to customers") << "Frm_本月应收期货明细账"
                                        << "C1"
                                        << "9";
    QTest::newRow("receivables") << "Frm_本月应收账款明细账"
                                 << "C1"
                                 << "-3.25";
    QTest::newRow("advance receipts") << "Frm_本月预收明细表"
                                      << "C1"
                                      << "4";
    // C9 has a snapshot only for period 5, the period asked for. That is its closing and must not
    // be taken as its opening.
    QTest::newRow("advance receipts, none") << "Frm_本月预收明细表"
                                            << "C9"
                                            << "0";
    QTest::newRow("stock") << "Frm_本期库存明细表"
                           << ""
                           << "50";
}

void TstLedgerStore::openingOfEachLedger()
{
    QFETCH(QString, form);
    QFETCH(QString, party);
    QFETCH(QString, opening);
    const TestAccountSet &s = *m_set;
    addSnapshot(s, "Acc_procure_Prd", 2024, 4, {"V1", "P1"}, 7);
    // Same vendor, other product: if the product were ignored, the opening would be 107 instead of
    // 7.
    addSnapshot(s, "Acc_procure_Prd", 2024, 4, {"V1", "P2"}, 100);
    addSnapshot(s, "Acc_procure_Prd", 2024, 3, {"V9", "P1"}, 100);
    addSnapshot(s, "Acc_procure_sub", 2024, 4, {"V1"}, 100.5);
    addSnapshot(s, "Acc_procure_Remsub", 2024, 4, {"V1"}, 12);
    addSnapshot(s, "Acc_Sale_prd", 2024, 4, {"C1", "P1"}, 9);
    addSnapshot(s, "Acc_Sale_sub", 2024, 4, {"C1"}, -3.25);
    addSnapshot(s, "Acc_sale_remsub", 2024, 4, {"C1"}, 4);
    addSnapshot(s, "Acc_sale_remsub", 2024, 5, {"C9"}, 100);
    addSnapshot(s, "Acc_dept_prd", 2024, 4, {"P1"}, 50);
    const LedgerDescriptor &ledger = ledgerDescriptor(form);
    const QList<QStringList> rows = buildLedgerRows(ledger, load(form.toUtf8().constData(), party, "P1"));
    // No documents are written here, so only the opening, totals and empty rows remain.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).at(4), opening);
    QCOMPARE(rows.at(1).mid(2), (QStringList{"0", "0", ""}));
}

void TstLedgerStore::firstPeriodOpensFromDecember()
{
    // Period 1 must step back to period 12 of the year before and find 33. Changing only the
    // period and keeping the year would find the 99 below.
    addSnapshot(*m_set, "Acc_dept_prd", 2024, 12, {"P1"}, 33);
    addSnapshot(*m_set, "Acc_dept_prd", 2025, 12, {"P1"}, 99);
    QCOMPARE(load("Frm_本期库存明细表", {}, "P1", 2025, 1).opening.toDouble(), 33.0);
    // The daily report finds its previous closing by the same rule. With no documents before 10
    // January, that closing is its whole opening.
    QCOMPARE(load("Frm_库存日报表", {}, "P1", 2025, 1, "2025-01-10").opening.toDouble(), 33.0);
}

void TstLedgerStore::dailyReportOpeningCountsDaysBefore()
{
    const TestAccountSet &s = *m_set;
    // The opening of 15 May is this closing plus the stock movements of the period before that
    // day: 50 + 30 - 20 = 60.
    addSnapshot(s, "Acc_dept_prd", 2024, 4, {"P1"}, 50);
    addReceipt(s, doc("R1", "V1", "2024-05-01"), {{"P1", 30}});
    addStockOut(s, doc("O1", "C1", "2024-05-14"), {{"P1", 20}});
    // Dated on the day itself, so these two are movements of the report and must stay out of its
    // opening.
    addReceipt(s, doc("RK2", "V1", "2024-05-15"), {{"P1", 10}});
    addStockOut(s, doc("XK2", "C1", "2024-05-15"), {{"P1", 25}}, QString());
    // Not before the day, not this product, not posted, another period: left out.
    addReceipt(s, doc("R3", "V1", "2024-05-16"), {{"P1", 1000}});
    addReceipt(s, doc("R4", "V1", "2024-05-02"), {{"P2", 1000}});
    addStockOut(s, doc("O3", "C1", "2024-05-02", State::Unposted), {{"P1", 1000}});
    // The April closing already stands for everything in period 4, so adding this receipt would
    // count it twice.
    addReceipt(s, doc("R5", "V1", "2024-04-20", State::Posted, 4), {{"P1", 1000}});

    const LedgerDescriptor &ledger = ledgerDescriptor(QStringLiteral("Frm_库存日报表"));
    const QList<QStringList> rows = buildLedgerRows(ledger, load("Frm_库存日报表", {}, "P1"));
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0).at(3), QStringLiteral("60"));
    QCOMPARE(rows.at(1), (QStringList{"RK2", "10", "0", "70"}));
    QCOMPARE(rows.at(2), (QStringList{"XK2", "0", "25", "45"}));
    QCOMPARE(rows.at(3), (QStringList{"", "10", "25", ""}));

    // The first day of the period: the previous closing alone.
    QCOMPARE(load("Frm_库存日报表", {}, "P1", 2024, 5, "2024-05-01").opening.toDouble(), 50.0);
    // A day without movements still shows its opening.
    const QList<QStringList> quiet =
        buildLedgerRows(ledger, load("Frm_库存日报表", {}, "P1", 2024, 5, QStringLiteral("2024-05-10")));
    QCOMPARE(quiet.size(), 3);
    QCOMPARE(quiet.at(0).at(3), QStringLiteral("80"));
    QCOMPARE(quiet.at(1), (QStringList{"", "0", "0", ""}));
}

void TstLedgerStore::quotedCodesAreBound()
{
    const TestAccountSet &s = *m_set;
    // Pasted into the SQL text, the quotes in this code would end the literal early and turn the
    // rest into a condition. Bound as a value, it is just an unusual vendor code.
    const QString vendor = QStringLiteral("V'1 OR '1'='1");
    addSnapshot(s, "Acc_procure_sub", 2024, 4, {vendor}, 5);
    addPurchaseInvoice(s, doc("F'1", "V'1 OR '1'='1", "2024-05-02"), 10.0, 0.0);
    // Another vendor's invoice, which would show up as a second movement if the condition on the
    // party stopped filtering.
    addPurchaseInvoice(s, doc("F2", "V2", "2024-05-02"), 99.0, 0.0);
    // The blanks around the code must not matter: the snapshot and the invoice are stored without
    // them and still have to be found.
    const LedgerData data = load("Frm_本月应付账款明细账", QStringLiteral("  ") + vendor + QStringLiteral(" "), {});
    QCOMPARE(data.opening.toDouble(), 5.0);
    QCOMPARE(data.movements.size(), 1);
    QCOMPARE(data.movements.first().id.toString(), QStringLiteral("F'1"));
}

QTEST_GUILESS_MAIN(TstLedgerStore)
#include "tst_ledger_store.moc"
