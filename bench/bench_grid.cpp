// Filling the one grid with a long list, as a list form does after its query: 50,000 rows by 10
// columns through setRows and setTextMatrix, then the same rows appended by AddItem; each fill ends
// with the list's column fit (FormatGridHeader). The floor is the same texts copied into a plain table
// of strings and its columns fitted by hand: each column's longest texts found by their length and
// measured with the grid's font, so the ratio is what the grid adds per cell. AddItem's floor takes
// each row's texts from its tab-separated text, as AddItem must.
// Runs take turns, five of each; the medians are reported.
//
//   bench_grid [--rows N]

#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>

#include "client/shell/procedures/printreport.h"
#include "platform/db/db.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kCols = 10;
constexpr int kTurns = 5;

std::vector<QStringList> makeRows(int rows)
{
    std::vector<QStringList> out;
    out.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < kCols; ++c)
            row.append(c % 2 ? QString::number(r * 1.25 + c, 'f', 2) : QStringLiteral("P%1-%2").arg(r).arg(c));
        out.push_back(row);
    }
    return out;
}

// Keeps what a floor computed from being optimised away.
void keep(const std::vector<qreal> &widths)
{
    volatile qreal sink = 0;
    for (qreal w : widths)
        sink = sink + w;
}

// The table's texts as given, or (for AddItem's floor) taken from each row's tab-separated text as
// AddItem takes them.
enum class Input { Texts, TabSeparated };

double floorRun(const std::vector<QStringList> &rows, Input input)
{
    QElapsedTimer t;
    t.start();
    std::vector<std::vector<QString>> table(rows.size() + 2, std::vector<QString>(kCols));
    for (size_t r = 0; r < rows.size(); ++r) {
        if (input == Input::TabSeparated) {
            const QStringList texts = rows[r].join(QLatin1Char('\t')).split(QLatin1Char('\t'));
            for (int c = 0; c < kCols; ++c)
                table[r + 1][size_t(c)] = texts[c];
        } else {
            for (int c = 0; c < kCols; ++c)
                table[r + 1][size_t(c)] = rows[r][c];
        }
    }
    // Each column's longest texts, a few of them, measured with the font a list's grid draws in.
    QFont font = QApplication::font();
    font.setPointSize(10);
    const QFontMetricsF metrics(font);
    std::vector<qreal> widths(kCols, 0);
    for (int c = 0; c < kCols; ++c) {
        qsizetype longest = 0;
        QStringList texts;
        for (const std::vector<QString> &row : table) {
            const QString &text = row[size_t(c)];
            if (text.size() > longest) {
                longest = text.size();
                texts = {text};
            } else if (text.size() == longest && texts.size() < 16 && !texts.contains(text)) {
                texts << text;
            }
        }
        for (const QString &text : texts)
            widths[size_t(c)] = std::max(widths[size_t(c)], metrics.horizontalAdvance(text));
    }
    keep(widths);
    return t.nsecsElapsed() / 1e9;
}

double fillRun(const std::vector<QStringList> &rows)
{
    FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    QElapsedTimer t;
    t.start();
    grid.setCols(kCols);
    grid.setRows(int(rows.size()) + 2);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(int(r) + 1, c, rows[r][c]);
    shell::FormatGridHeader(&grid, nullptr);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

double addItemRun(const std::vector<QStringList> &rows)
{
    FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    grid.setCols(kCols);
    QElapsedTimer t;
    t.start();
    for (const QStringList &row : rows)
        grid.AddItem(row.join(QLatin1Char('\t')));
    shell::FormatGridHeader(&grid, nullptr);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    keepHeapForReuse(); // as the client starts
    QApplication app(argc, argv);
    int rows = 50000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::max(1, std::atoi(argv[i + 1]));
    const std::vector<QStringList> data = makeRows(rows);
    std::vector<double> floors, itemFloors, fills, adds;
    for (int turn = 0; turn < kTurns; ++turn) {
        floors.push_back(floorRun(data, Input::Texts));
        fills.push_back(fillRun(data));
        itemFloors.push_back(floorRun(data, Input::TabSeparated));
        adds.push_back(addItemRun(data));
    }
    const double f = median(floors);
    const double itemFloor = median(itemFloors);
    std::printf("%d rows x %d columns, median of %d\n", rows, kCols, kTurns);
    std::printf("  floor (plain table)     %8.3f s\n", f);
    std::printf("  setRows + setTextMatrix %8.3f s  ratio %.1f\n", median(fills), median(fills) / f);
    std::printf("  floor (tab-separated)   %8.3f s\n", itemFloor);
    std::printf("  AddItem                 %8.3f s  ratio %.1f\n", median(adds), median(adds) / itemFloor);
    return 0;
}
