/*
 * Checks the chart workbook builder from a grid's text to the saved .xlsx file. Two helpers make a
 * grid and the request that matches it, and the builder's result is then examined as a Sheet and
 * Chart in memory. Smaller tests call the builder's own functions for point count, pie width,
 * trend line order and value scanning directly. The last group saves workbooks to a temporary
 * folder, then reads back the first sheet and the raw chart XML or hands the files to LibreOffice.
 * Expected ranges are written as A1 text with rows counted from 1, while the Sheet calls count
 * rows and columns from 0.
 */
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "chart_test_grid.h"
#include "exportserver/chart/chart_workbook.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/workbook/testing/officecheck.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using namespace Lumerac;

// QTest data columns keep their values in a QVariant, so these types must be declared as metatypes
// before addColumn and QFETCH use them. The macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(ChartKind)
Q_DECLARE_METATYPE(ChartType)
Q_DECLARE_METATYPE(ValueScan)

namespace {

// The title requestFor puts on its requests. Some expected page headers spell the same text out
// inside their brackets, so a change here must be made there too.
const QString kTitle = QStringLiteral("销售分析");

// Fills a request the way the tests need it: column 0 supplies the names and columns 1 to
// valueCols one series each. titleRows and hasTotal must agree with the grid, because the point
// count is derived from them.
ChartRequest requestFor(const GridSnapshot &grid, ChartKind kind, int titleRows, bool hasTotal, int valueCols)
{
    ChartRequest r;
    r.kind = kind;
    for (int c = 0; c <= valueCols; ++c) {
        // With two heading rows the caption is both texts joined, so "销售" over "数值1" gives
        // "销售数值1".
        QString caption = grid.TextMatrix(0, c);
        if (titleRows == 2)
            caption += grid.TextMatrix(1, c);
        // Captions and grid columns are parallel lists: entry i of one belongs to entry i of the
        // other.
        r.ChartColumnCaptions << caption;
        r.ChartGridColumns << c;
    }
    r.ChartPointCount = chartPointCount(grid.Rows(), titleRows, hasTotal);
    r.titleRows = titleRows;
    r.hasTotal = hasTotal;
    r.chartTitle = kTitle;
    return r;
}

// The shortcut for tests that need no changes to the grid or the request. The grid is gone once
// this returns, so callers look at the workbook alone.
ChartWorkbook build(ChartKind kind, int rows, int titleRows, bool hasTotal, int valueCols)
{
    const auto grid = makeChartGrid(rows, valueCols, titleRows);
    return buildChartWorkbook(*grid, requestFor(*grid, kind, titleRows, hasTotal, valueCols));
}

// Bounding box of the cells in columns 0..lastCol that carry a format of their own.
QString formattedRange(const Sheet &sheet, int lastCol)
{
    // A first row of -1 marks a box that has not met a formatted cell yet.
    CellRange box{-1, -1, -1, -1};
    for (const auto &[key, cell] : sheet.cells()) {
        const auto [row, col] = key;
        // The column limit matters for a narrow pie: its formatted title cell at D1 would
        // otherwise stretch the box beyond the data block.
        if (col > lastCol || cell.format.isDefault())
            continue;
        // The first hit replaces the marker outright. Feeding -1 into the minimum below would pin
        // the box to -1 for good.
        if (box.firstRow < 0) {
            box = CellRange::cell(row, col);
            continue;
        }
        box = {std::min(box.firstRow, row), std::min(box.firstCol, col), std::max(box.lastRow, row),
               std::max(box.lastCol, col)};
    }
    // Without a formatted cell the result is an empty string, which matches none of the expected
    // blocks.
    return box.firstRow < 0 ? QString() : box.toA1();
}

// Reads the first chart's XML straight out of the package, because the reader's Sheet is not used
// to check charts. A missing entry becomes an empty string, on which the checks for expected
// elements fail.
QString chartXml(const QString &path)
{
    return QString::fromUtf8(readZipEntry(path, QStringLiteral("xl/charts/chart1.xml")).value_or(QByteArray()));
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills a table, and the slot
// without that ending runs once for each row of it. Q_OBJECT in a .cpp file is why the .moc file
// is included at the end.
class TstChartWorkbook : public QObject {
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void cellContents();
    void pieBlockFormat();
    void tableBlockFormat();
    void headerAndFooter_data();
    void headerAndFooter();
    void pieWidthThresholds_data();
    void pieWidthThresholds();
    void pieWidthFromNames_data();
    void pieWidthFromNames();
    void pieChartStyle();
    void otherChartStyle_data();
    void otherChartStyle();
    void trendlineOrder_data();
    void trendlineOrder();
    void trendlinesOnChart_data();
    void trendlinesOnChart();
    void pointCount_data();
    void pointCount();
    void valueScan_data();
    void valueScan();
    void valueColumnLimit_data();
    void valueColumnLimit();
    void pieFileReadBack();
    void columnFileReadBack_data();
    void columnFileReadBack();
    void libreOfficeConverts();
};

// Expected positions for the three layouts. A short pie block is pushed down to end on sheet row
// 24, a long one starts on row 3, and the other kinds start on row 1. The block includes a totals
// row, while the series ranges stop before it.
void TstChartWorkbook::layouts_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasTotal");
    QTest::addColumn<int>("valueCols");
    QTest::addColumn<int>("headingRow"); // sheet rows counted from 1
    QTest::addColumn<int>("lastDataRow");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("values");

    const ChartKind pie = ChartKind::Pie;
    // Ten grid rows lose the closing one, leaving a heading, seven records and totals: nine lines
    // that end on row 24 and so start on row 16. The series stop at row 23, short of the totals.
    QTest::newRow("pie 10 rows, totals") << pie << 1 << 10 << true << 1 << 16 << 24 << "A16:B24"
                                         << "A17:A23" << QStringList{"B17:B23"};
    QTest::newRow("pie 10 rows") << pie << 1 << 10 << false << 1 << 16 << 24 << "A16:B24"
                                 << "A17:A24" << QStringList{"B17:B24"};
    // The two sides of the switch: 25 grid rows give 24 lines, which just fill rows 1 to 24. With
    // 26 there are 25 lines, so the block moves to row 3 and runs on to row 27.
    QTest::newRow("pie 25 rows stays short") << pie << 1 << 25 << true << 1 << 1 << 24 << "A1:B24"
                                             << "A2:A23" << QStringList{"B2:B23"};
    QTest::newRow("pie 26 rows goes long") << pie << 1 << 26 << true << 1 << 3 << 27 << "A3:B27"
                                           << "A4:A26" << QStringList{"B4:B26"};
    QTest::newRow("pie 26 rows, no totals") << pie << 1 << 26 << false << 1 << 3 << 27 << "A3:B27"
                                            << "A4:A27" << QStringList{"B4:B27"};
    QTest::newRow("pie 30 rows, totals") << pie << 1 << 30 << true << 1 << 3 << 31 << "A3:B31"
                                         << "A4:A30" << QStringList{"B4:B30"};
    // Two heading rows become a single heading line, so ten grid rows leave one heading and seven
    // records: eight lines, rows 17 to 24.
    QTest::newRow("pie two heading rows") << pie << 2 << 10 << false << 1 << 17 << 24 << "A17:B24"
                                          << "A18:A24" << QStringList{"B18:B24"};
    // The merged heading, 26 records and the totals row make 28 lines from row 3 to row 30. The
    // series end one row earlier, at 29.
    QTest::newRow("long pie two heading rows, totals") << pie << 2 << 30 << true << 1 << 3 << 30 << "A3:B30"
                                                       << "A4:A29" << QStringList{"B4:B29"};
    QTest::newRow("columns 12 rows, totals") << ChartKind::Column << 1 << 12 << true << 2 << 1 << 11 << "A1:C11"
                                             << "A2:A10" << QStringList{"B2:B10", "C2:C10"};
    QTest::newRow("columns two heading rows") << ChartKind::Column << 2 << 10 << false << 2 << 1 << 8 << "A1:C8"
                                              << "A2:A8" << QStringList{"B2:B8", "C2:C8"};
    QTest::newRow("lines two heading rows, totals") << ChartKind::Line << 2 << 10 << true << 3 << 1 << 8 << "A1:D8"
                                                    << "A2:A7" << QStringList{"B2:B7", "C2:C7", "D2:D7"};
    // The client's plain lists end with their records and the empty row; the totals flag is off.
    QTest::newRow("pie of a plain list of five") << pie << 1 << 7 << false << 1 << 19 << 24 << "A19:B24"
                                                 << "A20:A24" << QStringList{"B20:B24"};
    QTest::newRow("pie of five and a totals row") << pie << 1 << 8 << true << 1 << 18 << 24 << "A18:B24"
                                                  << "A19:A23" << QStringList{"B19:B23"};
    QTest::newRow("columns of a plain list of five") << ChartKind::Column << 1 << 7 << false << 1 << 1 << 6 << "A1:B6"
                                                     << "A2:A6" << QStringList{"B2:B6"};
    QTest::newRow("columns of five and a totals row") << ChartKind::Column << 1 << 8 << true << 1 << 1 << 7 << "A1:B7"
                                                      << "A2:A6" << QStringList{"B2:B6"};
    QTest::newRow("lines of a plain list of one") << ChartKind::Line << 1 << 3 << false << 1 << 1 << 2 << "A1:B2"
                                                  << "A2" << QStringList{"B2"};
    // With no points there is no series at all, not one with an empty range. The heading is still
    // written and formatted, here alone on row 24.
    QTest::newRow("pie of headings only") << pie << 1 << 2 << false << 1 << 24 << 24 << "A24:B24"
                                          << "" << QStringList{};
    // The totals row is on the sheet and inside the block, yet it does not count as a point, so
    // the chart again has no series.
    QTest::newRow("columns of a totals row only") << ChartKind::Column << 1 << 3 << true << 1 << 1 << 2 << "A1:B2"
                                                  << "" << QStringList{};
}

// Compares a built sheet with one row of the table: headings, values, the empty surroundings, the
// formatted block and the series ranges. The ranges are compared as A1 text, so an error of one
// row shows up directly.
void TstChartWorkbook::layouts()
{
    QFETCH(ChartKind, kind);
    QFETCH(int, titleRows);
    QFETCH(int, rows);
    QFETCH(bool, hasTotal);
    QFETCH(int, valueCols);
    QFETCH(int, headingRow);
    QFETCH(int, lastDataRow);
    QFETCH(QString, block);
    QFETCH(QString, categories);
    QFETCH(QStringList, values);

    const auto grid = makeChartGrid(rows, valueCols, titleRows);
    const ChartWorkbook built = buildChartWorkbook(*grid, requestFor(*grid, kind, titleRows, hasTotal, valueCols));
    QVERIFY(built.error.isEmpty());
    QCOMPARE(built.workbook.sheetCount(), 1);
    const Sheet &sheet = built.workbook.sheet(0);
    QCOMPARE(sheet.name(), QStringLiteral("Sheet1"));

    // The table counts sheet rows from 1 and Sheet counts from 0. As a result lastDataRow, used
    // unchanged as an index, is the row just below the block.
    const int heading = headingRow - 1;
    const QString prefix = titleRows == 2 ? QStringLiteral("销售") : QString();
    QCOMPARE(sheet.valueText(heading, 0), prefix + QStringLiteral("名称"));
    for (int k = 1; k <= valueCols; ++k)
        QCOMPARE(sheet.valueText(heading, k), prefix + QStringLiteral("数值%1").arg(k));
    // Runs to the end of the block, so a totals row is checked along with the records.
    for (int row = heading + 1; row < lastDataRow; ++row) {
        // Maps a sheet row back to its grid row. For the first pie, heading is 15 and row 16 gives
        // 1 + 16 - 15 - 1 = 1, whose first value is 11.
        const int gridRow = titleRows + row - heading - 1;
        QCOMPARE(sheet.valueText(row, 0), QStringLiteral("名称%1").arg(gridRow));
        for (int k = 1; k <= valueCols; ++k) {
            QCOMPARE(sheet.cell(row, k).kind, Cell::Kind::Number);
            QCOMPARE(sheet.cell(row, k).number, double(gridRow * 10 + k));
        }
    }
    // The grid's closing row, whose empty values would become 0, is nowhere on the sheet.
    for (int k = 0; k <= valueCols; ++k) {
        QVERIFY(sheet.cell(lastDataRow, k).isEmpty());
        // A heading on the top row has no row above it to look at, hence the first condition.
        QVERIFY(heading == 0 || sheet.cell(heading - 1, k).isEmpty());
    }
    // This fixes the outer edges of the formatted area. The formats inside it are checked cell by
    // cell in pieBlockFormat and tableBlockFormat.
    QCOMPARE(formattedRange(sheet, valueCols), block);

    QCOMPARE(sheet.charts().size(), 1);
    const Chart &chart = sheet.charts().first();
    // Must come before the loop, which indexes the chart's series by the expected count. For the
    // rows without points the loop body does not run, so their empty categories text is not
    // compared.
    QCOMPARE(chart.series.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const ChartSeries &s = chart.series[i];
        QCOMPARE(s.sheetName, QStringLiteral("Sheet1"));
        QVERIFY(s.categories.has_value());
        QCOMPARE(s.categories->toA1(), categories);
        QCOMPARE(s.values.toA1(), values[i]);
    }
}

// Covers how cell text is converted. Names stay text even when they look like a number or a
// formula, values become numbers, and an empty value becomes 0 where an empty name leaves the cell
// empty.
void TstChartWorkbook::cellContents()
{
    // Column chart: heading line on row 1, data from row 2.
    GridSnapshot grid(6, 2);
    // Row 1 is deliberately left empty, as is the heading of column 1. They stand for a record
    // without name or value and a value column without caption.
    grid.setTextMatrix(0, 0, QStringLiteral("名称"));
    grid.setTextMatrix(2, 0, QStringLiteral("001"));
    grid.setTextMatrix(2, 1, QStringLiteral("1,234.50"));
    grid.setTextMatrix(3, 0, QStringLiteral("华东"));
    grid.setTextMatrix(3, 1, QStringLiteral(" -12 "));
    grid.setTextMatrix(4, 0, QStringLiteral("=A1"));
    grid.setTextMatrix(4, 1, QStringLiteral("1.5e2"));
    // Row 5 is the last grid row and counts as the closing row whatever it holds. The text here
    // proves it is dropped for its position, not for being empty.
    grid.setTextMatrix(5, 1, QStringLiteral("999"));
    ChartRequest r = requestFor(grid, ChartKind::Column, 1, false, 1);
    const Sheet sheet = buildChartWorkbook(grid, r).workbook.sheet(0);

    QCOMPARE(sheet.cell(0, 1).kind, Cell::Kind::Number); // empty value heading
    QCOMPARE(sheet.cell(0, 1).number, 0.0);
    QVERIFY(sheet.cell(1, 0).isEmpty()); // empty name
    QCOMPARE(sheet.cell(1, 1).kind, Cell::Kind::Number);
    QCOMPARE(sheet.cell(1, 1).number, 0.0);
    QCOMPARE(sheet.cell(2, 0).kind, Cell::Kind::Text);
    QCOMPARE(sheet.cell(2, 0).text, QStringLiteral("001"));
    QCOMPARE(sheet.cell(2, 1).number, 1234.5);
    // The number is stored without its grouping comma, but the displayed text must still look as
    // it did in the grid.
    QCOMPARE(sheet.cell(2, 1).displayText(), QStringLiteral("1,234.50"));
    QCOMPARE(sheet.cell(3, 1).number, -12.0);
    QCOMPARE(sheet.cell(4, 0).kind, Cell::Kind::Text);
    QCOMPARE(sheet.cell(4, 0).text, QStringLiteral("=A1"));
    QCOMPARE(sheet.cell(4, 1).number, 150.0);
    QVERIFY(sheet.cell(5, 1).isEmpty()); // the closing row stays off the sheet
}

// The short pie of ten rows occupies A16:B24, which is rows 15 to 23 and columns 0 and 1 here. Its
// cells stay readable beside the chart, so they get borders, centring and no font colour of their
// own.
void TstChartWorkbook::pieBlockFormat()
{
    const ChartWorkbook built = build(ChartKind::Pie, 10, 1, true, 1);
    const Sheet &sheet = built.workbook.sheet(0);
    for (int row = 15; row <= 23; ++row) {
        for (int col = 0; col <= 1; ++col) {
            const CellFormat f = sheet.format(row, col);
            QCOMPARE(f.hAlign, HAlign::Center);
            QCOMPARE(f.vAlign, VAlign::Center);
            QCOMPARE(f.fontSize, 10.0);
            QCOMPARE(f.left, BorderStyle::Thin);
            QCOMPARE(f.top, BorderStyle::Thin);
            QCOMPARE(f.right, BorderStyle::Thin);
            QCOMPARE(f.bottom, BorderStyle::Thin);
            QVERIFY(!f.fontColor.isValid());
        }
    }
    QVERIFY(sheet.hasColumnWidth(0));
    QVERIFY(sheet.hasColumnWidth(1));
    // Just the two block columns are sized. Their widths also decide how wide the pie chart may
    // be, see pieWidthFromNames.
    QVERIFY(!sheet.hasColumnWidth(2));
    QCOMPARE(sheet.pageSetup().orientation, Orientation::Landscape);
    QVERIFY(!sheet.protection().enabled);
}

// For the other kinds the table is written in white and without borders, and the chart starts at
// A1 on top of it. Twelve grid rows give a heading, nine records and totals, so rows 0 to 10.
void TstChartWorkbook::tableBlockFormat()
{
    const ChartWorkbook built = build(ChartKind::Column, 12, 1, true, 2);
    const Sheet &sheet = built.workbook.sheet(0);
    for (int row = 0; row <= 10; ++row) {
        for (int col = 0; col <= 2; ++col) {
            const CellFormat f = sheet.format(row, col);
            QCOMPARE(f.fontColor, Rgb(0xFFFFFF));
            QCOMPARE(f.left, BorderStyle::None);
            QCOMPARE(f.hAlign, HAlign::General);
        }
    }
    // One column to the right and one row below the block, to show that the white font stops at
    // its edges.
    QVERIFY(sheet.format(0, 3).isDefault());
    QVERIFY(sheet.format(11, 0).isDefault());
    QVERIFY(sheet.columnWidths().empty());
    QCOMPARE(sheet.pageSetup().orientation, Orientation::Landscape);
    const Protection &p = sheet.protection();
    // Protection covers the drawing objects while cell contents and scenarios stay open, and no
    // password is set. The pie sheet has no protection at all.
    QVERIFY(p.enabled);
    QVERIFY(p.drawingObjects);
    QVERIFY(!p.contents);
    QVERIFY(!p.scenarios);
    QVERIFY(p.password.isEmpty());
}

// In header text an ampersand starts a format code, so one that belongs to the title must be
// doubled to be printed.
void TstChartWorkbook::headerAndFooter_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("centerHeader");
    QTest::newRow("pie") << ChartKind::Pie << "销售分析"
                         << "&E&16&B【销售分析】";
    QTest::newRow("columns") << ChartKind::Column << "销售分析"
                             << "&E&16&B【销售分析】";
    QTest::newRow("ampersand in the title") << ChartKind::Line << "华东&华北"
                                            << "&E&16&B【华东&&华北】";
}

// The title appears in the centre header alone; the other header and footer parts are the same
// fixed text for every kind in the table.
void TstChartWorkbook::headerAndFooter()
{
    QFETCH(ChartKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, centerHeader);
    const auto grid = makeChartGrid(10, 1, 1);
    ChartRequest r = requestFor(*grid, kind, 1, true, 1);
    r.chartTitle = title;
    const PageSetup setup = buildChartWorkbook(*grid, r).workbook.sheet(0).pageSetup();
    QCOMPARE(setup.leftHeader, QStringLiteral("&I&X========【Meravan药业专用报表】========"));
    QCOMPARE(setup.centerHeader, centerHeader);
    QVERIFY(setup.rightHeader.isEmpty());
    QVERIFY(setup.leftFooter.isEmpty());
    QCOMPARE(setup.centerFooter, QStringLiteral("&8&B第 &P 页，共 &N 页"));
    QCOMPARE(setup.rightFooter, QStringLiteral("&\"Times New Roman,常规\"&8&B&D"));
    // Counts the characters that really reach the file: each quotation mark once, without the
    // backslashes of the source, and 常规 as two.
    QCOMPARE(setup.rightFooter.size(), 27);
}

// The limits lie 54 apart, and reaching one takes a column off the chart's right edge: 13, 12, 11,
// 10, 9. A limit belongs to the wider side, so 138.74 still gives 13 and 138.75 gives 12. The
// title cells exist just below the first limit, the notice from the last one on.
void TstChartWorkbook::pieWidthThresholds_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("rightCol");
    QTest::addColumn<bool>("titleCells");
    QTest::addColumn<bool>("notice");
    QTest::newRow("narrow") << 96.0 << 13 << true << false;
    QTest::newRow("just below 138.75") << 138.74 << 13 << true << false;
    QTest::newRow("138.75") << 138.75 << 12 << false << false;
    QTest::newRow("192.75") << 192.75 << 11 << false << false;
    QTest::newRow("246.75") << 246.75 << 10 << false << false;
    QTest::newRow("just below 300.75") << 300.74 << 10 << false << false;
    QTest::newRow("300.75") << 300.75 << 9 << false << true;
}

void TstChartWorkbook::pieWidthThresholds()
{
    QFETCH(double, width);
    QFETCH(int, rightCol);
    QFETCH(bool, titleCells);
    QFETCH(bool, notice);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments. The same holds for the other braced values compared below.
    QCOMPARE(pieWidth(width), (PieWidth{rightCol, titleCells, notice}));
}

// One case from each end of the width table, reached through real names instead of a given width.
void TstChartWorkbook::pieWidthFromNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rightCol");
    QTest::addColumn<bool>("titleCells");
    QTest::newRow("short names") << "名称" << 13 << true;
    // Thirty wide characters plus the row number push the name block past the last limit, so this
    // case also expects the width notice.
    QTest::newRow("long names") << QString(30, QChar(0x5317)) << 9 << false;
}

// Follows the path from the names to the chart: they set the column widths, the two widths add up
// to NameBlockWidth, and that picks the right edge, the title cells and the notice.
void TstChartWorkbook::pieWidthFromNames()
{
    QFETCH(QString, name);
    QFETCH(int, rightCol);
    QFETCH(bool, titleCells);
    const auto grid = makeChartGrid(10, 1, 1);
    // Rows 1 to 8 are the records and the totals row. The heading and the closing row keep what
    // makeChartGrid gave them.
    for (int r = 1; r < 9; ++r)
        grid->setTextMatrix(r, 0, name + QString::number(r));
    const ChartWorkbook built = buildChartWorkbook(*grid, requestFor(*grid, ChartKind::Pie, 1, true, 1));
    const Sheet &sheet = built.workbook.sheet(0);
    QCOMPARE(built.NameBlockWidth, sheet.columnPoints(0) + sheet.columnPoints(1));
    QCOMPARE(built.widthNotice, rightCol == 9);

    const ChartPlacement &p = sheet.charts().first().placement;
    QCOMPARE(p.row, 3);
    QCOMPARE(p.col, 3);
    QCOMPARE(p.xOffset, 0);
    QCOMPARE(p.yOffset, 0);
    // The right column is exclusive: the chart ends where that column begins. With 13 it covers
    // columns 3 to 12, the same D to M that the merged title spans.
    QCOMPARE(p.width, sheet.columnLeftPixels(rightCol) - sheet.columnLeftPixels(3));
    // The bottom is exclusive as well, so the chart covers rows 3 to 29 and leaves the two title
    // rows above it free.
    QCOMPARE(p.height, sheet.rowTopPixels(30) - sheet.rowTopPixels(3));

    if (titleCells) {
        QCOMPARE(sheet.merges(), (QList<CellRange>{*CellRange::fromA1(QStringLiteral("D1:M2"))}));
        QCOMPARE(sheet.valueText(0, 3), kTitle);
        const CellFormat f = sheet.format(0, 3);
        QCOMPARE(f.fontName, QStringLiteral("宋体"));
        QVERIFY(f.bold);
        QCOMPARE(f.fontSize, 18.0);
        QCOMPARE(f.hAlign, HAlign::Center);
        QCOMPARE(f.vAlign, VAlign::Center);
    } else {
        // From the first limit on, the title is not written into cells, so neither a merge nor a
        // value may remain at D1.
        QVERIFY(sheet.merges().isEmpty());
        QVERIFY(sheet.cell(0, 3).isEmpty());
    }
}

void TstChartWorkbook::pieChartStyle()
{
    // The chart is copied, since the workbook it comes from is a temporary that ends with this
    // statement.
    const Chart chart = build(ChartKind::Pie, 10, 1, true, 1).workbook.sheet(0).charts().first();
    QCOMPARE(chart.type, ChartType::Pie);
    // The chart's own title is a run of spaces, not the request's title; on a narrow pie that one
    // stands in the merged cells above.
    QCOMPARE(chart.title, QStringLiteral("       "));
    QCOMPARE(chart.legend, LegendPosition::None);
    QCOMPARE(chart.font, (ChartFont{QStringLiteral("宋体"), 10, false}));
    QVERIFY(chart.chartAreaBorder);
    QVERIFY(!chart.plotAreaBorder);
    QVERIFY(!chart.plotAreaFill);
    QCOMPARE(chart.series.size(), 1);
    // Labels are compared as a whole, so fields not set here must have their defaults. A value
    // label switched on beside the percentage would fail.
    DataLabels expected;
    expected.category = true;
    expected.percentage = true;
    expected.leaderLines = true;
    expected.numberFormat = QStringLiteral("0.00%");
    QCOMPARE(chart.series.first().labels, expected);
    QCOMPARE(chart.series.first().trendlineOrder, 0);
}

// ColumnWithTrend shares the column type and its value labels; what sets it apart is checked in
// trendlinesOnChart.
void TstChartWorkbook::otherChartStyle_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<ChartType>("type");
    QTest::addColumn<bool>("valueLabels");
    QTest::newRow("columns") << ChartKind::Column << ChartType::ClusteredColumn << true;
    QTest::newRow("lines end without labels") << ChartKind::Line << ChartType::LineWithMarkers << false;
    QTest::newRow("columns and trend lines") << ChartKind::ColumnWithTrend << ChartType::ClusteredColumn << true;
}

// Checks the look the three other kinds share, with type and value labels as the parts that vary.
// Two value columns are used so that the checks on series go beyond the first.
void TstChartWorkbook::otherChartStyle()
{
    QFETCH(ChartKind, kind);
    QFETCH(ChartType, type);
    QFETCH(bool, valueLabels);
    const ChartWorkbook built = build(kind, 12, 1, true, 2);
    const Sheet &sheet = built.workbook.sheet(0);
    const Chart chart = sheet.charts().first();
    QCOMPARE(chart.type, type);
    QCOMPARE(chart.title, kTitle);
    QCOMPARE(chart.titleFont, (ChartFont{QStringLiteral("宋体"), 18, true}));
    QCOMPARE(chart.font, (ChartFont{QStringLiteral("宋体"), 10, false}));
    QCOMPARE(chart.legend, LegendPosition::Right);
    for (const ChartAxis &axis : {chart.categoryAxis, chart.valueAxis}) {
        // Both axes have a title that is switched on but empty, so the flag and the text are
        // checked separately.
        QVERIFY(axis.hasTitle);
        QVERIFY(axis.title.isEmpty());
        QVERIFY(!axis.majorGridlines);
        QVERIFY(!axis.minorGridlines);
    }
    QVERIFY(!chart.categoryAxis.majorTickMarks);
    QVERIFY(chart.valueAxis.majorTickMarks);
    QVERIFY(!chart.plotAreaBorder);
    QVERIFY(!chart.plotAreaFill);
    QCOMPARE(chart.series.size(), 2);
    QCOMPARE(chart.series[0].name, QStringLiteral("数值1"));
    QCOMPARE(chart.series[1].name, QStringLiteral("数值2"));
    for (const ChartSeries &s : chart.series) {
        DataLabels expected;
        expected.value = valueLabels;
        QCOMPARE(s.labels, expected);
    }
    // The chart spans columns 0 to 12 and rows 0 to 29 from the top left corner, which puts it
    // over the table it draws from.
    const ChartPlacement &p = chart.placement;
    QCOMPARE(p.row, 0);
    QCOMPARE(p.col, 0);
    QCOMPARE(p.width, sheet.columnLeftPixels(13));
    QCOMPARE(p.height, sheet.rowTopPixels(30));
}

// Below three points there is no trend line, shown as order 0. From three on the order equals the
// point count until it stops at 6.
void TstChartWorkbook::trendlineOrder_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("order");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("two points") << 2 << 0;
    QTest::newRow("three points") << 3 << 3;
    QTest::newRow("six points") << 6 << 6;
    QTest::newRow("seven points") << 7 << 6;
    QTest::newRow("thirty points") << 30 << 6;
}

void TstChartWorkbook::trendlineOrder()
{
    QFETCH(int, points);
    QFETCH(int, order);
    QCOMPARE(trendlineOrderFor(points), order);
}

// The point counts follow from the grid: 12 rows less heading, totals and closing row give 9 and
// order 6, 6 rows without totals give 4, and 5 rows with totals give 2, too few for a line.
void TstChartWorkbook::trendlinesOnChart_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasTotal");
    QTest::addColumn<int>("order");
    QTest::newRow("nine points") << ChartKind::ColumnWithTrend << 12 << true << 6;
    QTest::newRow("four points") << ChartKind::ColumnWithTrend << 6 << false << 4;
    QTest::newRow("two points") << ChartKind::ColumnWithTrend << 5 << true << 0;
    QTest::newRow("plain columns") << ChartKind::Column << 12 << true << 0;
}

// Checks that the order reaches every series of the chart, and that plain columns get 0 even with
// enough points.
void TstChartWorkbook::trendlinesOnChart()
{
    QFETCH(ChartKind, kind);
    QFETCH(int, rows);
    QFETCH(bool, hasTotal);
    QFETCH(int, order);
    const Chart chart = build(kind, rows, 1, hasTotal, 2).workbook.sheet(0).charts().first();
    QCOMPARE(chart.series.size(), 2);
    for (int i = 0; i < chart.series.size(); ++i) {
        const ChartSeries &s = chart.series[i];
        QCOMPARE(s.trendlineOrder, order);
        // Without a trend line its name, colour and width have no meaning, so they are not looked
        // at.
        if (order == 0)
            continue;
        QCOMPARE(s.trendlineName, s.name);
        // The line is drawn in its series' own colour.
        QVERIFY(s.fillColor.isValid());
        QCOMPARE(s.trendlineColor, s.fillColor);
        QVERIFY(s.trendlineWidth > 0);
    }
    // Matching line and column colours would not help if both series had the same one, so the two
    // must differ.
    if (order != 0)
        QVERIFY(chart.series[0].fillColor != chart.series[1].fillColor);
}

// For ten grid rows: the heading rows, the closing row and a totals row, if there is one, are
// taken off. Two headings and totals give 10 - 2 - 1 - 1 = 6. A heading count other than 1 or 2
// gives no points.
void TstChartWorkbook::pointCount_data()
{
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<bool>("hasTotal");
    QTest::addColumn<int>("points");
    QTest::newRow("one heading row") << 1 << false << 8;
    QTest::newRow("one heading row, totals") << 1 << true << 7;
    QTest::newRow("two heading rows") << 2 << false << 7;
    QTest::newRow("two heading rows, totals") << 2 << true << 6;
    QTest::newRow("no heading count") << 0 << false << 0;
    QTest::newRow("three heading rows") << 3 << true << 0;
}

void TstChartWorkbook::pointCount()
{
    QFETCH(int, titleRows);
    QFETCH(bool, hasTotal);
    QFETCH(int, points);
    QCOMPARE(chartPointCount(10, titleRows, hasTotal), points);
}

// One text that is not a number outweighs all numbers, and it counts in the totals and closing
// rows too. Empty cells are passed over, but a cell holding just a blank is taken as text.
void TstChartWorkbook::valueScan_data()
{
    QTest::addColumn<QStringList>("values"); // the rows below the heading, the closing row last
    QTest::addColumn<ValueScan>("result");
    QTest::newRow("numbers") << QStringList{"1", "2", ""} << ValueScan::HasData;
    QTest::newRow("grouping, blanks and a sign") << QStringList{"1,234.50", " -12 ", ""} << ValueScan::HasData;
    QTest::newRow("empty cells among numbers") << QStringList{"", "3", ""} << ValueScan::HasData;
    QTest::newRow("currency word") << QStringList{"12元", "3", ""} << ValueScan::NonNumeric;
    QTest::newRow("currency word in the totals row") << QStringList{"1", "12元", ""} << ValueScan::NonNumeric;
    QTest::newRow("text in the closing row") << QStringList{"1", "2", "合计"} << ValueScan::NonNumeric;
    QTest::newRow("blanks only") << QStringList{" ", "2", ""} << ValueScan::NonNumeric;
    QTest::newRow("all empty") << QStringList{"", "", ""} << ValueScan::NoData;
    QTest::newRow("totals cell alone") << QStringList{"", "5", ""} << ValueScan::HasData;
}

// Scans the column under test alone and then together with a column of plain numbers, to show how
// the results of several columns combine.
void TstChartWorkbook::valueScan()
{
    QFETCH(QStringList, values);
    QFETCH(ValueScan, result);
    // One row more than the values, for the heading. Both headings are words, so a scan that did
    // not skip the heading row would report NonNumeric.
    GridSnapshot grid(int(values.size()) + 1, 3);
    grid.setTextMatrix(0, 1, QStringLiteral("数量"));
    grid.setTextMatrix(0, 2, QStringLiteral("金额"));
    for (int i = 0; i < values.size(); ++i) {
        grid.setTextMatrix(i + 1, 1, QString::number(i));
        grid.setTextMatrix(i + 1, 2, values[i]);
    }
    QCOMPARE(scanValueColumns(grid, {2}, 1), result);
    // An empty column does not spoil the result when another one has data. With the other results
    // the numeric column changes nothing, and NonNumeric still wins.
    if (result == ValueScan::NoData)
        QCOMPARE(scanValueColumns(grid, {1, 2}, 1), ValueScan::HasData);
    else
        QCOMPARE(scanValueColumns(grid, {1, 2}, 1), result);
}

// Names take column A, which leaves B to Z for 25 series. One more is refused with an error text.
void TstChartWorkbook::valueColumnLimit_data()
{
    QTest::addColumn<int>("valueCols");
    QTest::addColumn<bool>("built");
    QTest::newRow("25 value columns, B to Z") << 25 << true;
    QTest::newRow("26 value columns") << 26 << false;
}

void TstChartWorkbook::valueColumnLimit()
{
    QFETCH(int, valueCols);
    QFETCH(bool, built);
    const ChartWorkbook result = build(ChartKind::Column, 6, 1, false, valueCols);
    QCOMPARE(result.error.isEmpty(), built);
    // Six grid rows without totals hold four records, so the last series is Z2:Z5. The refused
    // case is not inspected beyond its error.
    if (built)
        QCOMPARE(result.workbook.sheet(0).charts().first().series.last().values.toA1(), QStringLiteral("Z2:Z5"));
}

// Repeats the main pie checks on a saved file, so that a setting the builder makes but the writer
// loses is noticed. The non-ASCII file name takes the path handling along.
void TstChartWorkbook::pieFileReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("饼图.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(build(ChartKind::Pie, 10, 1, true, 1).workbook, path, &error), qPrintable(error));

    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path, &error);
    // Stops the test when reading failed, before the optional is dereferenced below.
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->valueText(15, 0), QStringLiteral("名称"));
    QCOMPARE(sheet->valueText(15, 1), QStringLiteral("数值1"));
    QCOMPARE(sheet->valueText(16, 0), QStringLiteral("名称1"));
    QCOMPARE(sheet->cell(16, 1).number, 11.0);
    // The totals row: sheet row 23 is grid row 8, hence 81. It is in the file, while the ranges
    // checked in the XML end at row 23 counted from 1, the row before it.
    QCOMPARE(sheet->cell(23, 1).number, 81.0);
    QVERIFY(sheet->cell(24, 0).isEmpty());
    QCOMPARE(sheet->format(23, 1).bottom, BorderStyle::Thin);
    QCOMPARE(sheet->valueText(0, 3), kTitle);
    QVERIFY(!sheet->protection().enabled);
    QCOMPARE(sheet->pageSetup().orientation, Orientation::Landscape);
    QCOMPARE(sheet->pageSetup().centerHeader, QStringLiteral("&E&16&B【销售分析】"));
    QCOMPARE(sheet->pageSetup().rightFooter, QStringLiteral("&\"Times New Roman,常规\"&8&B&D"));

    const QString xml = chartXml(path);
    QVERIFY(xml.contains(QLatin1String("<c:pieChart>")));
    QVERIFY(xml.contains(QLatin1String("<c:f>Sheet1!$A$17:$A$23</c:f>")));
    QVERIFY(xml.contains(QLatin1String("<c:f>Sheet1!$B$17:$B$23</c:f>")));
    QVERIFY(xml.contains(QLatin1String("<c:showCatName val=\"1\"/>")));
    QVERIFY(xml.contains(QLatin1String("<c:showPercent val=\"1\"/>")));
    QVERIFY(xml.contains(QLatin1String("formatCode=\"0.00%\"")));
    QVERIFY(!xml.contains(QLatin1String("<c:trendline>")));
}

// The trend line count is one per series, so two for the two value columns. Plain columns and
// trend columns share the same plot element and differ in that count.
void TstChartWorkbook::columnFileReadBack_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("plot");
    QTest::addColumn<int>("trendlines");
    QTest::newRow("columns") << ChartKind::Column
                             << "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" << 0;
    QTest::newRow("lines") << ChartKind::Line << "<c:lineChart>" << 0;
    QTest::newRow("columns and trend lines")
        << ChartKind::ColumnWithTrend << "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" << 2;
}

// The same round trip for the table layout: white text, drawing protection, page texts and chart
// ranges must survive saving.
void TstChartWorkbook::columnFileReadBack()
{
    QFETCH(ChartKind, kind);
    QFETCH(QString, plot);
    QFETCH(int, trendlines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chart.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(build(kind, 12, 1, true, 2).workbook, path, &error), qPrintable(error));

    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->valueText(0, 0), QStringLiteral("名称"));
    QCOMPARE(sheet->valueText(0, 2), QStringLiteral("数值2"));
    // The totals row, grid row 10, column 2: 10 * 10 + 2. Row 11 below it would be the closing row
    // and must carry no font colour.
    QCOMPARE(sheet->cell(10, 2).number, 102.0);
    QCOMPARE(sheet->format(10, 2).fontColor, Rgb(0xFFFFFF));
    QVERIFY(!sheet->format(11, 0).fontColor.isValid());
    QVERIFY(sheet->protection().enabled);
    QVERIFY(sheet->protection().drawingObjects);
    QVERIFY(!sheet->protection().contents);
    QVERIFY(!sheet->protection().scenarios);
    QCOMPARE(sheet->pageSetup().leftHeader, QStringLiteral("&I&X========【Meravan药业专用报表】========"));
    QCOMPARE(sheet->pageSetup().centerFooter, QStringLiteral("&8&B第 &P 页，共 &N 页"));

    const QString xml = chartXml(path);
    QVERIFY2(xml.contains(plot), qPrintable(plot));
    for (const char *range : {"Sheet1!$A$2:$A$10", "Sheet1!$B$2:$B$10", "Sheet1!$C$2:$C$10"})
        QVERIFY2(xml.contains(QLatin1String("<c:f>") + QLatin1String(range) + QLatin1String("</c:f>")), range);
    // Row 11 holds the totals, so a range that reaches it would plot the sum as another point.
    QVERIFY(!xml.contains(QLatin1String("Sheet1!$B$2:$B$11")));
    // Nine points give the highest order, 6; changing the number of grid rows above can change
    // this pattern.
    const QRegularExpression trendline(QStringLiteral("<c:trendlineType val=\"poly\"/><c:order val=\"6\"/>"));
    QCOMPARE(int(xml.count(trendline)), trendlines);
}

// Has another program open the files, which finds packages that our own reader accepts but others
// would reject. Forty rows are well past the limit of 25, so that pie takes the long layout.
void TstChartWorkbook::libreOfficeConverts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The three layouts: the short pie, the long pie, and the table under columns, lines and trends.
    const struct {
        ChartKind kind;
        int rows;
        int valueCols;
        const char *name;
    } charts[] = {{ChartKind::Pie, 12, 1, "pie"},
                  {ChartKind::Pie, 40, 1, "long-pie"},
                  {ChartKind::ColumnWithTrend, 12, 2, "trend"},
                  {ChartKind::Line, 12, 2, "lines"}};
    QStringList paths;
    for (const auto &chart : charts) {
        const QString path = dir.filePath(QLatin1String(chart.name) + QStringLiteral(".xlsx"));
        const ChartWorkbook built = build(chart.kind, chart.rows, 1, true, chart.valueCols);
        QVERIFY(built.error.isEmpty());
        QString error;
        QVERIFY2(XlsxWriter::save(built.workbook, path, &error), qPrintable(error));
        paths << path;
    }
    // The files are all saved first and converted in a single call. An empty text means success;
    // otherwise it is shown as the reason for the failure.
    const QString failure = convertWithLibreOffice(paths, QStringLiteral("pdf"), dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Lets other code create the test without seeing its class, which exists in this .cpp alone. The
// object has no parent, so the caller is responsible for deleting it.
QObject *makeChartWorkbookTest()
{
    return new TstChartWorkbook;
}

#include "tst_chart_workbook.moc"
