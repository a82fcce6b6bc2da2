#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class FlexGrid;

namespace document {

class FloatingCellEditor;

// The editing behaviour every document form gives its detail grid: the highlighted current cell,
// Delete with its confirmation and the removal of a line (the entry row stays last), and a typed key
// opening the floating editor of the current column. Members connect to the grid's own KeyDown after
// this object for their extra keys.
class DetailGridEditing : public QObject {
    Q_OBJECT
public:
    explicit DetailGridEditing(FlexGrid *grid);

    // The editor a typed key opens on that column; columns without one only highlight the cell.
    void setColumnEditor(int column, FloatingCellEditor *editor);
    FloatingCellEditor *columnEditor(int column) const { return m_editors.value(column); }

    // The row-deletion step, run after the Delete key's confirmation; false when it removed nothing
    // (the entry row is current, or the grid holds no line).
    bool deleteCurrentLine();

    // A full stop typed on the grid is a delete request, without the question, and the Delete key's
    // confirmation hands the same request to the grid's key press. A request that removes nothing goes
    // on as the typed full stop, to the grid's later key handlers (the column's editor); one that
    // removes a line is swallowed (KeyAscii 0).
    void setFullStopDeletes(bool on) { m_fullStopDeletes = on; }
    // Replaces the Delete key's question and removal (the transfer removes a line without asking).
    void setDeleteKey(std::function<void()> step) { m_deleteKey = std::move(step); }
    // Whether a confirmed Delete that removes no row (on the entry row of a longer grid) goes on as a
    // typed key and opens the column's editor; off by default.
    void setDeleteFallsThroughToEditor(bool on) { m_deleteFallsThrough = on; }

    void highlightCurrentCell();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void Msg_Detail_KeyPress(int &keyAscii);
    void Msg_Detail_LeaveCell();

    FlexGrid *m_grid;
    QObject *m_viewport;
    QHash<int, FloatingCellEditor *> m_editors;
    bool m_fullStopDeletes = false;
    bool m_deleteFallsThrough = false;
    std::function<void()> m_deleteKey;
};

} // namespace document
