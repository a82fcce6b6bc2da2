#include "platform/text/format.h"
#include "platform/text/format_by_parts.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The digits of |value| in its shortest round-trip decimal form: digits and the position of the
// decimal point (digits before it).
struct Decimal {
    bool negative = false;
    QString digits; // no leading zeros, except "0"
    int pointAt = 1;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value) && value != 0;
    if (std::isfinite(value)) {
        // The same shortest digits as QString::number(|value|, 'e', FloatingPointShortest) writes,
        // without its QString work: Format runs for every figure of long lists.
        char text[40];
        const char *end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
        const char *e = std::find<const char *>(text, end, 'e');
        int exponent = 0;
        std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
        d.digits.reserve(e - text);
        for (const char *c = text; c != e; ++c)
            if (*c != '.')
                d.digits.append(QLatin1Char(*c));
        d.pointAt = exponent + 1;
        return d;
    }
    const QString s = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const int e = s.indexOf(QLatin1Char('e'));
    QString mantissa = s.left(e);
    const int exponent = s.mid(e + 1).toInt();
    mantissa.remove(QLatin1Char('.'));
    d.digits = mantissa;
    d.pointAt = exponent + 1;
    return d;
}

// The value of a decimal rounded half away from zero to six decimals, as PostgreSQL's
// round(numeric, 6) rounds it and its cast back to a double reads it (strtod). significant: the
// digits the decimal is taken with (printf's %.15g for 15), or 0 for the value's shortest digits.
double roundedToSixDecimals(double value, int significant)
{
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    char text[48];
    const char *end =
        (significant > 0
             ? std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, significant - 1)
             : std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific))
            .ptr;
    const char *e = std::find<const char *>(text, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // A carry digit in front, the digits, then room for the exponent.
    char digits[48] = {'0'};
    int count = 1;
    for (const char *c = text; c != e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    // The digits up to the sixth decimal, the carry digit included.
    const int kept = 1 + exponent + 1 + 6;
    double rounded = 0;
    if (kept >= count) {
        std::from_chars(text, end, rounded);
    } else if (kept > 0) {
        const bool up = digits[kept] >= '5';
        int i = kept - 1;
        for (; up && digits[i] == '9'; --i)
            digits[i] = '0';
        if (up)
            ++digits[i];
        // The kept digits are the value in millionths.
        digits[kept] = 'e';
        const char *last = std::to_chars(digits + kept + 1, digits + sizeof digits, -6).ptr;
        std::from_chars(digits, last, rounded);
    }
    return rounded == 0 ? 0.0 : std::copysign(rounded, value);
}

// Integer and fraction digit strings of |value| rounded half away from zero to `decimals`.
std::pair<QString, QString> roundedParts(double value, int decimals, bool *negative)
{
    Decimal d = toDecimal(value);
    QString intPart;
    QString frac;
    if (d.pointAt <= 0) {
        intPart = QStringLiteral("0");
        frac = QString(-d.pointAt, QLatin1Char('0')) + d.digits;
    } else if (d.pointAt >= d.digits.size()) {
        intPart = d.digits + QString(d.pointAt - d.digits.size(), QLatin1Char('0'));
    } else {
        intPart = d.digits.left(d.pointAt);
        frac = d.digits.mid(d.pointAt);
    }
    const bool roundUp = frac.size() > decimals && frac.at(decimals) >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (roundUp) {
        QString all = intPart + frac;
        int i = all.size() - 1;
        while (i >= 0 && all[i] == QLatin1Char('9')) {
            all[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        else
            all[i] = QChar(all[i].unicode() + 1);
        intPart = all.left(all.size() - decimals);
        frac = all.right(decimals);
    }
    while (intPart.size() > 1 && intPart.at(0) == QLatin1Char('0'))
        intPart.remove(0, 1);
    // A plain scan: Format runs for every cell of long lists, and a pattern compiled per call cost more
    // than the rest of it.
    const auto allZero = [](const QString &digits) {
        return std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    const bool zero = allZero(intPart) && allZero(frac);
    *negative = d.negative && !zero;
    return {intPart, frac};
}

QString grouped(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

} // namespace

double leadingNumber(const QString &text)
{
    QString s;
    for (QChar ch : text)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r'))
            s += ch;
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    const int digitsFrom = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            ++i;
    }
    if (i == digitsFrom || (i == digitsFrom + 1 && s[digitsFrom] == QLatin1Char('.')))
        return 0;
    int end = i;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            ++j;
        const int expFrom = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
        if (j > expFrom)
            end = j;
    }
    return s.left(end).toDouble();
}

std::optional<double> strictNumber(const QString &text)
{
    const std::optional<double> v = strictFigure(text);
    if (!v || std::fabs(*v) > kMaxTypedNumber)
        return std::nullopt;
    return v;
}

std::optional<double> strictFigure(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !pattern.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString plainNumber(double value, double *shown)
{
    if (value == 0) {
        if (shown)
            *shown = 0;
        return QStringLiteral("0");
    }
    // printf's %.15g, as QString::number(value, 'g', 15) writes it, without the locale machinery: the
    // reports write a few numbers for every row they show.
    char text[40];
    const char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    if (shown && std::from_chars(text, end, *shown).ec != std::errc())
        *shown = value; // inf and nan
    QString s = QString::fromLatin1(text, end - text);
    if (s.contains(QLatin1Char('e')))
        s = s.toUpper();
    return s;
}

qsizetype plainNumberOfDecimal(QByteArrayView decimal, char *out)
{
    const char *at = decimal.data();
    const char *const end = at + decimal.size();
    const bool negative = at != end && *at == '-';
    if (negative)
        ++at;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char *const whole = at;
    while (at != end && isDigit(*at))
        ++at;
    const char *const wholeEnd = at;
    const char *fraction = at;
    const char *fractionEnd = at;
    if (at != end && *at == '.') {
        fraction = ++at;
        while (at != end && isDigit(*at))
            ++at;
        fractionEnd = at;
    }
    if (at != end || whole == wholeEnd)
        return -1;
    const char *lead = whole;
    while (lead != wholeEnd && *lead == '0')
        ++lead;
    while (fractionEnd != fraction && fractionEnd[-1] == '0')
        --fractionEnd;
    const qsizetype wholeDigits = wholeEnd - lead;
    qsizetype significant = wholeDigits + (fractionEnd - fraction);
    if (wholeDigits == 0) {
        // A number below one: its digits start after the fraction's leading zeros, of which
        // plainNumber writes at most three before it turns to an exponent.
        const char *first = fraction;
        while (first != fractionEnd && *first == '0')
            ++first;
        if (first == fractionEnd) {
            out[0] = '0'; // zero, whatever its sign
            return 1;
        }
        if (first - fraction > 3)
            return -1;
        significant = fractionEnd - first;
    }
    // Up to 15 digits go through a double and back unchanged; a whole part of more than 15 digits
    // takes an exponent.
    if (significant > 15)
        return -1;
    char *to = out;
    if (negative)
        *to++ = '-';
    if (wholeDigits == 0)
        *to++ = '0';
    to = std::copy(lead, wholeEnd, to);
    if (fractionEnd != fraction) {
        *to++ = '.';
        to = std::copy(fraction, fractionEnd, to);
    }
    return to - out;
}

QString integerText(qint64 value)
{
    char text[24];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, end - text);
}

QString storedText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

double round15(double value)
{
    // The same value as plainNumber's text without building it: the month-end rounds every figure it
    // writes, hundreds of thousands of them. Only an exact tie at the sixteenth digit (a short binary
    // fraction such as 123456.0009765625) may round otherwise here, so it takes plainNumber's way.
    if (!std::isfinite(value))
        return value;
    char text[40];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    int digits = 0;
    char last = '0';
    for (const char *c = text; c != end && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9' || (digits == 0 && *c == '0'))
            continue;
        ++digits;
        last = *c;
    }
    if (digits <= 15)
        return value;
    if (digits == 16 && last == '5')
        return plainNumber(value).toDouble();
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    double rounded = value;
    std::from_chars(text, end, rounded);
    return rounded;
}

double round6(double value)
{
    return roundedToSixDecimals(value, 15);
}

double round6Bound(double value)
{
    return roundedToSixDecimals(value, 0);
}

double roundHalfAway(double value, int decimals)
{
    bool negative = false;
    const auto [intPart, frac] = roundedParts(value, decimals, &negative);
    const QString text =
        (negative ? QStringLiteral("-") : QString()) + intPart + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    return text.toDouble();
}

namespace {

// Format's text built in one buffer, the same steps as by parts: the lists format a few figures of
// every row, and the parts' strings cost more than the rest. False for what does not fit the buffer
// (over 40 integer digits, a number below 1e-40, more than 40 decimals): the parts take those.
bool formatQuick(double value, const QString &pattern, QString *out)
{
    constexpr int kMaxDigits = 40;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const qsizetype intEnd = point < 0 ? pattern.size() : point;
    const qsizetype decimals = point < 0 ? 0 : pattern.size() - point - 1;
    bool grouping = false;
    qsizetype minIntDigits = 0;
    for (qsizetype i = 0; i < intEnd; ++i) {
        grouping = grouping || pattern.at(i) == QLatin1Char(',');
        minIntDigits += pattern.at(i) == QLatin1Char('0');
    }
    if (!std::isfinite(value) || decimals > kMaxDigits || minIntDigits > kMaxDigits)
        return false;

    // The shortest digits and the position of the point, as toDecimal gives them.
    char text[40];
    const char *end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
    const char *e = std::find<const char *>(text, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[40];
    int count = 0;
    for (const char *c = text; c != e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    const int pointAt = exponent + 1;
    if (pointAt > kMaxDigits || pointAt < -kMaxDigits)
        return false;
    // The digit at a place counted from the point (0 the first after it, -1 the last before it).
    const auto digitAt = [&](int place) {
        const int at = pointAt + place;
        return at >= 0 && at < count ? digits[at] : '0';
    };

    // Integer and fraction digits, one slot ahead for a carry out of the integer part.
    char all[2 * kMaxDigits + 4];
    const int intDigits = std::max(pointAt, 1);
    int from = 1;
    int size = 1;
    for (int place = -intDigits; place < int(decimals); ++place)
        all[size++] = digitAt(place);
    if (digitAt(int(decimals)) >= '5') {
        int i = size - 1;
        while (i >= from && all[i] == '9')
            all[i--] = '0';
        if (i < from)
            all[from = 0] = '1';
        else
            ++all[i];
    }
    const int fracFrom = size - int(decimals);
    while (fracFrom - from > 1 && all[from] == '0')
        ++from;
    const bool negative =
        std::signbit(value) && value != 0 && std::any_of(all + from, all + size, [](char c) { return c != '0'; });

    char shown[4 * kMaxDigits + 8];
    int n = 0;
    if (negative)
        shown[n++] = '-';
    const bool bareZero = fracFrom - from == 1 && all[from] == '0' && minIntDigits == 0;
    const int intSize = bareZero ? 0 : fracFrom - from;
    const int width = std::max(intSize, int(minIntDigits));
    for (int i = 0; i < width; ++i) {
        if (grouping && i > 0 && (width - i) % 3 == 0)
            shown[n++] = ',';
        shown[n++] = i < width - intSize ? '0' : all[from + i - (width - intSize)];
    }
    if (decimals > 0) {
        shown[n++] = '.';
        for (int i = fracFrom; i < size; ++i)
            shown[n++] = all[i];
    }
    *out = QString::fromLatin1(shown, n);
    return true;
}

} // namespace

QString Format(double value, const QString &pattern)
{
    QString out;
    return formatQuick(value, pattern, &out) ? out : formatByParts(value, pattern);
}

QString formatByParts(double value, const QString &pattern)
{
    const int point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : pattern.size() - point - 1;
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    const int minIntDigits = intPattern.count(QLatin1Char('0'));
    bool negative = false;
    auto [intPart, frac] = roundedParts(value, decimals, &negative);
    if (intPart == QLatin1String("0") && minIntDigits == 0)
        intPart.clear();
    if (intPart.size() < minIntDigits)
        intPart = intPart.rightJustified(minIntDigits, QLatin1Char('0'));
    QString out = grouping ? grouped(intPart) : intPart;
    if (decimals > 0)
        out += QLatin1Char('.') + frac;
    return negative ? QLatin1Char('-') + out : out;
}

QString Format(const QDate &date, const QString &pattern)
{
    QString out;
    const QString p = pattern.toLower();
    for (int i = 0; i < p.size();) {
        if (p.mid(i, 4) == QLatin1String("yyyy")) {
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (p.mid(i, 2) == QLatin1String("yy")) {
            out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (p.mid(i, 2) == QLatin1String("mm")) {
            out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (p.mid(i, 2) == QLatin1String("dd")) {
            out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
