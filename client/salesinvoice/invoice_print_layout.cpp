/*
 * Lays an invoice out as a list of texts with positions for the pre-printed form; nothing is drawn
 * here. layOutSheet places each text at a fixed point of the form, shifted by the panel's left and
 * top settings, and leaves empty texts out. The total appears twice, as separate capital digits
 * and as figures. An invoice with too many lines ends the layout early and sets a flag for the
 * caller.
 */
#include "client/salesinvoice/invoice_print_layout.h"

#include "platform/text/format.h"

#include <cmath>

namespace salesinvoice {

namespace {

// One y per printed line. Raising kSheetMaxLines above 4 needs more entries here, since unlisted
// ones would be 0.
constexpr double kLineY[kSheetMaxLines] = {6.6, 7.5, 8.4, 9.3};
// One x for each text of capitalDigits: six whole digits, then two for the cents.
constexpr double kCapitalX[8] = {5.0, 6.5, 7.8, 9.2, 10.5, 12.0, 13.3, 14.5};
constexpr double kDefaultLeft = 1.5;

// A missing value gives an empty text, which leaves its place on the form blank.
QString valueText(const std::optional<double> &value)
{
    return value ? plainNumber(*value) : QString();
}

} // namespace

QString DigitToCapital(int digit)
{
    static const QStringList kCapitals = {
        QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
        QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖")};
    return digit >= 0 && digit <= 9 ? kCapitals.at(digit) : QString();
}

// Gives eight digits with leading zeros and without the sign: 1234.56 is 123456 cents and yields
// 零零壹贰叁肆伍陆. The six whole places cover totals up to 999999.99.
QStringList capitalDigits(double total)
{
    // Counted in cents, so that 1234.56 held as 1234.5599... still shows 5 and 6.
    const long long cents = std::llround(std::fabs(total) * 100);
    const long long whole = cents / 100;
    QStringList digits;
    for (long long divisor : {100000LL, 10000LL, 1000LL, 100LL, 10LL, 1LL})
        digits << DigitToCapital(int(whole / divisor % 10));
    digits << DigitToCapital(int(cents / 10 % 10)) << DigitToCapital(int(cents % 10));
    return digits;
}

QString totalFigures(double total)
{
    return Format(total, QStringLiteral("######0.00"));
}

double sheetLeft(const QString &text)
{
    return strictNumber(text).value_or(kDefaultLeft);
}

SheetLayout layOutSheet(const InvoiceSheet &sheet, const SheetPanel &panel)
{
    SheetLayout out;
    const double left = sheetLeft(panel.left);
    const double top = leadingNumber(panel.top);
    out.fontSize = leadingNumber(panel.fontSize);
    // Left is subtracted and top added, so a larger left setting moves the print to the left. With
    // left 2.0 and top -0.5, the year at (16.5, 2.0) lands at (14.5, 1.5).
    const auto at = [&out, left, top](double x, double y, const QString &text) {
        if (!text.isEmpty())
            out.items.append({x - left, y + top, text});
    };

    if (sheet.date.isValid()) {
        at(16.5, 2.0, Format(sheet.date, QStringLiteral("yyyy")));
        at(18.4, 2.0, Format(sheet.date, QStringLiteral("mm")));
        at(19.5, 2.0, Format(sheet.date, QStringLiteral("dd")));
    }
    at(5.0, 2.8, sheet.buyer);
    at(14.5, 2.8, panel.seller);
    at(5.0, 3.8, sheet.buyerAccount);
    at(14.5, 3.8, panel.ownAccount);
    at(5.0, 4.8, sheet.buyerBank);
    at(14.5, 4.8, panel.ownBank);

    for (qsizetype i = 0; i < sheet.lines.size(); ++i) {
        // Reached with the fifth line when the maximum is 4. The items placed so far are returned,
        // without notes, total or names, and PrintInvoice still prints that page before it shows
        // its message.
        if (i == kSheetMaxLines) {
            out.tooManyLines = true;
            return out;
        }
        const SheetLine &line = sheet.lines[i];
        const double y = kLineY[i];
        at(2.2, y, line.name);
        at(5.7, y, line.guige);
        at(8.1, y, line.unit);
        at(10.0, y, valueText(line.qty));
        at(12.2, y, valueText(line.price));
        at(14.2, y, valueText(line.amount));
    }

    // The notes take the heights of the third and fourth lines, starting at the x of the price.
    if (panel.printNote1)
        at(12.2, 8.4, panel.note1);
    if (panel.printNote2)
        at(12.2, 9.3, panel.note2);
    const QStringList capitals = capitalDigits(sheet.total);
    for (int i = 0; i < capitals.size(); ++i)
        at(kCapitalX[i], 10.5, capitals[i]);
    at(17.0, 10.5, totalFigures(sheet.total));
    at(4.5, 11.6, sheet.clerk);
    at(11.0, 11.6, sheet.salesperson);
    return out;
}

} // namespace salesinvoice
