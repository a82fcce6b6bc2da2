#include "exportserver/columnworkbook.h"

#include "platform/workbook/gridexport.h"
#include "platform/workbook/workbook.h"

namespace Lumerac {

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

void writeTitleRow(Sheet &sheet, const QString &title, int columnCount)
{
    if (columnCount < 1)
        return;
    const CellRange row{0, 0, 0, columnCount - 1};
    sheet.merge(row);
    sheet.setInput(0, 0, title);
    sheet.updateFormat(row, [](CellFormat &f) {
        f.bold = true;
        f.fontSize = 16;
        f.hAlign = HAlign::Center;
        f.vAlign = VAlign::Center;
    });
}

} // namespace Lumerac
