/*
 * Checks the arithmetic and key rules of sales invoice lines. Rows are plain string lists indexed
 * by InvoiceColumn, so results are compared as displayed text, decimals and digit grouping
 * included. CalcLine turns quantity and price into an amount, deriveFromAmount works back from the
 * amount to price, tax and net, and SumInvoice adds up finished rows. No database is touched.
 */
#include "client/salesinvoice/invoice_lines.h"

#include <QTest>

using namespace salesinvoice;

namespace {

// A line freshly taken at rate 17: the product's cells, then quantity, price, amount, rate, tax, net.
QStringList line(const QString &qty, const QString &price, const QString &amount, const QString &rate = "17",
                 const QString &tax = "0", const QString &net = "0")
{
    // The order must match InvoiceColumn, because cells are read and written by index. The rate
    // cell holds a percentage, 17 and not 0.17.
    return {
        QStringLiteral("A0001"), QStringLiteral("螺丝"), QStringLiteral("M6/盒"), qty, price, amount, rate, tax, net};
}

// SumInvoice has to accept these empty cells, although deriveFromAmount raises on an empty amount.
const QStringList kEntryRow = QStringList(InvoiceColumn::Count, QString());

} // namespace

class TstSalesInvoiceLines : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void amountShowsDigitGrouping();
    void unreadableCellsRaise_data();
    void unreadableCellsRaise();
    void notaxsubRounds_data();
    void notaxsubRounds();
    void totals();
    void editorKeys_data();
    void editorKeys();
};

// "qty" and "amount" typed in that order derive the price; "price" runs CalcLine and then the
// derivation when the quantity is not 0.
void TstSalesInvoiceLines::workedExamples_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QString>("typed"); // the column the clerk typed last
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quantity 3 on a fresh line")
        << line("3", "0", "0") << "qty" << line("3", "0.000000", "0", "17", "0.00", "0");
    // CalcLine gives 3 * 11.7 = 35.10. The derivation takes 35.10 / 1.17 = 30 as net, leaves 5.10
    // as tax and rewrites the price as 35.10 / 3 with six decimals.
    QTest::newRow("then price 11.7") << line("3", "11.7", "0") << "price"
                                     << line("3", "11.700000", "35.10", "17", "5.10", "30");
    QTest::newRow("quantity 10, price 11.7")
        << line("10", "11.7", "0") << "price" << line("10", "11.700000", "117.00", "17", "17.00", "100");
    // 100 / 3 replaces the old price 11.7. Net is 100 / 1.17 = 85.47 and tax is the rest, 14.53,
    // so the two add up to the amount.
    QTest::newRow("amount 100 on quantity 3")
        << line("3", "11.7", "100") << "amount" << line("3", "33.333333", "100", "17", "14.53", "85.47");
    // The derivation would divide by the quantity, so it is skipped and the price stays 5 instead
    // of becoming 5.000000.
    QTest::newRow("price with quantity 0")
        << line("0", "5", "0") << "price" << line("0", "5", "0.00", "17", "0.00", "0");
    QTest::newRow("rate 0") << line("4", "2.5", "0", "0") << "price"
                            << line("4", "2.500000", "10.00", "0", "0.00", "10");
}

void TstSalesInvoiceLines::workedExamples()
{
    QFETCH(QStringList, start);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QStringList l = start;
    const bool quantity = l[InvoiceColumn::Quantity].toDouble() != 0;
    if (typed == QLatin1String("price"))
        CalcLine(l);
    if (quantity)
        deriveFromAmount(l);
    QCOMPARE(l, expected);
}

void TstSalesInvoiceLines::amountShowsDigitGrouping()
{
    QStringList l = line("10", "123.45", "0");
    CalcLine(l);
    QCOMPARE(l[InvoiceColumn::Amount], QStringLiteral("1,234.50"));
    // The derivation and the totals read the grouped amount as 1234.5.
    deriveFromAmount(l);
    QCOMPARE(l[InvoiceColumn::Price], QStringLiteral("123.450000"));
    QCOMPARE(SumInvoice({l, kEntryRow}).total, QStringLiteral("1234.50"));
}

void TstSalesInvoiceLines::unreadableCellsRaise_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::newRow("empty amount") << line("3", "1", "");
    QTest::newRow("letters in the rate") << line("3", "1", "5", "abc");
}

void TstSalesInvoiceLines::unreadableCellsRaise()
{
    QFETCH(QStringList, start);
    QStringList l = start;
    QVERIFY_THROWS_EXCEPTION(InvoiceNumberError, deriveFromAmount(l));
    // Both cells must be read before a result is written: with amount 5 and rate abc the failure
    // comes from the rate, yet the row has to be untouched.
    QCOMPARE(l, start);
}

// The rate is a fraction here, 0.17, unlike the 17 in the cell. The result is amount / (1 + rate),
// rounded to two decimals.
void TstSalesInvoiceLines::notaxsubRounds_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected");
    QTest::newRow("100 at 17%") << 100.0 << 0.17 << 85.47;
    QTest::newRow("117 at 17%") << 117.0 << 0.17 << 100.0;
    QTest::newRow("rate 0") << 12.345 << 0.0 << 12.35;
    QTest::newRow("negative amount") << -100.0 << 0.17 << -85.47;
    // 1 + rate is 0, so a plain division would give infinity; 0 is expected instead.
    QTest::newRow("rate -1") << 50.0 << -1.0 << 0.0;
}

void TstSalesInvoiceLines::notaxsubRounds()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(notaxsub(amount, rate), expected);
}

void TstSalesInvoiceLines::totals()
{
    // The tax counts every line row; the amount only rows with a product name.
    QStringList unnamed = line("1", "10", "10.00", "17", "1.45", "8.55");
    unnamed[InvoiceColumn::Name].clear();
    const InvoiceTotals t = SumInvoice({line("10", "11.7", "117.00", "17", "17.00", "100"), unnamed, kEntryRow});
    // 17.00 + 1.45, the unnamed row included. Net is then 117.00 - 18.45 = 98.55, not the sum of
    // the net cells.
    QCOMPARE(t.tax, QStringLiteral("18.45"));
    QCOMPARE(t.total, QStringLiteral("117.00"));
    QCOMPARE(t.net, QStringLiteral("98.55"));
    const InvoiceTotals none = SumInvoice({kEntryRow});
    QCOMPARE(none.tax, QStringLiteral("0.00"));
    QCOMPARE(none.total, QStringLiteral("0.00"));
    QCOMPARE(none.net, QStringLiteral("0.00"));
}

void TstSalesInvoiceLines::editorKeys_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("refused");
    for (int column : {InvoiceColumn::Code, InvoiceColumn::Quantity, InvoiceColumn::Price, InvoiceColumn::Amount}) {
        for (bool red : {false, true}) {
            const QByteArray tag = QByteArray::number(column) + (red ? " red" : " blue");
            QTest::newRow(("+ column " + tag).constData()) << QChar('+') << column << red << true;
            // A minus sign passes only on a red invoice and only in quantity or amount; the price
            // refuses it even there.
            const bool minusTaken = red && (column == InvoiceColumn::Quantity || column == InvoiceColumn::Amount);
            QTest::newRow(("- column " + tag).constData()) << QChar('-') << column << red << !minusTaken;
            QTest::newRow(("digit column " + tag).constData()) << QChar('7') << column << red << false;
        }
    }
}

void TstSalesInvoiceLines::editorKeys()
{
    QFETCH(QChar, key);
    QFETCH(int, column);
    QFETCH(bool, red);
    QFETCH(bool, refused);
    QCOMPARE(editorRefusesKey(key, column, red), refused);
}

QTEST_APPLESS_MAIN(TstSalesInvoiceLines)
#include "tst_sales_invoice_lines.moc"
