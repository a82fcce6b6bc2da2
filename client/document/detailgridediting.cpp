/*
 * Listens to one grid's key and cell signals and to mouse presses on its viewport, and turns them
 * into highlighting, line removal or an opened editor. Typed keys and confirmed deletes meet in
 * deleteCurrentLine(), whose result decides whether the key goes on to the column's editor. The
 * object is a child of the grid and lives no longer than it.
 */
#include "client/document/detailgridediting.h"

#include "client/document/floatingcelleditor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"

#include <QMouseEvent>

namespace document {

namespace {

const QColor kHighlightBack(0, 0, 255);
const QColor kHighlightText(255, 0, 0);

} // namespace

DetailGridEditing::DetailGridEditing(FlexGrid *grid) : QObject(grid), m_grid(grid), m_viewport(grid->viewport())
{
    connect(grid, &FlexGrid::KeyDown, this, &DetailGridEditing::Msg_Detail_KeyDown);
    connect(grid, &FlexGrid::KeyPress, this, &DetailGridEditing::Msg_Detail_KeyPress);
    connect(grid, &FlexGrid::LeaveCell, this, &DetailGridEditing::Msg_Detail_LeaveCell);
    m_viewport->installEventFilter(this);
}

// Setting a column again replaces its editor. The table only points to editors; it doesn't delete
// them.
void DetailGridEditing::setColumnEditor(int column, FloatingCellEditor *editor)
{
    m_editors.insert(column, editor);
}

void DetailGridEditing::highlightCurrentCell()
{
    m_grid->setCellBackColor(m_grid->Row(), m_grid->Col(), kHighlightBack);
    m_grid->setCellForeColor(m_grid->Row(), m_grid->Col(), kHighlightText);
}

void DetailGridEditing::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != vbKey::Delete)
        return;
    if (m_deleteKey) {
        m_deleteKey();
        return;
    }
    // The box has no title of its own: it carries the program's.
    if (MsgBox(QStringLiteral("是否确信删除该记录？ "), MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) !=
        MsgBoxResult::Ok)
        return;
    if (m_fullStopDeletes) {
        // The signal passes the key by reference, so it needs a variable. This object's own key
        // press handler receives it too and does the removal.
        int request = '.';
        emit m_grid->KeyPress(request);
    } else if (!deleteCurrentLine() && m_deleteFallsThrough) {
        if (FloatingCellEditor *editor = m_editors.value(m_grid->Col()))
            editor->placeOver(m_grid);
    }
}

bool DetailGridEditing::deleteCurrentLine()
{
    highlightCurrentCell();
    const int rows = m_grid->Rows();
    // Three rows are the heading, one line and the entry row. Shrinking to the heading and growing
    // by one leaves a fresh entry row.
    if (rows == 3) {
        m_grid->setRows(1);
        m_grid->setRows(2);
        return true;
    }
    // With five rows, row 4 is the entry row and stays, while row 2 would be taken out and the
    // rows below move up.
    if (rows > 3 && m_grid->Row() != rows - 1) {
        m_grid->RemoveItem(m_grid->Row());
        return true;
    }
    return false;
}

void DetailGridEditing::Msg_Detail_KeyPress(int &keyAscii)
{
    if (m_fullStopDeletes && keyAscii == '.' && deleteCurrentLine()) {
        keyAscii = 0;
        return;
    }
    highlightCurrentCell();
    if (FloatingCellEditor *editor = m_editors.value(m_grid->Col()))
        editor->placeOver(m_grid);
}

// Relies on the grid still reporting the old cell as current. The cell goes back to plain black on
// white, whatever colours it had before.
void DetailGridEditing::Msg_Detail_LeaveCell()
{
    m_grid->setCellBackColor(m_grid->Row(), m_grid->Col(), Qt::white);
    m_grid->setCellForeColor(m_grid->Row(), m_grid->Col(), Qt::black);
}

bool DetailGridEditing::eventFilter(QObject *watched, QEvent *event)
{
    // Events also come while the grid is being destroyed: look at nothing of the grid but a press.
    if (event->type() == QEvent::MouseButtonPress && watched == m_viewport) {
        // The pressed cell is the current one by the time the grid has handled the press.
        const QModelIndex index = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // A press beyond the last row or column hits no cell and colours nothing.
        if (index.isValid()) {
            m_grid->setCellBackColor(index.row(), index.column(), kHighlightBack);
            m_grid->setCellForeColor(index.row(), index.column(), kHighlightText);
        }
    }
    // The press is not consumed, so the grid still moves its current cell.
    return QObject::eventFilter(watched, event);
}

} // namespace document
