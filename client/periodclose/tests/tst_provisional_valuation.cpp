/*
 * Checks how goods awaiting invoice are valued, first on single figures and then on whole runs
 * against a database. The table-driven tests pass plain numbers to valuationFigures and netOfTax;
 * the others fill an account set through the fixture helpers, call valuate for one period and
 * compare the shown text. A row joins six code and name cells to seven figure cells: previous,
 * awaiting, received, invoiced, valued quantity, price and amount. A previous quantity above the
 * invoiced one values the received quantity; otherwise the awaiting quantity, called the remainder
 * below, is valued.
 */
#include "client/periodclose/provisional_valuation.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QtTest>

#include <memory>

using namespace periodclose;

using namespace monthendfixture;

namespace {

const QString kV1 = QStringLiteral("V1");
const QString kP1 = QStringLiteral("P1");

// Needed just where names are checked: without a vendor row valuate still lists the goods, with an
// empty name.
void addVendor(const TestAccountSet &set, const QString &code, const QString &name)
{
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"), {code, name});
}

void addNamedProduct(const TestAccountSet &set, const QString &code, const QString &name, const QString &guige,
                     const QString &unit)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"),
             {code, name, guige, unit});
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each data row of a
// table-driven one. The _data functions run outside that pair, while m_set is null, so they must
// not touch the database.
class TstProvisionalValuation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void netOfTaxByRate_data();
    void netOfTaxByRate();

    void contractPriceRowFromEverySource();
    void averagePriceOfTheLargestId();
    void withoutPriceTheAmountIsZero();
    void rowsInTheViewsOrderAndTheirTotal();
    void emptyViewGivesNoRowAndZeroTotal();
    void periodOneOpensFromDecember();

private:
    // Owned by the fixture object and replaced for each test. The expected row counts and totals
    // rely on a set without rows of another test.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstProvisionalValuation::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstProvisionalValuation::cleanup()
{
    // Qt Test calls cleanup after a failed check too, so the set is destroyed on that path as
    // well.
    m_set.reset();
}

void TstProvisionalValuation::figures_data()
{
    // The first five columns are the arguments in call order, and cells is the whole result, so a
    // change in the rounding or grouping of one figure fails its row.
    QTest::addColumn<double>("pre");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("invoiced");
    QTest::addColumn<double>("price");
    QTest::addColumn<QStringList>("cells");
    // 30 is above 20, so the received 50 is valued and not the 60 awaiting: 50 x 2 = 100.
    QTest::newRow("previous above invoiced: the received quantity")
        << 30.0 << 60.0 << 50.0 << 20.0 << 2.0 << QStringList{"30", "60", "50", "20", "50", "2.000000", "100.00"};
    QTest::newRow("previous below invoiced: the remainder")
        << 20.0 << 40.0 << 50.0 << 30.0 << 1.0 << QStringList{"20", "40", "50", "30", "40", "1.000000", "40.00"};
    // A tie falls on the remainder's side: 20 is not above 20, so 40 is valued.
    QTest::newRow("previous equal to invoiced: the remainder")
        << 20.0 << 40.0 << 50.0 << 20.0 << 1.0 << QStringList{"20", "40", "50", "20", "40", "1.000000", "40.00"};
    // 0 is above -5, so a negative invoiced quantity selects the received 12.5 even without
    // previous goods.
    QTest::newRow("no previous, invoiced negative: the received quantity")
        << 0.0 << 40.0 << 12.5 << -5.0 << 1.0 << QStringList{"0", "40", "12.5", "-5", "12.5", "1.000000", "12.50"};
    // The price is rounded to six decimals before it multiplies: 30000 x 0.666667 = 20,000.01,
    // where the unrounded price would give 20,000.00.
    QTest::newRow("the amount takes the price as shown")
        << 0.0 << 30000.0 << 0.0 << 0.0 << 0.666666666666667
        << QStringList{"0", "30000", "0", "0", "30000", "0.666667", "20,000.01"};
    // 3 x 1.005 is 3.015, a tie at two decimals, but 1.005 is stored slightly too low in binary.
    // Rounding the raw product would give 3.01; cutting it to 15 digits first restores the tie,
    // which goes up to 3.02.
    QTest::newRow("half away from zero on 15 digits")
        << 0.0 << 3.0 << 0.0 << 0.0 << 1.005 << QStringList{"0", "3", "0", "0", "3", "1.005000", "3.02"};
    QTest::newRow("grouped price") << 0.0 << 2.0 << 0.0 << 0.0 << 1234.5
                                   << QStringList{"0", "2", "0", "0", "2", "1,234.500000", "2,469.00"};
    QTest::newRow("decimal quantities as typed") << 0.3 << 0.1 + 0.2 << 0.1 + 0.2 << 0.1 << 10.0
                                                 << QStringList{"0.3", "0.3", "0.3", "0.1", "0.3", "10.000000", "3.00"};
    // A raw comparison would find 0.30000000000000004 above 0.3 and value the received 7. The
    // quantities are compared as shown, so they tie and the remainder 4 is taken.
    QTest::newRow("equal as shown, not in binary: the remainder")
        << 0.1 + 0.2 << 4.0 << 7.0 << 0.3 << 1.0 << QStringList{"0.3", "4", "7", "0.3", "4", "1.000000", "4.00"};
    QTest::newRow("quantity past 15 digits")
        << 1e20 << 5.0 << 3.0 << 1.0 << 2.5 << QStringList{"1E+20", "5", "3", "1", "3", "2.500000", "7.50"};
    QTest::newRow("millions grouped") << 0.0 << 1.5 << 0.0 << 0.0 << 1234567.891
                                      << QStringList{"0", "1.5", "0", "0", "1.5", "1,234,567.891000", "1,851,851.84"};
    QTest::newRow("repeated quantities, previous equal to invoiced")
        << 4.0 << 4.0 << 9.0 << 4.0 << 2.0 << QStringList{"4", "4", "9", "4", "4", "2.000000", "8.00"};
    QTest::newRow("repeated quantities, received above")
        << 12.5 << 3.0 << 12.5 << 3.0 << 2.0 << QStringList{"12.5", "3", "12.5", "3", "12.5", "2.000000", "25.00"};
    // Minus zero ties with zero, so the 5 is valued, and the sign must not reach the text.
    QTest::newRow("minus zero beside zero")
        << -0.0 << 5.0 << 0.0 << 0.0 << 1.0 << QStringList{"0", "5", "0", "0", "5", "1.000000", "5.00"};
    QTest::newRow("negative remainder is listed")
        << 0.0 << -2.0 << 0.0 << 0.0 << 3.0 << QStringList{"0", "-2", "0", "0", "-2", "3.000000", "-6.00"};
}

void TstProvisionalValuation::figures()
{
    QFETCH(double, pre);
    QFETCH(double, qty);
    QFETCH(double, received);
    QFETCH(double, invoiced);
    QFETCH(double, price);
    QFETCH(QStringList, cells);
    QCOMPARE(valuationFigures(pre, qty, received, invoiced, price), cells);
}

void TstProvisionalValuation::netOfTaxByRate_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("net");
    QTest::newRow("17 %") << 117.0 << 17.0 << 100.0;
    QTest::newRow("no tax") << 12.5 << 0.0 << 12.5;
    // The divisor 1 + rate / 100 is 0 here, and the result is then 0 instead of infinity.
    QTest::newRow("-100 % gives 0") << 12.5 << -100.0 << 0.0;
}

void TstProvisionalValuation::netOfTaxByRate()
{
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, net);
    QCOMPARE(shell::netOfTax(price, rate), net);
}

void TstProvisionalValuation::contractPriceRowFromEverySource()
{
    addVendor(*m_set, kV1, QStringLiteral("供应商甲"));
    addNamedProduct(*m_set, kP1, QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"));
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 60);
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 30);
    addOpenGoods(*m_set, 2024, 5, kV1, kP1, 999); // the current period's own snapshot is not the previous one
    // Received 50 this period: only posted, valid receipts of the vendor in the period count.
    addVendorReceipt(*m_set, 2024, 5, kV1, kP1, 20);
    addVendorReceipt(*m_set, 2024, 5, kV1, kP1, 30);
    // Each left-out receipt has its own quantity, so a broken filter shows in the sum: 57 would
    // mean this one was counted, 61 the one of V2.
    addVendorReceipt(*m_set, 2024, 5, kV1, kP1, 7, false);
    addVendorReceipt(*m_set, 2024, 5, kV1, kP1, 9, true, false);
    addVendorReceipt(*m_set, 2024, 5, QStringLiteral("V2"), kP1, 11);
    addVendorReceipt(*m_set, 2024, 4, kV1, kP1, 13);
    // Invoiced 20 this period, posted only.
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 15, 1);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 5, 1);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 100, 1, false);
    // The newest contract wins, though it is void.
    addContractLine(*m_set, kV1, kP1, 50, 0);
    // 117 including 17 % tax is 100 net. The older line at 50 and V2's later one at 1 would each
    // give another price, so the match on vendor is tested along with the choice of the newest.
    addContractLine(*m_set, kV1, kP1, 117, 17, false);
    addContractLine(*m_set, QStringLiteral("V2"), kP1, 1, 0);

    QList<QPair<int, int>> reports;
    const Valuation v = valuate(m_set->connString(), 2024, 5, PriceSource::Contract, [&](int done, int total) {
        reports.append({done, total});
    });
    QCOMPARE(v.rows.size(), 1);
    // The previous 30 is above the invoiced 20, so the received 50 is valued and not the 60
    // awaiting: 50 x 100 = 5,000.
    QCOMPARE(v.rows.first(), (QStringList{"V1", "供应商甲", "P1", "螺丝", "M6", "个", "30", "60", "50", "20", "50",
                                          "100.000000", "5,000.00"}));
    QCOMPARE(v.total, QStringLiteral("5,000.00"));
    QCOMPARE(reports.last(), qMakePair(1, 1));
}

void TstProvisionalValuation::averagePriceOfTheLargestId()
{
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 2);
    addGoodsAwaitingInvoice(*m_set, kV1, QStringLiteral("P2"), 2);
    addContractLine(*m_set, kV1, kP1, 117, 17);
    addClosingCost(*m_set, 2024, 4, kP1, 1, 2);  // the current period's cost, written first
    addClosingCost(*m_set, 2023, 12, kP1, 1, 4); // an earlier period, written later: its id is larger
    addClosingCost(*m_set, 2024, 4, QStringLiteral("P9"), 1, 8);
    const Valuation v = valuate(m_set->connString(), 2024, 5, PriceSource::Average);
    QCOMPARE(v.rows.size(), 2);
    // The cost written last gives 4, not 2, and the contract at 117 plays no part: 2 x 4 = 8. P2
    // has no cost row, so it stays listed with price 0.
    QCOMPARE(v.rows[0].mid(10), (QStringList{"2", "4.000000", "8.00"}));
    QCOMPARE(v.rows[1].mid(10), (QStringList{"2", "0.000000", "0.00"}));
    QCOMPARE(v.total, QStringLiteral("8.00"));
}

void TstProvisionalValuation::withoutPriceTheAmountIsZero()
{
    // No contract line of this vendor (another vendor's does not count), and a contract with no price.
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 5);
    addGoodsAwaitingInvoice(*m_set, kV1, QStringLiteral("P2"), 5);
    addContractLine(*m_set, QStringLiteral("V2"), kP1, 117, 17);
    // A null price and a null tax rate must read as 0 and not drop the row.
    addContractLine(*m_set, kV1, QStringLiteral("P2"), QVariant(), QVariant());
    const Valuation v = valuate(m_set->connString(), 2024, 5, PriceSource::Contract);
    QCOMPARE(v.rows.size(), 2);
    // No vendor or product master row: the names stay empty.
    QCOMPARE(v.rows[0], (QStringList{"V1", "", "P1", "", "", "", "0", "5", "0", "0", "5", "0.000000", "0.00"}));
    QCOMPARE(v.rows[1].mid(11), (QStringList{"0.000000", "0.00"}));
    QCOMPARE(v.total, QStringLiteral("0.00"));
}

void TstProvisionalValuation::rowsInTheViewsOrderAndTheirTotal()
{
    // Goods come in the order they first arrived; zero and negative goods are not awaiting invoice.
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V9"), QStringLiteral("P9"), 3);
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 0);
    addGoodsAwaitingInvoice(*m_set, kV1, QStringLiteral("P2"), -1);
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V2"), kP1, 30000);
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V1"), QStringLiteral("P3"), 0.5);
    addContractLine(*m_set, QStringLiteral("V9"), QStringLiteral("P9"), 1.005, 0);
    addContractLine(*m_set, QStringLiteral("V2"), kP1, 0.666666666666667, 0);
    addContractLine(*m_set, QStringLiteral("V1"), QStringLiteral("P3"), -4, 0);
    const Valuation v = valuate(m_set->connString(), 2024, 5, PriceSource::Contract);
    QStringList order;
    QStringList amounts;
    for (const QStringList &row : v.rows) {
        QCOMPARE(row.size(), kValuationColumns);
        // Vendor and product code together name the row. The expected order is not sorted by code,
        // so a sort added to valuate would fail here.
        order.append(row[0] + row[2]);
        amounts.append(row[12]);
    }
    QCOMPARE(order, (QStringList{"V9P9", "V2P1", "V1P3"}));
    QCOMPARE(amounts, (QStringList{"3.02", "20,000.01", "-2.00"}));
    // The total adds the shown amounts: 3.02 + 20,000.01 - 2.00.
    QCOMPARE(v.total, QStringLiteral("20,001.03"));
}

void TstProvisionalValuation::emptyViewGivesNoRowAndZeroTotal()
{
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 0);
    addGoodsAwaitingInvoice(*m_set, kV1, QStringLiteral("P2"), QVariant());
    int reports = 0;
    const Valuation v = valuate(m_set->connString(), 2024, 5, PriceSource::Average, [&](int, int) { ++reports; });
    QVERIFY(v.rows.isEmpty());
    QCOMPARE(v.total, QStringLiteral("0.00"));
    // With nothing to value the callback is not called at all, so a caller cannot wait for a final
    // report.
    QCOMPARE(reports, 0);
    // The format string has one section per column, separated by bars; a column added to the rows
    // needs a section too.
    QCOMPARE(valuationFormatString().split(QLatin1Char('|')).size(), kValuationColumns);
}

void TstProvisionalValuation::periodOneOpensFromDecember()
{
    addGoodsAwaitingInvoice(*m_set, kV1, kP1, 40);
    addOpenGoods(*m_set, 2023, 12, kV1, kP1, 8);
    addOpenGoods(*m_set, 2024, 12, kV1, kP1, 99);
    addVendorReceipt(*m_set, 2024, 1, kV1, kP1, 6);
    addInvoiceLine(*m_set, 2024, 1, kV1, kP1, 2, 1);
    addInvoiceLine(*m_set, 2023, 12, kV1, kP1, 50, 1);
    const Valuation v = valuate(m_set->connString(), 2024, 1, PriceSource::Average);
    QCOMPARE(v.rows.size(), 1);
    // The five quantity cells. 8 comes from December 2023, not the 99 of December 2024, and the
    // December invoice of 50 is left out. 8 is above 2, so the received 6 is valued.
    QCOMPARE(v.rows[0].mid(6, 5), (QStringList{"8", "40", "6", "2", "6"}));
}

QTEST_GUILESS_MAIN(TstProvisionalValuation)
#include "tst_provisional_valuation.moc"
