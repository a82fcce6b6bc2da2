#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QColor>
#include <QStringList>
#include <QTableView>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

class FlexGridMerges;
class FlexGridModel;
class QFontMetricsF;

// The width a grid text needs in a font: its own, and at least the room of the values it was laid
// out for. Heading formats give a column its room in characters of a font in which a Chinese
// character is as wide as two half-width characters and every half-width character, a blank as
// much as a figure, is as wide as the others; so the room is counted in half-width characters and
// each gets the width of a figure of the font, whose blank is narrower.
qreal formatTextWidth(const QFontMetricsF &metrics, const QString &text);

// The one grid of the system, with the flex grid's model: fixed rows are real rows of the table
// (row 0 is the heading row), Rows and Cols resize keeping texts, the current cell is Row/Col, sizes
// are in twips. Cells are never edited in place; forms float an editor over the current cell.
// Cells are plain texts in a model of its own, with colours and bold kept only where set: a list of
// years of documents fills in a fraction of what an item per cell costs. A cell holds the number of
// its text in the model's table, where a text a long list repeats down its rows is held once.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum Alignment {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9,
    };
    enum MergeMode {
        flexMergeNever = 0,
        flexMergeFree = 1,
        flexMergeRestrictRows = 2,
        flexMergeRestrictColumns = 3,
        flexMergeRestrictAll = 4
    };

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int rowCount() const;
    int columnCount() const;

    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    QString TextMatrix(int r, int c) const;
    // A text of the grid's table and the number of cells holding it; the table is in chunks of
    // 2^kTextChunkShift entries, 2 MB, that never move.
    struct TextEntry {
        QString text;
        quint32 cells = 0;
    };
    static constexpr int kTextChunkShift = 16;
    // A row's texts by reference, one per column, for reading a long list without a copy per cell.
    class RowTexts {
    public:
        RowTexts() = default;
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        const QString &operator[](size_t c) const
        {
            const quint32 entry = m_cells[c];
            return m_chunks[entry >> kTextChunkShift][entry & ((1u << kTextChunkShift) - 1)].text;
        }

    private:
        friend class FlexGridModel;
        RowTexts(const quint32 *cells, const TextEntry *const *chunks, size_t size)
            : m_cells(cells), m_chunks(chunks), m_size(size)
        {
        }
        const quint32 *m_cells = nullptr;
        const TextEntry *const *m_chunks = nullptr;
        size_t m_size = 0;
    };
    // Row r's texts; valid until the grid changes.
    RowTexts rowTexts(int r) const;
    // The distinct texts of each column's data rows (every row but the first) with the largest display
    // length, a CJK character taking two places: up to 16, the first in the rows, stand for the many of
    // equal length a column of numbers or codes holds. Kept as rows are filled in: a long list's
    // columns are fitted without a pass over its rows.
    QList<QStringList> longestTexts() const;
    void setTextMatrix(int r, int c, const QString &text);
    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);
    // Moves the current cell as a click does, with LeaveCell, RowColChange and EnterCell.
    void setCurrentCell(int r, int c);
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString &text) { setTextMatrix(m_row, m_col, text); }

    int ColWidth(int c) const;
    void setColWidth(int c, int twipsWidth);
    int RowHeight(int r) const;
    void setRowHeight(int r, int twipsHeight);
    int ColAlignment(int c) const { return m_colAlignment.value(c, flexAlignGeneral); }
    void setColAlignment(int c, int alignment);
    // Headings "a|b|c" in row 0; a leading '<', '^' or '>' sets the column's alignment.
    void setFormatString(const QString &format);
    QString FormatString() const { return m_formatString; }

    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int mode);
    bool MergeCol(int c) const { return m_mergeCol.value(c, false); }
    void setMergeCol(int c, bool on);
    bool MergeRow(int r) const { return m_mergeRow.value(r, false); }
    void setMergeRow(int r, bool on);
    // The area, in cells (x the column, y the row), that the grid shows as one cell holding (r, c):
    // the cell itself when it is not merged.
    QRect mergedCell(int r, int c) const;

    // The current cell's geometry in twips, relative to the grid, for floating editors.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    QRect cellRect(int r, int c) const; // pixels, relative to the grid

    // A tab-separated row, appended or inserted before index.
    void AddItem(const QString &item, int index = -1);
    // Rows of width texts each, cells given row after row, inserted before index (appended when it
    // is out of range) in one step, without an allocation per row. cells is left empty, keeping its
    // room for the next batch.
    // Texts beyond the grid's columns are dropped; missing ones are empty.
    void insertRows(int index, QList<QString> &cells, int width);
    // A new row's cells, as many as the grid's columns and empty, for a fill to write.
    class NewRow {
    public:
        int size() const { return m_size; }
        // Cell c (dropped when the grid has no such column) shows text. The very text the column's
        // cell above was given, as a list's reader gives a value repeated down the rows, is held once
        // for both.
        void setText(int c, const QString &text);
        // The same, the text moved into the grid where it takes an entry of its own.
        void setText(int c, QString &&text);
        // Cell c shows a text its giver numbers: a list's reader gives a text it keeps under one number,
        // the very same text each time, and the grid holds it once for every cell showing it, found by
        // its number without reading it. A number that comes with another text takes that one.
        void setShared(int c, quint32 number, const QString &text);

    private:
        friend class FlexGridModel;
        template <typename Share> void put(int c, Share share);
        NewRow(FlexGridModel *model, quint32 *cells, int size) : m_model(model), m_cells(cells), m_size(size) {}
        FlexGridModel *m_model;
        quint32 *m_cells;
        int m_size;
    };
    // Writes a new row's texts; returns whether another row follows.
    using RowFill = std::function<bool(NewRow &row)>;
    // Up to count rows inserted before index (appended when it is out of range), each written by fill
    // until it says no row follows: a long list's texts go into the grid without a copy. Returns the
    // rows inserted.
    int insertRows(int index, int count, const RowFill &fill);
    // The only data row is emptied instead of removed, so the grid keeps its entry row.
    void RemoveItem(int index);
    // Empties every cell's text; the shape stays.
    void Clear();

    QColor CellBackColor() const;
    void setCellBackColor(const QColor &colour);
    QColor CellForeColor() const;
    void setCellForeColor(const QColor &colour);
    void setCellBackColor(int r, int c, const QColor &colour);
    void setCellForeColor(int r, int c, const QColor &colour);
    QColor CellBackColor(int r, int c) const;
    QColor CellForeColor(int r, int c) const;
    bool CellFontBold(int r, int c) const;
    // One cell's own alignment, which wins over its column's (and over the heading rows' centring)
    // until the row is cut off; the current cell's, or that of (r, c). A cell without one reads its
    // column's.
    int CellAlignment() const { return CellAlignment(m_row, m_col); }
    void setCellAlignment(int alignment) { setCellAlignment(m_row, m_col, alignment); }
    int CellAlignment(int r, int c) const;
    void setCellAlignment(int r, int c, int alignment);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    void setBackColorFixed(const QColor &colour);

    GridSnapshot snapshot() const;

signals:
    void Click();
    void DblClick();
    // Key codes and ascii values as the forms know them (13 Enter, 8 Backspace, 46 Delete ...);
    // a handler may set the value to 0 to swallow the key.
    void KeyPress(int &KeyAscii);
    void KeyDown(int &KeyCode, int Shift);
    void EnterCell();
    void LeaveCell();
    void RowColChange();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class FlexGridModel;
    bool isFixed(int r, int c) const { return r < m_fixedRows || c < m_fixedCols; }
    bool validCell(int r, int c) const { return r >= 0 && c >= 0 && r < rowCount() && c < columnCount(); }
    void textsChanged(int r, int first = 0, int last = INT_MAX);
    void rowsChanged(int r);
    void queueMerges();
    void showMerges();
    void moveCurrent(int r, int c);

    FlexGridModel *m_model;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_mergeCells = flexMergeNever;
    // The merged areas of the whole grid, kept up to date where asked; the view's spans hold only
    // those around the rows in view and the current cell.
    std::unique_ptr<FlexGridMerges> m_merges;
    std::vector<QRect> m_spans;
    bool m_spansKnown = false; // whether the view's spans are m_spans
    bool m_mergesQueued = false;
    bool m_moving = false;
    QString m_formatString;
    QColor m_backColorFixed;
    QList<int> m_colAlignment;
    QList<bool> m_mergeCol;
    QList<bool> m_mergeRow;
};
