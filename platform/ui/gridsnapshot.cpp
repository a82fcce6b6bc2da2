/*
 * Keeps the snapshot's texts, flags and sizes in lists that the constructor shapes; the setters
 * here ignore a position outside that shape instead of growing it.
 */
#include "platform/ui/gridsnapshot.h"

GridSnapshot::GridSnapshot(int rows, int cols) : m_cols(qMax(0, cols))
{
    const int r = qMax(0, rows);
    m_texts.reserve(r);
    for (int i = 0; i < r; ++i) {
        QStringList row;
        // Gives the row m_cols empty texts, which is why checking c against m_cols is enough
        // later.
        row.resize(m_cols);
        m_texts.append(row);
    }
    m_mergeCol.fill(false, m_cols);
    m_mergeRow.fill(false, r);
    m_colWidths.fill(0, m_cols);
    m_rowHeights.fill(0, r);
}

QString GridSnapshot::TextMatrix(int r, int c) const
{
    // setRow and setCol take any number, so Text() relies on this check: a default snapshot, at
    // cell 0, 0 without rows, reads as empty.
    if (r < 0 || r >= m_texts.size() || c < 0 || c >= m_cols)
        return {};
    return m_texts[r][c];
}

void GridSnapshot::setTextMatrix(int r, int c, const QString &text)
{
    if (r >= 0 && r < m_texts.size() && c >= 0 && c < m_cols)
        m_texts[r][c] = text;
}

void GridSnapshot::setMergeCol(int c, bool on)
{
    if (c >= 0 && c < m_mergeCol.size())
        m_mergeCol[c] = on;
}

void GridSnapshot::setMergeRow(int r, bool on)
{
    if (r >= 0 && r < m_mergeRow.size())
        m_mergeRow[r] = on;
}

void GridSnapshot::setColWidth(int c, int twips)
{
    if (c >= 0 && c < m_colWidths.size())
        m_colWidths[c] = twips;
}

void GridSnapshot::setRowHeight(int r, int twips)
{
    if (r >= 0 && r < m_rowHeights.size())
        m_rowHeights[r] = twips;
}
