/*
 * Reads numbers out of cell texts, calculates with them and gives back cell text or, for the
 * total, a number. Nothing is kept between calls.
 */
#include "client/purchase/contract_lines.h"

#include "platform/text/format.h"

#include <cmath>

namespace purchase {

namespace {

// Ties go to the even digit because nearbyint follows the current rounding mode, to-nearest-even
// by default: 0.03125 at four decimals scales to 312.5 and gives 0.0312.
double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

} // namespace

QString typedPriceText(const QString &typed)
{
    return Format(leadingNumber(typed), QStringLiteral("0.0000"));
}

QString typedQuantityText(const QString &typed)
{
    return plainNumber(leadingNumber(typed));
}

QString amountAfterPrice(const QString &priceCell, const QString &quantityCell)
{
    return Format(strictNumber(priceCell).value_or(0) * leadingNumber(quantityCell), QStringLiteral("0.00"));
}

QString amountAfterQuantity(const QString &priceCell, const QString &quantityCell)
{
    const double quantity = roundHalfEven(leadingNumber(quantityCell), 4);
    return Format(leadingNumber(priceCell) * quantity, QStringLiteral("#,##0.00"));
}

double linesTotal(const QStringList &amountCells)
{
    double total = 0;
    for (const QString &cell : amountCells)
        total += strictNumber(cell).value_or(0);
    return roundHalfAway(total, 2);
}

std::optional<QString> freightShareText(const QString &freightText, const QString &amountCell, double total)
{
    const std::optional<double> freight = strictNumber(freightText);
    const std::optional<double> amount = strictNumber(amountCell);
    // The zero test keeps the division below defined. Freight 10 over three amounts of 30, total
    // 90, gives 3.33 each, 9.99 together.
    if (total == 0 || !freight || !amount)
        return std::nullopt;
    return Format(*freight * *amount / total, QStringLiteral("0.00"));
}

} // namespace purchase
