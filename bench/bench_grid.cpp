// Filling the one grid with a long list, as a list form does after its query: 50,000 rows by 10
// columns through setRows and setTextMatrix, then the same rows appended by AddItem; each fill ends
// with the list's column fit (FormatGridHeader) and the one paint of the shown 800x600 grid. The
// floor is the same texts copied into a plain table of strings and its columns fitted by hand: each
// column's longest texts found by their length and measured with the grid's font. Then it paints
// what the clerk sees once, as the grid must: the texts of the rows that fit in 800x600, in the
// fitted columns and the grid's font and row height, drawn with QPainter into an image of that size
// with the lines between the cells. So the ratio is what the grid adds per cell and per paint.
// AddItem's floor takes each row's texts from its tab-separated text, as AddItem must.
// Each floor is also reported without its paint, as it was measured before the paint was added.
// Runs take turns, five of each; the medians are reported.
//
//   bench_grid [--rows N]

#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "client/app/heap.h"
#include "client/shell/procedures/printreport.h"
#include "platform/ui/twips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kCols = 10;
constexpr int kTurns = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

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

// The rows that fit in the grid's size, each text in its column and the lines between the cells,
// painted once into an image of that size.
void paintShown(const std::vector<std::vector<QString>> &table, const std::vector<qreal> &widths, const QFont &font)
{
    constexpr int kMargin = 4;
    const int rowHeight = twips(255); // a grid row's height
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    int right = 0;
    for (size_t r = 0; r < table.size() && int(r) * rowHeight < kHeight; ++r) {
        const int top = int(r) * rowHeight;
        int left = 0;
        for (size_t c = 0; c < widths.size() && left < kWidth; ++c) {
            const int width = int(std::ceil(widths[c])) + 2 * kMargin;
            painter.drawText(QRect(left + kMargin, top, width - 2 * kMargin, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, table[r][c]);
            left += width;
        }
        right = std::max(right, std::min(left, kWidth));
    }
    painter.setPen(Qt::lightGray);
    for (int y = rowHeight - 1; y < kHeight; y += rowHeight)
        painter.drawLine(0, y, right, y);
    for (int c = 0, x = 0; c < int(widths.size()) && x < kWidth; ++c) {
        x += int(std::ceil(widths[size_t(c)])) + 2 * kMargin;
        painter.drawLine(x - 1, 0, x - 1, kHeight);
    }
}

struct FloorTimes {
    double plain = 0;   // copied and fitted
    double painted = 0; // and what is shown painted once
};

FloorTimes floorRun(const std::vector<QStringList> &rows, Input input)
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
    FloorTimes times;
    times.plain = t.nsecsElapsed() / 1e9;
    paintShown(table, widths, font);
    times.painted = t.nsecsElapsed() / 1e9;
    return times;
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
    std::vector<double> floors, plainFloors, itemFloors, plainItemFloors, fills, adds;
    for (int turn = 0; turn < kTurns; ++turn) {
        const FloorTimes table = floorRun(data, Input::Texts);
        floors.push_back(table.painted);
        plainFloors.push_back(table.plain);
        fills.push_back(fillRun(data));
        const FloorTimes items = floorRun(data, Input::TabSeparated);
        itemFloors.push_back(items.painted);
        plainItemFloors.push_back(items.plain);
        adds.push_back(addItemRun(data));
    }
    const double f = median(floors);
    const double plainF = median(plainFloors);
    const double itemFloor = median(itemFloors);
    const double plainItemFloor = median(plainItemFloors);
    std::printf("%d rows x %d columns, median of %d\n", rows, kCols, kTurns);
    std::printf("  floor (plain table)     %8.3f s  (%.3f s without the paint)\n", f, plainF);
    std::printf("  setRows + setTextMatrix %8.3f s  ratio %.2f  (%.2f without the paint)\n", median(fills),
                median(fills) / f, median(fills) / plainF);
    std::printf("  floor (tab-separated)   %8.3f s  (%.3f s without the paint)\n", itemFloor, plainItemFloor);
    std::printf("  AddItem                 %8.3f s  ratio %.2f  (%.2f without the paint)\n", median(adds),
                median(adds) / itemFloor, median(adds) / plainItemFloor);
    return 0;
}
