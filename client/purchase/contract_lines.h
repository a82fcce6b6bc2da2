#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace purchase {

// The arithmetic of a contract's lines, on the texts the detail grid shows.

// A price typed into the number editor, as the price cell shows it: its leading number, "0.0000".
QString typedPriceText(const QString &typed);
// A quantity typed into the number editor, as the quantity cell shows it: its leading number, plain.
QString typedQuantityText(const QString &typed);
// The amount after a price was entered: the price cell read strictly (0 when it is no number) times
// the quantity cell's leading number, "0.00".
QString amountAfterPrice(const QString &priceCell, const QString &quantityCell);
// The amount after a quantity was entered: the price cell's leading number times the quantity rounded
// to four decimals (half to even), "#,##0.00".
QString amountAfterQuantity(const QString &priceCell, const QString &quantityCell);
// The contract total: the amount cells read strictly (one that is no number adds nothing), summed and
// rounded to two decimals.
double linesTotal(const QStringList &amountCells);
// A line's share of the freight, "0.00"; nothing when the total is 0 or the freight or the amount is
// no number, and the cell then keeps its text. Shares are rounded one by one, so they need not add up
// to the freight.
std::optional<QString> freightShareText(const QString &freightText, const QString &amountCell, double total);

} // namespace purchase
