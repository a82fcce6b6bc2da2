#include "client/salesinvoice/invoice_register_numbers.h"

#include <limits>

namespace salesinvoice {

namespace {

enum class Rounding { Nearest, Down };

// The whole number a text begins with: blanks, a sign, digits and a fraction, exact to 64 bits
// (a double would lose the last digits of long invoice numbers). Nearest rounds halves to even.
std::optional<qint64> leadingWholeNumber(const QString &text, Rounding rounding)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulated as a negative number, whose range reaches the 64-bit minimum.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    bool fraction = false;
    bool overHalf = false;
    bool exactHalf = false;
    if (i < n && text[i] == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit()) {
        const int firstDigit = text[i + 1].unicode() - '0';
        bool restNonZero = false;
        for (int k = i + 2; k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); ++k)
            restNonZero = restNonZero || text[k] != QLatin1Char('0');
        fraction = firstDigit != 0 || restNonZero;
        overHalf = firstDigit > 5 || (firstDigit == 5 && restNonZero);
        exactHalf = firstDigit == 5 && !restNonZero;
    }
    // value holds -|whole|; step away from zero where the fraction asks for it.
    bool awayFromZero = false;
    if (fraction) {
        if (rounding == Rounding::Nearest)
            awayFromZero = overHalf || (exactHalf && (value % 2 != 0));
        else
            awayFromZero = negative; // down means towards minus infinity
    }
    if (awayFromZero) {
        if (value == kMin)
            return std::nullopt;
        --value;
    }
    if (!negative) {
        if (value == kMin)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

QString ChangeChr(qint32 n)
{
    return QString(qMax(n, 1), QLatin1Char('0'));
}

QString InvoiceNumberRange::text(qint64 number) const
{
    if (number >= 0)
        return QString::number(number).rightJustified(width, QLatin1Char('0'));
    // The minus sign stands before the padded digits, as a number pattern writes it.
    const QString digits = QString::number(number).mid(1);
    return QLatin1Char('-') + digits.rightJustified(width, QLatin1Char('0'));
}

std::optional<InvoiceNumberRange> invoiceNumberRange(const QString &start, const QString &end)
{
    const std::optional<qint64> first = leadingWholeNumber(start, Rounding::Nearest);
    const std::optional<qint64> last = leadingWholeNumber(end, Rounding::Down);
    if (!first || !last)
        return std::nullopt;
    InvoiceNumberRange range;
    range.first = *first;
    range.last = *last;
    range.width = qMax(1, int(start.trimmed().size()));
    return range;
}

QStringList invoiceNumberTexts(const InvoiceNumberRange &range)
{
    QStringList texts;
    if (range.isEmpty())
        return texts;
    for (qint64 i = range.first;; ++i) {
        texts << range.text(i);
        if (i == range.last)
            break;
    }
    return texts;
}

} // namespace salesinvoice
