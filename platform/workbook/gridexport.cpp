/*
 * Lays chosen grid columns out as a worksheet, by either of two routes meant to give the same
 * result. writeGridColumns fills a Sheet in memory: values first, then merges down columns, then
 * merges along rows, then the block's format. GridColumnsStream finds the merged runs in its
 * constructor and later writes finished rows one by one; a caller must see streamable() true
 * before calling write. Both routes take their runs from equalRuns over the grid's texts, so a
 * change to the merging rule there reaches both, while a change to the formatting has to be made
 * in each.
 */
#include "platform/workbook/gridexport.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/msgbox.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_writer.h"

namespace {

void centre(Sheet &sheet, const CellRange &range)
{
    sheet.updateFormat(range, [](CellFormat &f) {
        f.hAlign = HAlign::Center;
        f.vAlign = VAlign::Center;
    });
}

// The spreadsheet keeps the first value of a merged range (the passes leave only one) and shows it in
// the merged cell; the workbook shows the top-left cell's value, so that value moves there.
CellRange mergeKeepingValue(Sheet &sheet, const CellRange &range)
{
    // The area is read back after merging because it can be larger than the range asked for when
    // it meets an area merged earlier. The value search and the centring below must cover all of
    // it.
    sheet.merge(range);
    const CellRange area = sheet.mergeAt(range.firstRow, range.firstCol).value_or(range);
    // The search goes row by row from the top left and empties the cells as it passes, the
    // top-left one included. For a run in sheet rows 3 to 5, mergeDown has left the value in row
    // 5; it is picked up there and put back in row 3.
    std::optional<Cell> kept;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstCol; c <= area.lastCol; ++c) {
            const Cell cell = sheet.cell(r, c);
            if (!kept && !cell.isEmpty())
                kept = cell;
            sheet.clearValue(r, c);
        }
    }
    if (kept && kept->kind == Cell::Kind::Number) {
        sheet.setNumber(area.firstRow, area.firstCol, kept->number);
        // The number format belongs to the cell the value came from, so it has to move along with
        // the number; otherwise the value would show in the top-left cell's own format.
        const QString numberFormat = kept->format.numberFormat;
        sheet.updateFormat(CellRange::cell(area.firstRow, area.firstCol),
                           [&numberFormat](CellFormat &f) { f.numberFormat = numberFormat; });
    } else if (kept)
        sheet.setText(area.firstRow, area.firstCol, kept->text);
    centre(sheet, area);
    return area;
}

// Runs of two or more equal, non-empty texts side by side among `count` texts, as first and last index.
template <class TextAt> std::vector<std::pair<int, int>> equalRuns(int count, const TextAt &textAt)
{
    // `start` is the first index of the run being followed. An empty text always starts afresh, so
    // neighbouring empties never form a run. For A, A, "", "", B, B, B the result is (0,1) and
    // (4,6). The runs come out ascending and without overlap, which runDownAt's search depends on.
    std::vector<std::pair<int, int>> runs;
    int start = 0;
    QString prev = count > 0 ? textAt(0) : QString();
    for (int i = 1; i < count; ++i) {
        QString cur = textAt(i);
        if (cur.isEmpty() || cur != prev) {
            if (i - 1 > start)
                runs.emplace_back(start, i - 1);
            start = i;
        }
        prev = std::move(cur);
    }
    // The loop closes a run when the next text differs, so one that reaches the end is closed
    // here. With a count of 0 or 1 the test fails and nothing is added.
    if (count - 1 > start)
        runs.emplace_back(start, count - 1);
    return runs;
}

std::vector<std::pair<int, int>> runsDown(const GridSnapshot &grid, int gridCol)
{
    return equalRuns(grid.Rows(), [&](int r) { return grid.TextMatrix(r, gridCol); });
}

// The indexes are positions in `columns`, not grid columns, so neighbours are judged as they stand
// on the sheet. With columns {0, 2} chosen, equal texts in grid columns 0 and 2 make the run
// (0,1), whatever grid column 1 holds.
std::vector<std::pair<int, int>> runsAlong(const GridSnapshot &grid, int gridRow, const QList<int> &columns)
{
    return equalRuns(int(columns.size()), [&](int k) { return grid.TextMatrix(gridRow, columns[k]); });
}

// Runs of equal texts down one grid column. All cells of a run but the last are emptied before it
// merges, so the merge finds a single value.
void mergeDown(Sheet &sheet, const GridSnapshot &grid, int gridCol, int sheetCol)
{
    // Runs are taken from the grid and not from the sheet, so cells already emptied by a merge
    // cannot break up a later run. The + 1 skips the sheet's title row.
    for (const auto &[first, last] : runsDown(grid, gridCol)) {
        for (int r = first; r < last; ++r)
            sheet.clearValue(r + 1, sheetCol);
        mergeKeepingValue(sheet, {first + 1, sheetCol, last + 1, sheetCol});
    }
}

// Runs of equal texts along one grid row, over the chosen columns in sheet order.
void mergeAlong(Sheet &sheet, const GridSnapshot &grid, int gridRow, const QList<int> &columns,
                const GridSheetOptions &options)
{
    const int sheetRow = gridRow + 1;
    const int n = int(columns.size());
    for (const auto &[first, last] : runsAlong(grid, gridRow, columns)) {
        for (int k = first; k < last; ++k)
            sheet.clearValue(sheetRow, k);
        const CellRange area = mergeKeepingValue(sheet, {sheetRow, first, sheetRow, last});
        // Only a run that ends on a different text takes it; one that reaches the row's end does not.
        if (options.rowRunTakesText && last < n - 1)
            sheet.setGridText(area.firstRow, area.firstCol, grid.TextMatrix(gridRow, columns[first]));
    }
}

// The progress of the rows written, still counted out in columns: 30 to 70.
class ColumnProgress {
public:
    ColumnProgress(int rows, int columns, std::function<void(int)> report)
        : m_rows(rows), m_columns(columns), m_report(std::move(report))
    {
    }
    void rowDone(int row)
    {
        // Reports a column step once the same share of rows is done; the 64-bit product keeps
        // large grids from overflowing. With 10 rows and 4 columns, 40 is reported after the third
        // row, 50 after the fifth, 60 after the eighth and 70 after the tenth. Several steps can
        // fall on one row when columns outnumber rows.
        for (; m_step < m_columns && (row + 1) * qint64(m_columns) >= qint64(m_step + 1) * m_rows; ++m_step)
            m_report(30 + (m_step + 1) * 40 / m_columns);
    }
    // Reports what is left when no row was written, as for a grid without rows. Otherwise the last
    // rowDone has already reached 70 and nothing remains. Without columns neither loop runs, so
    // the division never meets zero.
    void finish()
    {
        for (; m_step < m_columns; ++m_step)
            m_report(30 + (m_step + 1) * 40 / m_columns);
    }

private:
    int m_rows;
    int m_columns;
    std::function<void(int)> m_report;
    int m_step = 0;
};

} // namespace

QStringList headingCaptions(const GridSnapshot &grid, double titleRows)
{
    QStringList captions;
    if (titleRows != 1 && titleRows != 2)
        return captions;
    // One caption per grid column, empty ones included: the dialog turns list positions back into
    // column numbers, so skipping a column would shift all that follow.
    for (int c = 0; c < grid.Cols(); ++c) {
        QString caption = grid.TextMatrix(0, c);
        if (titleRows == 2)
            caption += grid.TextMatrix(1, c);
        captions << caption;
    }
    return captions;
}

// Counts rows without looking at their texts: with two heading rows, a third row is enough even if
// it is empty.
bool gridHasData(const GridSnapshot &grid, double titleRows)
{
    if (titleRows == 2)
        return grid.Rows() > 2;
    if (titleRows == 1)
        return grid.Rows() > 1;
    return true;
}

// 25 ticks are accepted, 26 are too many.
ColumnTicks checkTickedColumns(int ticked)
{
    if (ticked > kMaxExportColumns)
        return ColumnTicks::TooMany;
    if (ticked == 0)
        return ColumnTicks::NoneTicked;
    return ColumnTicks::Accepted;
}

bool workbookWriterAvailable()
{
    return true;
}

bool passesExportChecks(const GridSnapshot &grid, double titleRows, const WriterPresenceTest &writerPresent)
{
    const QString title = QStringLiteral("提示信息");
    // An empty test function falls back to the built-in answer; calling it directly would throw
    // std::bad_function_call.
    if (!(writerPresent ? writerPresent() : workbookWriterAvailable())) {
        MsgBox(QStringLiteral("没有检测到Excel应用程序，请确认是否已正确安装Excel!"), MsgBoxButtons::Ok,
               MsgBoxIcon::None, title);
        return false;
    }
    if (!gridHasData(grid, titleRows)) {
        MsgBox(QStringLiteral("没有数据，不能生成图表"), MsgBoxButtons::Ok, MsgBoxIcon::None, title);
        return false;
    }
    return true;
}

void writeGridColumns(Sheet &sheet, const GridSnapshot &grid, const QList<int> &columns,
                      const GridSheetOptions &options, const std::function<void(int percent)> &progress)
{
    // Lets the steps below report without asking whether a callback was given, as an empty
    // std::function must not be called.
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    const int n = int(columns.size());
    const int rows = grid.Rows();
    // Row after row, as the sheet keeps its cells.
    ColumnProgress steps(rows, n, report);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < n; ++k)
            sheet.setGridText(r + 1, k, grid.TextMatrix(r, columns[k]));
        steps.rowDone(r);
    }
    steps.finish();
    // All values must be on the sheet before this pass, because merging moves existing cell values
    // and writing afterwards would refill covered cells. Columns go before rows, so a row's run
    // may meet an area already merged.
    for (int k = 0; k < n; ++k) {
        if (grid.MergeCol(columns[k]))
            mergeDown(sheet, grid, columns[k], k);
    }
    report(80);
    for (int r = 0; r < rows && n > 0; ++r) {
        if (grid.MergeRow(r))
            mergeAlong(sheet, grid, r, columns, options);
    }
    report(90);
    if (n == 0 || rows < 2)
        return;
    // With 5 grid rows the block is sheet rows 1 to 4, that is grid rows 0 to 3; grid row 4 sits
    // in sheet row 5, outside it. With fewer than two rows the range would be upside down, hence
    // the return above.
    const CellRange block{1, 0, rows - 1, n - 1};
    // Widths are fitted before the size and wrapping change, as the spreadsheet's AutoFit ran first.
    sheet.autoFitColumns(block);
    // Size, wrapping, centring and thin lines all round, in one pass over the block.
    sheet.updateFormat(block, [](CellFormat &f) {
        f.fontSize = 10;
        f.wrap = true;
        f.hAlign = HAlign::Center;
        f.vAlign = VAlign::Center;
        f.left = f.top = f.right = f.bottom = BorderStyle::Thin;
    });
}

// Runs down the columns are gathered first, as the crossing test on the rows looks them up. One
// cell shared by a run along a row and a run down a column is enough to make the grid unfit for
// streaming. The columns are copied, the grid is just referenced.
GridColumnsStream::GridColumnsStream(const GridSnapshot &grid, const QList<int> &columns)
    : m_grid(grid), m_columns(columns)
{
    const int n = int(columns.size());
    m_down.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        if (grid.MergeCol(columns[k]))
            m_down[std::size_t(k)] = runsDown(grid, columns[k]);
    }
    for (int r = 0; r < grid.Rows() && n > 0; ++r) {
        if (!grid.MergeRow(r))
            continue;
        std::vector<std::pair<int, int>> runs = runsAlong(grid, r, columns);
        for (const auto &[first, last] : runs) {
            for (int k = first; k <= last && m_streamable; ++k)
                m_streamable = !runDownAt(k, r);
        }
        if (!runs.empty())
            m_along.emplace(r, std::move(runs));
    }
}

// Finds the first run that ends at or after the row, then checks that it has begun. With runs
// (0,1) and (4,6), row 5 gives (4,6); row 3 also lands on (4,6) but lies before its start and
// gives null. A column the grid does not merge has no runs and gives null too. The pointer leads
// into m_down.
const std::pair<int, int> *GridColumnsStream::runDownAt(int k, int gridRow) const
{
    const std::vector<std::pair<int, int>> &runs = m_down[std::size_t(k)];
    const auto it = std::lower_bound(runs.begin(), runs.end(), gridRow,
                                     [](const std::pair<int, int> &run, int row) { return run.second < row; });
    return it != runs.end() && it->first <= gridRow ? &*it : nullptr;
}

void GridColumnsStream::write(XlsxStream &out, const std::function<void(int percent)> &progress) const
{
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    const int n = int(m_columns.size());
    const int rows = m_grid.Rows();
    // The block of grid rows 0 to Rows - 2, and the merged areas, as writeGridColumns formats them.
    const bool hasBlock = n > 0 && rows >= 2;
    struct Look {
        bool inBlock;
        bool merged;
        QString numberFormat;
        XlsxStream::FormatId id;
    };
    // Each distinct look is registered with the stream once and its id reused, so cells do not
    // each add a format. Inside the block `merged` is ignored in the comparison, because block
    // cells are centred anyway.
    std::vector<Look> looks;
    auto formatOf = [&](bool inBlock, bool merged, const QString &numberFormat) {
        for (const Look &look : looks) {
            if (look.inBlock == inBlock && (inBlock || look.merged == merged) && look.numberFormat == numberFormat)
                return look.id;
        }
        CellFormat f;
        if (inBlock) {
            f.fontSize = 10;
            f.wrap = true;
            f.left = f.top = f.right = f.bottom = BorderStyle::Thin;
        }
        if (inBlock || merged) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
        }
        f.numberFormat = numberFormat;
        looks.push_back({inBlock, merged, numberFormat, out.format(f)});
        return looks.back().id;
    };
    auto numberFormatOf = [](const QString &text) {
        const std::optional<ShownNumber> shown = shownNumber(text);
        return shown ? shown->numberFormat : QString();
    };
    std::vector<double> widest(std::size_t(n), -1); // -1: no text to fit
    ColumnProgress steps(rows, n, report);
    for (int r = 0; r < rows; ++r) {
        const int sheetRow = r + 1;
        const bool inBlock = hasBlock && r <= rows - 2;
        const auto along = m_along.find(r);
        const std::vector<std::pair<int, int>> *alongRuns = along != m_along.end() ? &along->second : nullptr;
        // Writes a cell of this row as writeGridColumns leaves it.
        auto writeCell = [&](int k) {
            const QString text = m_grid.TextMatrix(r, m_columns[k]);
            const std::pair<int, int> *run = runDownAt(k, r);
            bool merged = run != nullptr;
            bool topLeft = run && run->first == r;
            if (!merged && alongRuns) {
                for (const auto &[first, last] : *alongRuns) {
                    if (k >= first && k <= last) {
                        merged = true;
                        topLeft = k == first;
                    }
                }
            }
            const std::optional<ShownNumber> shown = shownNumber(text);
            const XlsxStream::FormatId format = formatOf(inBlock, merged, shown ? shown->numberFormat : QString());
            if (merged && !topLeft)
                out.writeMergedBlank(sheetRow, k, format);
            else if (shown)
                out.writeNumber(sheetRow, k, shown->value, format);
            else if (!text.isEmpty())
                out.writeText(sheetRow, k, text, format);
            else
                out.writeBlank(sheetRow, k, format);
            // Widths fit the block's texts outside merged areas, at the default size.
            if (inBlock && !merged && !text.isEmpty()) {
                // A number needs no format only where General shows it as the text stands.
                const bool asTyped = !shown || shown->numberFormat.isEmpty();
                // Measures what the cell will display: a number with its own format is formatted
                // again from its value, other content is measured as the grid's text. Cells in
                // merged areas do not count, so writing them a second time below leaves the widths
                // unchanged.
                const double width =
                    Sheet::textWidth(asTyped ? text : formatNumber(shown->value, shown->numberFormat), 0);
                widest[std::size_t(k)] = std::max(widest[std::size_t(k)], width);
            }
        };
        for (int k = 0; k < n; ++k)
            writeCell(k);
        // The areas that end in this row, each declared and its cells of this row written again.
        for (int k = 0; k < n; ++k) {
            // A run down a column is declared at its last row, when its full extent has been
            // written. Its format follows its first row: with 5 grid rows, a run over rows 3 to 4
            // is declared with the block's look, though its cell in row 4 lies outside the block
            // and is written without lines.
            const std::pair<int, int> *run = runDownAt(k, r);
            if (run && run->second == r) {
                const QString text = m_grid.TextMatrix(run->first, m_columns[k]);
                out.merge({run->first + 1, k, sheetRow, k},
                          formatOf(hasBlock && run->first <= rows - 2, true, numberFormatOf(text)));
                writeCell(k);
            }
        }
        if (alongRuns) {
            for (const auto &[first, last] : *alongRuns) {
                out.merge({sheetRow, first, sheetRow, last},
                          formatOf(inBlock, true, numberFormatOf(m_grid.TextMatrix(r, m_columns[first]))));
                for (int k = first; k <= last; ++k)
                    writeCell(k);
            }
        }
        steps.rowDone(r);
    }
    steps.finish();
    // Merging and formatting were done along with the rows, so these two steps follow at once;
    // they keep the sequence of percentages that writeGridColumns reports.
    report(80);
    report(90);
    // Widths come last because the widest text is known only after the final row. A column still
    // at -1 had no text to measure and gets no width set.
    for (int k = 0; k < n; ++k) {
        if (widest[std::size_t(k)] >= 0)
            out.setColumnWidth(k, Sheet::fittedWidth(widest[std::size_t(k)]));
    }
}
