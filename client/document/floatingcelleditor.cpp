/*
 * Runs the text box that edits a grid cell in place. Each typed character is offered to the
 * listeners of KeyPress before the line edit takes it, and the box hides when the clerk leaves it.
 */
#include "client/document/floatingcelleditor.h"

#include "client/shell/procedures/printreport.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"

#include <QKeyEvent>

namespace document {

FloatingCellEditor::FloatingCellEditor(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(255, 255, 128));
    setPalette(p);
    setAutoFillBackground(true);
    hide();
}

void FloatingCellEditor::placeOver(FlexGrid *grid)
{
    shell::PlaceCellEditor(grid, this);
}

void FloatingCellEditor::keyPressEvent(QKeyEvent *event)
{
    int ascii = vbKeyAscii(event);
    if (ascii != 0) {
        emit KeyPress(ascii);
        // Directly connected slots run inside the emit and write through the reference, so 0 here
        // means that one of them dropped the key. Another changed value has no effect, as the line
        // edit gets the original event.
        if (ascii == 0)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void FloatingCellEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A box of the editor's own (a refused value) leaves it open over its cell.
    if (m_hidesOnFocusOut && isClerkFocusOut(event, this))
        hide();
}

} // namespace document
