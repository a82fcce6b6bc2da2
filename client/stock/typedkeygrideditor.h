#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class FlexGrid;
namespace document {
class FloatingCellEditor;
}

namespace stock {

// Values typed straight into a detail grid: a key typed on a cell lays the column's floating editor
// over it, starting with that key; the edit ends by a commit (Enter, leaving the cell, the editor
// losing the focus) or is dropped (Esc). A member form only configures it: which columns have which
// editor and which cells of the row must be filled first, what a commit writes, and what Enter does.
class TypedKeyGridEditor : public QObject {
    Q_OBJECT
public:
    explicit TypedKeyGridEditor(FlexGrid *grid);

    // Typing on the column opens the editor, on rows whose cells in needs are all filled.
    void setColumnEditor(int column, document::FloatingCellEditor *editor, const QList<int> &needs = {});

    // Writes an ended edit; by default the text goes into the cell as typed.
    using Commit = std::function<void(int row, int column, const QString &text)>;
    void setCommit(Commit commit) { m_commit = std::move(commit); }
    // Enter in an editor; by default it commits and leaves the edited cell current.
    using EnterStep = std::function<void()>;
    void setEnterStep(EnterStep step) { m_enterStep = std::move(step); }
    // Whether leaving the edited cell or the editor writes the edit (the default) or drops it.
    void setLeaveCommits(bool on) { m_leaveCommits = on; }
    // Whether the editors' Esc, Up and Down go through EditKeyCode (the default); without it only
    // Enter is the editor's own, through the Enter step.
    void setUsesEditKeyCode(bool on) { m_usesEditKeyCode = on; }
    // Sees a character typed on the grid before it may open an editor; true consumes it.
    using GridKey = std::function<bool(int keyAscii)>;
    void setGridKey(GridKey filter) { m_gridKey = std::move(filter); }
    // Forgets the form's steps; the form's destructor calls it first: the open editor loses the focus
    // while the form's widgets go, and its commit must not reach a form already half destroyed.
    void release();
    // Whether Esc and the Up and Down arrows end an edit (on by default); off, only Enter does.
    void setNavigationKeys(bool on) { m_navigationKeys = on; }

    // The cell index row * cols + column.
    static qint64 Fgi(qint64 row, qint64 column, qint64 cols) { return row * cols + column; }

    // Opens the editor over the current cell: a character (keyAscii above 32, or typed text) starts it
    // with that text and the caret after it; codes 0 to 32 start it with the cell's text, caret at the end.
    void MSFlexGridEdit(document::FloatingCellEditor *editor, int keyAscii, const QString &typed = {});
    // The editor's navigation keys: Esc drops the edit, Up and Down end it as leaving the cell does
    // (setLeaveCommits) and move one row.
    void EditKeyCode(document::FloatingCellEditor *editor, int &keyCode, int shift);

    // Ends an edit under way by writing it; nothing when no editor is open.
    void commit();
    // Ends an edit under way without writing it; the editor is emptied.
    void drop();

    bool editing() const { return m_active != nullptr; }
    document::FloatingCellEditor *activeEditor() const { return m_active; }
    // The cell of the last edit that was opened.
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }
    // Whether the cell was empty when the last edit opened.
    bool CellWasEmpty() const { return m_cellWasEmpty; }

    FlexGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Column {
        document::FloatingCellEditor *editor = nullptr;
        QList<int> needs;
    };

    void gridKeyPress(int &keyAscii);
    // Opens the current column's editor when its row may be edited; true when it opened.
    bool startEdit(int keyAscii, const QString &typed);
    bool editorKeyDown(document::FloatingCellEditor *editor, int keyCode, int shift);
    void end(bool write);
    void leave();

    FlexGrid *m_grid;
    QHash<int, Column> m_columns;
    QList<document::FloatingCellEditor *> m_editors;
    Commit m_commit;
    EnterStep m_enterStep;
    GridKey m_gridKey;
    document::FloatingCellEditor *m_active = nullptr;
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_cellWasEmpty = false;
    bool m_leaveCommits = true;
    bool m_usesEditKeyCode = true;
    bool m_navigationKeys = true;
    QString m_typed; // the text of the key the grid is handling
};

} // namespace stock
