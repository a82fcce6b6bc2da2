/*
 * Holds a spreadsheet workbook in memory and turns its numbers into the text a sheet shows. Typed
 * text is parsed into numbers on the way in, and on the way out a number goes through its format's
 * sections to become display text. A sheet keeps its cells in a map of rows, with the cells of a
 * row sorted by column, and a cell stores only an index into a shared table of formats, where
 * index 0 stands for the default. The editing methods drop cells without value or format, and rows
 * left empty, because iteration and the extent methods rely on rows having cells. Merged areas
 * live in their own list, with a search index that is rebuilt on the first lookup after a change.
 */
#include "platform/workbook/workbook.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

// QChar::isDigit would also accept the digits of other scripts, which must stay text here.
bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Base 26 without a zero digit: A counts as 1 and Z as 26, and the final subtraction makes the
// result zero-based. "AA" gives 1 * 26 + 1 = 27, so column 26. The caller's pattern admits at most
// three letters, which keeps the sum far from overflowing.
int columnFromLetters(const QString &letters)
{
    int col = 0;
    for (QChar ch : letters)
        col = col * 26 + (ch.toUpper().unicode() - u'A' + 1);
    return col - 1;
}

// Characters that East Asian fonts draw twice as wide as a digit.
bool isWide(char32_t ch)
{
    // The last range lies beyond what one QChar can hold, so the caller has to join surrogate
    // pairs before asking.
    return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) || (ch >= 0xAC00 && ch <= 0xD7A3) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
           (ch >= 0xFFE0 && ch <= 0xFFE6) || ch >= 0x20000;
}

// The sections of a number format, split at ";" outside quotes.
QStringList formatSections(const QString &format)
{
    // Quotes and backslashes stay in the sections, since applySection and formatCodes interpret
    // them again. The format 0;"a;b" gives the two sections 0 and "a;b". Even an empty format
    // yields one section, so callers may take the first without a check.
    QStringList sections;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'"')
            quoted = !quoted;
        // An escaped character is copied together with its backslash, so that \; does not split
        // and \" does not open a quote.
        if (!quoted && ch == u'\\' && i + 1 < format.size()) {
            current += ch;
            current += format[++i];
            continue;
        }
        if (!quoted && ch == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

// The format with quoted texts, escapes and bracketed parts taken out, to look at its codes alone.
QString formatCodes(const QString &section)
{
    // Without this, the d in a quoted "days" would make a plain number format look like a date
    // format.
    QString codes;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch == u'[') {
            bracket = true;
            continue;
        }
        if (ch == u']') {
            bracket = false;
            continue;
        }
        if (bracket)
            continue;
        // These three take the next character as their argument: a literal, a character whose
        // width is left blank, or a fill character. None of them is a code.
        if ((ch == u'\\' || ch == u'_' || ch == u'*') && i + 1 < section.size()) {
            ++i;
            continue;
        }
        codes += ch;
    }
    return codes;
}

// A comma goes in wherever the count of digits still to come is a multiple of three: for "1234567"
// that is before index 1 (6 left) and index 4 (3 left), giving "1,234,567". Expects bare digits,
// with no sign or decimal point.
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// One section of a number format applied to a value that is already non-negative.
QString applySection(double value, const QString &section)
{
    // The text between the first and last placeholder is the number's pattern, and what lies
    // around it is literal. With 1234.5 and the section #,##0.00" kg" the pattern is #,##0.00, the
    // number becomes "1234.50", then "1,234.50", and the literal tail makes it "1,234.50 kg".
    static const QString placeholders = QStringLiteral("0#?");
    int first = -1;
    int last = -1;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'\\')
            ++i;
        else if (!quoted && placeholders.contains(ch)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Both parts handed to this start outside quotes, because the placeholders that bound the
    // pattern were themselves found outside quotes. That is why the quote state can begin at false
    // again. A "_" pair becomes one space, and a "*" pair disappears.
    auto literal = [](const QString &part) {
        QString out;
        bool quoted = false;
        for (int i = 0; i < part.size(); ++i) {
            const QChar ch = part[i];
            if (ch == u'"') {
                quoted = !quoted;
            } else if (quoted) {
                out += ch;
            } else if (ch == u'\\' && i + 1 < part.size()) {
                out += part[++i];
            } else if ((ch == u'_') && i + 1 < part.size()) {
                ++i;
                out += u' ';
            } else if (ch == u'*' && i + 1 < part.size()) {
                ++i;
            } else if (ch != u'[' && ch != u']') {
                out += ch;
            }
        }
        return out;
    };
    // The percent sign itself is still written as part of the literal text: 0.125 with 0.0%
    // becomes 12.5 and shows as "12.5%".
    if (section.contains(u'%'))
        value *= 100;
    // A section without placeholders shows only its text, as when the third section of 0;-0;"none"
    // is used for zero.
    if (first < 0)
        return literal(section);
    const QString pattern = section.mid(first, last - first + 1);
    const int point = int(pattern.indexOf(u'.'));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    // A 0 in the fraction forces a digit, while # and ? only allow one. The number is therefore
    // rounded to the count of all three and then loses the zeros nothing forces.
    const int requiredDecimals = int(fracPattern.count(u'0'));
    const int decimals = int(fracPattern.count(u'0') + fracPattern.count(u'#') + fracPattern.count(u'?'));
    const int requiredIntDigits = int(intPattern.count(u'0'));
    QString number = QString::number(value, 'f', decimals);
    QString intPart = number.section(u'.', 0, 0);
    QString fracPart = number.section(u'.', 1, 1);
    // With 0.0## the value 1.5 is first "1.500" and ends as "1.5", while 2 stops at "2.0" because
    // one decimal is required.
    while (fracPart.size() > requiredDecimals && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // With #.0 the value 0.5 shows as ".5", as no 0 asks for an integer digit.
    if (intPart == QLatin1String("0") && requiredIntDigits == 0)
        intPart.clear();
    // Padding comes before grouping, so that the added zeros are counted in the groups of three.
    while (intPart.size() < requiredIntDigits)
        intPart.prepend(u'0');
    if (intPattern.contains(u','))
        intPart = groupThousands(intPart);
    QString shown = intPart;
    // With 0.## a whole 3 has lost its decimals by now and shows without the point. The last
    // condition covers a pattern such as "0." that has a point but no decimals, where the point
    // stays.
    if (point >= 0 && (!fracPart.isEmpty() || requiredDecimals > 0 || decimals == 0))
        shown += u'.' + fracPart;
    return literal(section.left(first)) + shown + literal(section.mid(last + 1));
}

// Shows a date serial, whose whole part counts days and whose fraction is the time of day. The
// codes only decide whether date, time or both appear; the layout is one of three fixed ones,
// whatever order the format asks for. The range test is written as a negation so that NaN, for
// which comparisons are false, also falls back to the general text.
QString formatDate(double serial, const QString &codes)
{
    // The spreadsheet's dates run from 1900-01-00 to 9999-12-31; it shows no date for other numbers.
    if (!(serial >= 0 && serial < 2958466))
        return generalNumberText(serial);
    // Serial 1 is 1900-01-01; the spreadsheet counts a 29 February 1900 that never was.
    const double days = std::floor(serial);
    // Counting from 1899-12-30 is right from serial 61 on, which is 1900-03-01. Earlier serials
    // need one day more: serial 1 gives 30 December plus 2 days, 1900-01-01. Serial 60, the day
    // that never was, also lands on 1900-03-01.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days < 61 ? days + 1 : days));
    // Rounding to whole seconds hides the binary error of the fraction, which truncation would
    // show as one second too few. A fraction of 0.75 gives 64800 seconds, 18:00:00.
    const int seconds = int(std::lround((serial - days) * 86400.0));
    const QTime time = QTime(0, 0).addSecs(seconds);
    const QString lower = codes.toLower();
    // The code m means month or minute. It counts as a month only when the format has neither
    // hours nor seconds, so mm:ss is a time and mm/yy a date.
    const bool hasDate = lower.contains(u'y') || lower.contains(u'd') ||
                         (lower.contains(u'm') && !lower.contains(u'h') && !lower.contains(u's'));
    const bool hasTime = lower.contains(u'h') || lower.contains(u's');
    if (hasDate && hasTime)
        return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (hasTime)
        return time.toString(QStringLiteral("HH:mm:ss"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Reads "B3" or "A1:C5", with optional $ signs and in either letter case. Whole columns or rows
// such as "A:C" do not match. The corners may come in any order: "$C$5:A2" reads as rows 4 and 1,
// columns 2 and 0, and is returned as A2:C5.
std::optional<CellRange> CellRange::fromA1(const QString &a1)
{
    // The limit of seven digits keeps toInt from overflowing, so the bounds test below sees the
    // true row.
    static const QRegularExpression re(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
    const QRegularExpressionMatch m = re.match(a1.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Row 0 in the text becomes -1 here and is refused. The column needs no lower bound, as the
    // pattern demands at least one letter.
    auto inSheet = [](int row, int col) { return row >= 0 && row < kSheetRows && col < kSheetCols; };
    const int r1 = m.captured(2).toInt() - 1;
    const int c1 = columnFromLetters(m.captured(1));
    if (!inSheet(r1, c1))
        return std::nullopt;
    if (m.captured(3).isEmpty())
        return CellRange::cell(r1, c1);
    const int r2 = m.captured(4).toInt() - 1;
    const int c2 = columnFromLetters(m.captured(3));
    if (!inSheet(r2, c2))
        return std::nullopt;
    return CellRange{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

QString CellRange::toA1() const
{
    const QString first = cellName(firstRow, firstCol);
    if (firstRow == lastRow && firstCol == lastCol)
        return first;
    return first + u':' + cellName(lastRow, lastCol);
}

// The bounds are inclusive, so sharing a single cell is enough.
bool CellRange::intersects(const CellRange &other) const
{
    return firstRow <= other.lastRow && other.firstRow <= lastRow && firstCol <= other.lastCol &&
           other.firstCol <= lastCol;
}

// Inverse of columnFromLetters. The extra subtraction in each step makes up for the missing zero
// digit: column 27 starts with n = 28, gives B from 27 % 26 = 1, goes on with n = 27 / 26 = 1,
// gives A, and ends as "AB". A column of -1 yields an empty string.
QString columnLetters(int col)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString cellName(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

// Accepts only what a number can give back without loss of meaning: an optional minus, digits and
// an optional fraction. "007", "+5", "1e3", " 5" and "5." return nothing, so codes and identifiers
// typed into a cell stay text.
std::optional<double> plainDecimalNumber(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const int intStart = i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    const int intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return std::nullopt;
    int fracDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        const int fracStart = i;
        while (i < n && isAsciiDigit(text[i]))
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return std::nullopt;
    }
    // A double keeps 15 significant decimal digits. Longer input, such as a 16-digit card or
    // account number, would change its last digits, so it is refused.
    if (i != n || intDigits + fracDigits > 15)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value + 0.0; // "-0" is 0
}

// Like plainDecimalNumber, but also accepts thousands separators and returns the number format
// that reproduces the text. "1,234.50" becomes 1234.5 with #,##0.00, "12.0" becomes 12 with 0.0,
// and "12.5" needs no format, as the general text already equals it.
std::optional<ShownNumber> shownNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    int digits = 0;
    bool grouped = false;
    // The integer part: plain digits, or a group of one to three followed by ",ddd" groups.
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (digits == 0 || (digits > 1 && text[intStart] == u'0'))
        return std::nullopt;
    if (i < n && text[i] == u',') {
        // The first group has at most three digits, so "1234,567" is no grouped number.
        if (digits > 3)
            return std::nullopt;
        while (i < n && text[i] == u',') {
            // Three digits must follow the comma. A fourth one ends the loop at a digit and is
            // caught by the test for leftover characters below.
            for (qsizetype k = 1; k <= 3; ++k) {
                if (i + k >= n || !isAsciiDigit(text[i + k]))
                    return std::nullopt;
            }
            i += 4;
            digits += 3;
        }
        grouped = true;
    }
    int decimals = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            ++decimals;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != n || digits + decimals > 15)
        return std::nullopt;
    QString plain = text;
    if (grouped)
        plain.remove(u',');
    bool ok = false;
    const double value = plain.toDouble(&ok) + 0.0; // "-0" is 0
    if (!ok)
        return std::nullopt;
    ShownNumber shown{value, {}};
    const QString zeros = decimals > 0 ? u'.' + QString(decimals, u'0') : QString();
    if (grouped)
        shown.numberFormat = QStringLiteral("#,##0") + zeros;
    else if (digits > 11 || generalNumberText(value) != text)
        // Trailing zeros, or more digits than General shows before it turns to an exponent.
        shown.numberFormat = u'0' + zeros;
    return shown;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Very large and
// very small values turn to an exponent.
QString generalNumberText(double value)
{
    // Also true for negative zero, which would otherwise show as "-0".
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const int e = int(text.indexOf(u'e'));
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1e-07 -> 1E-07, as the spreadsheet writes exponents.
        text[e] = u'E';
    }
    return text;
}

// Judges by the first section alone, and formatNumber then uses that section for the date whatever
// the sign of the value.
bool isDateFormat(const QString &numberFormat)
{
    const QString codes = formatCodes(formatSections(numberFormat).value(0)).toLower();
    if (codes == QLatin1String("general"))
        return false;
    for (QChar ch : codes) {
        if (ch == u'y' || ch == u'd' || ch == u'h' || ch == u's' || ch == u'm')
            return true;
    }
    return false;
}

// Chooses the section by sign: the second for negative values, the third for zero, the first for
// the rest. Dates are settled before that. applySection gets the absolute value, so with 0;(0) the
// value -5 shows as "(5)", the second section bringing its own mark for negatives.
QString formatNumber(double value, const QString &numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
        numberFormat == QLatin1String("@"))
        return generalNumberText(value);
    const QStringList sections = formatSections(numberFormat);
    if (isDateFormat(numberFormat))
        return formatDate(value, formatCodes(sections.first()));
    if (value < 0 && sections.size() >= 2)
        return applySection(-value, sections[1]);
    if (value == 0 && sections.size() >= 3)
        return applySection(0, sections[2]);
    const QString shown = applySection(std::fabs(value), sections[0]);
    // A negative value that rounds to zero shows without a minus: -0.001 with 0.00 is "0.00", not
    // "-0.00".
    const bool showsNonZero =
        std::any_of(shown.begin(), shown.end(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
    return value < 0 && showsNonZero ? u'-' + shown : shown;
}

// Serves the lookup in Sheet::intern, so equal formats must give equal hashes. The enums are
// packed four bits apart above the four flag bits. A value of 16 or more would run into its
// neighbour, which costs extra collisions but no wrong match, as the hash table still compares the
// keys.
size_t qHash(const CellFormat &f, size_t seed)
{
    const int flags = int(f.bold) | int(f.italic) << 1 | int(f.wrap) << 2 | int(f.fontColor.isValid()) << 3 |
                      int(f.hAlign) << 4 | int(f.vAlign) << 8 | int(f.left) << 12 | int(f.top) << 16 |
                      int(f.right) << 20 | int(f.bottom) << 24;
    return qHashMulti(seed, f.fontName, f.fontSize, flags, f.fontColor.rgb(), f.numberFormat);
}

// The value without its number format; displayText is the one that applies it. For 0.5 formatted
// as 0% this gives "0.5" and displayText "50%".
QString Cell::valueText() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return text;
    case Kind::Number:
        return generalNumberText(number);
    }
    return {};
}

QString Cell::displayText() const
{
    return kind == Kind::Number ? formatNumber(number, format.numberFormat) : valueText();
}

// Colours repeat after six series, so index 6 gets the first again. A negative index also gets the
// first.
Rgb defaultSeriesColor(int index)
{
    static const quint32 accents[] = {0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};
    return Rgb(accents[std::max(0, index) % 6]);
}

// Joins the three parts behind their position codes, leaving out empty ones, so a header without
// text gives an empty string. The parts go in as they are and may hold codes of their own; literal
// text has to pass through escapeHeaderFooterText beforehand.
QString PageSetup::headerCodes() const
{
    QString codes;
    if (!leftHeader.isEmpty())
        codes += QStringLiteral("&L") + leftHeader;
    if (!centerHeader.isEmpty())
        codes += QStringLiteral("&C") + centerHeader;
    if (!rightHeader.isEmpty())
        codes += QStringLiteral("&R") + rightHeader;
    return codes;
}

QString PageSetup::footerCodes() const
{
    QString codes;
    if (!leftFooter.isEmpty())
        codes += QStringLiteral("&L") + leftFooter;
    if (!centerFooter.isEmpty())
        codes += QStringLiteral("&C") + centerFooter;
    if (!rightFooter.isEmpty())
        codes += QStringLiteral("&R") + rightFooter;
    return codes;
}

// An ampersand starts a code in headers and footers, so "R&D" would show the current date after
// the R unless written "R&&D". Apply it to the literal text, not to the joined codes, whose own
// ampersands would be doubled too.
QString escapeHeaderFooterText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

Sheet::Sheet(const QString &name) : m_name(name) {}

// Builds the cell afresh from its stored form, so changing the result does not change the sheet.
Sheet::CellIterator::value_type Sheet::CellIterator::operator*() const
{
    const StoredCell &stored = m_row->second[m_index];
    return {{m_row->first, int(stored.col)}, m_sheet->toCell(stored)};
}

// Stepping to index 0 of the next row is valid only because rows without cells are not kept. The
// step past the last cell ends at the map's end with index 0.
Sheet::CellIterator &Sheet::CellIterator::operator++()
{
    if (++m_index >= m_row->second.size()) {
        ++m_row;
        m_index = 0;
    }
    return *this;
}

// Resolves the format index into a full copy of the format, so the returned cell does not depend
// on the sheet's tables.
Cell Sheet::toCell(const StoredCell &stored) const
{
    Cell c;
    c.kind = stored.kind;
    c.text = stored.text;
    c.number = stored.number;
    c.format = m_formats[stored.format];
    return c;
}

// The binary search needs the row sorted by column. The pointer is good only until cells are added
// to or removed from that row.
const Sheet::StoredCell *Sheet::find(int row, int col) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const Row &cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const StoredCell &c, int wanted) { return c.col < wanted; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

// Finds the cell or creates it, and returns null outside the sheet. A new cell is empty with the
// default format, so the caller has to give it a value or format, or call dropIfBare. The pointer
// does not outlive the next insertion or removal in the row.
Sheet::StoredCell *Sheet::ref(int row, int col)
{
    if (!inSheet(row, col))
        return nullptr;
    auto r = m_rows.find(row);
    if (r == m_rows.end()) {
        r = m_rows.emplace_hint(m_rows.lower_bound(row), row, Row());
        // Tables are filled row after row with the same columns: the row above says how many to expect.
        if (r != m_rows.begin())
            r->second.reserve(std::prev(r)->second.size());
    }
    Row &cells = r->second;
    // Filling a row from left to right appends here, without a search or a shift of later cells.
    if (cells.empty() || cells.back().col < col) {
        cells.emplace_back().col = quint16(col);
        return &cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), col,
                               [](const StoredCell &c, int wanted) { return c.col < wanted; });
    if (it == cells.end() || it->col != col) {
        it = cells.emplace(it);
        it->col = quint16(col);
    }
    return &*it;
}

// Removes the cell if it has neither a value nor a format, and the row with its last cell.
// Pointers and iterators into the row must not be used after this call.
void Sheet::dropIfBare(int row, int col)
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return;
    Row &cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const StoredCell &c, int wanted) { return c.col < wanted; });
    if (it == cells.end() || it->col != col || it->kind != Cell::Kind::Empty || it->format != 0)
        return;
    cells.erase(it);
    if (cells.empty())
        m_rows.erase(r);
}

// Returns the index of an equal format, adding it to the table on first sight, so many cells can
// share one entry. Entries are not changed afterwards: a cell gets another look by taking another
// index. Appending may move the table, so a reference into it must not be held across this call.
quint32 Sheet::intern(const CellFormat &format)
{
    const auto it = m_formatIndex.constFind(format);
    if (it != m_formatIndex.constEnd())
        return it.value();
    const auto index = quint32(m_formats.size());
    m_formats.push_back(format);
    m_formatIndex.insert(format, index);
    return index;
}

// Empty text clears the value, so it leaves no text cell behind that would count towards the
// sheet's extent. The cell's format is kept in both cases.
void Sheet::setText(int row, int col, const QString &text)
{
    if (text.isEmpty()) {
        clearValue(row, col);
        return;
    }
    if (StoredCell *c = ref(row, col)) {
        c->kind = Cell::Kind::Text;
        c->text = text;
        c->number = 0;
    }
}

void Sheet::setNumber(int row, int col, double value)
{
    if (StoredCell *c = ref(row, col)) {
        c->kind = Cell::Kind::Number;
        c->text.clear();
        c->number = value;
    }
}

// Does not touch the format: "12.0" becomes the number 12 and shows as the cell's format says, and
// "1,234" stays text. setGridText is the variant that keeps the look of the text.
void Sheet::setInput(int row, int col, const QString &typed)
{
    if (const std::optional<double> number = plainDecimalNumber(typed))
        setNumber(row, col, *number);
    else
        setText(row, col, typed);
}

void Sheet::setGridText(int row, int col, const QString &text)
{
    const std::optional<ShownNumber> shown = shownNumber(text);
    if (!shown) {
        setText(row, col, text);
        return;
    }
    StoredCell *c = ref(row, col);
    if (!c)
        return;
    c->kind = Cell::Kind::Number;
    c->text.clear();
    c->number = shown->value;
    // The number format is replaced even when the text needs none, so that an earlier format
    // cannot make the number look different from the text. The other parts of the format, such as
    // font and borders, stay.
    if (m_formats[c->format].numberFormat != shown->numberFormat) {
        // Edits a copy, since the entry in the table may be shared with other cells.
        CellFormat f = m_formats[c->format];
        f.numberFormat = shown->numberFormat;
        c->format = intern(f);
    }
}

// Searches directly instead of through ref, which would create the missing cell. A formatted cell
// survives as an empty one; otherwise it goes.
void Sheet::clearValue(int row, int col)
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return;
    Row &cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const StoredCell &c, int wanted) { return c.col < wanted; });
    if (it == cells.end() || it->col != col)
        return;
    // The value has to be reset first, because dropIfBare only removes cells that are already
    // empty.
    it->kind = Cell::Kind::Empty;
    it->text.clear();
    it->number = 0;
    dropIfBare(row, col);
}

Cell Sheet::cell(int row, int col) const
{
    const StoredCell *c = find(row, col);
    return c ? toCell(*c) : Cell();
}

CellFormat Sheet::format(int row, int col) const
{
    const StoredCell *c = find(row, col);
    return c ? m_formats[c->format] : CellFormat();
}

void Sheet::setFormat(int row, int col, const CellFormat &format)
{
    const quint32 index = intern(format);
    // The default format on a cell that is not stored changes nothing, so none is created.
    if (index == 0 && !find(row, col))
        return;
    if (StoredCell *c = ref(row, col)) {
        c->format = index;
        dropIfBare(row, col);
    }
}

void Sheet::setFormat(const CellRange &range, const CellFormat &format)
{
    updateFormat(range, [&format](CellFormat &f) { f = format; });
}

// Runs the change once for each distinct format met, not once for each cell, and reuses the
// resulting index. The change must therefore depend on nothing but the format it gets. It also
// runs for the default format, even if the range has no unstored cell. The range is first cut to
// the sheet.
void Sheet::updateFormat(const CellRange &range, const std::function<void(CellFormat &)> &change)
{
    const int firstRow = std::max(range.firstRow, 0);
    const int lastRow = std::min(range.lastRow, kSheetRows - 1);
    const int firstCol = std::max(range.firstCol, 0);
    const int lastCol = std::min(range.lastCol, kSheetCols - 1);
    if (firstRow > lastRow || firstCol > lastCol)
        return;
    std::unordered_map<quint32, quint32> changed;
    auto changedFormat = [&](quint32 from) {
        const auto it = changed.find(from);
        if (it != changed.end())
            return it->second;
        // A copy is needed: the entry is shared with cells outside the range, and intern may move
        // the table.
        CellFormat f = m_formats[from];
        change(f);
        const quint32 to = intern(f);
        changed.emplace(from, to);
        return to;
    };
    // A cell without a value or format of its own is created only when the change gives it a format.
    const quint32 fromDefault = changedFormat(0);
    for (int r = firstRow; r <= lastRow; ++r) {
        auto rowIt = m_rows.find(r);
        // When the default format stays the default, rows without cells need no work, so a change
        // over a whole column costs little on a sparse sheet.
        if (rowIt == m_rows.end()) {
            if (fromDefault == 0)
                continue;
            rowIt = m_rows.emplace_hint(m_rows.lower_bound(r), r, Row());
            rowIt->second.reserve(std::size_t(lastCol - firstCol + 1));
        }
        Row &cells = rowIt->second;
        // From here on the iterator points at the first stored cell at or after the current
        // column, so the row is walked once without further searches.
        auto it = std::lower_bound(cells.begin(), cells.end(), firstCol,
                                   [](const StoredCell &c, int wanted) { return c.col < wanted; });
        for (int c = firstCol; c <= lastCol; ++c) {
            if (it != cells.end() && it->col == c) {
                it->format = changedFormat(it->format);
                // A cell that had only a format and has now lost it is bare and must go. The erase
                // already returns the following cell, hence no increment.
                if (it->kind == Cell::Kind::Empty && it->format == 0)
                    it = cells.erase(it);
                else
                    ++it;
            } else if (fromDefault != 0) {
                // Inserting before the iterator keeps the row sorted, and the increment returns to
                // the stored cell that follows.
                it = cells.emplace(it);
                it->col = quint16(c);
                it->format = fromDefault;
                ++it;
            } else if (it == cells.end()) {
                break;
            } else {
                // The loop's own increment then lands on that cell: with the next stored cell in
                // column 8, c becomes 7 and the following round looks at 8.
                c = it->col - 1; // skip to the next stored cell
            }
        }
        if (cells.empty())
            m_rows.erase(rowIt);
    }
}

void Sheet::setBorders(const CellRange &range, BorderStyle style)
{
    // Sets the four edges of each cell in the range, which draws a full grid, not just an outline.
    updateFormat(range, [style](CellFormat &f) { f.left = f.top = f.right = f.bottom = style; });
}

// Areas in the list must not overlap, so the new area swallows those it touches and grows to the
// rectangle around them. A single cell adds no area of its own.
void Sheet::merge(const CellRange &range)
{
    if (!range.isValid())
        return;
    CellRange joined = range;
    // The search starts over after each growth, because the larger rectangle may reach an area
    // passed before. With A3:A4 and A1:B2 present, merging B2:C3 misses A3:A4 at first, grows to
    // A1:C3 through A1:B2, then meets A3:A4 and ends as A1:C4.
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype i = 0; i < m_merges.size(); ++i) {
            const CellRange &m = m_merges[i];
            if (!m.intersects(joined))
                continue;
            // The union is computed before the removal, which invalidates the reference m.
            joined = {std::min(joined.firstRow, m.firstRow), std::min(joined.firstCol, m.firstCol),
                      std::max(joined.lastRow, m.lastRow), std::max(joined.lastCol, m.lastCol)};
            m_merges.removeAt(i);
            grew = true;
            break;
        }
    }
    if (joined.rowCount() > 1 || joined.colCount() > 1)
        m_merges.append(joined);
    m_mergeIndexValid = false;
}

// Replaces the whole list at once. If two areas overlap, or one is given twice, it returns false
// and keeps the previous merges. Invalid ranges and single cells are left out silently.
bool Sheet::setMerges(const QList<CellRange> &ranges)
{
    QList<CellRange> areas;
    for (const CellRange &r : ranges) {
        if (r.isValid() && (r.rowCount() > 1 || r.colCount() > 1))
            areas.append(r);
    }
    // A sweep down the rows: the areas open at a row lie side by side, so a new one overlaps one of them
    // exactly when it overlaps its neighbour on the left or on the right.
    std::sort(areas.begin(), areas.end(), [](const CellRange &a, const CellRange &b) {
        return std::pair(a.firstRow, a.firstCol) < std::pair(b.firstRow, b.firstCol);
    });
    std::map<int, int> open;         // first column -> last column of the open areas
    std::multimap<int, int> closing; // last row -> first column
    for (const CellRange &area : areas) {
        // Areas that ended above this row can no longer collide. Closing them first keeps the open
        // ones disjoint in their columns, which is also why the first column can serve as their
        // key.
        while (!closing.empty() && closing.begin()->first < area.firstRow) {
            open.erase(closing.begin()->second);
            closing.erase(closing.begin());
        }
        // The right neighbour is the first open area starting at or after this column; it collides
        // if it starts before the new one ends. The left neighbour starts earlier and collides if
        // it reaches this column.
        const auto right = open.lower_bound(area.firstCol);
        if (right != open.end() && right->first <= area.lastCol)
            return false;
        if (right != open.begin() && std::prev(right)->second >= area.firstCol)
            return false;
        open.emplace(area.firstCol, area.lastCol);
        closing.emplace(area.lastRow, area.firstCol);
    }
    m_merges = areas;
    m_mergeIndexValid = false;
    return true;
}

// A segment tree over the rows, so that a lookup need not go through all merges. The edges cut the
// rows into strips in which the set of areas is constant. For A1:B3 and D2:D5 they are 0, 1, 3 and
// 5, which makes three leaves, nodes 3 to 5.
const Sheet::MergeIndex &Sheet::mergeIndex() const
{
    if (m_mergeIndexValid)
        return m_mergeIndex;
    MergeIndex &index = m_mergeIndex;
    index = {};
    for (const CellRange &m : m_merges) {
        index.rowEdges.push_back(m.firstRow);
        index.rowEdges.push_back(m.lastRow + 1);
    }
    std::sort(index.rowEdges.begin(), index.rowEdges.end());
    index.rowEdges.erase(std::unique(index.rowEdges.begin(), index.rowEdges.end()), index.rowEdges.end());
    // Leaf i stands for the rows from rowEdges[i] up to rowEdges[i + 1]; node n + i is leaf i, node k / 2
    // the parent of node k.
    const int n = std::max(0, int(index.rowEdges.size()) - 1);
    auto leaf = [&index](int row) {
        return int(std::lower_bound(index.rowEdges.begin(), index.rowEdges.end(), row) - index.rowEdges.begin());
    };
    // The nodes that together cover the leaves [first, end) of an area.
    auto forEachNode = [n](int first, int end, const std::function<void(int)> &visit) {
        // Climbs from both ends and takes a node when its parent would reach outside the area.
        // With n = 3, leaves [0, 2) give l = 3 and r = 5 and visit nodes 3 and 4; leaves [1, 3)
        // give 4 and 6 and visit only their parent, node 2.
        for (int l = first + n, r = end + n; l < r; l >>= 1, r >>= 1) {
            if (l & 1)
                visit(l++);
            if (r & 1)
                visit(--r);
        }
    };
    // The areas of the nodes share one array, filled in two passes. The first counts them one slot
    // further on, so that the running sum turns the counts into start positions.
    std::vector<int> starts(std::size_t(2 * n) + 1, 0);
    for (const CellRange &m : m_merges)
        forEachNode(leaf(m.firstRow), leaf(m.lastRow + 1), [&starts](int node) { ++starts[std::size_t(node) + 1]; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    // The copy is kept as the final positions, because the second pass advances those in starts as
    // it fills the slots.
    index.nodeStart = starts;
    index.areas.resize(std::size_t(starts.back()));
    for (int i = 0; i < int(m_merges.size()); ++i) {
        const CellRange &m = m_merges[i];
        forEachNode(leaf(m.firstRow), leaf(m.lastRow + 1),
                    [&](int node) { index.areas[std::size_t(starts[std::size_t(node)]++)] = i; });
    }
    // mergeAt searches a node's areas by first column, so they must be sorted. Their order by
    // first column is clear, as areas covering the same rows cannot overlap in their columns.
    for (std::size_t node = 0; node + 1 < index.nodeStart.size(); ++node) {
        std::sort(index.areas.begin() + index.nodeStart[node], index.areas.begin() + index.nodeStart[node + 1],
                  [this](int a, int b) { return m_merges[a].firstCol < m_merges[b].firstCol; });
    }
    m_mergeIndexValid = true;
    return index;
}

// Goes from the leaf of the row up to the root, since an area is stored at the nodes that cover
// its rows. In the example of mergeIndex, row 2 falls in leaf 1 and visits nodes 4, 2 and 1; node
// 4 holds A1:B3 and node 2 holds D2:D5.
std::optional<CellRange> Sheet::mergeAt(int row, int col) const
{
    const MergeIndex &index = mergeIndex();
    const int n = int(index.rowEdges.size()) - 1;
    const auto edge = std::upper_bound(index.rowEdges.begin(), index.rowEdges.end(), row);
    const int leaf = int(edge - index.rowEdges.begin()) - 1;
    // Rows above the first merge, rows below the last one, and a sheet without merges all end
    // here.
    if (leaf < 0 || leaf >= n)
        return std::nullopt;
    for (int node = leaf + n; node > 0; node >>= 1) {
        const auto first = index.areas.begin() + index.nodeStart[std::size_t(node)];
        const auto last = index.areas.begin() + index.nodeStart[std::size_t(node) + 1];
        // The node's areas lie side by side: only the last one starting at or before the column can hold it.
        const auto after =
            std::upper_bound(first, last, col, [this](int c, int area) { return c < m_merges[area].firstCol; });
        if (after != first && m_merges[*std::prev(after)].contains(row, col))
            return m_merges[*std::prev(after)];
    }
    return std::nullopt;
}

void Sheet::setColumnWidth(int col, double width)
{
    // The spreadsheet's widest column, also where its AutoFit stops.
    m_columnWidths[col] = std::clamp(width, 0.0, kMaxColumnWidth);
}

double Sheet::columnWidth(int col) const
{
    const auto it = m_columnWidths.find(col);
    return it == m_columnWidths.end() ? kDefaultColumnWidth : it->second;
}

void Sheet::setRowHeight(int row, double points)
{
    m_rowHeights[row] = std::max(0.0, points);
}

double Sheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? kDefaultRowHeight : it->second;
}

int Sheet::widthToPixels(double width)
{
    // The spreadsheet's own rounding for the default font, whose digits are 7 pixels wide.
    if (width <= 0)
        return 0;
    // Below one character the width scales straight from zero, without the fixed 5 pixels of
    // padding. Both rules give 12 pixels at width 1, so there is no jump. A width of 10 gives 70 +
    // 5 = 75.
    if (width < 1)
        return int(width * 12 + 0.5);
    return int(width * 7 + 0.5) + 5;
}

// Points to pixels at 96 per inch, with the fraction cut off: 16 points are 21.33 and give 21.
int Sheet::rowPixels(int row) const
{
    return int(4.0 / 3.0 * rowHeight(row));
}

// Adds up the rounded widths instead of rounding the sum, so that a position agrees with the
// columns drawn before it. The cost grows with the column number.
int Sheet::columnLeftPixels(int col) const
{
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += columnPixels(c);
    return left;
}

int Sheet::rowTopPixels(int row) const
{
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += rowPixels(r);
    return top;
}

// Estimates the width in digits of the default font size, without asking a font. Lines are
// measured apart and the widest counts: a line of two ideographs is 4 and beats a line of three
// letters. Twice the default font size doubles the result, and a size of zero or less counts as
// the default.
double Sheet::textWidth(const QString &text, double fontSize)
{
    double widest = 0;
    double units = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == u'\n') {
            widest = std::max(widest, units);
            units = 0;
            continue;
        }
        char32_t code = ch.unicode();
        // A pair of surrogates is one character and must count once, with the width of its real
        // code.
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(ch, text[++i]);
        units += isWide(code) ? 2 : 1;
    }
    // The last line has no line break behind it, so it is taken into account here.
    widest = std::max(widest, units);
    const double size = fontSize > 0 ? fontSize : kDefaultFontSize;
    return widest * size / kDefaultFontSize;
}

// Only columns with a value in the range get a new width; the others keep theirs. The maxima are
// gathered over all rows first, because the cells are stored by row.
void Sheet::autoFitColumns(const CellRange &range)
{
    std::map<int, double> widest;
    const auto end = m_rows.upper_bound(range.lastRow);
    for (auto r = m_rows.lower_bound(range.firstRow); r != end; ++r) {
        const int row = r->first;
        for (const StoredCell &c : r->second) {
            if (c.col < range.firstCol)
                continue;
            // The cells are sorted by column, so nothing further in this row can be in range.
            if (c.col > range.lastCol)
                break;
            if (c.kind == Cell::Kind::Empty)
                continue;
            if (!m_merges.isEmpty()) {
                // Text in a merged area spreads over several cells, so it must not widen its first
                // column.
                const std::optional<CellRange> merged = mergeAt(row, c.col);
                if (merged && (merged->rowCount() > 1 || merged->colCount() > 1))
                    continue;
            }
            const CellFormat &f = m_formats[c.format];
            const QString shown = c.kind == Cell::Kind::Number ? formatNumber(c.number, f.numberFormat) : c.text;
            double width = textWidth(shown, f.fontSize);
            // Bold letters are wider; the estimate adds a tenth.
            if (f.bold)
                width *= 1.1;
            double &w = widest[c.col];
            w = std::max(w, width);
        }
    }
    for (const auto &[col, width] : widest)
        setColumnWidth(col, fittedWidth(width));
}

// Rounds up to hundredths, so that the rounding does not cut into the text: 5.333 plus the room is
// 6.083 and becomes 6.09.
double Sheet::fittedWidth(double widest)
{
    // A little room beside the text, as the spreadsheet leaves it.
    return std::ceil((widest + 0.75) * 100) / 100;
}

// Merges count even where no cell is stored, and so do cells that have only a format. A sheet with
// neither returns -1.
int Sheet::lastRow() const
{
    int last = m_rows.empty() ? -1 : m_rows.rbegin()->first;
    for (const CellRange &m : m_merges)
        last = std::max(last, m.lastRow);
    return last;
}

int Sheet::lastCol() const
{
    int last = -1;
    // Taking the last cell is allowed only because rows without cells are not kept. The sorting by
    // column makes it the rightmost one.
    for (const auto &[row, cells] : m_rows)
        last = std::max(last, int(cells.back().col));
    for (const CellRange &m : m_merges)
        last = std::max(last, m.lastCol);
    return last;
}

int Sheet::firstRow() const
{
    // Here -1 means that nothing has been found yet, so the first merge replaces it instead of
    // being compared with it.
    int first = m_rows.empty() ? -1 : m_rows.begin()->first;
    for (const CellRange &m : m_merges)
        first = first < 0 ? m.firstRow : std::min(first, m.firstRow);
    return first;
}

int Sheet::firstCol() const
{
    int first = -1;
    for (const auto &[row, cells] : m_rows)
        first = first < 0 ? int(cells.front().col) : std::min(first, int(cells.front().col));
    for (const CellRange &m : m_merges)
        first = first < 0 ? m.firstCol : std::min(first, m.firstCol);
    return first;
}

// The reference is to the sheet inside the workbook, so filling it needs no step to store it
// afterwards.
Sheet &Workbook::addSheet(const QString &name)
{
    return m_sheets.emplace_back(name);
}
