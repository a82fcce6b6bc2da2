#include "platform/workbook/gridexport.h"

#include <optional>

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/msgbox.h"
#include "platform/workbook/workbook.h"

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
    sheet.merge(range);
    const CellRange area = sheet.mergeAt(range.firstRow, range.firstCol).value_or(range);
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
        const QString numberFormat = kept->format.numberFormat;
        sheet.updateFormat(CellRange::cell(area.firstRow, area.firstCol),
                           [&numberFormat](CellFormat &f) { f.numberFormat = numberFormat; });
    } else if (kept)
        sheet.setText(area.firstRow, area.firstCol, kept->text);
    centre(sheet, area);
    return area;
}

// Runs of equal texts down one grid column. All cells of a run but the last are emptied as the run
// grows, so the merge finds a single value.
void mergeDown(Sheet &sheet, const GridSnapshot &grid, int gridCol, int sheetCol)
{
    const int rows = grid.Rows();
    bool inRun = false;
    int start = 0;
    QString prev = grid.TextMatrix(0, gridCol);
    for (int r = 0; r <= rows - 2; ++r) {
        const QString cur = grid.TextMatrix(r + 1, gridCol);
        const bool lastPair = r == rows - 2;
        if (inRun && cur != prev) {
            mergeKeepingValue(sheet, {start + 1, sheetCol, r + 1, sheetCol});
            inRun = false;
        } else if (!prev.isEmpty() && cur == prev) {
            sheet.clearValue(r + 1, sheetCol);
            if (!inRun) {
                inRun = true;
                start = r;
            }
            if (lastPair) {
                mergeKeepingValue(sheet, {start + 1, sheetCol, r + 2, sheetCol});
                inRun = false;
            }
        }
        prev = cur;
    }
}

// Runs of equal texts along one grid row, over the chosen columns in sheet order.
void mergeAlong(Sheet &sheet, const GridSnapshot &grid, int gridRow, const QList<int> &columns,
                const GridSheetOptions &options)
{
    const int n = int(columns.size());
    const int sheetRow = gridRow + 1;
    bool inRun = false;
    int start = 0;
    QString prev = grid.TextMatrix(gridRow, columns.value(0));
    for (int k = 0; k <= n - 2; ++k) {
        const QString cur = grid.TextMatrix(gridRow, columns[k + 1]);
        const bool lastPair = k == n - 2;
        if (inRun && cur != prev) {
            const CellRange area = mergeKeepingValue(sheet, {sheetRow, start, sheetRow, k});
            if (options.rowRunTakesText)
                sheet.setGridText(area.firstRow, area.firstCol, prev);
            inRun = false;
        } else if (!prev.isEmpty() && cur == prev) {
            sheet.clearValue(sheetRow, k);
            if (!inRun) {
                inRun = true;
                start = k;
            }
            if (lastPair) {
                mergeKeepingValue(sheet, {sheetRow, start, sheetRow, k + 1});
                inRun = false;
            }
        }
        prev = cur;
    }
}

} // namespace

QStringList headingCaptions(const GridSnapshot &grid, double titleRows)
{
    QStringList captions;
    if (titleRows != 1 && titleRows != 2)
        return captions;
    for (int c = 0; c < grid.Cols(); ++c) {
        QString caption = grid.TextMatrix(0, c);
        if (titleRows == 2)
            caption += grid.TextMatrix(1, c);
        captions << caption;
    }
    return captions;
}

bool gridHasData(const GridSnapshot &grid, double titleRows)
{
    if (titleRows == 2)
        return grid.Rows() > 2;
    if (titleRows == 1)
        return grid.Rows() > 1;
    return true;
}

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
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    const int n = int(columns.size());
    const int rows = grid.Rows();
    // Row after row, as the sheet keeps its cells; the progress still counts the columns out.
    int step = 0;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < n; ++k)
            sheet.setGridText(r + 1, k, grid.TextMatrix(r, columns[k]));
        for (; step < n && (r + 1) * qint64(n) >= qint64(step + 1) * rows; ++step)
            report(30 + (step + 1) * 40 / n);
    }
    for (; step < n; ++step)
        report(30 + (step + 1) * 40 / n);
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
