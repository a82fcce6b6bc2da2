#pragma once

#include "client/purchaseinvoice/purchase_invoice_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace purchaseinvoice {

// The amounts of the purchase invoice's lines, worked on the grid's cell texts as the form shows
// them, so that what is saved is what the clerk saw.

// Columns of the line grid.
namespace InvoiceColumn {
constexpr int Code = 0;
constexpr int Name = 1;
constexpr int SizeUnit = 2;
constexpr int Quantity = 3;
constexpr int Price = 4;
constexpr int Rate = 5;
constexpr int Amount = 6;
constexpr int Tax = 7;
constexpr int Total = 8;
constexpr int Freight = 9;
constexpr int Discount = 10;
constexpr int Count = 11;
} // namespace InvoiceColumn

// 1 enterprise purchase ("企业收购"): the price is the net of a gross price that includes the tax;
// 2 vendor supply ("供应商供货"): the tax is added to the amount.
enum class InvoiceClass { EnterprisePurchase = 1, VendorSupply = 2 };

// The cells of one line, columns 0 to 10.
using LineCells = QStringList;

enum class LineResult {
    Computed,
    Incomplete, // a value that is not a number, a missing quantity or price, a zero quantity
    RateIs100,  // "比率不能为100%！"
};

// The rate percent of the rate box's text ("17%"), the number before its first "%".
std::optional<double> ratePercent(const QString &rateBoxText);

// Enter in the editor on the quantity or price column: the typed value, the rate, then amount, tax
// and total. Cells written before a failure stay written, as the clerk then sees them.
LineResult computeFromQuantityOrPrice(LineCells &cells, int column, const QString &typed, const QString &rateBoxText,
                                      InvoiceClass invoiceClass);
// Enter on the total column: the price, amount and tax follow from the total and the quantity.
LineResult computeFromTotal(LineCells &cells, const QString &typed, const QString &rateBoxText,
                            InvoiceClass invoiceClass);

// What the sums of the lines write: the totals row's amount, tax and total, the header's total box,
// and per line its share of the freight (nothing where the share is not written).
struct InvoiceTotals {
    QString amount;
    QString tax;
    QString total;
    QString totalBox;
    QList<std::optional<QString>> freightShares;
};
// The lines are the grid's rows between the headings and the entry row, whatever they hold.
InvoiceTotals invoiceTotals(const QList<LineCells> &lines, const QString &freightBoxText);

// The line as the save stores it; nothing when a cell that must hold a number does not.
std::optional<InvoiceLine> storedLine(const LineCells &cells);

// Whether a discount may be written on the line: not above its quantity (a quantity that is not a
// number counts 0).
bool discountAllowed(const QString &discountText, const QString &quantityText);

} // namespace purchaseinvoice
