/*
 * Builds the small grid the chart tests read from, with values that reveal their own row and
 * column, so a cell on a finished sheet can be traced back to its source.
 */
#include "chart_test_grid.h"

#include "platform/ui/gridsnapshot.h"

std::shared_ptr<GridSnapshot> makeChartGrid(int rows, int valueCols, int titleRows)
{
    auto grid = std::make_shared<GridSnapshot>(rows, valueCols + 1);
    grid->setFixedRows(titleRows);
    const int captionRow = titleRows == 2 ? 1 : 0;
    if (titleRows == 2) {
        for (int c = 0; c <= valueCols; ++c)
            grid->setTextMatrix(0, c, QStringLiteral("销售"));
    }
    grid->setTextMatrix(captionRow, 0, QStringLiteral("名称"));
    for (int c = 1; c <= valueCols; ++c)
        grid->setTextMatrix(captionRow, c, QStringLiteral("数值%1").arg(c));
    // The last row is skipped and stays empty; rows = 2 with one heading row leaves no records.
    for (int r = titleRows; r < rows - 1; ++r) {
        grid->setTextMatrix(r, 0, QStringLiteral("名称%1").arg(r));
        for (int c = 1; c <= valueCols; ++c)
            grid->setTextMatrix(r, c, QString::number(r * 10 + c));
    }
    return grid;
}
