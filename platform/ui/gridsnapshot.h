#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A copy of a grid's texts, sizes and merge flags. Export and printing read this, never the live
// grid, so a dialog stays valid when the form that filled the grid is closed. The accessors follow
// the grid's own names, so readers can move Row and Col and read Text as they would on the grid.
class GridSnapshot {
public:
    GridSnapshot() = default;
    GridSnapshot(int rows, int cols);

    int Rows() const { return m_texts.size(); }
    int Cols() const { return m_cols; }
    int FixedRows() const { return m_fixedRows; }
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void setRow(int r) { m_row = r; }
    void setCol(int c) { m_col = c; }
    QString Text() const { return TextMatrix(m_row, m_col); }
    QString TextMatrix(int r, int c) const;
    bool MergeCol(int c) const { return m_mergeCol.value(c, false); }
    bool MergeRow(int r) const { return m_mergeRow.value(r, false); }
    int MergeCells() const { return m_mergeCells; }
    int ColWidth(int c) const { return m_colWidths.value(c, 0); } // twips
    int RowHeight(int r) const { return m_rowHeights.value(r, 0); }

    void setFixedRows(int n) { m_fixedRows = n; }
    void setTextMatrix(int r, int c, const QString &text);
    void setMergeCol(int c, bool on);
    void setMergeRow(int r, bool on);
    void setMergeCells(int mode) { m_mergeCells = mode; }
    void setColWidth(int c, int twips);
    void setRowHeight(int r, int twips);

    bool operator==(const GridSnapshot &o) const = default;

private:
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_row = 0;
    int m_col = 0;
    int m_mergeCells = 0;
    QList<QStringList> m_texts;
    QList<bool> m_mergeCol;
    QList<bool> m_mergeRow;
    QList<int> m_colWidths;
    QList<int> m_rowHeights;
};
