#include "exportserver/chart/chart_workbook.h"

#include <algorithm>

#include "platform/text/format.h"
#include "platform/ui/gridsnapshot.h"

namespace Lumerac {

namespace {

const QString kSheetName = QStringLiteral("Sheet1");
const QString kChartFont = QStringLiteral("宋体");
// Value columns run from B to Z.
constexpr int kMaxValueColumns = 25;
// The short pie's block ends on sheet row 24 (0-based 23).
constexpr int kSmallPieLastRow = 23;
// The charts end above sheet row 31.
constexpr int kChartBottomRow = 30;
// Width of a medium chart line, in points.
constexpr double kMediumLine = 1.5;

// Sheet rows of the block, 0-based.
struct BlockRows {
    int heading = 0;
    int firstData = 0;
    int lastData = 0;    // below firstData when the grid has no data row
    int lastPlotted = 0; // last row of the chart's range: the totals row stays out
    int dataRows() const { return lastData - firstData + 1; }
    bool hasPlottedRows() const { return lastPlotted >= firstData; }
};

BlockRows blockRows(int headingRow, int dataRows, bool hasTotal)
{
    BlockRows b;
    b.heading = headingRow;
    b.firstData = headingRow + 1;
    b.lastData = headingRow + dataRows;
    b.lastPlotted = b.lastData - (hasTotal ? 1 : 0);
    return b;
}

bool knownTitleRows(int titleRows)
{
    return titleRows == 1 || titleRows == 2;
}

// The grid rows between the headings and the closing last row.
int gridDataRows(const GridSnapshot &grid, int titleRows)
{
    return std::max(0, grid.Rows() - 1 - titleRows);
}

// Names are written as the grid shows them: a number in its display form becomes that number,
// shown as the grid showed it; other texts stay texts.
void writeNameCell(Sheet &sheet, int row, int col, const QString &text)
{
    sheet.setGridText(row, col, text);
}

// A value passed OK's numeric test, which allows blanks, grouping and an exponent; the sheet must
// hold it as the number it is, or the chart would plot it as 0. An empty value is 0. A value in the
// grid's display form ("1,234.50") keeps a format that shows it as the grid did.
void writeValueCell(Sheet &sheet, int row, int col, const QString &text)
{
    if (text.isEmpty())
        sheet.setNumber(row, col, 0);
    else if (shownNumber(text))
        sheet.setGridText(row, col, text);
    else if (const std::optional<double> number = strictFigure(text))
        sheet.setNumber(row, col, *number);
    else
        sheet.setInput(row, col, text);
}

// Column k of the request goes to sheet column k: the heading line first, then the data rows in
// grid order. With one heading row the heading line is grid row 0, copied like the data.
void writeColumn(Sheet &sheet, const GridSnapshot &grid, const ChartRequest &r, int k, int headingRow)
{
    const int gridCol = r.ChartGridColumns.at(k);
    const auto write = k == 0 ? writeNameCell : writeValueCell;
    int first = 0;
    if (r.titleRows == 2) {
        sheet.setInput(headingRow, k, r.ChartColumnCaptions.value(k));
        first = 2;
    }
    for (int g = first; g <= grid.Rows() - 2; ++g)
        write(sheet, headingRow + 1 + g - r.titleRows, k, grid.TextMatrix(g, gridCol));
}

void setHeaderAndFooter(PageSetup &setup, const QString &title)
{
    setup.leftHeader = QStringLiteral("&I&X========【Meravan药业专用报表】========");
    // The title is shown as it is: an "&" in it must not start a code.
    setup.centerHeader = QStringLiteral("&E&16&B【") + escapeHeaderFooterText(title) + QStringLiteral("】");
    setup.centerFooter = QStringLiteral("&8&B第 &P 页，共 &N 页");
    setup.rightFooter = QStringLiteral("&\"Times New Roman,常规\"&8&B&D");
}

ChartSeries seriesOf(int column, const BlockRows &rows)
{
    ChartSeries s;
    s.sheetName = kSheetName;
    s.categories = CellRange{rows.firstData, 0, rows.lastPlotted, 0};
    s.values = CellRange{rows.firstData, column, rows.lastPlotted, column};
    return s;
}

ChartPlacement placementBetween(const Sheet &sheet, int row, int col, int rightCol)
{
    ChartPlacement p;
    p.row = row;
    p.col = col;
    p.width = sheet.columnLeftPixels(rightCol) - sheet.columnLeftPixels(col);
    p.height = sheet.rowTopPixels(kChartBottomRow) - sheet.rowTopPixels(row);
    return p;
}

void PieChart(ChartWorkbook &out, const ChartRequest &r, const BlockRows &rows,
              const std::function<void(int)> &progress)
{
    Sheet &sheet = out.workbook.sheet(0);
    Chart chart;
    chart.type = ChartType::Pie;
    progress(40);
    if (knownTitleRows(r.titleRows) && rows.hasPlottedRows()) {
        ChartSeries s = seriesOf(1, rows);
        s.labels.category = true;
        s.labels.percentage = true;
        s.labels.leaderLines = true;
        s.labels.numberFormat = QStringLiteral("0.00%");
        chart.series.append(s);
    }
    progress(80);
    // Seven blanks keep the room of a title above the pie; the real title is in the cells or the header.
    chart.title = QStringLiteral("       ");
    chart.legend = LegendPosition::None;
    chart.plotAreaBorder = false;
    chart.plotAreaFill = false;
    chart.font = {kChartFont, 10, false};
    chart.titleFont = chart.font;

    out.NameBlockWidth = sheet.columnPoints(0) + sheet.columnPoints(1);
    const PieWidth width = pieWidth(out.NameBlockWidth);
    chart.placement = placementBetween(sheet, 3, 3, width.rightCol);
    progress(90);
    out.widthNotice = width.notice;
    if (width.titleCells) {
        const CellRange titleCells{0, 3, 1, 12};
        sheet.merge(titleCells);
        sheet.updateFormat(titleCells, [](CellFormat &f) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.fontName = kChartFont;
            f.bold = true;
            f.fontSize = 18;
        });
        sheet.setText(0, 3, r.chartTitle);
    }
    sheet.addChart(chart);
    setHeaderAndFooter(sheet.pageSetup(), r.chartTitle);
    progress(100);
}

void OtherChart(ChartWorkbook &out, const ChartRequest &r, const BlockRows &rows,
                const std::function<void(int)> &progress)
{
    Sheet &sheet = out.workbook.sheet(0);
    Chart chart;
    chart.type = r.kind == ChartKind::Line ? ChartType::LineWithMarkers : ChartType::ClusteredColumn;
    progress(50);
    progress(60);
    if (knownTitleRows(r.titleRows) && rows.hasPlottedRows()) {
        const int order = r.kind == ChartKind::ColumnWithTrend ? trendlineOrderFor(r.ChartPointCount) : 0;
        for (int k = 1; k < r.ChartGridColumns.size(); ++k) {
            ChartSeries s = seriesOf(k, rows);
            s.name = r.ChartColumnCaptions.value(k);
            s.labels.value = r.kind != ChartKind::Line;
            if (order > 0) {
                // The trend line takes its series' colour, drawn medium.
                s.fillColor = defaultSeriesColor(k - 1);
                s.trendlineOrder = order;
                s.trendlineName = s.name;
                s.trendlineColor = s.fillColor;
                s.trendlineWidth = kMediumLine;
            }
            chart.series.append(s);
        }
    }
    progress(80);
    chart.title = r.chartTitle;
    chart.titleFont = {kChartFont, 18, true};
    chart.font = {kChartFont, 10, false};
    chart.legend = LegendPosition::Right;
    for (ChartAxis *axis : {&chart.categoryAxis, &chart.valueAxis}) {
        axis->hasTitle = true;
        axis->title.clear();
        axis->majorGridlines = false;
        axis->minorGridlines = false;
    }
    chart.categoryAxis.majorTickMarks = false;
    progress(90);
    chart.plotAreaBorder = false;
    chart.plotAreaFill = false;
    chart.placement = placementBetween(sheet, 0, 0, 13);
    sheet.addChart(chart);
    progress(100);
    // The chart is locked against moving; the cells stay editable.
    Protection &p = sheet.protection();
    p.enabled = true;
    p.drawingObjects = true;
    p.contents = false;
    p.scenarios = false;
    setHeaderAndFooter(sheet.pageSetup(), r.chartTitle);
}

Sheet &startWorkbook(ChartWorkbook &out)
{
    Sheet &sheet = out.workbook.addSheet(kSheetName);
    sheet.pageSetup().orientation = Orientation::Landscape;
    return sheet;
}

// Both pies: the name column in A and the value column in B, heading line on `headingRow`.
void writePieSheet(ChartWorkbook &out, const GridSnapshot &grid, const ChartRequest &r, int headingRow,
                   const std::function<void(int)> &progress)
{
    progress(10);
    Sheet &sheet = startWorkbook(out);
    const BlockRows rows = blockRows(headingRow, gridDataRows(grid, r.titleRows), r.hasTotal);
    if (knownTitleRows(r.titleRows)) {
        writeColumn(sheet, grid, r, 0, rows.heading);
        writeColumn(sheet, grid, r, 1, rows.heading);
        progress(20);
        const CellRange block{rows.heading, 0, rows.lastData, 1};
        sheet.updateFormat(block, [](CellFormat &f) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.fontSize = 10;
        });
        sheet.autoFitColumns(block);
        sheet.setBorders(block, BorderStyle::Thin);
        progress(30);
    }
    PieChart(out, r, rows, progress);
}

void ExcelOperation_1(ChartWorkbook &out, const GridSnapshot &grid, const ChartRequest &r,
                      const std::function<void(int)> &progress)
{
    writePieSheet(out, grid, r, kSmallPieLastRow - gridDataRows(grid, r.titleRows), progress);
}

void ExcelOperation_2(ChartWorkbook &out, const GridSnapshot &grid, const ChartRequest &r,
                      const std::function<void(int)> &progress)
{
    writePieSheet(out, grid, r, 2, progress);
}

void ExcelOperation_3(ChartWorkbook &out, const GridSnapshot &grid, const ChartRequest &r,
                      const std::function<void(int)> &progress)
{
    progress(10);
    Sheet &sheet = startWorkbook(out);
    const BlockRows rows = blockRows(0, gridDataRows(grid, r.titleRows), r.hasTotal);
    if (knownTitleRows(r.titleRows)) {
        writeColumn(sheet, grid, r, 0, rows.heading);
        progress(20);
        for (int k = 1; k < r.ChartGridColumns.size(); ++k)
            writeColumn(sheet, grid, r, k, rows.heading);
        progress(40);
        // White text: the chart covers the table, which only feeds it.
        const CellRange block{rows.heading, 0, rows.lastData, int(r.ChartGridColumns.size()) - 1};
        sheet.updateFormat(block, [](CellFormat &f) { f.fontColor = Rgb(0xFFFFFF); });
    }
    OtherChart(out, r, rows, progress);
}

} // namespace

ChartOperation chartOperation(ChartKind kind, int gridRows)
{
    if (kind != ChartKind::Pie)
        return ChartOperation::Table;
    return gridRows - 1 <= 24 ? ChartOperation::SmallPie : ChartOperation::LargePie;
}

int chartPointCount(int gridRows, int titleRows, bool hasTotal)
{
    if (!knownTitleRows(titleRows))
        return 0;
    return gridRows - 1 - titleRows - (hasTotal ? 1 : 0);
}

int trendlineOrderFor(int points)
{
    // The spreadsheet accepts polynomial orders 2 to 6; a curve through fewer than three points
    // says nothing.
    if (points < 3)
        return 0;
    return std::min(points, 6);
}

ValueScan scanValueColumns(const GridSnapshot &grid, const QList<int> &gridColumns, int titleRows)
{
    bool any = false;
    for (int col : gridColumns) {
        for (int row = std::max(0, titleRows); row < grid.Rows(); ++row) {
            const QString text = grid.TextMatrix(row, col);
            if (text.isEmpty())
                continue;
            if (!strictFigure(text))
                return ValueScan::NonNumeric;
            any = true;
        }
    }
    return any ? ValueScan::HasData : ValueScan::NoData;
}

PieWidth pieWidth(double w)
{
    if (w < 138.75)
        return {13, true, false};
    if (w < 192.75)
        return {12, false, false};
    if (w < 246.75)
        return {11, false, false};
    if (w < 300.75)
        return {10, false, false};
    return {9, false, true};
}

ChartWorkbook buildChartWorkbook(const GridSnapshot &grid, const ChartRequest &request,
                                 const std::function<void(int)> &progress)
{
    const std::function<void(int)> report = progress ? progress : [](int) {};
    ChartWorkbook out;
    const qsizetype columns = request.ChartGridColumns.size();
    if (columns < 2 || columns != request.ChartColumnCaptions.size() ||
        (request.kind == ChartKind::Pie && columns != 2)) {
        out.error = QStringLiteral("名称列或数值列无效");
        return out;
    }
    if (columns - 1 > kMaxValueColumns) {
        out.error = QStringLiteral("数值列不能超过%1列").arg(kMaxValueColumns);
        return out;
    }
    switch (chartOperation(request.kind, grid.Rows())) {
    case ChartOperation::SmallPie:
        ExcelOperation_1(out, grid, request, report);
        break;
    case ChartOperation::LargePie:
        ExcelOperation_2(out, grid, request, report);
        break;
    case ChartOperation::Table:
        ExcelOperation_3(out, grid, request, report);
        break;
    }
    return out;
}

} // namespace Lumerac
