#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Rows and columns are 0-based everywhere: row 0, column 0 is the cell "A1".
struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;

    static CellRange cell(int row, int col) { return {row, col, row, col}; }
    // "A2:C10" or "B3", optionally with "$" signs; nullopt for anything else, a row 0 or a cell beyond the
    // sheet's last row or column (kSheetRows x kSheetCols) included.
    static std::optional<CellRange> fromA1(const QString &a1);
    QString toA1() const;

    bool isValid() const { return firstRow >= 0 && firstCol >= 0 && firstRow <= lastRow && firstCol <= lastCol; }
    bool contains(int row, int col) const
    {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool intersects(const CellRange &other) const;
    int rowCount() const { return lastRow - firstRow + 1; }
    int colCount() const { return lastCol - firstCol + 1; }
    bool operator==(const CellRange &) const = default;
};

// 0 -> "A", 25 -> "Z", 26 -> "AA".
QString columnLetters(int col);
// (1, 0) -> "A2".
QString cellName(int row, int col);

// The size of a sheet, as the spreadsheet allows it.
constexpr int kSheetRows = 1048576;
constexpr int kSheetCols = 16384;

// A number as a grid shows it, and the number format that shows it the same way in a sheet.
struct ShownNumber {
    double value = 0;
    QString numberFormat; // empty: General shows it as the grid did
    bool operator==(const ShownNumber &) const = default;
};
// The whole text as a number in the grid's display form: an optional "-", digits without a leading
// zero (a lone "0" is fine) or grouped by thousands with ",", an optional "." with digits, at most 15
// digits in all. "1,234.50" gives "#,##0.00", "12.50" gives "0.00"; "-3" and "12.5" need no format.
// "001", "1,23", "1e5", "+5", " 12" and "=1+1" are no numbers.
std::optional<ShownNumber> shownNumber(const QString &text);

// A typed entry becomes a number only when the whole text is a plain decimal number: an optional "-",
// digits without a leading zero (a lone "0" is fine), an optional "." with digits, at most 15 digits in
// all so that no digit is lost. "001", "1e5", "1,234", "+5", " 12" and "=1+1" stay texts.
std::optional<double> plainDecimalNumber(const QString &text);

// The value as the spreadsheet's "General" shows it when there is room: 12, 12.5, 1E+20.
QString generalNumberText(double value);
// The value shown through a number format such as "0.00%", "#,##0.00" or "0"; dates as yyyy-MM-dd.
QString formatNumber(double value, const QString &numberFormat);
// True for formats that show a serial number as a date or time.
bool isDateFormat(const QString &numberFormat);

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };
enum class BorderStyle { None, Thin, Medium };

// A colour as 0xRRGGBB, or none: the spreadsheet application's automatic colour.
class Rgb {
public:
    constexpr Rgb() = default;
    constexpr explicit Rgb(quint32 rgb) : m_rgb(rgb & 0xFFFFFF), m_valid(true) {}
    constexpr bool isValid() const { return m_valid; }
    constexpr quint32 rgb() const { return m_rgb; }
    bool operator==(const Rgb &) const = default;

private:
    quint32 m_rgb = 0;
    bool m_valid = false;
};

struct CellFormat {
    QString fontName;    // empty: the workbook's default font
    double fontSize = 0; // points; 0: the default size
    bool bold = false;
    bool italic = false;
    Rgb fontColor; // invalid: automatic
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    BorderStyle left = BorderStyle::None;
    BorderStyle top = BorderStyle::None;
    BorderStyle right = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;
    QString numberFormat; // empty: General

    bool isDefault() const { return *this == CellFormat(); }
    bool operator==(const CellFormat &) const = default;
};

// Hashes every field, so a writer can keep one format object per distinct format.
size_t qHash(const CellFormat &format, size_t seed = 0);

struct Cell {
    enum class Kind : quint8 { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;      // Kind::Text
    double number = 0; // Kind::Number
    CellFormat format;

    bool isEmpty() const { return kind == Kind::Empty; }
    // The value as text, numbers in full (15 significant digits), for imports.
    QString valueText() const;
    // The value as the sheet shows it, through the number format.
    QString displayText() const;
};

// A row as the readers hand it to an import: its 0-based row and the values of its first columns, empty
// where it has no cell. Returning false stops the reading.
using SheetRowHandler = std::function<bool(int row, const QList<Cell> &values)>;

enum class Paper { Default, A4, A3 };
enum class Orientation { Portrait, Landscape };

// Inches, as the workbook stores them; the defaults are the spreadsheet's own.
struct PageMargins {
    double left = 0.7;
    double right = 0.7;
    double top = 0.75;
    double bottom = 0.75;
    double header = 0.3;
    double footer = 0.3;
    bool operator==(const PageMargins &) const = default;
};

inline double inchesFromPoints(double points)
{
    return points / 72.0;
}
inline double inchesFromCm(double cm)
{
    return cm / 2.54;
}

// Header and footer sections hold the spreadsheet's codes: &P page, &N pages, &D date, &T time, &A sheet,
// &B bold, &I italic, &U underline, &E double underline, &X superscript, &Y subscript, &nn size in
// points, &"font,style" font, && a literal "&".
struct PageSetup {
    Paper paper = Paper::Default;
    Orientation orientation = Orientation::Portrait;
    PageMargins margins;
    bool centerHorizontally = false;
    bool centerVertically = false;
    QString leftHeader, centerHeader, rightHeader;
    QString leftFooter, centerFooter, rightFooter;
    // Rows printed at the top of every page; -1: none.
    int repeatFirstRow = -1;
    int repeatLastRow = -1;

    // The three sections joined with &L, &C and &R, as the workbook stores them.
    QString headerCodes() const;
    QString footerCodes() const;
    bool operator==(const PageSetup &) const = default;
};

// A text shown literally in a header or footer: every "&" doubled.
QString escapeHeaderFooterText(const QString &text);

// What stays locked when the sheet is protected.
struct Protection {
    bool enabled = false;
    bool contents = true;       // locked cells cannot be edited
    bool drawingObjects = true; // charts and other drawings cannot be moved or edited
    bool scenarios = true;
    QString password; // empty: none
    bool operator==(const Protection &) const = default;
};

enum class ChartType { Pie, ClusteredColumn, LineWithMarkers };
enum class LegendPosition { None, Right, Left, Top, Bottom };

struct ChartFont {
    QString name; // empty: the chart's default
    double size = 0;
    bool bold = false;
    bool operator==(const ChartFont &) const = default;
};

struct DataLabels {
    bool value = false;
    bool category = false;
    bool percentage = false;
    bool seriesName = false;
    bool legendKey = false;
    bool leaderLines = false;
    QString numberFormat;

    bool shown() const { return value || category || percentage || seriesName; }
    bool operator==(const DataLabels &) const = default;
};

struct ChartSeries {
    QString name;
    QString sheetName; // sheet of the ranges; empty: the sheet that holds the chart
    std::optional<CellRange> categories;
    CellRange values;
    DataLabels labels;
    Rgb fillColor; // invalid: automatic
    // A polynomial trend line of this order (2 to 6) when non-zero.
    int trendlineOrder = 0;
    QString trendlineName;
    Rgb trendlineColor;        // invalid: automatic
    double trendlineWidth = 0; // points; 0: the default
    bool operator==(const ChartSeries &) const = default;
};

struct ChartAxis {
    bool hasTitle = false;
    QString title;
    bool majorGridlines = false;
    bool minorGridlines = false;
    bool majorTickMarks = true;
    bool operator==(const ChartAxis &) const = default;
};

// Top-left corner at the cell plus an offset, size in pixels (a default row is 20 pixels high and a default
// column 64 pixels wide; Sheet::columnLeftPixels and rowTopPixels measure the real sheet).
struct ChartPlacement {
    int row = 0;
    int col = 0;
    int xOffset = 0;
    int yOffset = 0;
    int width = 480;
    int height = 288;
    bool operator==(const ChartPlacement &) const = default;
};

// The fill colour of series `index` (0-based) of a chart whose series have no colour of their own,
// from the theme the writer stores (the accents repeat after six series). Setting it as the series'
// fill keeps a trend line drawn in that colour matched to its series.
Rgb defaultSeriesColor(int index);

struct Chart {
    ChartType type = ChartType::ClusteredColumn;
    QString title; // empty: no title
    ChartFont titleFont;
    ChartFont font; // legend, axes and data labels
    LegendPosition legend = LegendPosition::Right;
    QList<ChartSeries> series;
    ChartAxis categoryAxis;
    ChartAxis valueAxis;
    bool chartAreaBorder = true;
    bool plotAreaBorder = false;
    bool plotAreaFill = true;
    ChartPlacement placement;
    bool operator==(const Chart &) const = default;
};

class Sheet {
public:
    static constexpr double kDefaultColumnWidth = 8.43; // characters of the default font
    static constexpr double kDefaultRowHeight = 15.0;   // points
    static constexpr double kDefaultFontSize = 11.0;
    static constexpr double kMaxColumnWidth = 255.0; // characters

    explicit Sheet(const QString &name = QStringLiteral("Sheet1"));

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // A cell as the sheet keeps it: its column, its value and the index of its format (formatAt()).
    struct StoredCell {
        QString text;      // Kind::Text
        double number = 0; // Kind::Number
        quint16 col = 0;
        Cell::Kind kind = Cell::Kind::Empty;
        quint32 format = 0; // 0: the default format
    };
    using Row = std::vector<StoredCell>;

    // The cells, row by row and in column order within a row, with their formats by index; rows
    // without a cell are absent. This is what a writer walks.
    const std::map<int, Row> &rows() const { return m_rows; }
    const CellFormat &formatAt(quint32 index) const { return m_formats[index]; }
    quint32 formatCount() const { return quint32(m_formats.size()); }

    // Every cell in row order, as ((row, col), Cell) pairs.
    class CellIterator {
    public:
        using value_type = std::pair<std::pair<int, int>, Cell>;
        CellIterator(const Sheet *sheet, std::map<int, Row>::const_iterator row, std::size_t index)
            : m_sheet(sheet), m_row(row), m_index(index)
        {
        }
        value_type operator*() const;
        CellIterator &operator++();
        bool operator==(const CellIterator &other) const { return m_row == other.m_row && m_index == other.m_index; }

    private:
        const Sheet *m_sheet;
        std::map<int, Row>::const_iterator m_row;
        std::size_t m_index;
    };
    struct CellView {
        const Sheet *sheet;
        CellIterator begin() const { return {sheet, sheet->m_rows.begin(), 0}; }
        CellIterator end() const { return {sheet, sheet->m_rows.end(), 0}; }
    };
    CellView cells() const { return {this}; }

    // Values. An empty text clears the value and keeps the format, as typing nothing into a cell does.
    // Cells outside the sheet's size (kSheetRows x kSheetCols) are not kept.
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);
    // Typed input: a number when plainDecimalNumber() says so, else the text as it stands.
    void setInput(int row, int col, const QString &typed);
    // A grid's cell text: a number in the grid's display form (shownNumber()) becomes that number,
    // shown through its number format as the grid showed it; anything else stays the text it is.
    void setGridText(int row, int col, const QString &text);
    void clearValue(int row, int col);

    Cell cell(int row, int col) const;
    QString valueText(int row, int col) const { return cell(row, col).valueText(); }

    CellFormat format(int row, int col) const;
    void setFormat(int row, int col, const CellFormat &format);
    void setFormat(const CellRange &range, const CellFormat &format);
    // Changes the format of every cell of the range. `change` must depend on the format alone: it runs
    // once per distinct format of the range, so a large block costs one pass.
    void updateFormat(const CellRange &range, const std::function<void(CellFormat &)> &change);
    // Outline and inside lines: every side of every cell of the range.
    void setBorders(const CellRange &range, BorderStyle style);

    // Merging over an existing merged area joins both into their bounding range, so merged areas
    // never overlap (the spreadsheet refuses a file whose merges do).
    void merge(const CellRange &range);
    // Replaces the merged areas with `ranges`, leaving out single cells; false, changing nothing, when two
    // of them overlap. Unlike merge() it takes many areas at once in O(n log n).
    bool setMerges(const QList<CellRange> &ranges);
    const QList<CellRange> &merges() const { return m_merges; }
    // In O(log² n) for n merged areas, whatever their size.
    std::optional<CellRange> mergeAt(int row, int col) const;

    void setColumnWidth(int col, double width);
    double columnWidth(int col) const;
    bool hasColumnWidth(int col) const { return m_columnWidths.contains(col); }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }
    void setRowHeight(int row, double points);
    double rowHeight(int row) const; // explicit height, else kDefaultRowHeight
    bool hasRowHeight(int row) const { return m_rowHeights.contains(row); }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }

    // Sizes as the spreadsheet converts them, at 96 pixels to the inch.
    static int widthToPixels(double width);
    int columnPixels(int col) const { return widthToPixels(columnWidth(col)); }
    int rowPixels(int row) const;
    double columnPoints(int col) const { return columnPixels(col) * 0.75; }
    int columnLeftPixels(int col) const; // left edge of the column, from the sheet's left edge
    int rowTopPixels(int row) const;

    // Fits the widths of the range's columns to the texts of its cells, as the spreadsheet's AutoFit
    // does: merged cells are left out, and a column without text keeps its width.
    void autoFitColumns(const CellRange &range);
    // Width in characters that a text needs at a font size (wide characters count twice).
    static double textWidth(const QString &text, double fontSize);
    // The width AutoFit gives a column whose widest text needs `widest` characters.
    static double fittedWidth(double widest);

    // Last row and column that hold a value, a format or a merge; -1 when the sheet is empty.
    int lastRow() const;
    int lastCol() const;
    int firstRow() const;
    int firstCol() const;

    PageSetup &pageSetup() { return m_pageSetup; }
    const PageSetup &pageSetup() const { return m_pageSetup; }
    Protection &protection() { return m_protection; }
    const Protection &protection() const { return m_protection; }

    void addChart(const Chart &chart) { m_charts.append(chart); }
    QList<Chart> &charts() { return m_charts; }
    const QList<Chart> &charts() const { return m_charts; }

private:
    // The merged areas by rows, as a segment tree over the rows where areas start or end: each node lists
    // the areas that cover all of its rows. Areas never overlap, so those of one node lie side by side
    // and are kept in column order. Memory grows with the number of areas, not with their size.
    struct MergeIndex {
        std::vector<int> rowEdges;  // sorted first rows and rows after the last
        std::vector<int> nodeStart; // node i's areas: areas[nodeStart[i] .. nodeStart[i + 1])
        std::vector<int> areas;     // indexes into m_merges
    };

    static bool inSheet(int row, int col) { return row >= 0 && row < kSheetRows && col >= 0 && col < kSheetCols; }
    const StoredCell *find(int row, int col) const;
    // The cell, created empty with the default format when missing; nullptr outside the sheet.
    StoredCell *ref(int row, int col);
    // Drops an empty cell of the default format, and its row when that was the last cell.
    void dropIfBare(int row, int col);
    quint32 intern(const CellFormat &format);
    Cell toCell(const StoredCell &stored) const;
    const MergeIndex &mergeIndex() const;

    QString m_name;
    std::map<int, Row> m_rows;
    // Distinct formats; index 0 is the default.
    std::vector<CellFormat> m_formats{CellFormat()};
    QHash<CellFormat, quint32> m_formatIndex{{CellFormat(), 0}};
    QList<CellRange> m_merges;
    // Built when first asked for after a change.
    mutable MergeIndex m_mergeIndex;
    mutable bool m_mergeIndexValid = false;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    PageSetup m_pageSetup;
    Protection m_protection;
    QList<Chart> m_charts;
};

class Workbook {
public:
    // References stay valid while sheets are added.
    Sheet &addSheet(const QString &name = QStringLiteral("Sheet1"));
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet &sheet(int index) { return m_sheets.at(std::size_t(index)); }
    const Sheet &sheet(int index) const { return m_sheets.at(std::size_t(index)); }

private:
    std::deque<Sheet> m_sheets;
};
