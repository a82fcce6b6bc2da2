#pragma once

#include "client/reports/unit_costs.h"

#include <QString>

class FlexGrid;
class QDate;

namespace reports {

// The columns the stock, ageing, profit and province reports work out from their listed rows, on the
// grid's texts as the clerk sees them: each step reads back what the one before wrote, group
// separators included. Rows without a code in the key column (the totals and the closing empty row)
// are left alone.

// Stock item balance: unit cost (plain) into column 5 and quantity x cost ("0.00") into column 6 of
// each product row, or "暂无核算信息" in both when the product has no cost.
void valueStockRows(FlexGrid &grid, const CostLookup &cost);

// Receivables ageing: calendar days from the invoice date (the first ten characters of column 2) to
// the business date into column 4; negative for an invoice dated later. A row whose date cannot be
// read keeps an empty age.
void ageOpenItems(FlexGrid &grid, const QDate &businessDate);

// Sales profit: unit cost (plain) into column 9, cost amount, profit and rate on cost into 10 to 12.
// A line whose cost is 0 or less keeps what it showed; a cost amount that reads 0 leaves the rate
// empty.
void valueSalesLines(FlexGrid &grid, const CostLookup &cost);
// The profit totals into the row: "合计:", the sums of columns 10, 11, 7 and 8 in that order, each
// over the rows above while its own cell is empty, and the rate of the totals while their cost
// amount is above 0.
void writeProfitTotals(FlexGrid &grid, int row);

// Sales by province: each listed amount in column 1 as "#,##0.00", right-aligned in its own cell; an
// empty amount stays empty and keeps the column's alignment. Rows 1 to Rows - 2 are the listed ones.
void formatProvinceAmounts(FlexGrid &grid);

// The rate text of a profit over a cost amount, "0.00" and "%"; empty when the cost amount is 0.
QString profitRate(double profit, double costAmount);

} // namespace reports
