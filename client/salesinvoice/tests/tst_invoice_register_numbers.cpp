/*
 * Checks how the typed start and end of an invoice group become its numbers, without a database or
 * a window. invoiceNumberRange() parses the two texts and gives no range when one lies beyond 64
 * bits; invoiceNumberTexts() writes out the numbers of a range, and tooLarge() tells whether it
 * exceeds the limit for one group. Qt Test runs each test function once for every row its _data
 * function adds.
 */
#include "client/salesinvoice/invoice_register_numbers.h"

#include <QtTest>

using namespace salesinvoice;

class TstInvoiceRegisterNumbers : public QObject {
    Q_OBJECT
private slots:
    void pattern_data();
    void pattern();
    void numbers_data();
    void numbers();
    void groupLimit_data();
    void groupLimit();
};

void TstInvoiceRegisterNumbers::pattern_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("pattern");
    // Widths below one still give a single zero, never an empty pattern.
    QTest::newRow("negative") << -3 << QStringLiteral("0");
    QTest::newRow("zero") << 0 << QStringLiteral("0");
    QTest::newRow("one") << 1 << QStringLiteral("0");
    QTest::newRow("four") << 4 << QStringLiteral("0000");
}

void TstInvoiceRegisterNumbers::pattern()
{
    QFETCH(int, n);
    QFETCH(QString, pattern);
    QCOMPARE(ChangeChr(n), pattern);
}

void TstInvoiceRegisterNumbers::numbers_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("valid");
    // The count, then the texts at the start and end of the range (and the one before the last).
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("tail");

    QTest::newRow("padded") << "0001"
                            << "0012" << true << 12 << QStringList{"0001", "0002"} << QStringList{"0011", "0012"};
    QTest::newRow("unpadded") << "1"
                              << "12" << true << 12 << QStringList{"1", "2"} << QStringList{"11", "12"};
    // The start's width is a minimum, not a limit: 999 fills three digits and 1000 simply takes
    // four.
    QTest::newRow("outgrows the start's width")
        << "001"
        << "1000" << true << 1000 << QStringList{"001", "002"} << QStringList{"999", "1000"};
    // Both texts mean 500, and the written form follows the start, so the leading zero stays.
    QTest::newRow("one number") << "0500"
                                << "500" << true << 1 << QStringList{"0500"} << QStringList{"0500"};
    // A reversed range is still valid, only empty, unlike the rows past 64 bits, which give no
    // range at all.
    QTest::newRow("end below start") << "0012"
                                     << "0001" << true << 0 << QStringList{} << QStringList{};
    // The end is the largest signed 64-bit value, so a loop that steps on before comparing would
    // overflow here.
    QTest::newRow("64-bit top") << "9223372036854775806"
                                << "9223372036854775807" << true << 2 << QStringList{"9223372036854775806"}
                                << QStringList{"9223372036854775807"};
    // The three numbers run across 2^32, from 4294967295 to 4294967297, and keep the start's 15
    // digits.
    QTest::newRow("past 32 bits, zero padded")
        << "000004294967295"
        << "4294967297" << true << 3 << QStringList{"000004294967295"} << QStringList{"000004294967297"};
    QTest::newRow("start past 64 bits") << "9223372036854775808"
                                        << "9223372036854775809" << false << 0 << QStringList{} << QStringList{};
    QTest::newRow("end past 64 bits") << "1"
                                      << "99999999999999999999" << false << 0 << QStringList{} << QStringList{};
    // Text without a number counts as 0 but still sets the width: "abc" has three characters, so 0
    // to 2 become 000 to 002.
    QTest::newRow("no number counts 0") << "abc"
                                        << "2" << true << 3 << QStringList{"000", "001"} << QStringList{"001", "002"};
    // The width is that of the whole text, not of its digits: "12号" has three characters, hence
    // 012.
    QTest::newRow("leading number of a text") << "12号"
                                              << "14号" << true << 3 << QStringList{"012"} << QStringList{"014"};
    // Outer blanks do not add to the width: " 0007 " gives four digits, not six.
    QTest::newRow("blanks around") << " 0007 "
                                   << " 9" << true << 3 << QStringList{"0007"} << QStringList{"0009"};
    // 1.6 rounds up to 2 while 4.9 is cut to 4, which leaves 2, 3 and 4, three digits wide like
    // "1.6".
    QTest::newRow("start rounds, end cut down") << "1.6"
                                                << "4.9" << true << 3 << QStringList{"002"} << QStringList{"004"};
    // 2.5 becomes 2; rounding the half up would give 3 and leave one number instead of two.
    QTest::newRow("half rounds to even") << "2.5"
                                         << "3" << true << 2 << QStringList{"002"} << QStringList{"003"};
    // The sign comes on top of the two-digit width, so -2 is written -02, and zero is counted
    // between -01 and 01.
    QTest::newRow("negative") << "-2"
                              << "1" << true << 4 << QStringList{"-02", "-01"} << QStringList{"00", "01"};
}

void TstInvoiceRegisterNumbers::numbers()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, valid);
    QFETCH(int, count);
    QFETCH(QStringList, head);
    QFETCH(QStringList, tail);
    const std::optional<InvoiceNumberRange> range = invoiceNumberRange(start, end);
    QCOMPARE(range.has_value(), valid);
    if (!range)
        return;
    const QStringList texts = invoiceNumberTexts(*range);
    QCOMPARE(texts.size(), count);
    QCOMPARE(range->isEmpty(), count == 0);
    QCOMPARE(texts.mid(0, head.size()), head);
    QCOMPARE(texts.mid(texts.size() - tail.size()), tail);
    // A set drops duplicates, so equal sizes prove that no number is written twice.
    QCOMPARE(texts.size(), QSet<QString>(texts.begin(), texts.end()).size());
}

void TstInvoiceRegisterNumbers::groupLimit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("100,000 numbers") << "00000001"
                                     << "00100000" << false;
    QTest::newRow("100,001 numbers") << "00000001"
                                     << "00100001" << true;
    QTest::newRow("1 to 10^12") << "1"
                                << "1000000000000" << true;
    // This range holds 2^64 numbers, so computing end - start + 1 in 64 bits would wrap to 0 and
    // look small.
    QTest::newRow("the whole 64-bit range") << "-9223372036854775808"
                                            << "9223372036854775807" << true;
    // 49,999 negative numbers, zero and 50,000 positive ones make exactly 100,000, which is still
    // allowed.
    QTest::newRow("100,000 across zero") << "-49999"
                                         << "50000" << false;
    // The difference of these ends does not fit 64 bits either, but a reversed range is empty and
    // so not too large.
    QTest::newRow("end below start") << "9223372036854775807"
                                     << "-9223372036854775808" << false;
}

void TstInvoiceRegisterNumbers::groupLimit()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, tooLarge);
    const std::optional<InvoiceNumberRange> range = invoiceNumberRange(start, end);
    QVERIFY(range);
    QCOMPARE(range->tooLarge(), tooLarge);
}

QTEST_GUILESS_MAIN(TstInvoiceRegisterNumbers)
#include "tst_invoice_register_numbers.moc"
