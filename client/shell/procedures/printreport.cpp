#include "client/shell/procedures/printreport.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr int kGridFontSize = 10;
constexpr int kWidthMarginTwips = 100;
const QString kMeasurePadding = QStringLiteral("    ");
const QColor kHeadingFore(255, 255, 255);
const QColor kHeadingBack(67, 169, 218);

void setControlText(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->isEditable() ? combo->setEditText(text) : combo->setCurrentText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(editor))
        rich->setPlainText(text);
    else
        editor->setProperty("text", text);
}

// The current cell's top-left corner in the coordinates of the control's parent.
QPoint cellCorner(FlexGrid *grid, QWidget *control)
{
    const QPoint inGrid = grid->cellRect(grid->Row(), grid->Col()).topLeft();
    QWidget *parent = control->parentWidget();
    if (!parent || parent == grid->parentWidget())
        return grid->pos() + inGrid;
    return parent->mapFromGlobal(grid->mapToGlobal(inGrid));
}

void floatOverCell(FlexGrid *grid, QWidget *control, int widthPixels)
{
    control->setGeometry(QRect(cellCorner(grid, control), QSize(widthPixels, control->height())));
    control->setVisible(true);
    control->raise();
    control->setFocus();
}

} // namespace

void PlaceCellEditor(FlexGrid *grid, QWidget *editor, int keyCode)
{
    Q_UNUSED(keyCode);
    setControlText(editor, grid->Text());
    floatOverCell(grid, editor, grid->cellRect(grid->Row(), grid->Col()).width());
}

void PlaceCellControl(FlexGrid *grid, QWidget *control, double width)
{
    const int pixels =
        width != 0 ? twips(static_cast<int>(std::lround(width))) : grid->cellRect(grid->Row(), grid->Col()).width();
    floatOverCell(grid, control, pixels);
}

void FormatGridHeader(FlexGrid *grid, QWidget *form)
{
    QFont font = grid->font();
    font.setPointSize(kGridFontSize);
    grid->setFont(font);

    const int rows = grid->Rows();
    const int cols = grid->Cols();
    for (int c = 0; c < cols; ++c)
        grid->setColAlignment(c, FlexGrid::flexAlignCenterCenter);

    // Measured with the form's font, as the form's TextWidth does; where the grid's own font, now a
    // size larger, needs more, with that, so that the texts fit as the grid draws them.
    const QFontMetricsF formMetrics(form ? form->font() : grid->font());
    const QFontMetricsF gridMetrics(grid->font());
    for (int c = 0; c < cols; ++c) {
        if (rows > 0)
            grid->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
        double widest = 0;
        for (int r = 0; r < rows; ++r) {
            const QString text = grid->TextMatrix(r, c) + kMeasurePadding;
            const double width = std::max(formatTextWidth(formMetrics, text), formatTextWidth(gridMetrics, text));
            widest = std::max(widest, toTwips(1) * width);
        }
        grid->setColWidth(c, static_cast<int>(std::lround(widest + kWidthMarginTwips)));
    }

    if (rows > 0) {
        for (int c = 0; c < cols; ++c) {
            grid->setCellForeColor(0, c, kHeadingFore);
            grid->setCellBackColor(0, c, kHeadingBack);
            grid->setCellAlignment(0, c, FlexGrid::flexAlignCenterCenter);
        }
    }
    // A grid without a data row has no row 1 to end on.
    if (rows >= 2) {
        grid->setRow(1);
        grid->setCol(0);
    }
}
