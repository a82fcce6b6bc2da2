#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace salesinvoice {

// The sales invoice's line arithmetic over the grid's cell texts. A line is the nine cells of one
// grid row; the amount including tax leads, and the price and the tax follow from it.
namespace InvoiceColumn {
constexpr int Code = 0;
constexpr int Name = 1;
constexpr int SizeUnit = 2;
constexpr int Quantity = 3;
constexpr int Price = 4;
constexpr int Amount = 5;
constexpr int Rate = 6; // percent
constexpr int Tax = 7;
constexpr int Net = 8; // amount without tax
constexpr int Count = 9;
} // namespace InvoiceColumn

// A cell the arithmetic reads as a whole number holds something else; what() is the description.
class InvoiceNumberError : public std::runtime_error {
public:
    InvoiceNumberError();
};

// The amount without tax, rounded to cents: amount / (1 + rate), the rate a fraction such as 0.17.
// A rate of -1 gives 0.
double notaxsub(double amount, double rate);

// From the quantity and the amount: the price, the amount without tax and the tax. Throws
// InvoiceNumberError when the quantity, amount or rate is no number.
void deriveFromAmount(QStringList &line);
// From the quantity and the price: the amount (with digit grouping) and the tax.
void CalcLine(QStringList &line);

struct InvoiceTotals {
    QString tax;   // Text5
    QString total; // daxie
    QString net;   // text6
};
// The totals of the grid's rows below the headings, the entry row last: the tax of every line row,
// the amount of every row that names a product, and the total less the tax.
InvoiceTotals SumInvoice(const QList<QStringList> &rows);

// Whether the line editor refuses the typed character: "+" always, "-" except in the quantity and
// amount columns of a red invoice.
bool editorRefusesKey(QChar key, int column, bool red);

} // namespace salesinvoice
