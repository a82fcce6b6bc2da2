/*
 * Puts a report's grid into a frame and fits both to the form. A resize works from the outside in:
 * the frame from the form, the grid from the frame, then the columns, since equal shares depend on
 * the grid's new width.
 */
#include "client/reports/report_resize.h"

#include <QFrame>

#include "client/shell/procedures/printreport.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <cmath>

namespace reports {

namespace {

// The grid sits in the middle of the frame's 100-twip margin.
constexpr int kGridInset = 45;
// The frame starts below the toolbar.
constexpr int kFrameTop = 600;

// A grid 10100 twips wide with five columns gets (10100 - 100) / 5 = 2000 each. A grid narrower
// than the 100 twips held back gets width 0, not a negative one.
void equalColumns(FlexGrid *grid)
{
    const int cols = grid->Cols();
    if (cols <= 0)
        return;
    const double share = (toTwips(grid->width()) - 100.0) / cols;
    const int width = std::max(0, static_cast<int>(std::lround(share)));
    for (int c = 0; c < cols; ++c) {
        grid->setColWidth(c, width);
        if (grid->Rows() > 0)
            grid->setCellAlignment(0, c, FlexGrid::flexAlignCenterCenter);
    }
    if (cols > 1)
        grid->setCol(1);
    if (grid->Rows() > 1)
        grid->setRow(1);
}

} // namespace

QFrame *addReportFrame(QWidget *form, FlexGrid *grid)
{
    // The form owns the frame, and the frame takes over the grid. Changing a widget's parent hides
    // it, so the grid must be shown again.
    auto *frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("Picture1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->move(0, twips(kFrameTop));
    grid->setParent(frame);
    grid->move(twips(kGridInset), twips(kGridInset));
    grid->show();
    frame->show();
    return frame;
}

void resizeReport(QWidget *form, QWidget *frame, FlexGrid *grid, ReportColumns columns)
{
    if (frame)
        frame->resize(std::max(0, form->width() - twips(100)), std::max(0, form->height() - twips(1000)));
    // Without a frame the grid is measured from the form itself; a negative height is caught by
    // the next line.
    const QSize outer = frame ? frame->size() : QSize(form->width(), form->height() - twips(900));
    grid->resize(std::max(0, outer.width() - twips(100)), std::max(0, outer.height() - twips(100)));
    switch (columns) {
    case ReportColumns::Equal:
        equalColumns(grid);
        break;
    case ReportColumns::Fitted:
        shell::FormatGridHeader(grid, form);
        break;
    case ReportColumns::SizesOnly:
        break;
    }
}

} // namespace reports
