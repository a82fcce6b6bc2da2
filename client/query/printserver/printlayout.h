#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/workbook/workbook.h"

class GridSnapshot;

namespace query {

// The temporary workbook of the grid print, "打印文件.xlsx" in the user's temporary workbook folder;
// empty when that folder cannot be made.
QString printWorkbookPath();

// The print workbook: the chosen columns laid out below a free first row, and the page header and
// footer that carry the title. Reports progress from 30 to 90.
Workbook printWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title,
                       const std::function<void(int percent)> &progress = {});
void setPrintHeaderFooter(PageSetup &setup, const QString &title);

// The printed width of a table whose columns measure the given points: in millimetres, with 20 mm
// of room beside it.
double printTableWidthMm(double columnPoints);

struct PrintPaper {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    std::optional<double> sideMarginPoints; // left and right; none: the defaults stay
    bool operator==(const PrintPaper &) const = default;
};

// A3 landscape from 297 mm on, A4 landscape from 210 mm, else A4 portrait, the table centred between
// equal side margins. A table too wide for A3 starts at the paper's edge: margins never go negative.
PrintPaper paperForTableWidth(double widthMm);
// The paper of the print: A4 in the chosen orientation with the default margins when forced, else
// chosen by the width of the first columnCount columns of the sheet.
PrintPaper choosePrintPaper(const Sheet &sheet, int columnCount, bool forceA4, bool landscape);
void applyPrintPaper(PageSetup &setup, const PrintPaper &paper);

} // namespace query
