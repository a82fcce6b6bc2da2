/*
 * Checks the text arithmetic of a sales order: a typed cell, a line's amount, the order's totals,
 * and the totals after one of the boxes changes. Each check is a pair of slots. The one ending in
 * _data fills a table, and Qt Test then runs its partner once per row. The functions under test
 * take text and return text, so the expected values also fix decimals and thousands separators. No
 * state passes from one row to the next.
 */
#include <QTest>

#include "client/sales/order_amounts.h"

using namespace sales;

// Qt Test finds a table by name, so a slot and its _data partner must be renamed together. QFETCH
// likewise looks a column up by its name and type, and a mismatch shows only when the test runs.
class TstOrderAmounts : public QObject {
    Q_OBJECT
private slots:
    void enteredCells_data();
    void enteredCells();
    void lineAmounts_data();
    void lineAmounts();
    void totals_data();
    void totals();
    void boxChanges_data();
    void boxChanges();
};

// The column number decides the format: column 3 gives six decimals, column 4 gives two with
// thousands grouped, and column 5 gives four. Column 1 takes no number, so even a valid "5" yields
// nothing there.
void TstOrderAmounts::enteredCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell"); // empty: nothing written
    QTest::newRow("price") << 3 << "12.5"
                           << "12.500000";
    QTest::newRow("quantity grouped") << 4 << "1234"
                                      << "1,234.00";
    // Separators are accepted on input as well as written, so a cell can be edited again from its
    // own formatted text: "1,234.5" is read as 1234.5 and comes back as "1,234.50".
    QTest::newRow("quantity typed with a separator") << 4 << "1,234.5"
                                                     << "1,234.50";
    QTest::newRow("discount") << 5 << "0.9"
                              << "0.9000";
    QTest::newRow("negative quantity") << 4 << "-2"
                                       << "-2.00";
    QTest::newRow("empty text") << 4 << ""
                                << "";
    QTest::newRow("no number") << 3 << "abc"
                               << "";
    // The whole text has to be a number. The leading 12 is not picked out.
    QTest::newRow("trailing letters") << 4 << "12元"
                                      << "";
    QTest::newRow("column without a number") << 1 << "5"
                                             << "";
}

void TstOrderAmounts::enteredCells()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    // A result without a value becomes empty text here, which lets one text column of the table
    // describe both outcomes.
    QCOMPARE(enteredCellText(column, typed).value_or(QString()), cell);
}

// The amount is price × quantity × discount, where the discount is the share still paid: 0.9 means
// ten per cent off.
void TstOrderAmounts::lineAmounts_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("amount"); // empty: none written
    QTest::newRow("full price") << "50.000000"
                                << "2.00"
                                << "1"
                                << "100.00";
    // 2 × 1234 × 0.9 = 2221.2. The quantity arrives with its separator and the result is grouped
    // again.
    QTest::newRow("grouped quantity, ten per cent off") << "2.000000"
                                                        << "1,234.00"
                                                        << "0.9000"
                                                        << "2,221.20";
    // Rounded to four decimals the quantity becomes 0.0001, and 100 × 0.0001 is 0.01. The
    // unrounded product, 0.005, would lie right on the edge of rounding to two decimals.
    QTest::newRow("quantity to four decimals") << "100"
                                               << "0.00005"
                                               << "1"
                                               << "0.01";
    // A factor that is missing or cannot be read gives no amount at all, not 0.00.
    QTest::newRow("price without quantity") << "12.500000"
                                            << ""
                                            << "1"
                                            << "";
    QTest::newRow("discount no number") << "1"
                                        << "1"
                                        << "x"
                                        << "";
}

void TstOrderAmounts::lineAmounts()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, discount);
    QFETCH(QString, amount);
    QCOMPARE(lineAmountText(price, quantity, discount).value_or(QString()), amount);
}

// The subtotal is the sum of the line amounts, the tax is subtotal × rate, and the total adds both
// to the freight. Input that is no number counts as 0 here, unlike in lineAmounts.
void TstOrderAmounts::totals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("freight");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");
    // 100 + 60 = 160, 160 × 0.17 = 27.20, and 160 + 27.20 + 20 = 207.20.
    QTest::newRow("worked case") << QStringList{"100.00", "60.00"} << "0.17"
                                 << "20"
                                 << "160.00"
                                 << "27.20"
                                 << "207.20";
    // 1234.56 × 0.13 = 160.4928, which is shown as 160.49.
    QTest::newRow("grouped amounts") << QStringList{"1,000.00", "234.56"} << "0.13"
                                     << "0.00"
                                     << "1,234.56"
                                     << "160.49"
                                     << "1,395.05";
    QTest::newRow("a cell without a number adds nothing") << QStringList{"100.00", ""} << "0.17"
                                                          << "0"
                                                          << "100.00"
                                                          << "17.00"
                                                          << "117.00";
    QTest::newRow("rate no number counts as 0") << QStringList{"100.00"} << "abc"
                                                << "5"
                                                << "100.00"
                                                << "0.00"
                                                << "105.00";
    QTest::newRow("empty freight counts as 0") << QStringList{"100.00"} << "0.17"
                                               << ""
                                               << "100.00"
                                               << "17.00"
                                               << "117.00";
    // An order without lines still gets written zeros, and the freight alone makes up the total.
    QTest::newRow("no lines") << QStringList{} << "0.17"
                              << "20"
                              << "0.00"
                              << "0.00"
                              << "20.00";
}

void TstOrderAmounts::totals()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, rate);
    QFETCH(QString, freight);
    QFETCH(QString, subtotal);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    const OrderTotals t = orderTotals(amounts, rate, freight);
    QCOMPARE(t.subtotal.value_or(QString()), subtotal);
    QCOMPARE(t.tax.value_or(QString()), tax);
    QCOMPARE(t.total.value_or(QString()), total);
}

// Starts from the subtotal box, not from the lines. It also needs the tax shown before, because
// that figure stays in use when no new tax can be worked out.
void TstOrderAmounts::boxChanges_data()
{
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("taxBefore");
    QTest::addColumn<QString>("freight");
    QTest::addColumn<QString>("tax"); // empty: left as it was
    QTest::addColumn<QString>("total");
    // The total uses the new tax of 27.20, not the 0.00 that stood in the box.
    QTest::newRow("worked case") << "160.00"
                                 << "0.17"
                                 << "0.00"
                                 << "20"
                                 << "27.20"
                                 << "207.20";
    // The tax does not depend on freight and is still written, but the total falls to 0.00. In
    // totals an empty freight counts as 0 and the sum survives.
    QTest::newRow("freight emptied") << "160.00"
                                     << "0.17"
                                     << "27.20"
                                     << ""
                                     << "27.20"
                                     << "0.00";
    // No new tax comes out, so the old one enters the sum: 160 + 9.99 + 20 = 189.99.
    QTest::newRow("rate no number keeps the tax") << "160.00"
                                                  << "x"
                                                  << "9.99"
                                                  << "20"
                                                  << ""
                                                  << "189.99";
    QTest::newRow("subtotal emptied") << ""
                                      << "0.17"
                                      << "27.20"
                                      << "20"
                                      << ""
                                      << "0.00";
}

void TstOrderAmounts::boxChanges()
{
    QFETCH(QString, subtotal);
    QFETCH(QString, rate);
    QFETCH(QString, taxBefore);
    QFETCH(QString, freight);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    const BoxTotals t = boxTotals(subtotal, rate, taxBefore, freight);
    QCOMPARE(t.tax.value_or(QString()), tax);
    // The total is plain text with no "leave it" state, so it is compared directly.
    QCOMPARE(t.total, total);
}

// No widgets are used, so the program runs without a GUI application or a display. The moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstOrderAmounts)
#include "tst_order_amounts.moc"
