/*
 * Checks how one invoice line's open quantity is handed out to the receipts picked for it. A
 * MatchingAllocation starts with chooseLine(), after which each pick() adds a row matching as much
 * of the receipt as the line still needs, and lowers remaining(). The object keeps the rows, the
 * remaining quantity and whether a pick was already made, so the order of the calls decides the
 * outcome. Quantities go in and come out as text, which makes rounding visible in the expected
 * values.
 */
#include "client/purchaseinvoice/matching_allocation.h"

#include <QTest>

using namespace purchaseinvoice;

namespace {

MatchLine line(const QString &remQty)
{
    return {QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6/盒"), remQty};
}

// The same text fills both quantity fields, so the cases here do not tell a receipt's own quantity
// from its open one.
MatchReceipt receipt(const QString &number, const QString &qty)
{
    return {number, QStringLiteral("2026-03-05"), qty, qty, QStringLiteral("7"), QStringLiteral("华东机电")};
}

QStringList matched(const MatchingAllocation &a)
{
    QStringList list;
    for (const MatchRow &r : a.rows())
        list << r.matched;
    return list;
}

} // namespace

class TstMatchingAllocation : public QObject {
    Q_OBJECT
private slots:
    void picks_data();
    void picks();
    void rowCarriesTheLineAndTheReceipt();
    void sameReceiptTwice();
    void choosingTheLineAgainStartsOver();
    void emptyingTheReceiptsKeepsTheFirstPick();
    void emptyReceiptRowDoesNothing();
};

void TstMatchingAllocation::picks_data()
{
    QTest::addColumn<QString>("lineQty");
    QTest::addColumn<QStringList>("receipts");
    QTest::addColumn<QStringList>("matches");   // the rows after all picks
    QTest::addColumn<QStringList>("remaining"); // after each pick
    // The third receipt offers 40 but only 100 - 30 - 50 = 20 are left, so its match is cut to 20.
    // At 0 the fourth pick is ignored and adds no row.
    QTest::newRow("30, 50, 40 of 100, then a fourth")
        << "100" << QStringList{"30", "50", "40", "10"} << QStringList{"30", "50", "20"}
        << QStringList{"70", "20", "0", "0"};
    // The first pick is capped by the line as well: 100 of the 150 are matched.
    QTest::newRow("first receipt larger") << "100" << QStringList{"150"} << QStringList{"100"} << QStringList{"0"};
    QTest::newRow("first receipt equal") << "100" << QStringList{"100"} << QStringList{"100"} << QStringList{"0"};
    QTest::newRow("later receipt equal to the remaining")
        << "100" << QStringList{"80", "20"} << QStringList{"80", "20"} << QStringList{"20", "0"};
    // In binary floating point 0.3 - 0.1 is slightly below 0.2. The remaining must still read 0.2,
    // and the second pick must bring it to a plain 0.
    QTest::newRow("decimals") << "0.3" << QStringList{"0.1", "0.2"} << QStringList{"0.1", "0.2"}
                              << QStringList{"0.2", "0"};
    // 0.1999885 on paper: the remaining is rounded as the line's open quantity will be written.
    QTest::newRow("a half at the seventh decimal")
        << "0.3" << QStringList{"0.1000115"} << QStringList{"0.1000115"} << QStringList{"0.199989"};
    // A negative open quantity is below that of the receipt, so it is matched whole in a single
    // pick.
    QTest::newRow("red line") << "-10" << QStringList{"30"} << QStringList{"-10"} << QStringList{"0"};
}

void TstMatchingAllocation::picks()
{
    QFETCH(QString, lineQty);
    QFETCH(QStringList, receipts);
    QFETCH(QStringList, matches);
    QFETCH(QStringList, remaining);
    MatchingAllocation a;
    a.chooseLine();
    QVERIFY(a.firstMatch());
    for (int i = 0; i < receipts.size(); ++i) {
        // Each pick is given the line's full quantity again; from the second one on the object
        // counts down from its own remaining. The receipt numbers differ, as a repeated one would
        // be answered with Duplicate.
        const MatchPick p = a.pick(line(lineQty), receipt(QStringLiteral("D2603000%1").arg(i + 1), receipts[i]));
        // Receipts beyond the expected rows are those picked after the remaining reached 0.
        QCOMPARE(p, i < matches.size() ? MatchPick::Added : MatchPick::Ignored);
        QCOMPARE(a.remaining(), remaining[i]);
        QVERIFY(!a.firstMatch());
    }
    QCOMPARE(matched(a), matches);
}

void TstMatchingAllocation::rowCarriesTheLineAndTheReceipt()
{
    MatchingAllocation a;
    a.chooseLine();
    a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030001"), QStringLiteral("30")));
    const MatchRow &r = a.rows().at(0);
    // The size column carries the line's open quantity at the pick, as the grid shows it.
    QCOMPARE((QStringList{r.prdCode, r.prdName, r.guige, r.receipt, r.receiptQty, r.openQty, r.matched, r.goodsId}),
             (QStringList{"P1", "螺丝", "M6/盒/100", "D26030001", "30", "30", "30", "7"}));
}

void TstMatchingAllocation::sameReceiptTwice()
{
    MatchingAllocation a;
    a.chooseLine();
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030001"), QStringLiteral("30"))),
             MatchPick::Added);
    // The blanks around the number do not make it another receipt, and the refused pick leaves
    // both the rows and the remaining untouched.
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QStringLiteral(" D26030001 "), QStringLiteral("30"))),
             MatchPick::Duplicate);
    QCOMPARE(a.rows().size(), 1);
    QCOMPARE(a.remaining(), QStringLiteral("70"));
}

void TstMatchingAllocation::choosingTheLineAgainStartsOver()
{
    MatchingAllocation a;
    a.chooseLine();
    a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030001"), QStringLiteral("30")));
    // Takes the last 70 of the line. Without the fresh start that follows, any further pick would
    // be ignored.
    a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030002"), QStringLiteral("80")));
    a.chooseLine();
    QVERIFY(a.rows().isEmpty());
    QVERIFY(a.remaining().isEmpty());
    // A first pick again: the receipt picked before is welcome.
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030001"), QStringLiteral("30"))),
             MatchPick::Added);
    QCOMPARE(a.remaining(), QStringLiteral("70"));
}

void TstMatchingAllocation::emptyingTheReceiptsKeepsTheFirstPick()
{
    MatchingAllocation a;
    a.chooseLine();
    // Emptying the rows here does not use up the first pick, so the receipt below is still
    // accepted. After a pick the same call blocks further ones.
    a.dropRows(); // "按供应商" toggled before any pick
    QVERIFY(a.firstMatch());
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030001"), QStringLiteral("30"))),
             MatchPick::Added);
    a.dropRows(); // toggled after a pick: nothing more until a line is chosen again
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QStringLiteral("D26030002"), QStringLiteral("30"))),
             MatchPick::Ignored);
}

void TstMatchingAllocation::emptyReceiptRowDoesNothing()
{
    MatchingAllocation a;
    a.chooseLine();
    // A receipt without a number stands for the blank row of the grid. It must not count as the
    // first pick.
    QCOMPARE(a.pick(line(QStringLiteral("100")), receipt(QString(), QString())), MatchPick::Ignored);
    QVERIFY(a.firstMatch());
    QVERIFY(a.rows().isEmpty());
}

QTEST_APPLESS_MAIN(TstMatchingAllocation)
#include "tst_matching_allocation.moc"
