/*
 * Checks the number and date text functions in two ways: tables of chosen inputs with the expected
 * result written out, and sweeps that hold two functions to the same answer over many random
 * values. Each table is a _data slot whose rows Qt Test feeds one by one to the slot of the same
 * name, which fetches its columns by name and type. The sweeps set Format against formatByParts,
 * plainNumberOfDecimal and round15 against plainNumber, and round6Bound against roundHalfAway.
 * Their generators have fixed seeds, so a value that fails comes back on the next run. The slots
 * share no state and can be run singly.
 */
#include "platform/text/format.h"
#include "platform/text/format_by_parts.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

// Several slots bear the name of the function they test, so within the class the plain name finds
// the member; the free functions are therefore called with a leading ::. A slot and its rows are
// paired by name alone, so both must be renamed together.
class TstFormat : public QObject {
    Q_OBJECT
private slots:
    void numberPatterns_data();
    void numberPatterns();
    void quickTextIsTheTextByParts_data();
    void quickTextIsTheTextByParts();
    void datePatterns_data();
    void datePatterns();
    void leadingNumber_data();
    void leadingNumber();
    void strictNumber_data();
    void strictNumber();
    void strictFigure_data();
    void strictFigure();
    void plainNumber_data();
    void plainNumber();
    void plainNumberOfDecimal_data();
    void plainNumberOfDecimal();
    void plainNumberOfDecimalIsTheDoublesText();
    void integerText_data();
    void integerText();
    void round15IsThePlainNumbersValue();
    void round6_data();
    void round6();
    void round6BoundIsRoundHalfAwayAtSix();
};

void TstFormat::numberPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << 8.5 << "#,##0.00"
                             << "8.50";
    // 0.125 is exact in binary, so this is a true tie: half away from zero gives 0.13, where half
    // to even would give 0.12.
    QTest::newRow("0.125") << 0.125 << "0.00"
                           << "0.13";
    // The double nearest 2.675 lies slightly below it, about 2.67499999999999982. Rounding the
    // binary value would give 2.67; rounding the shortest decimal form gives the 2.68 a reader
    // expects. 1.005 is the same case.
    QTest::newRow("2.675 as typed") << 2.675 << "0.00"
                                    << "2.68";
    QTest::newRow("1.005 as typed") << 1.005 << "#,##0.00"
                                    << "1.01";
    QTest::newRow("negative half away") << -2.675 << "0.00"
                                        << "-2.68";
    // The minus sign depends on the rounded figure, not on the input: -0.004 has no digit left at
    // two decimals and must not show as -0.00.
    QTest::newRow("negative rounds to zero") << -0.004 << "0.00"
                                             << "0.00";
    QTest::newRow("grouping") << 1234567.891 << "#,##0.00"
                              << "1,234,567.89";
    QTest::newRow("grouping negative") << -1234.5 << "#,##0.00"
                                       << "-1,234.50";
    // Rounding has to come before grouping: 999.995 has three whole digits, but the carry makes it
    // 1000.00, which needs a separator.
    QTest::newRow("carry into thousands") << 999.995 << "#,##0.00"
                                          << "1,000.00";
    QTest::newRow("three decimals") << 3.14159 << "0.000"
                                    << "3.142";
    QTest::newRow("six decimals") << 0.1234565 << "0.000000"
                                  << "0.123457";
    QTest::newRow("six grouped") << 12345.5 << "#,##0.000000"
                                 << "12,345.500000";
    QTest::newRow("serial 000") << 7.0 << "000"
                                << "007";
    QTest::newRow("serial 0000") << 42.0 << "0000"
                                 << "0042";
    // The zeros of a serial pattern are a least width, not a limit: 42 is padded to 0042, while
    // 12345 keeps its five digits.
    QTest::newRow("serial past width") << 12345.0 << "0000"
                                       << "12345";
    QTest::newRow("zero") << 0.0 << "#,##0.00"
                          << "0.00";
    QTest::newRow("tiny") << 1e-7 << "0.00"
                          << "0.00";
    QTest::newRow("big") << 1e15 << "#,##0.00"
                         << "1,000,000,000,000,000.00";
    // The double nearest 10^100 is not exactly that power. The expected text is its shortest
    // digits, a single 1, followed by a hundred zeros, not the digits of the exact binary value.
    QTest::newRow("three-digit exponent") << 1e100 << "0" << QStringLiteral("1") + QString(100, QLatin1Char('0'));
    // The sum's shortest form is 0.30000000000000004, with the 4 at the seventeenth decimal. The
    // pattern keeps sixteen, so the 4 rounds away and zeros fill the rest.
    QTest::newRow("seventeenth digit dropped") << 0.1 + 0.2 << "0.0000000000000000"
                                               << "0.3000000000000000";
    QTest::newRow("smallest double") << -5e-324 << "0.00"
                                     << "0.00";
    // The first nonzero digit of 0.00999 stands at the third decimal, past the two that are kept,
    // yet the figure rounds to 0.01. A number may not be taken for zero merely because its digits
    // start after the last decimal shown.
    QTest::newRow("rounds up past a small exponent") << 0.00999 << "0.00"
                                                     << "0.01";
}

void TstFormat::numberPatterns()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // Both functions are held to the written text here. The random sweep shows only that they
    // agree with each other, so this table is what would catch a mistake common to both.
    QCOMPARE(Format(value, pattern), expected);
    QCOMPARE(formatByParts(value, pattern), expected);
}

void TstFormat::quickTextIsTheTextByParts_data()
{
    QTest::addColumn<QString>("pattern");
    // Besides the patterns listed with Format's declaration, this takes in "#.00", "#,##0" and one
    // with sixteen decimals. The pattern also serves as the row's name.
    for (const char *pattern : {"#,##0.00", "0.00", "0.000", "0.000000", "#,##0.000000", "000", "0000", "0", "#.00",
                                "#,##0", "0.0000000000000000"})
        QTest::newRow(pattern) << QString::fromLatin1(pattern);
}

void TstFormat::quickTextIsTheTextByParts()
{
    QFETCH(QString, pattern);
    // Ties and carries at each pattern's last decimal, zeros of either sign, and sizes up to where the
    // quick text gives way to the parts.
    QList<double> values{0.0,
                         -0.0,
                         0.5,
                         -0.5,
                         0.005,
                         -0.005,
                         0.0049999,
                         0.125,
                         2.675,
                         -2.675,
                         1.005,
                         999.995,
                         -999.995,
                         9.9999995,
                         99999.5,
                         999999.5,
                         0.0000005,
                         0.00000049,
                         1234567.891,
                         1e-7,
                         -5e-324,
                         1e15,
                         123456789012345678.0,
                         1e39,
                         1e40,
                         -1e40,
                         1e41,
                         1e100,
                         1e-39,
                         1e-41,
                         0.1 + 0.2,
                         200.0 / 3,
                         -200.0 / 3};
    // The generator starts anew for each pattern, so every pattern meets the same 40,000 random
    // values after the chosen ones.
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        // The first factor runs from -0.5 up to 0.5 and the power from 10^-9 to 10^17, as bounded
        // leaves out its upper end. Sizes thus spread over all scales instead of crowding near the
        // largest.
        const double v = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-9, 18));
        // Each draw goes in twice: with all its digits, and rounded to three decimals as an amount
        // might be. The second kind often ends in a 5 at the third decimal, such as 12.345, which
        // is a tie for the two-decimal patterns.
        values << v << std::round(v * 1000) / 1000;
    }
    // The first difference ends the test. The value is reported with 17 significant digits, enough
    // to name that very double and so to add it to the table.
    for (double v : std::as_const(values))
        if (Format(v, pattern) != formatByParts(v, pattern))
            QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                 .arg(QString::number(v, 'g', 17), Format(v, pattern), formatByParts(v, pattern))));
}

void TstFormat::datePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The date used for all rows has a one-digit month and a one-digit day that differ, so a lost
    // leading zero or a swap of the two would show.
    QTest::newRow("iso") << "yyyy-mm-dd"
                         << "2026-03-07";
    QTest::newRow("yymmdd") << "yymmdd"
                            << "260307";
    QTest::newRow("upper case") << "YYMMDD"
                                << "260307";
    QTest::newRow("yyyy") << "yyyy"
                          << "2026";
    QTest::newRow("mm") << "mm"
                        << "03";
    QTest::newRow("dd") << "dd"
                        << "07";
}

void TstFormat::datePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // In Qt's own date patterns the month is MM, not mm, so the pattern cannot simply be handed to
    // QDate::toString. Upper and lower case must also give the same text.
    QCOMPARE(Format(QDate(2026, 3, 7), pattern), expected);
}

void TstFormat::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "12.5" << 12.5;
    QTest::newRow("unit after") << "12元" << 12.0;
    // Blanks are passed over inside the number too, so "1 2.5" reads as 12.5 and not as 1.
    QTest::newRow("blanks inside") << " 1 2.5" << 12.5;
    QTest::newRow("negative") << "-3.5kg" << -3.5;
    QTest::newRow("none") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("exponent") << "1e3x" << 1000.0;
    // A group separator ends the number here, so "1,234" gives 1. strictNumber reads such
    // separators, which makes the two functions no substitute for each other.
    QTest::newRow("grouping stops") << "1,234" << 1.0;
}

void TstFormat::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(::leadingNumber(text), expected);
}

void TstFormat::strictNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << "17" << true << 17.0;
    QTest::newRow("decimal") << " -0.5 " << true << -0.5;
    QTest::newRow("grouped") << "1,234,567.25" << true << 1234567.25;
    // Separators are accepted only where they set off groups of three digits: "1,234,567.25" is
    // read, "12,34" is refused rather than taken as 1234.
    QTest::newRow("bad grouping") << "12,34" << false << 0.0;
    QTest::newRow("unit") << "12元" << false << 0.0;
    // leadingNumber would take the 1 at the start; the strict reading refuses the whole text
    // because of what follows it.
    QTest::newRow("sql") << "1 or 1=1" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("exponent") << "1.5e2" << true << 150.0;
    // Too large for a double, so the text has no finite value and yields nothing instead of
    // infinity.
    QTest::newRow("infinite") << "1e999" << false << 0.0;
    // Typed figures stop at 10^12 either way; the system's own figures read at any finite size.
    QTest::newRow("bound") << "1,000,000,000,000" << true << 1e12;
    // The bound itself is allowed on both sides, and it applies to the value, however it is
    // written: with separators or with an exponent.
    QTest::newRow("minus the bound") << "-1e12" << true << -1e12;
    // Doubles near 10^12 lie about 0.0001 apart, so a cent more is a different number and the
    // bound can tell it from 10^12.
    QTest::newRow("a cent past the bound") << "1000000000000.01" << false << 0.0;
    QTest::newRow("past the bound, negative") << "-1000000000001" << false << 0.0;
    QTest::newRow("largest double") << "1.7e308" << false << 0.0;
}

void TstFormat::strictNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const std::optional<double> v = ::strictNumber(text);
    QCOMPARE(v.has_value(), ok);
    // Reading an empty optional is undefined, so the value is looked at only where one is
    // expected. The 0.0 in the refused rows is a filler that is not compared.
    if (ok)
        QCOMPARE(*v, expected);
}

void TstFormat::strictFigure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("typed size") << "1,234.5" << true << 1234.5;
    // strictNumber's table refuses this same text; only the bound on typed figures separates the
    // two readings. Infinity and units are refused by both.
    QTest::newRow("past the typed bound") << "1000000000000.01" << true << 1000000000000.01;
    QTest::newRow("largest double") << "-1.7e308" << true << -1.7e308;
    QTest::newRow("infinite") << "1e999" << false << 0.0;
    QTest::newRow("unit") << "12元" << false << 0.0;
}

void TstFormat::strictFigure()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const std::optional<double> v = ::strictFigure(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, expected);
}

void TstFormat::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << 17.0 << "17";
    QTest::newRow("no trailing zeros") << 2.5 << "2.5";
    QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("large") << 123456789012.0 << "123456789012";
    // Plain form ends below 0.0001: -0.000123 is still written out, while 0.00001 takes an
    // exponent with a capital E and at least two exponent digits.
    QTest::newRow("small, exponent") << 0.00001 << "1E-05";
    QTest::newRow("huge, exponent") << 1e20 << "1E+20";
    // Ten whole digits leave room for five decimals within fifteen significant digits, so
    // .123456789 becomes .12346.
    QTest::newRow("sixteen digits rounded") << 1234567890.123456789 << "1234567890.12346";
    QTest::newRow("negative fraction") << -0.000123 << "-0.000123";
}

void TstFormat::plainNumberOfDecimal_data()
{
    QTest::addColumn<QByteArray>("decimal");
    QTest::addColumn<QByteArray>("expected"); // empty: only the double tells
    QTest::newRow("amount") << QByteArray("1234.50") << QByteArray("1234.5");
    QTest::newRow("negative") << QByteArray("-0.50") << QByteArray("-0.5");
    QTest::newRow("whole") << QByteArray("100") << QByteArray("100");
    QTest::newRow("whole with zero decimals") << QByteArray("100.000") << QByteArray("100");
    QTest::newRow("zero") << QByteArray("0.00") << QByteArray("0");
    // Once the zeros are cut nothing but 0 is left, and the sign goes with them.
    QTest::newRow("negative zero") << QByteArray("-0.000") << QByteArray("0");
    QTest::newRow("leading zeros") << QByteArray("007.10") << QByteArray("7.1");
    QTest::newRow("ends in a point") << QByteArray("5.") << QByteArray("5");
    QTest::newRow("ten thousandth") << QByteArray("0.000100") << QByteArray("0.0001");
    QTest::newRow("fifteen digits") << QByteArray("123456789012.345") << QByteArray("123456789012.345");
    QTest::newRow("fifteen whole digits") << QByteArray("999999999999999") << QByteArray("999999999999999");
    QTest::newRow("hundred thousandth") << QByteArray("0.00001") << QByteArray();
    QTest::newRow("sixteen digits") << QByteArray("1234567890.123456") << QByteArray();
    // Only one digit here is significant, but plainNumber writes 10^15 as 1E+15, so the digits
    // cannot simply be copied. 999999999999999, one less, is still written out.
    QTest::newRow("sixteen whole digits") << QByteArray("1000000000000000") << QByteArray();
    QTest::newRow("exponent") << QByteArray("1e+20") << QByteArray();
    QTest::newRow("not a number") << QByteArray("NaN") << QByteArray();
    QTest::newRow("infinity") << QByteArray("-Infinity") << QByteArray();
    QTest::newRow("no whole part") << QByteArray(".5") << QByteArray();
    QTest::newRow("plus sign") << QByteArray("+5") << QByteArray();
    QTest::newRow("sign alone") << QByteArray("-") << QByteArray();
    QTest::newRow("empty") << QByteArray("") << QByteArray();
    QTest::newRow("two points") << QByteArray("1.2.3") << QByteArray();
}

void TstFormat::plainNumberOfDecimal()
{
    QFETCH(QByteArray, decimal);
    QFETCH(QByteArray, expected);
    // The buffer is exactly as large as the function may ask for. It is filled with '#', so a
    // returned length that reaches past the characters written shows up in the comparison.
    QByteArray out(decimal.size() + 1, '#');
    const qsizetype size = ::plainNumberOfDecimal(decimal, out.data());
    // A refusal, -1, is turned into the empty text that stands for it in the expected column; no
    // accepted number gives an empty text.
    QCOMPARE(size < 0 ? QByteArray() : out.left(size), expected);
    // Accepted rows are checked against the double's text as well, which also proves the expected
    // column right.
    if (!expected.isEmpty())
        QCOMPARE(QString::fromLatin1(expected), ::plainNumber(decimal.toDouble()));
}

void TstFormat::plainNumberOfDecimalIsTheDoublesText()
{
    // Amounts, quantities and prices of every size and scale, as a numeric column sends them: the
    // digits give what the double gives, or the double is asked.
    QRandomGenerator rng(1700);
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        QByteArray decimal = rng.bounded(4) == 0 ? "-" : "";
        // Up to 17 whole digits and 9 decimals, so many texts go past fifteen significant digits
        // and must be refused or lose trailing zeros. A whole part of no digits is written as 0.
        const int whole = rng.bounded(18);
        decimal += whole == 0 ? QByteArray("0") : QByteArray::number(rng.bounded(1, 10));
        for (int d = 1; d < whole; ++d)
            decimal += char('0' + rng.bounded(10));
        if (const int scale = rng.bounded(10); scale > 0) {
            decimal += '.';
            // The run of zeros after the point is used only when the whole part is 0. It makes
            // small figures such as 0.00012 common, and at times plain zeros such as -0.000.
            const int zeros = rng.bounded(scale + 1);
            for (int d = 0; d < scale; ++d)
                decimal += d < zeros && whole == 0 ? '0' : char('0' + rng.bounded(10));
        }
        QByteArray out(decimal.size() + 1, '#');
        const qsizetype size = ::plainNumberOfDecimal(decimal, out.data());
        // A refusal is an allowed answer for any text, so it is not a failure here; the count
        // below keeps refusals in check.
        if (size < 0)
            continue;
        ++read;
        if (QString::fromLatin1(out.left(size)) != ::plainNumber(decimal.toDouble()))
            QFAIL(decimal.constData());
    }
    // Without this, a function that always answered -1 would pass the loop untested. More than
    // half of the texts must really have been read.
    QVERIFY(read > 100000);
}

void TstFormat::integerText_data()
{
    QTest::addColumn<qint64>("value");
    // The lowest qint64 has no positive counterpart in the type, so negating it to take its digits
    // would overflow. -2147483649 is the first value below the range of a 32-bit int.
    for (const qint64 v : {qint64(0), qint64(7), qint64(-7), qint64(1000000), qint64(-2147483649LL),
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        QTest::addRow("%lld", static_cast<long long>(v)) << v;
}

void TstFormat::integerText()
{
    QFETCH(qint64, value);
    QCOMPARE(::integerText(value), QString::number(value));
}

void TstFormat::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::plainNumber(value), expected);
    QCOMPARE(::round15(value), expected.toDouble());
    // Starts at -1, which no row expects, so a call that leaves shown unwritten fails.
    double shown = -1;
    QCOMPARE(::plainNumber(value, &shown), expected);
    QCOMPARE(shown, expected.toDouble());
}

void TstFormat::round15IsThePlainNumbersValue()
{
    // Drifted sums, thirds, tiny and huge values, both signs: the stored figure is what the text says.
    QRandomGenerator rng(15);
    for (int i = 0; i < 100000; ++i) {
        const double v = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-12, 16));
        // Compared with != because QCOMPARE accepts doubles that differ by about one part in
        // 10^12, far more than a slip in the fifteenth digit.
        if (::round15(v) != ::plainNumber(v).toDouble())
            QFAIL(qPrintable(QString::number(v, 'g', 17)));
    }
    QCOMPARE(::round15(0.19999999999999998), 0.2);
    QCOMPARE(::round15(200.0 / 3), 66.6666666666667);
    // Both values are exact in binary and have sixteen digits ending in 5, so they lie exactly
    // halfway between two fifteen-digit numbers. round15 must break such ties the way
    // plainNumber's text does.
    for (double tie : {-253407270102270.5, 123456.0009765625})
        QCOMPARE(::round15(tie), ::plainNumber(tie).toDouble());
}

void TstFormat::round6_data()
{
    // A sum is taken by its 15 significant digits, which drop the binary noise of decimals exact on
    // paper; an amount as it stands, by its shortest digits. Both round half away from zero.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("sum");   // round6
    QTest::addColumn<double>("bound"); // round6Bound
    // In doubles this leaves about -2.8e-17 rather than 0; six decimals remove it, and the result
    // must not keep the minus sign.
    QTest::newRow("0.3 - 0.1 - 0.2") << 0.3 - 0.1 - 0.2 << 0.0 << 0.0;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 0.3 << 0.3;
    QTest::newRow("typed half") << 2.0000005 << 2.000001 << 2.000001;
    QTest::newRow("typed half, negative") << -2.0000005 << -2.000001 << -2.000001;
    // On paper the sum is 0.0300025, but the double falls just short of it. Fifteen digits restore
    // the half and round6 goes up to 0.030003; the shortest digits still show the shortfall, so
    // round6Bound goes down to 0.030002.
    QTest::newRow("sum ending in a half") << 0.03 + 0.0000025 << 0.030003 << 0.030002;
    QTest::newRow("sum ending in a half, negative") << -0.03 - 0.0000025 << -0.030003 << -0.030002;
    QTest::newRow("difference ending in a half") << 0.03 - 0.0000015 << 0.029999 << 0.029998;
    // The same split around zero: the paper result -0.0000005 rounds away to -0.000001, while the
    // double's shortest digits stay under the half and give 0.
    QTest::newRow("half a millionth short") << 0.000003 - 0.0000035 << -0.000001 << 0.0;
    QTest::newRow("below half a millionth") << 4.9e-7 << 0.0 << 0.0;
    QTest::newRow("half a millionth") << 5e-7 << 0.000001 << 0.000001;
    QTest::newRow("tiny negative") << -1e-20 << 0.0 << 0.0;
    QTest::newRow("carry through nines") << 999999.9999995 << 1000000.0 << 1000000.0;
    // With ten whole digits, fifteen significant digits leave only five decimals, so round6 ends
    // at .12346. round6Bound starts from all the digits and keeps a sixth decimal, .123457.
    QTest::newRow("17 digits") << 1234567890.1234567 << 1234567890.12346 << 1234567890.123457;
}

void TstFormat::round6()
{
    QFETCH(double, value);
    QFETCH(double, sum);
    QFETCH(double, bound);
    QCOMPARE(::round6(value), sum);
    QCOMPARE(::round6Bound(value), bound);
    // Never -0, as PostgreSQL's NUMERIC has none.
    QVERIFY(!std::signbit(::round6(value)) || sum < 0);
    // 0.0 and -0.0 compare equal, so the comparisons above would let a negative zero through; the
    // sign bit has to be read. It may be set only where the expected figure is below zero.
    QVERIFY(!std::signbit(::round6Bound(value)) || bound < 0);
}

void TstFormat::round6BoundIsRoundHalfAwayAtSix()
{
    QRandomGenerator rng(6);
    for (int i = 0; i < 100000; ++i) {
        // The range runs from values that vanish at six decimals to sizes near 5e15, where doubles
        // are whole numbers and there is nothing to round.
        const double v = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-9, 16));
        if (::round6Bound(v) != ::roundHalfAway(v, 6))
            QFAIL(qPrintable(QString::number(v, 'g', 17)));
    }
}

// Runs the slots under a QCoreApplication, without a GUI. As the Q_OBJECT class is defined in a
// .cpp, moc's output for it has to be included after the class, or its meta-object would be
// undefined at link time.
QTEST_GUILESS_MAIN(TstFormat)
#include "tst_format.moc"
