#pragma once

#include <QRect>

#include <climits>
#include <vector>

class FlexGrid;

// Where a grid shows equal neighbouring texts as one cell: in a merging row, a run of equal texts
// across its columns; in a merging column, a run down its rows, the cells a row's run covers
// excepted. An empty text never merges. Each merging column keeps only its runs of two rows or more,
// in order, so a long list costs a few numbers per run and a lookup is a search; a merging row's runs
// are worked out where asked, as such rows are few. Areas are QRects in cells: x the column, y the row.
class FlexGridMerges {
public:
    // Every column's runs are worked out again from the top.
    void reset();
    // The runs of the columns first to last from row r down are worked out again.
    void stale(int r, int first = 0, int last = INT_MAX);
    // Works out the stale runs of the grid's merging columns, from where they went stale.
    void update(const FlexGrid &grid);

    // The area shown as one cell that holds (r, c): the cell itself when it is not merged. The runs
    // must be up to date.
    QRect area(const FlexGrid &grid, int r, int c) const;
    // The areas of two cells or more that reach into rows top to bottom, each once.
    std::vector<QRect> areasIn(const FlexGrid &grid, int top, int bottom) const;

private:
    struct Run {
        int start;
        int length;
    };
    struct Column {
        std::vector<Run> runs;
        int staleFrom = 0; // INT_MAX when up to date
    };

    static bool rowCovers(const FlexGrid &grid, int r, int c);
    static QRect rowRun(const FlexGrid &grid, int r, int c);
    void updateColumn(const FlexGrid &grid, int c, Column &column) const;
    const Run *columnRun(int r, int c) const;

    std::vector<Column> m_columns;
};
