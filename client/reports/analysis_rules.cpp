/*
 * Fills in the calculated columns of the report grids, working on the cell texts themselves. The
 * row functions walk down from row 1, below the headings, pass over rows they cannot value and
 * write formatted text back. Later columns are calculated from texts just written, so the order of
 * the writes matters and rounding carries forward. Unit costs come through the caller's lookup,
 * and the profit totals are taken from columns the line valuation has already filled.
 */
#include "client/reports/analysis_rules.h"

#include "client/shell/procedures/pubfunction.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"

#include <QDate>

namespace reports {

namespace {

const QString kMoney = QStringLiteral("#,##0.00");

// A cell read back as a number; a text that is none counts as 0, as an empty cell does.
double number(const FlexGrid &grid, int r, int c)
{
    return strictFigure(grid.TextMatrix(r, c)).value_or(0);
}

bool isListedRow(const FlexGrid &grid, int r, int keyColumn)
{
    return !grid.TextMatrix(r, keyColumn).isEmpty();
}

} // namespace

void valueStockRows(FlexGrid &grid, const CostLookup &cost)
{
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!isListedRow(grid, r, 0))
            continue;
        const double price = cost(grid.TextMatrix(r, 0));
        if (price > 0) {
            grid.setTextMatrix(r, 5, plainNumber(price));
            // Reads the cost back from column 5, so that cell must be written first. A quantity of
            // 3 at a cost of 2.5 gives "7.50".
            grid.setTextMatrix(r, 6, Format(number(grid, r, 5) * number(grid, r, 4), QStringLiteral("0.00")));
        } else {
            grid.setTextMatrix(r, 5, QStringLiteral("暂无核算信息"));
            grid.setTextMatrix(r, 6, QStringLiteral("暂无核算信息"));
        }
    }
}

void ageOpenItems(FlexGrid &grid, const QDate &businessDate)
{
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!isListedRow(grid, r, 0))
            continue;
        const QDate invoiced = parseDate(grid.TextMatrix(r, 2).left(10));
        // An unreadable business date skips every row, not just one.
        if (!invoiced.isValid() || !businessDate.isValid())
            continue;
        // An invoice dated on the business date gets 0, one from the day before gets 1.
        grid.setTextMatrix(r, 4, QString::number(invoiced.daysTo(businessDate)));
    }
}

QString profitRate(double profit, double costAmount)
{
    if (costAmount == 0)
        return {};
    return Format(profit / costAmount * 100, QStringLiteral("0.00")) + QLatin1Char('%');
}

void valueSalesLines(FlexGrid &grid, const CostLookup &cost)
{
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!isListedRow(grid, r, 0))
            continue;
        const double price = cost(grid.TextMatrix(r, 2));
        if (price <= 0)
            continue;
        grid.setTextMatrix(r, 9, plainNumber(price));
        // With cost 2.5, quantity 400 and 1,250.00 in column 8, the cost amount is 1,000.00, the
        // profit 250.00 and the rate 25.00%.
        grid.setTextMatrix(r, 10, Format(number(grid, r, 9) * number(grid, r, 6), kMoney));
        grid.setTextMatrix(r, 11, Format(number(grid, r, 8) - number(grid, r, 10), kMoney));
        grid.setTextMatrix(r, 12, profitRate(number(grid, r, 11), number(grid, r, 10)));
    }
}

void writeProfitTotals(FlexGrid &grid, int row)
{
    grid.setTextMatrix(row, 1, QStringLiteral("合计:"));
    for (int c : {10, 11, 7, 8})
        grid.setTextMatrix(row, c, Format(shell::SumColumn(grid, c), kMoney));
    // The rate comes from the summed profit and cost, not from an average of the line rates.
    const double costAmount = number(grid, row, 10);
    grid.setTextMatrix(row, 12, costAmount > 0 ? profitRate(number(grid, row, 11), costAmount) : QString());
}

void formatProvinceAmounts(FlexGrid &grid)
{
    // With only two rows the bound is 0, so nothing is touched.
    for (int r = 1; r <= grid.Rows() - 2; ++r) {
        const std::optional<double> amount = strictFigure(grid.TextMatrix(r, 1));
        if (!amount)
            continue;
        grid.setTextMatrix(r, 1, Format(*amount, kMoney));
        grid.setCellAlignment(r, 1, FlexGrid::flexAlignRightCenter);
    }
}

} // namespace reports
