/*
 * Finds the runs of equal texts that a grid shows as one cell and answers lookups on them. A
 * change just lowers a column's staleFrom; update() then rebuilds that column's runs from there
 * down, and area() and areasIn() read what it stored. So update() has to run between a change and
 * a lookup. Runs across a row are computed from the grid's texts at the time of the call, and they
 * win over runs down a column.
 */
#include "platform/ui/flexgridmerges.h"

#include "platform/ui/flexgrid.h"

#include <algorithm>

namespace {

// A list's equal texts are mostly one shared text: equal without a look at their characters.
bool same(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

// Dropping the columns is enough, as update() creates them anew with staleFrom 0.
void FlexGridMerges::reset()
{
    m_columns = {};
}

// The lowest mark wins: marks at rows 40 and 12 leave 12, and a rebuild from 12 covers both.
// Columns not yet in m_columns are skipped, since update() adds them stale from row 0.
void FlexGridMerges::stale(int r, int first, int last)
{
    const int end = std::min(last, int(m_columns.size()) - 1);
    for (int c = std::max(0, first); c <= end; ++c)
        m_columns[size_t(c)].staleFrom = std::min(m_columns[size_t(c)].staleFrom, std::max(0, r));
}

void FlexGridMerges::update(const FlexGrid &grid)
{
    m_columns.resize(size_t(grid.Cols()));
    for (int c = 0; c < grid.Cols(); ++c) {
        Column &column = m_columns[size_t(c)];
        if (!grid.MergeCol(c)) {
            // Back to no runs and staleFrom 0, so the column is built from the top if merging is
            // switched on later.
            column = Column();
            continue;
        }
        if (column.staleFrom != INT_MAX)
            updateColumn(grid, c, column);
    }
}

void FlexGridMerges::updateColumn(const FlexGrid &grid, int c, Column &column) const
{
    // A run that reaches the stale rows, or the row just above them, may change: it goes and is
    // worked out again from its start.
    std::vector<Run> &runs = column.runs;
    // The row above may have stood alone, with no run stored, and now equal the first stale row.
    // With staleFrom 5 and runs at rows 1-2 and 3-4, the second is dropped and work restarts at
    // row 3; the first stays.
    int from = std::max(0, column.staleFrom - 1);
    while (!runs.empty() && runs.back().start + runs.back().length >= column.staleFrom) {
        from = std::min(from, runs.back().start);
        runs.pop_back();
    }
    const int rows = grid.Rows();
    for (int r = from; r < rows;) {
        // The reference leads into the grid's text table, not into the temporary RowTexts, so it
        // outlives this statement.
        const QString &text = grid.rowTexts(r)[size_t(c)];
        if (text.isEmpty() || rowCovers(grid, r, c)) {
            ++r;
            continue;
        }
        int end = r + 1;
        // A row merged across this column ends the run, so equal texts above and below it form
        // separate runs.
        while (end < rows && !rowCovers(grid, end, c) && same(grid.rowTexts(end)[size_t(c)], text))
            ++end;
        if (end - r > 1)
            runs.push_back({r, end - r});
        r = end;
    }
    column.staleFrom = INT_MAX;
}

bool FlexGridMerges::rowCovers(const FlexGrid &grid, int r, int c)
{
    return grid.MergeRow(r) && rowRun(grid, r, c).width() > 1;
}

// An empty text gives the cell alone, width 1. For texts a, b, b, c and column 2, left stops at 1
// and right at 2: width 2.
QRect FlexGridMerges::rowRun(const FlexGrid &grid, int r, int c)
{
    const FlexGrid::RowTexts texts = grid.rowTexts(r);
    const QString &text = texts[size_t(c)];
    int left = c;
    int right = c;
    if (!text.isEmpty()) {
        while (left > 0 && same(texts[size_t(left - 1)], text))
            --left;
        while (right + 1 < int(texts.size()) && same(texts[size_t(right + 1)], text))
            ++right;
    }
    return QRect(left, r, right - left + 1, 1);
}

const FlexGridMerges::Run *FlexGridMerges::columnRun(int r, int c) const
{
    if (c < 0 || c >= int(m_columns.size()))
        return nullptr;
    const std::vector<Run> &runs = m_columns[size_t(c)].runs;
    // Runs are ordered and don't overlap, so the last one starting at or above r is the sole
    // candidate. With runs at rows 2-4 and 8-9, row 6 finds the first, but 6 < 5 fails and the
    // result is null.
    const auto after = std::partition_point(runs.begin(), runs.end(), [r](const Run &run) { return run.start <= r; });
    if (after == runs.begin())
        return nullptr;
    const Run &run = *(after - 1);
    return r < run.start + run.length ? &run : nullptr;
}

QRect FlexGridMerges::area(const FlexGrid &grid, int r, int c) const
{
    if (grid.MergeRow(r)) {
        const QRect run = rowRun(grid, r, c);
        if (run.width() > 1)
            return run;
    }
    if (const Run *run = columnRun(r, c))
        return QRect(c, run->start, 1, run->length);
    return QRect(c, r, 1, 1);
}

std::vector<QRect> FlexGridMerges::areasIn(const FlexGrid &grid, int top, int bottom) const
{
    std::vector<QRect> areas;
    top = std::max(0, top);
    bottom = std::min(bottom, grid.Rows() - 1);
    if (top > bottom)
        return areas;
    for (int r = top; r <= bottom; ++r) {
        if (!grid.MergeRow(r))
            continue;
        for (int c = 0; c < grid.Cols();) {
            const QRect run = rowRun(grid, r, c);
            if (run.width() > 1)
                areas.push_back(run);
            c = run.right() + 1;
        }
    }
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const std::vector<Run> &runs = m_columns[size_t(c)].runs;
        // Skips runs that end above top: for top 5, a run of rows 2-4 has 2 + 3 <= 5 and goes. One
        // of rows 3-6 stays and is returned whole, its start above top.
        auto run = std::partition_point(runs.begin(), runs.end(),
                                        [top](const Run &run) { return run.start + run.length <= top; });
        for (; run != runs.end() && run->start <= bottom; ++run)
            areas.push_back(QRect(c, run->start, 1, run->length));
    }
    return areas;
}
