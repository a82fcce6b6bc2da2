/*
 * Turns the texts of cells and boxes into numbers, calculates, and returns formatted texts,
 * keeping no state and touching no control. A typed value is first formatted for its cell, the
 * line amount is then worked out from the cells, and the totals from the line amounts. Results are
 * rounded to cents before the next step reads them, so the amounts shown add up.
 */
#include "client/sales/order_amounts.h"

#include "platform/text/format.h"

#include <cmath>

namespace sales {

namespace {

// These positions must agree with the grid columns used in saleorderlineentry.cpp.
constexpr int kPriceColumn = 3;
constexpr int kQuantityColumn = 4;
constexpr int kDiscountColumn = 5;
const QString kAmount = QStringLiteral("#,##0.00");

// Finite factors can still overflow to infinity when multiplied, hence the check on the result.
std::optional<QString> amountText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return Format(value, kAmount);
}

} // namespace

// Later steps read the formatted cell, so further decimals are lost: a quantity of 2.347 becomes
// "2.35" and counts as 2.35.
std::optional<QString> enteredCellText(int column, const QString &typed)
{
    const std::optional<double> value = strictNumber(typed);
    if (!value)
        return std::nullopt;
    switch (column) {
    case kPriceColumn:
        return Format(*value, QStringLiteral("0.000000"));
    case kQuantityColumn:
        return Format(*value, kAmount);
    case kDiscountColumn:
        return Format(*value, QStringLiteral("#,##0.0000"));
    default:
        return std::nullopt;
    }
}

std::optional<QString> lineAmountText(const QString &priceCell, const QString &quantityCell,
                                      const QString &discountCell)
{
    const std::optional<double> price = strictNumber(priceCell);
    const std::optional<double> quantity = strictNumber(quantityCell);
    const std::optional<double> discount = strictNumber(discountCell);
    if (!price || !quantity || !discount)
        return std::nullopt;
    // Price "12.500000", quantity "1,000.00" and discount "0.9500" give "11,875.00"; the discount
    // is the factor to pay, not the part taken off.
    return amountText(*price * roundHalfAway(*quantity, 4) * *discount);
}

// Cells "100.10" and "50.05", rate "0.13" and freight "10" give the subtotal "150.15", the tax
// "19.52" (from 19.5195) and the total "179.67".
OrderTotals orderTotals(const QStringList &amountCells, const QString &rateText, const QString &freightText)
{
    double subtotal = 0;
    for (const QString &cell : amountCells)
        subtotal += strictNumber(cell).value_or(0);
    OrderTotals t;
    t.subtotal = amountText(subtotal);
    // Both read the boxes as shown: the subtotal rounded to cents, the rate as the box shows it.
    const double shownSubtotal = t.subtotal ? strictNumber(*t.subtotal).value_or(0) : subtotal;
    // After an overflowed subtotal this is infinite or NaN at whatever rate, so tax and total stay
    // empty too.
    const double tax = shownSubtotal * strictNumber(rateText).value_or(0);
    t.tax = amountText(tax);
    const double shownTax = t.tax ? strictNumber(*t.tax).value_or(0) : tax;
    t.total = amountText(shownSubtotal + shownTax + strictNumber(freightText).value_or(0));
    return t;
}

BoxTotals boxTotals(const QString &subtotalText, const QString &rateText, const QString &taxText,
                    const QString &freightText)
{
    BoxTotals t;
    const std::optional<double> subtotal = strictNumber(subtotalText);
    const std::optional<double> rate = strictNumber(rateText);
    if (subtotal && rate)
        t.tax = amountText(*subtotal * *rate);
    // Without a usable rate the tax already in the box counts, whereas orderTotals would take the
    // rate as 0.
    const std::optional<double> tax = strictNumber(t.tax.value_or(taxText));
    const std::optional<double> freight = strictNumber(freightText);
    const std::optional<QString> total =
        subtotal && tax && freight ? amountText(*freight + *tax + *subtotal) : std::nullopt;
    // An overflowing sum ends as "0.00" as well.
    t.total = total.value_or(QStringLiteral("0.00"));
    return t;
}

} // namespace sales
