/*
 * Writes .xlsx files through libxlsxwriter by two routes: a whole Workbook at once, or cell by
 * cell through a stream that keeps no sheet model. Both write to a PartialFile, and the target is
 * replaced only after the workbook has been closed and the result read back. Where no chart needs
 * the rows, libxlsxwriter runs in constant-memory mode, so rows must arrive in ascending order and
 * a finished row cannot be changed. The first error is kept as text and handed to the shared
 * closing step, which still closes the workbook to free it, discards the partial file and reports
 * that text.
 */
#include "platform/workbook/xlsx_writer.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/workbook/partial_file.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_check.h"

namespace {

// Callers test isValid() first, so that an unset colour leaves libxlsxwriter's own default in
// place.
lxw_color_t rgb(Rgb color)
{
    return lxw_color_t(color.rgb());
}

uint8_t borderStyle(BorderStyle style)
{
    switch (style) {
    case BorderStyle::None:
        return LXW_BORDER_NONE;
    case BorderStyle::Thin:
        return LXW_BORDER_THIN;
    case BorderStyle::Medium:
        return LXW_BORDER_MEDIUM;
    }
    // Reached only by a value outside the enumerators, which then gets no border.
    return LXW_BORDER_NONE;
}

// Makes a new format in the workbook on each call; callers cache the result by CellFormat. The
// workbook owns it and frees it on closing, so the pointer must not be used after workbook_close.
// Properties that are not set are not passed on, which keeps libxlsxwriter's defaults for them.
lxw_format *newFormat(lxw_workbook *wb, const CellFormat &f, bool unlocked)
{
    lxw_format *fmt = workbook_add_format(wb);
    if (!f.fontName.isEmpty())
        format_set_font_name(fmt, f.fontName.toUtf8().constData());
    if (f.fontSize > 0)
        format_set_font_size(fmt, f.fontSize);
    if (f.bold)
        format_set_bold(fmt);
    if (f.italic)
        format_set_italic(fmt);
    if (f.fontColor.isValid())
        format_set_font_color(fmt, rgb(f.fontColor));
    switch (f.hAlign) {
    case HAlign::General:
        break;
    case HAlign::Left:
        format_set_align(fmt, LXW_ALIGN_LEFT);
        break;
    case HAlign::Center:
        format_set_align(fmt, LXW_ALIGN_CENTER);
        break;
    case HAlign::Right:
        format_set_align(fmt, LXW_ALIGN_RIGHT);
        break;
    }
    switch (f.vAlign) {
    // Bottom is the spreadsheet's own default, so nothing needs to be set.
    case VAlign::Bottom:
        break;
    case VAlign::Center:
        format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
        break;
    case VAlign::Top:
        format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP);
        break;
    }
    if (f.wrap)
        format_set_text_wrap(fmt);
    format_set_left(fmt, borderStyle(f.left));
    format_set_top(fmt, borderStyle(f.top));
    format_set_right(fmt, borderStyle(f.right));
    format_set_bottom(fmt, borderStyle(f.bottom));
    if (!f.numberFormat.isEmpty())
        format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
    // Cells are locked by default, and the lock takes effect only once the sheet is protected. The
    // flag is part of the format, so locked and unlocked cells cannot share one.
    if (unlocked)
        format_set_unlocked(fmt);
    return fmt;
}

void writePageSetup(lxw_worksheet *ws, const PageSetup &setup)
{
    // 9 and 8 are the spreadsheet's codes for A4 and A3. With Paper::Default no code is set, which
    // leaves the choice to the program that prints.
    switch (setup.paper) {
    case Paper::Default:
        break;
    case Paper::A4:
        worksheet_set_paper(ws, 9);
        break;
    case Paper::A3:
        worksheet_set_paper(ws, 8);
        break;
    }
    if (setup.orientation == Orientation::Landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // Margins never go negative: a table wider than the paper is printed from the paper's edge.
    const PageMargins &m = setup.margins;
    // libxlsxwriter takes a negative margin as "keep the default", so a left margin of -0.2 passed
    // on as it is would print with the default margin; clamped, it becomes 0.0. The order of
    // arguments is left, right, top, bottom.
    worksheet_set_margins(ws, std::max(0.0, m.left), std::max(0.0, m.right), std::max(0.0, m.top),
                          std::max(0.0, m.bottom));
    if (setup.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (setup.centerVertically)
        worksheet_center_vertically(ws);
}

// Writes sheets one after another into a workbook it does not own. After a method has returned
// false, error() holds the reason and the caller stops; the workbook must still be closed by
// whoever made it. The format pointers it caches live only as long as that workbook.
class Writer {
public:
    Writer(lxw_workbook *wb, bool constantMemory) : m_wb(wb), m_constantMemory(constantMemory) {}

    bool writeSheet(const Sheet &sheet);
    QString error() const { return m_error; }
    // The sheets made so far, in order.
    const std::vector<lxw_worksheet *> &sheets() const { return m_sheets; }

private:
    lxw_format *format(const CellFormat &f);
    // The format of the sheet's format index, made once per distinct format.
    lxw_format *formatOf(const Sheet &sheet, quint32 index);
    lxw_format *plainFormat();
    bool check(lxw_error err, const QString &where);
    bool cellFailed(lxw_error err, int row, int col);
    bool writeCell(lxw_worksheet *ws, const Sheet &sheet, int row, const Sheet::StoredCell &cell);
    bool writeCells(lxw_worksheet *ws, const Sheet &sheet);
    bool writeRow(lxw_worksheet *ws, const Sheet &sheet, int row, const Sheet::Row *cells,
                  const std::vector<CellRange> &merges);
    bool writeMergedRows(lxw_worksheet *ws, const Sheet &sheet, const CellRange &area, int fromRow, int toRow);
    bool writeChart(lxw_worksheet *ws, const Sheet &sheet, const Chart &chart);
    bool writeColumns(lxw_worksheet *ws, const Sheet &sheet);

    lxw_workbook *m_wb;
    // Rows go to the file as they are finished: every row is written once, in order, and a row
    // already passed cannot be written again.
    bool m_constantMemory;
    // Locked and unlocked formats apart: a sheet protected for its drawings alone has all cells editable.
    QHash<CellFormat, lxw_format *> m_formats[2];
    std::vector<lxw_worksheet *> m_sheets;
    // By the current sheet's format index, and reset for each sheet, since an index means
    // something only within its own sheet.
    std::vector<lxw_format *> m_sheetFormats;
    // Tells "not looked up yet" from "looked up, and there is none", as nullptr is a valid result
    // for a default format.
    std::vector<bool> m_sheetFormatMade;
    // Set per sheet before any of its formats is made; it decides which of the two maps in
    // m_formats is used.
    bool m_unlocked = false;
    // Made on first need and shared by all sheets whose cells stay locked.
    lxw_format *m_plain = nullptr;
    // Holds the first failure that check() sees.
    QString m_error;
};

bool Writer::check(lxw_error err, const QString &where)
{
    if (err == LXW_NO_ERROR)
        return true;
    // Only the first error is kept, so that a failure following from it cannot hide the cause.
    if (m_error.isEmpty())
        m_error = where + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(err));
    return false;
}

// The message names the cell only when writing it failed.
bool Writer::cellFailed(lxw_error err, int row, int col)
{
    return !check(err, QStringLiteral("单元格 %1").arg(cellName(row, col)));
}

// Returns nullptr for a default format on a locked sheet, which libxlsxwriter takes as "no
// format". On an unlocked sheet even a default cell needs a real format, because the unlocking is
// stored there. Equal formats share one object across sheets, which keeps the style table small.
lxw_format *Writer::format(const CellFormat &f)
{
    if (f.isDefault() && !m_unlocked)
        return nullptr;
    QHash<CellFormat, lxw_format *> &made = m_formats[m_unlocked ? 1 : 0];
    if (const auto it = made.constFind(f); it != made.constEnd())
        return it.value();
    lxw_format *fmt = newFormat(m_wb, f, m_unlocked);
    made.insert(f, fmt);
    return fmt;
}

// Saves hashing a CellFormat for every cell: the first cell with an index goes through format(),
// later ones read the vector. The index must be below the sheet's formatCount(), the size
// writeSheet gave both vectors.
lxw_format *Writer::formatOf(const Sheet &sheet, quint32 index)
{
    if (!m_sheetFormatMade[index]) {
        m_sheetFormats[index] = format(sheet.formatAt(index));
        m_sheetFormatMade[index] = true;
    }
    return m_sheetFormats[index];
}

// A format with nothing set, where a cell must be written but has no format of its own.
lxw_format *Writer::plainFormat()
{
    // The unlocked default is already a real format, so it serves here too.
    if (m_unlocked)
        return format(CellFormat());
    if (!m_plain)
        m_plain = workbook_add_format(m_wb);
    return m_plain;
}

// Writes one stored cell at its own column. In constant-memory mode the row must not lie above the
// row being written.
bool Writer::writeCell(lxw_worksheet *ws, const Sheet &sheet, int row, const Sheet::StoredCell &cell)
{
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(cell.col);
    lxw_format *fmt = formatOf(sheet, cell.format);
    lxw_error err = LXW_NO_ERROR;
    switch (cell.kind) {
    case Cell::Kind::Empty:
        // An empty cell without a format leaves no trace in the file, so it is skipped.
        if (fmt)
            err = worksheet_write_blank(ws, r, c, fmt);
        break;
    case Cell::Kind::Text:
        // Always a string, also when it starts with "=": the system writes values, not formulas.
        err = worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), fmt);
        break;
    case Cell::Kind::Number:
        // The file format has no number for NaN or infinity, so such a value fails the save and
        // names the cell.
        if (!std::isfinite(cell.number)) {
            m_error = QStringLiteral("单元格 %1：数值无效").arg(cellName(row, cell.col));
            return false;
        }
        err = worksheet_write_number(ws, r, c, cell.number, fmt);
        break;
    }
    // cellFailed() returns true on failure, hence the negation. The check of err before it avoids
    // building a cell name for each cell that went well.
    return err == LXW_NO_ERROR || !cellFailed(err, row, cell.col);
}

// Rows fromRow to toRow of a merged area: the top-left cell with its value, the others blank. Every
// cell keeps its own format, so that the borders of the area come out as the cells' borders say.
bool Writer::writeMergedRows(lxw_worksheet *ws, const Sheet &sheet, const CellRange &area, int fromRow, int toRow)
{
    const auto &rows = sheet.rows();
    for (int r = fromRow; r <= toRow; ++r) {
        const auto rowIt = rows.find(r);
        for (int c = area.firstCol; c <= area.lastCol; ++c) {
            const Sheet::StoredCell *stored = nullptr;
            if (rowIt != rows.end()) {
                const Sheet::Row &cells = rowIt->second;
                // The binary search relies on the row's cells being sorted by column. It yields
                // the first cell at or after c, so the column is compared again: with cells in
                // columns 1 and 4, asking for 2 finds 4, which counts as no cell.
                const auto it = std::lower_bound(cells.begin(), cells.end(), c,
                                                 [](const Sheet::StoredCell &s, int wanted) { return s.col < wanted; });
                if (it != cells.end() && it->col == c)
                    stored = &*it;
            }
            // Only the top-left cell may carry a value. If the sheet stores nothing there, nothing
            // is written, and after merging the cell stays as worksheet_merge_range left it.
            if (r == area.firstRow && c == area.firstCol) {
                if (stored && !writeCell(ws, sheet, r, *stored))
                    return false;
                continue;
            }
            // libxlsxwriter ignores a blank without a format, so a covered cell with no format of
            // its own gets the plain one. Text or numbers stored in covered cells are dropped;
            // only their formats survive.
            lxw_format *own = stored ? formatOf(sheet, stored->format) : nullptr;
            if (!check(worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), own ? own : plainFormat()),
                       QStringLiteral("合并区域 %1").arg(area.toA1())))
                return false;
        }
    }
    return true;
}

// One row: its height, its own cells, its part of the merged areas over it (`merges`), and the areas
// that end in it. libxlsxwriter merges by writing the whole area, so an area is declared at its last
// row and its cells written again over what that wrote: from its first row while the sheet is held
// in memory, only the last row once earlier rows have gone to the file.
bool Writer::writeRow(lxw_worksheet *ws, const Sheet &sheet, int row, const Sheet::Row *cells,
                      const std::vector<CellRange> &merges)
{
    // The height is set before the cells because in constant-memory mode a row can be changed only
    // while it is the current one. The message counts rows from 1, as the spreadsheet shows them:
    // row 4 is reported as 5.
    if (sheet.hasRowHeight(row) && !check(worksheet_set_row(ws, lxw_row_t(row), sheet.rowHeight(row), nullptr),
                                          QStringLiteral("行高 %1").arg(row + 1)))
        return false;
    if (cells) {
        for (const Sheet::StoredCell &cell : *cells) {
            // Cells under a merged area are left to writeMergedRows. `merges` holds only areas
            // that cover this row, so comparing columns is enough.
            const bool merged = std::any_of(merges.begin(), merges.end(), [&cell](const CellRange &m) {
                return cell.col >= m.firstCol && cell.col <= m.lastCol;
            });
            if (!merged && !writeCell(ws, sheet, row, cell))
                return false;
        }
    }
    // Each row of an area is written as it is passed, since the declaration at the last row comes
    // too late for the rows above it in constant-memory mode.
    for (const CellRange &m : merges) {
        if (!writeMergedRows(ws, sheet, m, row, row))
            return false;
    }
    for (const CellRange &m : merges) {
        if (m.lastRow != row)
            continue;
        // The merge writes an empty text with this format into the top-left cell. The call to
        // writeMergedRows that follows puts the value and the single cells' formats back, so the
        // two must stay in this order.
        lxw_format *topLeft = format(sheet.format(m.firstRow, m.firstCol));
        if (!check(worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstCol), lxw_row_t(m.lastRow),
                                         lxw_col_t(m.lastCol), "", topLeft),
                   QStringLiteral("合并区域 %1").arg(m.toA1())) ||
            !writeMergedRows(ws, sheet, m, m_constantMemory ? row : m.firstRow, row))
            return false;
    }
    return true;
}

// Every row that holds cells, has a height of its own or lies in a merged area, in order.
bool Writer::writeCells(lxw_worksheet *ws, const Sheet &sheet)
{
    // Sorted with the lowest first row at the back, so the next area to open is read and removed
    // at the end of the vector.
    std::vector<CellRange> pending(sheet.merges().begin(), sheet.merges().end());
    std::sort(pending.begin(), pending.end(),
              [](const CellRange &a, const CellRange &b) { return a.firstRow > b.firstRow; });
    // The areas that cover the current row. An area moves here from `pending` at its first row and
    // leaves after its last.
    std::vector<CellRange> active;
    const auto &rows = sheet.rows();
    const auto &heights = sheet.rowHeights();
    auto rowIt = rows.begin();
    auto heightIt = heights.begin();
    int row = std::numeric_limits<int>::min();
    // Merges cells, heights and areas into one ascending pass. With cells in rows 0 and 4 and an
    // area over rows 3 to 5, it visits 0, 3, 4 and 5: 3 comes from `pending`, 4 and 5 from the
    // open area. Rows 1 and 2 are never touched.
    for (;;) {
        int next = std::numeric_limits<int>::max();
        if (rowIt != rows.end())
            next = std::min(next, rowIt->first);
        if (heightIt != heights.end())
            next = std::min(next, heightIt->first);
        if (!pending.empty())
            next = std::min(next, pending.back().firstRow);
        if (!active.empty())
            next = std::min(next, row + 1); // an open area goes on below
        // No source has a row left, so the sheet is done.
        if (next == std::numeric_limits<int>::max())
            break;
        row = next;
        while (!pending.empty() && pending.back().firstRow == row) {
            active.push_back(pending.back());
            pending.pop_back();
        }
        // Stays null for a row that has only a height or an area; writeRow then writes no cells of
        // its own.
        const Sheet::Row *cells = nullptr;
        if (rowIt != rows.end() && rowIt->first == row)
            cells = &(rowIt++)->second;
        if (heightIt != heights.end() && heightIt->first == row)
            ++heightIt;
        if (!writeRow(ws, sheet, row, cells, active))
            return false;
        // Must come after writeRow, which declares an area at its last row and so still needs it
        // in `active`.
        std::erase_if(active, [row](const CellRange &m) { return m.lastRow <= row; });
    }
    return true;
}

// Carries one sheet over in a fixed order: the locking mode first, because formats depend on it,
// then columns, cells, page set-up, charts and protection. It stops at the first failure and
// leaves the workbook open for the caller to close.
bool Writer::writeSheet(const Sheet &sheet)
{
    lxw_worksheet *ws = workbook_add_worksheet(m_wb, sheet.name().toUtf8().constData());
    // libxlsxwriter returns no sheet for a name it rejects, such as one that is too long, already
    // used or holds characters like "[" or "/".
    if (!ws) {
        m_error = QStringLiteral("工作表名称无效：%1").arg(sheet.name());
        return false;
    }
    m_sheets.push_back(ws);
    const Protection &p = sheet.protection();
    // With protection on but contents left open, each cell must be unlocked, as a protected sheet
    // otherwise blocks editing of all its cells.
    m_unlocked = p.enabled && !p.contents;
    if (!writeColumns(ws, sheet))
        return false;

    m_sheetFormats.assign(sheet.formatCount(), nullptr);
    m_sheetFormatMade.assign(sheet.formatCount(), false);
    if (!writeCells(ws, sheet))
        return false;

    const PageSetup &setup = sheet.pageSetup();
    writePageSetup(ws, setup);
    lxw_header_footer_options header = {};
    header.margin = std::max(0.0, setup.margins.header);
    lxw_header_footer_options footer = {};
    footer.margin = std::max(0.0, setup.margins.footer);
    // The margins of header and footer travel with their texts; an empty section is left out of the file.
    const PageMargins defaults;
    const QString headerCodes = setup.headerCodes();
    const QString footerCodes = setup.footerCodes();
    // A margin that differs from the default is written even without a text, since these calls are
    // the only place where the header and footer margins are passed on.
    if ((!headerCodes.isEmpty() || header.margin != defaults.header) &&
        !check(worksheet_set_header_opt(ws, headerCodes.toUtf8().constData(), &header), QStringLiteral("页眉")))
        return false;
    if ((!footerCodes.isEmpty() || footer.margin != defaults.footer) &&
        !check(worksheet_set_footer_opt(ws, footerCodes.toUtf8().constData(), &footer), QStringLiteral("页脚")))
        return false;
    // A negative first row means no title rows. Both ends are inclusive and count from 0, so 0 to
    // 1 repeats the top two rows on each printed page.
    if (setup.repeatFirstRow >= 0 && setup.repeatLastRow >= setup.repeatFirstRow &&
        !check(worksheet_repeat_rows(ws, lxw_row_t(setup.repeatFirstRow), lxw_row_t(setup.repeatLastRow)),
               QStringLiteral("打印标题行")))
        return false;

    for (const Chart &chart : sheet.charts()) {
        if (!writeChart(ws, sheet, chart))
            return false;
    }

    if (p.enabled) {
        // libxlsxwriter's options say what stays allowed; the file always marks the sheet protected,
        // so unprotected contents are expressed by unlocking every cell and allowing every edit.
        lxw_protection options = {};
        // The options name what stays allowed and the sheet's flags what is protected, hence the
        // negation.
        options.objects = !p.drawingObjects;
        options.scenarios = !p.scenarios;
        if (!p.contents) {
            options.format_cells = options.format_columns = options.format_rows = LXW_TRUE;
            options.insert_columns = options.insert_rows = options.insert_hyperlinks = LXW_TRUE;
            options.delete_columns = options.delete_rows = LXW_TRUE;
            options.sort = options.autofilter = options.pivot_tables = LXW_TRUE;
        }
        // Kept in a variable so that the bytes outlive the call. A null password protects the
        // sheet without asking for one to lift it.
        const QByteArray password = p.password.toUtf8();
        worksheet_protect(ws, password.isEmpty() ? nullptr : password.constData(), &options);
    }
    return true;
}

// Sets the custom widths and, on an unlocked sheet, an unlocked format for all columns, so that
// cells never written can be edited too. The gaps are filled at the default width: with widths for
// columns 2 and 5 the calls cover 0-1, 2, 3-4, 5 and 6 to the last. This relies on columnWidths()
// being in ascending order.
bool Writer::writeColumns(lxw_worksheet *ws, const Sheet &sheet)
{
    lxw_format *columnFormat = m_unlocked ? format(CellFormat()) : nullptr;
    int next = 0;
    for (const auto &[col, width] : sheet.columnWidths()) {
        if (columnFormat && col > next &&
            !check(worksheet_set_column(ws, lxw_col_t(next), lxw_col_t(col - 1), LXW_DEF_COL_WIDTH, columnFormat),
                   QStringLiteral("列格式")))
            return false;
        if (!check(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, columnFormat),
                   QStringLiteral("列宽 %1").arg(columnLetters(col))))
            return false;
        next = col + 1;
    }
    // LXW_COL_MAX is a count, so the last column is one less. The test skips this call when the
    // last column already has a width of its own.
    if (columnFormat && next < LXW_COL_MAX)
        return check(
            worksheet_set_column(ws, lxw_col_t(next), lxw_col_t(LXW_COL_MAX - 1), LXW_DEF_COL_WIDTH, columnFormat),
            QStringLiteral("列格式"));
    return true;
}

// Turns a ChartFont into libxlsxwriter's struct. font.name points into the bytes of `name`, so the
// object must stay alive while the pointer from get() is in use.
struct ChartFontArgs {
    explicit ChartFontArgs(const ChartFont &f) : name(f.name.toUtf8())
    {
        font.name = name.isEmpty() ? nullptr : name.data();
        font.size = f.size;
        font.bold = f.bold;
    }
    bool isSet() const { return font.name || font.size > 0 || font.bold; }
    // Null when nothing is set, so that the chart keeps its default font.
    lxw_chart_font *get() { return isSet() ? &font : nullptr; }
    QByteArray name;
    lxw_chart_font font = {};
};

// Builds a chart from the model and places it on the sheet. The chart belongs to the workbook from
// the moment it is made, so the early returns need not free it; the workbook's closing does.
bool Writer::writeChart(lxw_worksheet *ws, const Sheet &sheet, const Chart &chart)
{
    uint8_t type = LXW_CHART_COLUMN;
    switch (chart.type) {
    case ChartType::Pie:
        type = LXW_CHART_PIE;
        break;
    case ChartType::ClusteredColumn:
        type = LXW_CHART_COLUMN;
        break;
    case ChartType::LineWithMarkers:
        type = LXW_CHART_LINE;
        break;
    }
    // The spreadsheet has no chart without data: such a chart is a failed build, not an empty picture.
    if (chart.series.isEmpty()) {
        m_error = QStringLiteral("图表没有数据系列");
        return false;
    }
    lxw_chart *c = workbook_add_chart(m_wb, type);
    if (!c) {
        m_error = QStringLiteral("无法建立图表");
        return false;
    }
    ChartFontArgs font(chart.font);
    for (const ChartSeries &s : chart.series) {
        lxw_chart_series *series = chart_add_series(c, nullptr, nullptr);
        // A series without a sheet name takes its data from the sheet the chart stands on.
        const QByteArray sheetName = (s.sheetName.isEmpty() ? sheet.name() : s.sheetName).toUtf8();
        if (s.categories)
            chart_series_set_categories(series, sheetName.constData(), lxw_row_t(s.categories->firstRow),
                                        lxw_col_t(s.categories->firstCol), lxw_row_t(s.categories->lastRow),
                                        lxw_col_t(s.categories->lastCol));
        chart_series_set_values(series, sheetName.constData(), lxw_row_t(s.values.firstRow),
                                lxw_col_t(s.values.firstCol), lxw_row_t(s.values.lastRow), lxw_col_t(s.values.lastCol));
        if (!s.name.isEmpty())
            chart_series_set_name(series, s.name.toUtf8().constData());
        if (s.fillColor.isValid()) {
            lxw_chart_fill fill = {};
            fill.color = rgb(s.fillColor);
            lxw_chart_line line = {};
            line.color = rgb(s.fillColor);
            // A line chart shows its colour in the line, the other types in the filled area.
            // Without a valid colour neither is set and the spreadsheet picks its own.
            if (chart.type == ChartType::LineWithMarkers)
                chart_series_set_line(series, &line);
            else
                chart_series_set_fill(series, &fill);
        }
        if (chart.type == ChartType::LineWithMarkers)
            chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
        if (s.labels.shown()) {
            // This call turns the labels on with the value shown; the options call after it
            // replaces that choice, so the order matters.
            chart_series_set_labels(series);
            chart_series_set_labels_options(series, s.labels.seriesName, s.labels.category, s.labels.value);
            if (s.labels.percentage)
                chart_series_set_labels_percentage(series);
            if (s.labels.leaderLines)
                chart_series_set_labels_leader_line(series);
            if (s.labels.legendKey)
                chart_series_set_labels_legend(series);
            if (!s.labels.numberFormat.isEmpty())
                chart_series_set_labels_num_format(series, s.labels.numberFormat.toUtf8().constData());
            if (font.isSet())
                chart_series_set_labels_font(series, font.get());
        }
        // Order 0 means no trendline. Order 1 is refused along with 7 and above, and the whole
        // save fails with it.
        if (s.trendlineOrder != 0) {
            // The spreadsheet accepts polynomial orders 2 to 6 only.
            if (s.trendlineOrder < 2 || s.trendlineOrder > 6) {
                m_error = QStringLiteral("趋势线的阶数 %1 无效，只能是2到6").arg(s.trendlineOrder);
                return false;
            }
            chart_series_set_trendline(series, LXW_CHART_TRENDLINE_TYPE_POLY, uint8_t(s.trendlineOrder));
            if (!s.trendlineName.isEmpty())
                chart_series_set_trendline_name(series, s.trendlineName.toUtf8().constData());
            // Either a colour or a width is enough to set the line; the one not given stays zero
            // in the struct.
            if (s.trendlineColor.isValid() || s.trendlineWidth > 0) {
                lxw_chart_line line = {};
                if (s.trendlineColor.isValid())
                    line.color = rgb(s.trendlineColor);
                line.width = float(s.trendlineWidth);
                chart_series_set_trendline_line(series, &line);
            }
        }
    }

    if (chart.title.isEmpty()) {
        // Turned off explicitly, since the spreadsheet may otherwise show the name of a single
        // series as the title.
        chart_title_off(c);
    } else {
        chart_title_set_name(c, chart.title.toUtf8().constData());
        ChartFontArgs titleFont(chart.titleFont);
        if (titleFont.isSet())
            chart_title_set_name_font(c, titleFont.get());
    }
    switch (chart.legend) {
    case LegendPosition::None:
        chart_legend_set_position(c, LXW_CHART_LEGEND_NONE);
        break;
    case LegendPosition::Right:
        chart_legend_set_position(c, LXW_CHART_LEGEND_RIGHT);
        break;
    case LegendPosition::Left:
        chart_legend_set_position(c, LXW_CHART_LEGEND_LEFT);
        break;
    case LegendPosition::Top:
        chart_legend_set_position(c, LXW_CHART_LEGEND_TOP);
        break;
    case LegendPosition::Bottom:
        chart_legend_set_position(c, LXW_CHART_LEGEND_BOTTOM);
        break;
    }
    if (font.isSet() && chart.legend != LegendPosition::None)
        chart_legend_set_font(c, font.get());

    // A pie has no axes. For the other types x_axis carries the categories and y_axis the values.
    if (chart.type != ChartType::Pie) {
        const std::pair<lxw_chart_axis *, const ChartAxis *> axes[] = {{c->x_axis, &chart.categoryAxis},
                                                                       {c->y_axis, &chart.valueAxis}};
        for (const auto &[axis, model] : axes) {
            if (model->hasTitle) {
                chart_axis_set_name(axis, model->title.toUtf8().constData());
                if (font.isSet())
                    chart_axis_set_name_font(axis, font.get());
            }
            // Set both ways, because by default the value axis shows its major gridlines: leaving
            // out a false would keep them.
            chart_axis_major_gridlines_set_visible(axis, model->majorGridlines);
            chart_axis_minor_gridlines_set_visible(axis, model->minorGridlines);
            if (!model->majorTickMarks)
                chart_axis_set_major_tick_mark(axis, LXW_CHART_AXIS_TICK_MARK_NONE);
            if (font.isSet())
                chart_axis_set_num_font(axis, font.get());
        }
    }

    lxw_chart_line noLine = {};
    noLine.none = LXW_TRUE;
    lxw_chart_fill noFill = {};
    noFill.none = LXW_TRUE;
    // The area borders and the plot fill are only ever switched off here; a true flag leaves
    // libxlsxwriter's default look.
    if (!chart.chartAreaBorder)
        chart_chartarea_set_line(c, &noLine);
    if (!chart.plotAreaBorder)
        chart_plotarea_set_line(c, &noLine);
    if (!chart.plotAreaFill)
        chart_plotarea_set_fill(c, &noFill);

    const ChartPlacement &p = chart.placement;
    lxw_chart_options options = {};
    options.x_offset = p.xOffset;
    options.y_offset = p.yOffset;
    // libxlsxwriter sizes a chart by scale from its default of 480 by 288 pixels: a width of 960
    // gives 2.0, a height of 144 gives 0.5.
    options.x_scale = p.width / 480.0;
    options.y_scale = p.height / 288.0;
    return check(worksheet_insert_chart_opt(ws, lxw_row_t(p.row), lxw_col_t(p.col), c, &options),
                 QStringLiteral("图表"));
}

// Always returns false, so that a caller can report and leave in one statement. A null `error`
// drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// In constant-memory mode libxlsxwriter keeps a sheet's rows in a temporary file and ignores errors
// writing it, as when the temporary folder fills: it then packs the sheet cut short. The rows are
// checked before the workbook closes, and the file is held open past the close, which adds the last
// row, so that the packed sheet can be held to all the bytes of its rows.
class SpilledRows {
public:
    explicit SpilledRows(lxw_worksheet *ws) : m_file(ws->optimize_tmpfile) {}
    ~SpilledRows()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY(SpilledRows)

    // Before the close: false when a row written so far was lost.
    bool intact()
    {
        // Without the flush, rows still in the buffer could fail unnoticed later; ferror also
        // catches a write that failed earlier, as the flag stays set. A sheet without a temporary
        // file counts as not intact.
        if (!m_file || std::fflush(m_file) != 0 || std::ferror(m_file))
            return false;
        // The duplicate refers to the same open file and outlives libxlsxwriter's own handle,
        // which closing the workbook shuts; m_file must not be used after that. Call intact() once
        // per object, as m_fd holds a single descriptor.
        m_fd = ::fcntl(::fileno(m_file), F_DUPFD_CLOEXEC, 0);
        return m_fd >= 0;
    }
    // After the close: the bytes of rows that the sheet must hold, or -1.
    qint64 bytes() const
    {
        // The size is asked from the open descriptor, so it works even though the temporary file
        // may no longer have a name.
        struct stat st = {};
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
    }

private:
    FILE *m_file;
    int m_fd = -1;
};

// Closes the workbook written to `file` and moves it over its target once it reads back whole.
// `failure` says why the writing already failed, if it did; then, as when a later step fails, the
// file goes and the target stays as it was. `spilledSheets` are the sheets whose rows went to
// libxlsxwriter's temporary files, in order.
bool closeInto(lxw_workbook *wb, PartialFile &file, const QString &path,
               const std::vector<lxw_worksheet *> &spilledSheets, QString failure, QString *error)
{
    // A deque, because SpilledRows can be neither copied nor moved and a vector would need that to
    // grow.
    std::deque<SpilledRows> spilled;
    for (lxw_worksheet *ws : spilledSheets) {
        // intact() stands first so that it runs for every sheet, also after a failure; only the
        // first reason is kept.
        if (!spilled.emplace_back(ws).intact() && failure.isEmpty())
            failure = QStringLiteral("临时文件写入失败");
    }
    // Called on every path, since it frees the workbook with its sheets, formats and charts. From
    // here on `wb` and the pointers in `spilledSheets` are invalid.
    const lxw_error closed = workbook_close(wb);
    if (failure.isEmpty() && closed != LXW_NO_ERROR)
        failure = QString::fromUtf8(lxw_strerror(closed));
    std::map<QString, qint64> rowBytes;
    // Sheet parts are numbered from 1 in the order they were added, so index 0 belongs to
    // xl/worksheets/sheet1.xml. A size of -1 may enter the map, but it sets `failure` as well,
    // which keeps the check below from running.
    for (std::size_t i = 0; i < spilled.size() && failure.isEmpty(); ++i) {
        const qint64 bytes = spilled[i].bytes();
        if (bytes < 0)
            failure = QStringLiteral("临时文件无法读取");
        rowBytes[QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)] = bytes;
    }
    if (failure.isEmpty())
        checkWrittenXlsx(file.path(), rowBytes, &failure);
    // Discarding comes before any commit, so the target is never touched by a failed save.
    if (!failure.isEmpty()) {
        file.discard();
        return fail(error, QStringLiteral("无法保存文件“%1”：%2").arg(path, failure));
    }
    return file.commit() || fail(error, file.error());
}

} // namespace

// Writes all sheets of the workbook, or leaves the target as it was and returns false with the
// reason in *error.
bool XlsxWriter::save(const Workbook &workbook, const QString &path, QString *error)
{
    if (workbook.sheetCount() == 0)
        return fail(error, QStringLiteral("工作簿中没有工作表"));
    PartialFile file(path);
    if (!file.isOpen())
        return fail(error, file.error());
    // Rows go straight to the file, unless a chart is to show their values: libxlsxwriter fills a
    // chart's cached values from the rows it still holds.
    bool charts = false;
    for (int i = 0; i < workbook.sheetCount(); ++i)
        charts = charts || !workbook.sheet(i).charts().isEmpty();
    lxw_workbook_options options = {};
    // The mode holds for the whole workbook: a chart on one sheet keeps the rows of all sheets in
    // memory.
    options.constant_memory = !charts;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(file.path()).constData(), &options);
    if (!wb)
        return fail(error, QStringLiteral("无法建立文件“%1”").arg(path));
    Writer writer(wb, options.constant_memory);
    bool ok = true;
    // Stops at the first sheet that fails. closeInto still runs after that, as the workbook has to
    // be freed either way.
    for (int i = 0; i < workbook.sheetCount() && ok; ++i)
        ok = writer.writeSheet(workbook.sheet(i));
    // A sheet that failed always says why.
    return closeInto(wb, file, path, options.constant_memory ? writer.sheets() : std::vector<lxw_worksheet *>(),
                     ok ? QString() : writer.error(), error);
}

// The stream's state. An error stops all later writes and is reported by finish(); a non-null `wb`
// means that the workbook is still to be closed.
struct XlsxStream::Private {
    lxw_workbook *wb = nullptr;
    lxw_worksheet *ws = nullptr;
    QString path;
    std::optional<PartialFile> file;
    QString error;
    std::vector<lxw_format *> formats{nullptr}; // by FormatId; 0, the default, has none
    QHash<CellFormat, FormatId> ids{{CellFormat(), 0}};
    lxw_format *plain = nullptr;
    // Collected until finish(), by column, so the last width given for a column wins.
    std::map<int, double> widths;

    bool check(lxw_error err, const QString &where)
    {
        if (err != LXW_NO_ERROR && error.isEmpty())
            error = where + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(err));
        return err == LXW_NO_ERROR;
    }
    // As the sheet keeps them, cells beyond its size are left out.
    bool writable(int row, int col) const
    {
        // Also false once an error is recorded or when the sheet could not be made, so the write
        // methods need no checks of their own for either.
        return ws && error.isEmpty() && row >= 0 && row < kSheetRows && col >= 0 && col < kSheetCols;
    }
    void cell(int row, int col, lxw_error err)
    {
        if (err != LXW_NO_ERROR)
            check(err, QStringLiteral("单元格 %1").arg(cellName(row, col)));
    }
};

// Does not throw when the file, workbook or sheet cannot be made: the reason is stored, the writes
// do nothing and finish() returns it.
XlsxStream::XlsxStream(const QString &path, const QString &sheetName) : d(std::make_unique<Private>())
{
    d->path = path;
    d->file.emplace(path);
    if (!d->file->isOpen()) {
        d->error = d->file->error();
        return;
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    d->wb = workbook_new_opt(QFile::encodeName(d->file->path()).constData(), &options);
    if (!d->wb) {
        d->error = QStringLiteral("无法建立文件“%1”").arg(path);
        return;
    }
    d->ws = workbook_add_worksheet(d->wb, sheetName.toUtf8().constData());
    if (!d->ws)
        d->error = QStringLiteral("工作表名称无效：%1").arg(sheetName);
}

XlsxStream::~XlsxStream()
{
    // Still set only when finish() was not called. Closing frees the workbook, and the unfinished
    // file is then thrown away.
    if (d->wb) {
        workbook_close(d->wb);
        d->file->discard();
    }
}

// Ids count up from 1 in the order new formats appear; 0 is the default, entered from the start.
// Asking again for an equal format returns the same id.
XlsxStream::FormatId XlsxStream::format(const CellFormat &format)
{
    if (const auto it = d->ids.constFind(format); it != d->ids.constEnd())
        return it.value();
    const FormatId id = FormatId(d->formats.size());
    // Without a workbook a null is stored, so that ids and vector positions still match. The
    // formats stay locked, as the stream does not protect its sheet.
    d->formats.push_back(d->wb ? newFormat(d->wb, format, false) : nullptr);
    d->ids.insert(format, id);
    return id;
}

void XlsxStream::writeText(int row, int col, const QString &text, FormatId format)
{
    if (d->writable(row, col))
        d->cell(row, col,
                worksheet_write_string(d->ws, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                                       d->formats[std::size_t(format)]));
}

void XlsxStream::writeNumber(int row, int col, double value, FormatId format)
{
    // Checked before the value, so a NaN beyond the sheet's size is left out like any other cell
    // there and does not fail the stream.
    if (!d->writable(row, col))
        return;
    if (!std::isfinite(value)) {
        d->error = QStringLiteral("单元格 %1：数值无效").arg(cellName(row, col));
        return;
    }
    d->cell(row, col,
            worksheet_write_number(d->ws, lxw_row_t(row), lxw_col_t(col), value, d->formats[std::size_t(format)]));
}

void XlsxStream::writeBlank(int row, int col, FormatId format)
{
    if (d->writable(row, col) && format != 0)
        d->cell(row, col,
                worksheet_write_blank(d->ws, lxw_row_t(row), lxw_col_t(col), d->formats[std::size_t(format)]));
}

// Unlike writeBlank, writes the cell also for format 0, using a plain format made on first need,
// because libxlsxwriter ignores a blank that has none.
void XlsxStream::writeMergedBlank(int row, int col, FormatId format)
{
    if (!d->writable(row, col))
        return;
    if (format == 0 && !d->plain)
        d->plain = workbook_add_format(d->wb);
    lxw_format *f = format == 0 ? d->plain : d->formats[std::size_t(format)];
    d->check(worksheet_write_blank(d->ws, lxw_row_t(row), lxw_col_t(col), f), QStringLiteral("合并区域"));
}

// The merge writes over the area's cells, and rows go out in order. So call it while the area's
// last row is the current one, and write that row's cells again afterwards, as Writer::writeRow
// does. An area whose last corner lies beyond the sheet is left out as a whole.
void XlsxStream::merge(const CellRange &area, FormatId topLeft)
{
    if (d->writable(area.lastRow, area.lastCol))
        d->check(worksheet_merge_range(d->ws, lxw_row_t(area.firstRow), lxw_col_t(area.firstCol),
                                       lxw_row_t(area.lastRow), lxw_col_t(area.lastCol), "",
                                       d->formats[std::size_t(topLeft)]),
                 QStringLiteral("合并区域 %1").arg(area.toA1()));
}

void XlsxStream::setColumnWidth(int col, double width)
{
    d->widths[col] = std::clamp(width, 0.0, Sheet::kMaxColumnWidth);
}

// Ends the stream: the workbook and its sheet are gone afterwards, so nothing may be written after
// it. An error from an earlier write surfaces here, and the target is then left unchanged.
bool XlsxStream::finish(QString *error)
{
    if (!d->wb)
        return fail(error, d->error);
    if (d->ws) {
        for (const auto &[col, width] : d->widths) {
            // Widths can wait until now because libxlsxwriter puts the column definitions into the
            // sheet only when the workbook closes. A failure ends the loop, and its text goes on
            // to closeInto.
            if (!d->check(worksheet_set_column(d->ws, lxw_col_t(col), lxw_col_t(col), width, nullptr),
                          QStringLiteral("列宽 %1").arg(columnLetters(col))))
                break;
        }
        writePageSetup(d->ws, PageSetup());
    }
    // Cleared before closing, so that the destructor does not close the workbook a second time.
    lxw_workbook *wb = std::exchange(d->wb, nullptr);
    return closeInto(wb, *d->file, d->path, d->ws ? std::vector{d->ws} : std::vector<lxw_worksheet *>(), d->error,
                     error);
}
