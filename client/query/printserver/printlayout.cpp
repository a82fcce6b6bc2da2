/*
 * Builds the print workbook and decides how it fits on paper. The summed column width goes through
 * printTableWidthMm to paperForTableWidth, and applyPrintPaper writes the result into a page
 * setup; header and footer are set earlier, while the workbook is built.
 */
#include "client/query/printserver/printlayout.h"

#include <QDir>

#include <algorithm>

#include "platform/workbook/gridexport.h"
#include "platform/workbook/workbook_files.h"

namespace query {

namespace {

constexpr double kPointsPerMm = 2.853;

} // namespace

QString printWorkbookPath()
{
    const QString folder = temporaryWorkbookFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("打印文件.xlsx"));
}

Workbook printWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title,
                       const std::function<void(int percent)> &progress)
{
    Workbook book;
    Sheet &sheet = book.addSheet();
    writeGridColumns(sheet, grid, columns, {}, progress);
    setPrintHeaderFooter(sheet.pageSetup(), title);
    return book;
}

// &E, &16 and &B give double underline, 16 points and bold; &P, &N and &D print the page number,
// page count and date.
void setPrintHeaderFooter(PageSetup &setup, const QString &title)
{
    setup.leftHeader = QStringLiteral("&I&X========【Quorvel软件】========");
    // An "&" of the title prints as itself, not as a header code.
    setup.centerHeader = QStringLiteral("&E&16&B【") + escapeHeaderFooterText(title) + QStringLiteral("】");
    setup.leftFooter = QStringLiteral("&8&BQuorvel软件");
    setup.centerFooter = QStringLiteral("&8&B第 &P 页，共 &N 页");
    setup.rightFooter = QStringLiteral("&\"Times New Roman,常规\"&8&B&D");
}

// For 500 points: 10000 twips, 17.637 cm, 176.367 mm, and 196.367 mm with the room added.
double printTableWidthMm(double columnPoints)
{
    // Points to twips, to centimetres, to millimetres.
    return columnPoints * 20 / 567 * 10 + 20;
}

PrintPaper paperForTableWidth(double widthMm)
{
    PrintPaper paper;
    double paperWidthMm = 210;
    if (widthMm >= 297) {
        paper.paper = Paper::A3;
        paper.orientation = Orientation::Landscape;
        paperWidthMm = 410;
    } else if (widthMm >= 210) {
        paper.orientation = Orientation::Landscape;
        paperWidthMm = 297;
    }
    // At 196.367 mm on A4 portrait, (210 - 196.367 + 10) / 2 is 11.817 mm, or 33.713 points a
    // side. Above 420 mm on A3 the result would be negative, hence the clamp.
    paper.sideMarginPoints = std::max(0.0, (paperWidthMm - widthMm + 10) / 2 * kPointsPerMm);
    return paper;
}

PrintPaper choosePrintPaper(const Sheet &sheet, int columnCount, bool forceA4, bool landscape)
{
    if (forceA4)
        return PrintPaper{Paper::A4, landscape ? Orientation::Landscape : Orientation::Portrait, std::nullopt};
    double points = 0;
    for (int c = 0; c < columnCount; ++c)
        points += sheet.columnPoints(c);
    return paperForTableWidth(printTableWidthMm(points));
}

void applyPrintPaper(PageSetup &setup, const PrintPaper &paper)
{
    setup.paper = paper.paper;
    setup.orientation = paper.orientation;
    // Without a margin, as with forced A4, the setup's own margins stay.
    if (paper.sideMarginPoints) {
        setup.margins.left = inchesFromPoints(*paper.sideMarginPoints);
        setup.margins.right = setup.margins.left;
    }
}

} // namespace query
