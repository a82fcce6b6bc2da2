#include "client/shell/procedures/printreport.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace shell {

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
    QRect place(cellCorner(grid, control), QSize(std::max(widthPixels, control->minimumWidth()), control->height()));
    // An editor wider than its cell (a column of no width at the grid's right edge) stays within its
    // parent, where the clerk sees what he types.
    if (const QWidget *parent = control->parentWidget()) {
        if (place.right() >= parent->width())
            place.moveRight(parent->width() - 1);
        if (place.left() < 0)
            place.moveLeft(0);
    }
    control->setGeometry(place);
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
    // Without a form, or in the grid's own font, one measure is the answer.
    const bool oneFont = !form || form->font() == grid->font();
    const auto width = [&formMetrics, &gridMetrics, oneFont](const QString &text) {
        const QString padded = text + kMeasurePadding;
        const qreal inGrid = formatTextWidth(gridMetrics, padded);
        return toTwips(1) * (oneFont ? inGrid : std::max(formatTextWidth(formMetrics, padded), inGrid));
    };
    const QList<QStringList> longest = grid->longestTexts();
    for (int c = 0; c < cols; ++c) {
        if (rows > 0)
            grid->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
        // Measuring every cell of a long list costs seconds: only the heading and the column's
        // longest texts are measured, which are its widest.
        double widest = rows > 0 ? width(grid->TextMatrix(0, c)) : 0;
        for (const QString &text : longest[c])
            widest = std::max(widest, width(text));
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

} // namespace shell
