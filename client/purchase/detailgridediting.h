#pragma once

#include <QHash>
#include <QObject>

class FlexGrid;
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

    // The row-deletion step, run after the Delete key's confirmation.
    void deleteCurrentLine();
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
    bool m_deleteFallsThrough = false;
};
