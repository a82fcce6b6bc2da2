/*
 * Table-driven checks of the arithmetic behind an invoice line's cells: filling a line from a
 * typed quantity, price or total, summing lines and spreading freight over them, reading a line
 * for storage, and bounding its discount. Each _data method fills a table, and Qt runs the method
 * of the same name once per row, which fetches the columns by their names. The cases start from
 * the cell list that line() builds. Computed cells are compared as text, so decimals and thousands
 * separators are part of the expected result. Cells that were read for storage are compared as
 * numbers.
 */
#include "client/purchaseinvoice/invoice_lines.h"

#include <QTest>

using namespace purchaseinvoice;

// addColumn and QFETCH pass values through Qt's meta type system, and these declarations make the
// two enums known to it.
Q_DECLARE_METATYPE(InvoiceClass)
Q_DECLARE_METATYPE(LineResult)

namespace {

// The list gets its full size first because the cells are then written by index. A column that is
// not set stays empty, which the cases use for "not entered yet".
LineCells line(const QString &qty = {}, const QString &price = {}, const QString &total = {})
{
    LineCells c(InvoiceColumn::Count);
    c[InvoiceColumn::Code] = QStringLiteral("P001");
    c[InvoiceColumn::Quantity] = qty;
    c[InvoiceColumn::Price] = price;
    c[InvoiceColumn::Total] = total;
    return c;
}

} // namespace

class TstInvoiceLines : public QObject {
    Q_OBJECT
private slots:
    void quantityOrPrice_data();
    void quantityOrPrice();
    void fromTotal_data();
    void fromTotal();
    void totals_data();
    void totals();
    void storedLineReadsTheCells();
    void storedDiscountWithinTheBound_data();
    void storedDiscountWithinTheBound();
    void discount_data();
    void discount();
};

void TstInvoiceLines::quantityOrPrice_data()
{
    QTest::addColumn<LineCells>("before");
    // 3 when the quantity was typed, 4 when the price was. The typed text replaces what that cell
    // held, so the before line leaves it empty.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<InvoiceClass>("invoiceClass");
    QTest::addColumn<LineResult>("result");
    QTest::addColumn<QStringList>("after"); // columns 3 to 8

    const auto V = InvoiceClass::VendorSupply;
    const auto E = InvoiceClass::EnterprisePurchase;
    // The tax is added on top of the amount: 10 x 5 = 50.00, 17% of that is 8.50, and the total is
    // 58.50.
    QTest::newRow("vendor 17% q10 p5") << line(QString(), QStringLiteral("5.00000000")) << 3 << "10"
                                       << "17%" << V << LineResult::Computed
                                       << QStringList{"10", "5.00000000", "17", "50.00", "8.50", "58.50"};
    // For this class the rate is a share of the total, not of the amount: 87.00 / (1 - 0.13) =
    // 100.00, so the tax is 13.00. Taking 13% of 87.00 would give 11.31 instead.
    QTest::newRow("enterprise 13% q10 p8.7")
        << line(QStringLiteral("10")) << 4 << "8.7"
        << "13%" << E << LineResult::Computed << QStringList{"10", "8.70000000", "13", "87.00", "13.00", "100.00"};
    // The typed cell and the rate are written although the price is still to come; only the three
    // amounts stay empty.
    QTest::newRow("quantity before price")
        << line() << 3 << "10"
        << "17%" << V << LineResult::Incomplete << QStringList{"10", "", "17", "", "", ""};
    // A typed price is brought to eight decimals with separators at once, before there is anything
    // to multiply it by.
    QTest::newRow("price before quantity")
        << line() << 4 << "1234.5"
        << "17%" << V << LineResult::Incomplete << QStringList{"", "1,234.50000000", "17", "", "", ""};
    // At 100% the enterprise formula would divide by 1 - 1 = 0. The vendor class gets the same
    // answer, though its own formula could be computed.
    QTest::newRow("rate 100%") << line(QString(), QStringLiteral("5")) << 3 << "10"
                               << "100%" << V << LineResult::RateIs100 << QStringList{"10", "5", "100", "", "", ""};
    // An empty rate is not 0%: the amounts stay empty here, while the 0% row below computes them.
    QTest::newRow("no rate") << line(QString(), QStringLiteral("5")) << 3 << "10"
                             << "" << V << LineResult::Incomplete << QStringList{"10", "5", "", "", "", ""};
    // The letter o makes the text unreadable. The quantity cell ends empty, and the rate is not
    // written either, unlike in the other incomplete rows.
    QTest::newRow("not a number") << line(QString(), QStringLiteral("5")) << 3 << "1o"
                                  << "17%" << V << LineResult::Incomplete << QStringList{"", "5", "", "", "", ""};
    // The sign of the quantity carries through amount, tax and total, while the price stays
    // positive.
    QTest::newRow("red line") << line(QString(), QStringLiteral("5")) << 3 << "-10"
                              << "17%" << V << LineResult::Computed
                              << QStringList{"-10", "5", "17", "-50.00", "-8.50", "-58.50"};
    // The separator is accepted on input but dropped from the quantity cell, whereas the amounts
    // are written with it. A rate of 0% is a real rate and gives a tax of 0.00.
    QTest::newRow("grouped quantity") << line(QString(), QStringLiteral("1")) << 3 << "1,000"
                                      << "0%" << V << LineResult::Computed
                                      << QStringList{"1000", "1", "0", "1,000.00", "0.00", "1,000.00"};
}

void TstInvoiceLines::quantityOrPrice()
{
    QFETCH(LineCells, before);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, rate);
    QFETCH(InvoiceClass, invoiceClass);
    QFETCH(LineResult, result);
    QFETCH(QStringList, after);
    // The function under test edits the cells in place and reports only the outcome, so both have
    // to be compared.
    LineCells cells = before;
    QCOMPARE(computeFromQuantityOrPrice(cells, column, typed, rate, invoiceClass), result);
    // Six cells from the quantity on: quantity, price, rate, amount, tax and total, in the order
    // of the after column.
    QCOMPARE(cells.mid(InvoiceColumn::Quantity, 6), after);
}

void TstInvoiceLines::fromTotal_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<InvoiceClass>("invoiceClass");
    QTest::addColumn<LineResult>("result");
    QTest::addColumn<QStringList>("after"); // columns 4 to 8

    // The reverse of the enterprise row above: 13% of 100 is 13.00, the amount is the remaining
    // 87.00, and 87.00 / 10 gives the price 8.7.
    QTest::newRow("enterprise total 100") << "10"
                                          << "100"
                                          << "13%" << InvoiceClass::EnterprisePurchase << LineResult::Computed
                                          << QStringList{"8.70000000", "13", "87.00", "13.00", "100.00"};
    // Here the tax sits on top, so the amount is 117 / 1.17 = 100.00 and the price 100.00 / 10.
    QTest::newRow("vendor total 117") << "10"
                                      << "117"
                                      << "17%" << InvoiceClass::VendorSupply << LineResult::Computed
                                      << QStringList{"10.00000000", "17", "100.00", "17.00", "117.00"};
    // -58.5 / 1.17 = -50.00, and divided by the quantity -10 the two signs cancel to a price of 5.
    QTest::newRow("red total keeps the price positive") << "-10"
                                                        << "-58.5"
                                                        << "17%" << InvoiceClass::VendorSupply << LineResult::Computed
                                                        << QStringList{"5.00000000", "17", "-50.00", "-8.50", "-58.50"};
    // There is no price to derive from a quantity of 0. The typed total is kept with six decimals,
    // not the two of a computed one, and the rate is still written.
    QTest::newRow("quantity 0") << "0"
                                << "100"
                                << "17%" << InvoiceClass::VendorSupply << LineResult::Incomplete
                                << QStringList{"", "17", "", "", "100.000000"};
    QTest::newRow("rate 100%") << "10"
                               << "100"
                               << "100%" << InvoiceClass::VendorSupply << LineResult::RateIs100
                               << QStringList{"", "100", "", "", "100.000000"};
}

void TstInvoiceLines::fromTotal()
{
    QFETCH(QString, qty);
    QFETCH(QString, typed);
    QFETCH(QString, rate);
    QFETCH(InvoiceClass, invoiceClass);
    QFETCH(LineResult, result);
    QFETCH(QStringList, after);
    LineCells cells = line(qty);
    QCOMPARE(computeFromTotal(cells, typed, rate, invoiceClass), result);
    // Starts at the price, because the quantity is an input here and not a result.
    QCOMPARE(cells.mid(InvoiceColumn::Price, 5), after);
}

void TstInvoiceLines::totals_data()
{
    QTest::addColumn<QStringList>("lineTotals");
    QTest::addColumn<QString>("freight");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("totalBox");
    QTest::addColumn<QStringList>("shares"); // "-" for no share

    // A share is freight x line total / sum of totals, with four decimals: 100 x 58.50 / 100 =
    // 58.5000.
    QTest::newRow("two lines") << QStringList{"58.50", "41.50"} << "100.00"
                               << "100"
                               << "100.00" << QStringList{"58.5000", "41.5000"};
    // -10 x -58.50 / -100 = -5.8500, so negative freight is spread over a negative invoice in the
    // same way.
    QTest::newRow("red invoice shares too") << QStringList{"-58.50", "-41.50"} << "-10"
                                            << "-100"
                                            << "-100.00" << QStringList{"-5.8500", "-4.1500"};
    // The sum is the divisor of the shares, so with 10 - 10 = 0 no line gets one, although there
    // is freight to spread.
    QTest::newRow("sum 0 shares nothing") << QStringList{"10", "-10"} << "5"
                                          << "0"
                                          << "0.00" << QStringList{"-", "-"};
    // The empty and the unreadable total count as 0 in the sum and get no share. The first line
    // gets 0.0000, because a freight of 0.00 is still a number.
    QTest::newRow("a line without a number") << QStringList{"1,000.00", "", "x"} << "0.00"
                                             << "1000"
                                             << "1,000.00" << QStringList{"0.0000", "-", "-"};
    // An empty box means that no freight was entered, which leaves the line without a share rather
    // than with a share of 0.
    QTest::newRow("empty freight box") << QStringList{"5"} << ""
                                       << "5"
                                       << "5.00" << QStringList{"-"};
}

void TstInvoiceLines::totals()
{
    QFETCH(QStringList, lineTotals);
    QFETCH(QString, freight);
    QFETCH(QString, total);
    QFETCH(QString, totalBox);
    QFETCH(QStringList, shares);
    QList<LineCells> lines;
    for (const QString &t : lineTotals) {
        LineCells c = line();
        c[InvoiceColumn::Amount] = t;
        // A tax of 1 on each line makes the expected tax sum equal to the number of lines,
        // including those whose total is unreadable.
        c[InvoiceColumn::Tax] = QStringLiteral("1");
        c[InvoiceColumn::Total] = t;
        lines.append(c);
    }
    const InvoiceTotals totals = invoiceTotals(lines, freight);
    QCOMPARE(totals.total, total);
    QCOMPARE(totals.amount, total);
    QCOMPARE(totals.tax, QString::number(lineTotals.size()));
    QCOMPARE(totals.totalBox, totalBox);
    QStringList got;
    // A missing share is turned into "-" to keep it apart from a share of zero.
    for (const std::optional<QString> &s : totals.freightShares)
        got.append(s.value_or(QStringLiteral("-")));
    QCOMPARE(got, shares);
}

void TstInvoiceLines::storedLineReadsTheCells()
{
    LineCells c = line(QStringLiteral("10"), QStringLiteral("5.00000000"));
    c[InvoiceColumn::Code] = QStringLiteral(" P001 ");
    c[InvoiceColumn::Rate] = QStringLiteral("17");
    // This amount does not match 10 x 5.00, and the line is read all the same: storedLine takes
    // the cells as they stand and does not recompute them.
    c[InvoiceColumn::Amount] = QStringLiteral("1,050.00");
    c[InvoiceColumn::Tax] = QStringLiteral("8.50");
    c[InvoiceColumn::Total] = QStringLiteral("58.50");
    c[InvoiceColumn::Discount] = QStringLiteral("2");
    std::optional<InvoiceLine> l = storedLine(c);
    QVERIFY(l);
    QCOMPARE(l->mCode, QStringLiteral("P001"));
    QCOMPARE(l->costSub, 1050.0);
    QCOMPARE(l->yzfee, 0.0); // an empty share reads 0
    QCOMPARE(l->discount, 2.0);

    c[InvoiceColumn::Freight] = QStringLiteral("abc");
    QVERIFY(!storedLine(c));
    c[InvoiceColumn::Freight] = QStringLiteral("1,000.5000");
    QCOMPARE(storedLine(c)->yzfee, 1000.5);
    // An empty tax makes the line unreadable, whereas an empty freight share above reads as 0.
    c[InvoiceColumn::Tax].clear();
    QVERIFY(!storedLine(c));
}

void TstInvoiceLines::storedDiscountWithinTheBound_data()
{
    // The discount editor writes the number its text begins with, checked only against the quantity: a
    // huge negative one passed, and its save stored it.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("discount"); // invalid: the line is unreadable
    QTest::newRow("empty reads 0") << "" << QVariant(0.0);
    QTest::newRow("ordinary") << "2" << QVariant(2.0);
    // The bound itself is still accepted. The next row is a finite number far beyond it.
    QTest::newRow("negative bound") << "-1E+12" << QVariant(-1e12);
    QTest::newRow("negative largest double") << "-1.7E+308" << QVariant();
    // Qt's text to number conversion accepts inf and nan, so a successful conversion alone would
    // let this row and the next one through.
    QTest::newRow("negative infinite") << "-inf" << QVariant();
    QTest::newRow("not a number") << "nan" << QVariant();
    QTest::newRow("past the bound") << "1E+13" << QVariant();
}

void TstInvoiceLines::storedDiscountWithinTheBound()
{
    QFETCH(QString, cell);
    QFETCH(QVariant, discount);
    // The other cells hold readable values, so the discount cell alone decides whether a line
    // comes back.
    LineCells c = line(QStringLiteral("10"), QStringLiteral("5.00000000"));
    c[InvoiceColumn::Code] = QStringLiteral("P001");
    c[InvoiceColumn::Rate] = QStringLiteral("17");
    c[InvoiceColumn::Amount] = QStringLiteral("50.00");
    c[InvoiceColumn::Tax] = QStringLiteral("8.50");
    c[InvoiceColumn::Total] = QStringLiteral("58.50");
    c[InvoiceColumn::Discount] = cell;
    const std::optional<InvoiceLine> l = storedLine(c);
    QCOMPARE(l.has_value(), discount.isValid());
    if (l)
        QCOMPARE(l->discount, discount.toDouble());
}

void TstInvoiceLines::discount_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("allowed");
    // The quantity itself is the highest discount that is allowed.
    QTest::newRow("equal") << "10"
                           << "10" << true;
    QTest::newRow("above") << "10.5"
                           << "10" << false;
    QTest::newRow("grouped quantity") << "1200"
                                      << "1,200" << true;
    // An empty quantity is taken as 0, and a discount of 1 is above that.
    QTest::newRow("quantity not a number counts 0") << "1"
                                                    << "" << false;
}

void TstInvoiceLines::discount()
{
    QFETCH(QString, discount);
    QFETCH(QString, quantity);
    QFETCH(bool, allowed);
    QCOMPARE(discountAllowed(discount, quantity), allowed);
}

QTEST_APPLESS_MAIN(TstInvoiceLines)
#include "tst_invoice_lines.moc"
