#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sales {

// The arithmetic of a sales order, on the texts the grid and the amount boxes show. A cell or box is
// read as a whole number (group separators allowed); a result that is no finite number is a step
// that failed, and the box keeps its text.

// The entered value of the number editor as the cell shows it: the price "0.000000", the quantity
// "#,##0.00", the discount "#,##0.0000"; nothing when the text is no number or the column takes none.
std::optional<QString> enteredCellText(int column, const QString &typed);

// The line amount: price x quantity (to four decimals) x discount, "#,##0.00"; nothing when one of
// the three cells holds no number.
std::optional<QString> lineAmountText(const QString &priceCell, const QString &quantityCell,
                                      const QString &discountCell);

// What the totals write after a key in the number editor. The subtotal adds the amount cells as shown
// (a cell without a number adds nothing) and goes into the bottom row and the subtotal box; the tax is
// the subtotal times the rate box, the total the subtotal, tax and freight; a rate or freight box that
// holds no number counts as 0.
struct OrderTotals {
    std::optional<QString> subtotal;
    std::optional<QString> tax;
    std::optional<QString> total;
};
OrderTotals orderTotals(const QStringList &amountCells, const QString &rateText, const QString &freightText);

// What a change of the subtotal, rate or freight box writes: the tax when subtotal and rate are
// numbers, and the total of freight, tax (as it then reads) and subtotal, "0.00" when one of them is
// no number.
struct BoxTotals {
    std::optional<QString> tax;
    QString total;
};
BoxTotals boxTotals(const QString &subtotalText, const QString &rateText, const QString &taxText,
                    const QString &freightText);

} // namespace sales
