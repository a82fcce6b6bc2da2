/*
 * Works out the amounts of an invoice line from its cell texts and writes the results back as
 * formatted text. An entry on quantity or price runs forward to amount, tax and total; an entry on
 * the total runs backward to price, amount and tax. The entry is written first and then read back
 * from its cell, so the rounding of the text enters the arithmetic. The totals and the stored line
 * start from the same texts.
 */
#include "client/purchaseinvoice/invoice_lines.h"

#include "platform/text/format.h"

namespace purchaseinvoice {

namespace {

const QString kAmountFormat = QStringLiteral("#,##0.00");
const QString kPriceFormat = QStringLiteral("#,##0.00000000");
const QString kSixDecimals = QStringLiteral("#,##0.000000");

// Grows a short row with empty cells first, so that a write past its end is valid.
QString &cell(LineCells &cells, int column)
{
    while (cells.size() <= column)
        cells.append(QString());
    return cells[column];
}

QString cellText(const LineCells &cells, int column)
{
    return cells.value(column);
}

// A number rounded to six decimals the way the grid's six-decimal text carries it.
double r6(double x)
{
    return strictFigure(Format(x, kSixDecimals)).value_or(0);
}

void writeAmounts(LineCells &cells, double a, double t, double g)
{
    // These cells hold two decimals, so whatever reads them later, such as invoiceTotals and
    // storedLine, works with the two-decimal figures.
    cell(cells, InvoiceColumn::Amount) = Format(a, kAmountFormat);
    cell(cells, InvoiceColumn::Tax) = Format(t, kAmountFormat);
    cell(cells, InvoiceColumn::Total) = Format(g, kAmountFormat);
}

// The rate percent into the rate column; nothing when the rate box holds no number.
std::optional<double> takeRate(LineCells &cells, const QString &rateBoxText)
{
    const std::optional<double> rate = ratePercent(rateBoxText);
    if (rate)
        cell(cells, InvoiceColumn::Rate) = plainNumber(*rate);
    return rate;
}

} // namespace

std::optional<double> ratePercent(const QString &rateBoxText)
{
    const int percent = rateBoxText.indexOf(QLatin1Char('%'));
    return strictNumber(percent < 0 ? rateBoxText : rateBoxText.left(percent));
}

LineResult computeFromQuantityOrPrice(LineCells &cells, int column, const QString &typed, const QString &rateBoxText,
                                      InvoiceClass invoiceClass)
{
    const std::optional<double> value = strictNumber(typed);
    if (!value)
        return LineResult::Incomplete;
    // Written before the rate is checked, so the quantity and price read below include this entry,
    // the price already at eight decimals.
    cell(cells, column) = column == InvoiceColumn::Quantity ? plainNumber(*value) : Format(*value, kPriceFormat);
    const std::optional<double> rate = takeRate(cells, rateBoxText);
    const std::optional<double> q = strictNumber(cellText(cells, InvoiceColumn::Quantity));
    const std::optional<double> p = strictNumber(cellText(cells, InvoiceColumn::Price));
    if (!rate || !q || !p)
        return LineResult::Incomplete;
    const double a = strictFigure(Format(*p * *q, kSixDecimals)).value_or(0);
    const double r = *rate * 0.01;
    // At 100 percent the gross price below would divide by 1 - 1; vendor supply is refused as
    // well, though its tax needs no division.
    if (r == 1)
        return LineResult::RateIs100;
    // With quantity 10, price 83 and rate 17 the amount is 830. Vendor supply takes 17 percent of
    // it, 141.10, for a total of 971.10. Enterprise purchase first raises the price to 83 / 0.83 =
    // 100 and takes 17 percent of 1000, so the tax is 170 and the total 1000.
    const double t = invoiceClass == InvoiceClass::VendorSupply ? r6(r * a) : r6(r * (*q * (*p / (1 - r))));
    writeAmounts(cells, a, t, r6(a + t));
    return LineResult::Computed;
}

LineResult computeFromTotal(LineCells &cells, const QString &typed, const QString &rateBoxText,
                            InvoiceClass invoiceClass)
{
    const std::optional<double> value = strictNumber(typed);
    if (!value)
        return LineResult::Incomplete;
    cell(cells, InvoiceColumn::Total) = Format(*value, kSixDecimals);
    const std::optional<double> rate = takeRate(cells, rateBoxText);
    const std::optional<double> q = strictNumber(cellText(cells, InvoiceColumn::Quantity));
    const std::optional<double> g = strictNumber(cellText(cells, InvoiceColumn::Total));
    if (!rate || !q || !g)
        return LineResult::Incomplete;
    const double r = *rate * 0.01;
    if (r == 1)
        return LineResult::RateIs100;
    if (*q == 0 || (invoiceClass == InvoiceClass::VendorSupply && 1 + r == 0))
        return LineResult::Incomplete;
    // A total of 1000 for a quantity of 10 at 17 percent gives an enterprise price of 1000 * 0.83
    // / 10 = 83; a vendor supply total of 1170 gives 1170 / (10 * 1.17) = 100.
    const double p = invoiceClass == InvoiceClass::VendorSupply ? *g / (*q * (1 + r)) : *g * (1 - r) / *q;
    const double a = strictFigure(Format(p * *q, kPriceFormat)).value_or(0);
    // The tax is what the amount leaves of the total, 1000 - 830 = 170, and is not worked out from
    // the rate.
    writeAmounts(cells, a, *g - a, *g);
    cell(cells, InvoiceColumn::Price) = Format(p, kPriceFormat);
    return LineResult::Computed;
}

InvoiceTotals invoiceTotals(const QList<LineCells> &lines, const QString &freightBoxText)
{
    const auto sum = [&lines](int column) {
        double s = 0;
        for (const LineCells &line : lines)
            s += strictNumber(cellText(line, column)).value_or(0);
        return s;
    };
    const double s8 = sum(InvoiceColumn::Total);
    InvoiceTotals totals;
    totals.total = plainNumber(s8);
    totals.totalBox = Format(s8, QStringLiteral("#,#0.00"));
    totals.tax = plainNumber(sum(InvoiceColumn::Tax));
    totals.amount = plainNumber(sum(InvoiceColumn::Amount));
    const std::optional<double> freight = strictNumber(freightBoxText);
    // A red invoice's negative sum shares its freight as well.
    for (const LineCells &line : lines) {
        const std::optional<double> g = strictNumber(cellText(line, InvoiceColumn::Total));
        // A line without a share still gets an entry, so the list keeps the order of the lines.
        // Freight 30 over totals 100 and 200 gives 10 and 20. Shares are rounded one by one: 10
        // over three equal lines gives 3.3333 each, 9.9999 together.
        if (s8 != 0 && freight && g)
            totals.freightShares.append(Format(*freight * *g / s8, QStringLiteral("#,#0.0000")));
        else
            totals.freightShares.append(std::nullopt);
    }
    return totals;
}

std::optional<InvoiceLine> storedLine(const LineCells &cells)
{
    using namespace InvoiceColumn;
    double v[Count] = {};
    // Relies on the columns from Quantity to Total being consecutive; one unreadable cell refuses
    // the whole line.
    for (int c = Quantity; c <= Total; ++c) {
        const std::optional<double> n = strictNumber(cellText(cells, c));
        if (!n)
            return std::nullopt;
        v[c] = *n;
    }
    // A line never computed since the freight was shared carries no share: it bears none.
    const QString share = cellText(cells, Freight);
    std::optional<double> freight = share.trimmed().isEmpty() ? 0.0 : strictNumber(share);
    if (!freight)
        return std::nullopt;
    InvoiceLine line;
    line.mCode = cellText(cells, Code).trimmed();
    line.fpQty = v[Quantity];
    line.noTaxPrice = v[Price];
    line.taxRatio = v[Rate];
    line.costSub = v[Amount];
    line.taxSub = v[Tax];
    line.totalSub = v[Total];
    line.yzfee = *freight;
    // The discount editor writes the number its text begins with: beyond the typed bound (a huge
    // negative one passes its check against the quantity) the line is unreadable.
    const QString discount = cellText(cells, Discount);
    const std::optional<double> discountValue = discount.trimmed().isEmpty() ? 0.0 : strictNumber(discount);
    if (!discountValue)
        return std::nullopt;
    line.discount = *discountValue;
    return line;
}

bool discountAllowed(const QString &discountText, const QString &quantityText)
{
    // A discount counts by its leading number, whereas the quantity must be a number as a whole.
    return leadingNumber(discountText) <= strictNumber(quantityText).value_or(0);
}

} // namespace purchaseinvoice
