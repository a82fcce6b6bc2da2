#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/workbook/workbook.h"

class GridSnapshot;

namespace Lumerac {

// The list indexes of the chart kinds in cmbType.
enum class ChartKind { Pie = 0, Column = 1, Line = 2, ColumnWithTrend = 3 };

// What frmChartType hands to the data sheet once OK's checks have passed.
struct ChartRequest {
    ChartKind kind = ChartKind::Pie;
    // Element 0 is the name column, the others the value columns in list order; a list position is
    // the grid column index.
    QStringList ChartColumnCaptions;
    QList<int> ChartGridColumns;
    int ChartPointCount = 0;
    int titleRows = 1; // heading rows of the grid; only 1 and 2 lead to data
    bool hasTotal = false;
    QString chartTitle; // shown in the chart and in the page header
};

struct ChartWorkbook {
    Workbook workbook;
    double NameBlockWidth = 0; // pie: width of A1:B1 in points after fitting
    bool widthNotice = false;  // pie: the names or values are too wide for the chart's columns
    QString error;             // set when the workbook could not be built
};

// ExcelOperation_1 (pie of at most 24 rows below the first), ExcelOperation_2 (longer pie) and
// ExcelOperation_3 (columns and lines).
enum class ChartOperation { SmallPie, LargePie, Table };
ChartOperation chartOperation(ChartKind kind, int gridRows);

// Data rows that the chart plots: the grid's last row never, the totals row above it neither when
// the grid has one. 0 for a heading count other than 1 or 2.
int chartPointCount(int gridRows, int titleRows, bool hasTotal);
// The polynomial order for a trend line through that many points; 0 for none.
int trendlineOrderFor(int points);

enum class ValueScan { HasData, NonNumeric, NoData };
// Scans the value columns from the first row below the headings to the grid's last row, totals row
// included: the first non-numeric text refuses the chart, and so do columns without any value.
ValueScan scanValueColumns(const GridSnapshot &grid, const QList<int> &gridColumns, int titleRows);

// How wide the pie may be, from the width of its name and value columns.
struct PieWidth {
    int rightCol = 13;       // the chart ends at the left edge of this column
    bool titleCells = false; // room for the title in cells D1:M2 above the chart
    bool notice = false;
    bool operator==(const PieWidth &) const = default;
};
PieWidth pieWidth(double nameBlockWidth);

// Builds the data sheet "Sheet1" and its chart, as the chosen operation lays them out. `progress`
// receives the steps of the build on a scale to 100.
ChartWorkbook buildChartWorkbook(const GridSnapshot &grid, const ChartRequest &request,
                                 const std::function<void(int)> &progress = {});

} // namespace Lumerac
