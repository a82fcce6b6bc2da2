/*
 * Lays a yellow line edit over the grid's current cell, filled with the cell's text, and hides it
 * when it loses the focus. Handlers of KeyPress see a key before the line edit does.
 */
#include "client/purchase/floatingcelleditor.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"

#include <QKeyEvent>

FloatingCellEditor::FloatingCellEditor(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(255, 255, 128));
    setPalette(p);
    setAutoFillBackground(true);
    hide();
}

// TODO(#6): PlaceCellEditor of the shell does this once it is there.
void FloatingCellEditor::placeOver(FlexGrid *grid)
{
    setText(grid->Text());
    const QRect cell = grid->cellRect(grid->Row(), grid->Col());
    // mapTo needs the editor's parent to be an ancestor of the grid.
    const QPoint topLeft = grid->mapTo(parentWidget(), cell.topLeft());
    setGeometry(topLeft.x(), topLeft.y(), cell.width(), height());
    show();
    raise();
    setFocus();
}

void FloatingCellEditor::keyPressEvent(QKeyEvent *event)
{
    int ascii = vbKeyAscii(event);
    if (ascii != 0) {
        emit KeyPress(ascii);
        // A handler that sets the key to 0 swallows it; any other change has no effect, as the
        // original event is passed on.
        if (ascii == 0)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void FloatingCellEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    hide();
}
