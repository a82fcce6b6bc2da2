#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The number at the start of a text, blanks ignored; 0 when there is none ("12元" -> 12).
double leadingNumber(const QString &text);
// The largest magnitude a typed quantity, price or amount may have. Beyond it a figure is refused
// where it is typed: sums and products of typed figures then stay finite on both backends.
inline constexpr double kMaxTypedNumber = 1e12;
// The whole text as a number (blanks around it, a sign and group separators allowed) no larger than
// kMaxTypedNumber either way, else nothing. Every figure a clerk types is read through it.
std::optional<double> strictNumber(const QString &text);
// The same reading of any finite number: for figures the system computed or shows (an amount it
// rounded through text, a report's cell), never for what a clerk types.
std::optional<double> strictFigure(const QString &text);
// A number as plain text: up to 15 significant digits, no grouping, no trailing zeros. shown, when
// given, receives the value of that text (round15 of the value), read from the same digits.
QString plainNumber(double value, double *shown = nullptr);
// The text plainNumber gives the number a plain decimal text names ("-1234.50" gives "-1234.5"), read
// from its digits without a double: written into out, which has room for decimal.size() + 1
// characters, and its length returned. -1 where the text is not [-]digits[.digits] or the number takes
// more than 15 significant digits or an exponent in plainNumber's text: there only the double tells.
qsizetype plainNumberOfDecimal(QByteArrayView decimal, char *out);
// A whole number's digits, as QString::number writes them, without the locale machinery.
QString integerText(qint64 value);
// A stored value as the grids show it: NULL as empty text, numbers in their plain form.
QString storedText(const QVariant &value);
// The value of plainNumber's text: the number rounded to 15 significant digits, as figures are stored
// (0.1 + 0.2 gives 0.3).
double round15(double value);
// A balance's value, as balances are written: rounded half away from zero to six decimals, taken by
// its 15 significant digits, so that sums exact on paper are exact (0.3 - 0.1 - 0.2 gives 0). The
// very double SQL's round6 gives on either backend.
double round6(double value);
// The same rounding of an amount given as it stands, taken by its shortest digits: SQL's round6 of a
// bound value.
double round6Bound(double value);
// Rounds half away from zero at the given number of decimals, on the number's shortest decimal
// form, so 2.675 rounds to 2.68 as typed.
double roundHalfAway(double value, int decimals);

// Number patterns: "#,##0.00", "0.00", "0.000", "0.000000", "#,##0.000000", "000", "0000", "0".
QString Format(double value, const QString &pattern);
// Date patterns: "yyyy-mm-dd", "yymmdd", "yyyy", "yy", "mm", "dd" (mm is the month).
QString Format(const QDate &date, const QString &pattern);
// A "yyyy-MM-dd" text as a date; invalid when it is not one.
QDate parseDate(const QString &text);
QString dateText(const QDate &date); // "yyyy-MM-dd"
