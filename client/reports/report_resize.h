#pragma once

class FlexGrid;
class QFrame;
class QWidget;

namespace reports {

// What a report's resize does with its columns once the frame and grid have their sizes: equal
// shares with centred headings and row 1, column 1 current (ledgers, balance reports); fitted to the
// texts again (FormatGridHeader); or nothing.
enum class ReportColumns { Equal, Fitted, SizesOnly };

// Picture1, the frame under the toolbar that holds a report's grid; the grid moves into it.
QFrame *addReportFrame(QWidget *form, FlexGrid *grid);

// The resize of the report forms: the frame as wide as the form less 100 twips and as high as it less
// 1000, the grid 100 twips smaller than the frame, then the columns. Sizes that would come out
// negative (a form made very small) stop at zero; nothing here fails.
void resizeReport(QWidget *form, QWidget *frame, FlexGrid *grid, ReportColumns columns);

} // namespace reports
