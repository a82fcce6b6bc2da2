/*
 * Writes the chosen grid columns under a title row, either as a Workbook in memory or streamed to
 * a file. saveColumnWorkbook picks the route: a grid that GridColumnsStream can stream goes out
 * through XlsxStream, and any other goes through columnWorkbook and XlsxWriter. Both title rows
 * take their look from styleTitle, so a change there reaches both routes.
 */
#include "exportserver/columnworkbook.h"

#include "platform/workbook/gridexport.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_writer.h"

namespace Lumerac {

namespace {

void styleTitle(CellFormat &f)
{
    f.bold = true;
    f.fontSize = 16;
    f.hAlign = HAlign::Center;
    f.vAlign = VAlign::Center;
}

// The title row as writeTitleRow lays it out in a sheet.
void streamTitleRow(XlsxStream &out, const QString &title, int columnCount)
{
    if (columnCount < 1)
        return;
    CellFormat f;
    styleTitle(f);
    const XlsxStream::FormatId format = out.format(f);
    auto writeCells = [&] {
        // A title that parses as a plain decimal is stored as a number, and an empty one still
        // leaves a formatted blank.
        if (const std::optional<double> number = plainDecimalNumber(title))
            out.writeNumber(0, 0, *number, format);
        else if (!title.isEmpty())
            out.writeText(0, 0, title, format);
        else
            out.writeBlank(0, 0, format);
        for (int c = 1; c < columnCount; ++c)
            out.writeMergedBlank(0, c, format);
    };
    writeCells();
    if (columnCount > 1) {
        // The range is zero-based and inclusive, so three columns give {0, 0, 0, 2}.
        out.merge({0, 0, 0, columnCount - 1}, format);
        writeCells();
    }
}

} // namespace

Workbook columnWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title,
                        const std::function<void(int percent)> &progress)
{
    Workbook book;
    Sheet &sheet = book.addSheet();
    GridSheetOptions options;
    options.rowRunTakesText = true;
    writeGridColumns(sheet, grid, columns, options, progress);
    writeTitleRow(sheet, title, int(columns.size()));
    return book;
}

bool saveColumnWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title, const QString &path,
                        const std::function<void(int percent)> &progress, QString *error)
{
    const GridColumnsStream rows(grid, columns);
    if (!rows.streamable())
        return XlsxWriter::save(columnWorkbook(grid, columns, title, progress), path, error);
    XlsxStream out(path);
    // The title is sheet row 0 and the grid's rows lie below it, so it is streamed first.
    streamTitleRow(out, title, int(columns.size()));
    rows.write(out, progress);
    return out.finish(error);
}

void writeTitleRow(Sheet &sheet, const QString &title, int columnCount)
{
    // Without a column the range would end at column -1.
    if (columnCount < 1)
        return;
    const CellRange row{0, 0, 0, columnCount - 1};
    sheet.merge(row);
    sheet.setInput(0, 0, title);
    sheet.updateFormat(row, styleTitle);
}

} // namespace Lumerac
