/*
 * Opens a column's floating editor when a character is typed on a grid cell and takes its text
 * back when the edit ends. Keys and committed input-method text enter through the event filter,
 * meet in gridKeyPress and pass the checks in startEdit before MSFlexGridEdit places the editor.
 * Commit, drop and leave all run through end and differ only in whether the text is written. A
 * non-null m_active marks the open edit, while m_editRow and m_editCol remember its cell, since
 * the grid's current cell can move before the write.
 */
#include "client/stock/typedkeygrideditor.h"

#include "client/document/floatingcelleditor.h"
#include "client/shell/procedures/printreport.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace stock {

TypedKeyGridEditor::TypedKeyGridEditor(FlexGrid *grid) : QObject(grid), m_grid(grid)
{
    connect(grid, &FlexGrid::KeyPress, this, &TypedKeyGridEditor::gridKeyPress);
    connect(grid, &FlexGrid::LeaveCell, this, &TypedKeyGridEditor::leave);
    // Characters composed by an input method reach the grid as committed text, not as keys.
    grid->setAttribute(Qt::WA_InputMethodEnabled);
    // The filter runs before the grid handles a key itself, so m_typed is already filled when
    // KeyPress arrives.
    grid->installEventFilter(this);
}

void TypedKeyGridEditor::setColumnEditor(int column, document::FloatingCellEditor *editor, const QList<int> &needs)
{
    m_columns.insert(column, Column{editor, needs});
    // One editor may serve several columns; it is listed and filtered once.
    if (!m_editors.contains(editor)) {
        m_editors.append(editor);
        editor->installEventFilter(this);
    }
}

void TypedKeyGridEditor::gridKeyPress(int &keyAscii)
{
    // The noted text counts only if it begins with this very code: "A" goes with 65. Otherwise
    // MSFlexGridEdit makes the text from the code.
    const QString typed = !m_typed.isEmpty() && m_typed.at(0).unicode() == keyAscii ? m_typed : QString();
    m_typed.clear();
    if (m_gridKey && m_gridKey(keyAscii)) {
        keyAscii = 0;
        return;
    }
    if (startEdit(keyAscii, typed))
        keyAscii = 0;
}

bool TypedKeyGridEditor::startEdit(int keyAscii, const QString &typed)
{
    const int row = m_grid->Row();
    const auto it = m_columns.constFind(m_grid->Col());
    if (it == m_columns.cend() || row < m_grid->FixedRows() || row >= m_grid->Rows())
        return false;
    // With needs {1}, the column stays closed while column 1 of the same row is empty.
    for (int column : it->needs)
        if (m_grid->TextMatrix(row, column).isEmpty())
            return false;
    m_cellWasEmpty = m_grid->Text().isEmpty();
    MSFlexGridEdit(it->editor, keyAscii, typed);
    return true;
}

void TypedKeyGridEditor::MSFlexGridEdit(document::FloatingCellEditor *editor, int keyAscii, const QString &typed)
{
    // An edit still open is written before m_editRow and m_editCol change, or its text would land
    // in the new cell.
    commit();
    // On a cell holding "12", code 13 opens the editor with "12", while code 53 opens it with "5".
    const bool character = keyAscii > 32 || keyAscii < 0;
    const QString text = !character ? m_grid->Text() : typed.isEmpty() ? QString(QChar(char16_t(keyAscii))) : typed;
    m_editRow = m_grid->Row();
    m_editCol = m_grid->Col();
    shell::PlaceCellEditor(m_grid, editor);
    editor->resize(editor->width(), m_grid->cellRect(m_editRow, m_editCol).height());
    editor->setText(text);
    editor->setCursorPosition(int(text.size()));
    // Set last, so focus events during placement do not end the new edit.
    m_active = editor;
}

void TypedKeyGridEditor::EditKeyCode(document::FloatingCellEditor *editor, int &keyCode, int shift)
{
    Q_UNUSED(editor);
    Q_UNUSED(shift);
    switch (keyCode) {
    case vbKey::Escape:
        drop();
        break;
    case vbKey::Up:
        // Moving to another row leaves the cell: the edit is written only where leaving writes it.
        leave();
        m_grid->setFocus();
        if (m_grid->Row() > m_grid->FixedRows())
            m_grid->setRow(m_grid->Row() - 1);
        break;
    case vbKey::Down:
        leave();
        m_grid->setFocus();
        if (m_grid->Row() < m_grid->Rows() - 1)
            m_grid->setRow(m_grid->Row() + 1);
        break;
    case vbKey::Return:
        if (m_enterStep) {
            m_enterStep();
        } else {
            // The commit step may move the current cell, so the edited one is made current again
            // afterwards.
            commit();
            m_grid->setCol(m_editCol);
            m_grid->setRow(m_editRow);
            m_grid->setFocus();
        }
        break;
    default:
        break;
    }
}

void TypedKeyGridEditor::commit()
{
    end(true);
}

void TypedKeyGridEditor::drop()
{
    end(false);
}

void TypedKeyGridEditor::leave()
{
    end(m_leaveCommits);
}

void TypedKeyGridEditor::end(bool write)
{
    document::FloatingCellEditor *editor = m_active;
    if (!editor)
        return;
    const QString text = editor->text();
    // Cleared first: the focus leaving the editor comes back here while it hides.
    m_active = nullptr;
    // Focus goes to the grid before the editor hides, so Qt does not hand it to some other widget.
    m_grid->setFocus();
    editor->hide();
    if (!write) {
        editor->clear();
        return;
    }
    if (m_commit)
        m_commit(m_editRow, m_editCol, text);
    else
        m_grid->setTextMatrix(m_editRow, m_editCol, text);
}

void TypedKeyGridEditor::release()
{
    m_commit = {};
    m_enterStep = {};
    m_gridKey = {};
    // With no active edit, a later focus loss ends nothing and the open text is discarded.
    m_active = nullptr;
}

bool TypedKeyGridEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid) {
        if (event->type() == QEvent::KeyPress) {
            // The whole character, also one beyond a single UTF-16 unit, for the grid's KeyPress.
            m_typed = static_cast<QKeyEvent *>(event)->text();
        } else if (event->type() == QEvent::InputMethod) {
            const QString committed = static_cast<QInputMethodEvent *>(event)->commitString();
            // Text still being composed has an empty commit string and passes on. Committed text
            // opens the editor whole, though only its first unit serves as the key code.
            if (!committed.isEmpty()) {
                int ascii = committed.at(0).unicode();
                m_typed = committed;
                gridKeyPress(ascii);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    auto *editor = qobject_cast<document::FloatingCellEditor *>(watched);
    if (!editor || !m_editors.contains(editor))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && editor == m_active) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int code = vbKeyCode(key);
        const bool navigation = code == vbKey::Escape || code == vbKey::Up || code == vbKey::Down;
        if (!m_usesEditKeyCode) {
            if (code == vbKey::Return && m_enterStep) {
                m_enterStep();
                return true;
            }
        } else if (code == vbKey::Return || (navigation && m_navigationKeys)) {
            // Enter comes here even with the navigation keys off; those then stay with the editor.
            EditKeyCode(editor, code, vbShiftState(key));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && editor == m_active &&
               isClerkFocusOut(static_cast<QFocusEvent *>(event), editor)) {
        // Before the editor hides itself.
        leave();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace stock
