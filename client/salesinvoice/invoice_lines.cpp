/*
 * Computes the figures of an invoice line and the invoice totals from grid cell texts, and gives
 * them back as formatted texts. A line is worked out either from its amount or from its price.
 * Both ways read the cells they need through strict before writing any, so an InvoiceNumberError
 * on an input leaves the line unchanged. The totals are summed from the finished cells, so lines
 * have to be worked out first.
 */
#include "client/salesinvoice/invoice_lines.h"

#include "platform/text/format.h"

namespace salesinvoice {

namespace {

double strict(const QStringList &line, int column)
{
    const std::optional<double> value = strictNumber(line.value(column));
    if (!value)
        throw InvoiceNumberError();
    return *value;
}

} // namespace

InvoiceNumberError::InvoiceNumberError() : std::runtime_error("类型不匹配") {}

double notaxsub(double amount, double rate)
{
    // 1 + rate would be 0 here, and the division below has no usable result.
    if (rate == -1)
        return 0;
    return strictFigure(Format(amount / (1 + rate), QStringLiteral("0.00"))).value_or(0);
}

void deriveFromAmount(QStringList &line)
{
    const double quantity = strict(line, InvoiceColumn::Quantity);
    const double amount = strict(line, InvoiceColumn::Amount);
    const double rate = strict(line, InvoiceColumn::Rate);
    line[InvoiceColumn::Price] = Format(amount / quantity, QStringLiteral("0.000000"));
    line[InvoiceColumn::Net] = plainNumber(notaxsub(amount, rate / 100));
    // Tax is the remainder, so net and tax add up to the amount despite rounding: 100 at 17
    // percent gives net 85.47 and tax 14.53.
    line[InvoiceColumn::Tax] = Format(amount - strict(line, InvoiceColumn::Net), QStringLiteral("0.00"));
}

void CalcLine(QStringList &line)
{
    const double quantity = strict(line, InvoiceColumn::Quantity);
    const double price = strict(line, InvoiceColumn::Price);
    const double rate = strict(line, InvoiceColumn::Rate);
    line[InvoiceColumn::Amount] = Format(quantity * price, QStringLiteral("#,##0.00"));
    // For quantity 2, price 58.5 and rate 17, the price without tax is 50 and the tax 17.00. The
    // Net cell is not updated here.
    line[InvoiceColumn::Tax] = Format(rate * (quantity * (price / (1 + rate / 100))) / 100, QStringLiteral("0.00"));
}

InvoiceTotals SumInvoice(const QList<QStringList> &rows)
{
    double tax = 0;
    for (qsizetype r = 0; r + 1 < rows.size(); ++r)
        tax += strict(rows[r], InvoiceColumn::Tax);
    double total = 0;
    for (const QStringList &row : rows)
        if (!row.value(InvoiceColumn::Name).isEmpty())
            total += strict(row, InvoiceColumn::Amount);
    InvoiceTotals t;
    t.tax = Format(tax, QStringLiteral("0.00"));
    t.total = Format(total, QStringLiteral("0.00"));
    // Uses the rounded tax text, so the three totals agree to the cent.
    t.net = Format(total - leadingNumber(t.tax), QStringLiteral("0.00"));
    return t;
}

bool editorRefusesKey(QChar key, int column, bool red)
{
    if (key == QLatin1Char('+'))
        return true;
    if (key == QLatin1Char('-'))
        return !(red && (column == InvoiceColumn::Quantity || column == InvoiceColumn::Amount));
    return false;
}

} // namespace salesinvoice
