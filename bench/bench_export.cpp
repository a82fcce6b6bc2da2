// Exporting a list of 100,000 records by 10 columns as "导出Excel文件" writes it.
//   raw           libxlsxwriter alone, in its default mode: the same grid's cells as numbers or texts,
//                 with the same formats, merged title and column widths, knowing beforehand which
//                 columns hold numbers and how they are shown
//   raw_constant  the same in libxlsxwriter's constant_memory mode
//   export        saveColumnWorkbook(), the column dialog's path
// Every run is a process of its own, so that its peak memory is its own; the grid is built before the
// clock starts, and its memory counts in every run alike. Each round runs the three ways in turn, in
// another order each round, and gives the export's ratios of time and of peak memory against each raw
// way; the medians are reported.
//
//   bench_export [--pairs N] [--rows N]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/procstatus.h"
#include "exportserver/columnworkbook.h"
#include "platform/ui/gridsnapshot.h"

namespace {

constexpr int kCols = 10;
const char *const kTitle = "销售订单";

// A result list as the toolbar frame leaves it: the heading row, the records, one empty row.
GridSnapshot makeGrid(int records)
{
    static const char *const headings[kCols] = {"单据号", "客户名称", "产品代码", "产品名称", "规格",
                                                "单位",   "数量",     "价格",     "金额",     "订购日期"};
    static const char *const customers[] = {"北京华康医药有限公司", "上海仁济药房", "广州百草堂", "成都天府医药"};
    static const char *const products[] = {"阿莫西林胶囊", "板蓝根颗粒", "维生素C片", "复方甘草片", "感冒灵"};
    GridSnapshot grid(records + 2, kCols);
    grid.setFixedRows(1);
    for (int c = 0; c < kCols; ++c)
        grid.setTextMatrix(0, c, QString::fromUtf8(headings[c]));
    for (int i = 0; i < records; ++i) {
        const int r = i + 1;
        const double price = 1 + (i % 997) * 3.17;
        const int qty = 1 + i % 250;
        grid.setTextMatrix(r, 0, QString::number(100000 + i));
        grid.setTextMatrix(r, 1, QString::fromUtf8(customers[i % 4]));
        grid.setTextMatrix(r, 2, QStringLiteral("P%1").arg(i % 5000, 5, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 3, QString::fromUtf8(products[i % 5]));
        grid.setTextMatrix(r, 4, QStringLiteral("%1mg*%2").arg(50 * (1 + i % 6)).arg(12 + i % 3 * 12));
        grid.setTextMatrix(r, 5, QStringLiteral("盒"));
        grid.setTextMatrix(r, 6, QString::number(qty));
        grid.setTextMatrix(r, 7, QLocale::c().toString(price, 'f', 2));
        grid.setTextMatrix(r, 8, QLocale::c().toString(price * qty, 'f', 2));
        grid.setTextMatrix(r, 9,
                           QStringLiteral("2026-%1-%2")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    }
    return grid;
}

bool rawWrite(const GridSnapshot &grid, const QString &path, bool constantMemory)
{
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    auto tableFormat = [wb](const char *numberFormat) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_size(f, 10);
        format_set_text_wrap(f);
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(f, LXW_BORDER_THIN);
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        return f;
    };
    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *plain = tableFormat(nullptr);
    lxw_format *money = tableFormat("#,##0.00");
    static const double widths[kCols] = {7.5, 21.75, 6.75, 13.75, 10.75, 5, 5.75, 9.25, 10.25, 10.75};
    for (int c = 0; c < kCols; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_merge_range(ws, 0, 0, 0, kCols - 1, kTitle, title);
    for (int r = 0; r < grid.Rows() - 1; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const QString text = grid.TextMatrix(r, c);
            const bool number = r > 0 && (c == 0 || c >= 6) && c != 9;
            if (!number) {
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(), plain);
            } else if (c == 7 || c == 8) {
                QString digits = text;
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), digits.remove(u',').toDouble(), money);
            } else {
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), text.toDouble(), plain);
            }
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool exportWrite(const GridSnapshot &grid, const QString &path)
{
    QList<int> columns;
    for (int c = 0; c < kCols; ++c)
        columns << c;
    return Lumerac::saveColumnWorkbook(grid, columns, QString::fromUtf8(kTitle), path);
}

int runChild(const QString &way, int records, const QString &path)
{
    const GridSnapshot grid = makeGrid(records);
    const long gridKib = processStatusKib("VmRSS");
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (way == QLatin1String("export"))
        ok = exportWrite(grid, path);
    else
        ok = rawWrite(grid, path, way == QLatin1String("raw_constant"));
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "%s: the workbook was not written\n", qPrintable(way));
        return 1;
    }
    std::printf("%.4f %ld %ld\n", seconds, processStatusKib("VmHWM"), gridKib);
    return 0;
}

struct Run {
    double seconds = 0;
    double peakMib = 0;
    double gridMib = 0;
};

std::optional<Run> runOnce(const QString &way, int records, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), way, QString::number(records),
                                                          folder + u'/' + way + QStringLiteral(".xlsx")});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    return Run{fields[0].toDouble(), fields[1].toDouble() / 1024, fields[2].toDouble() / 1024};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3].toInt(), args[4]);

    int pairs = 6;
    int records = 100000;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--pairs"))
            pairs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--rows"))
            records = std::max(1, args[i + 1].toInt());
    }
    // The export against each of libxlsxwriter's modes: every round runs the three ways, each round in
    // another order, so that each way meets each place in the turns alike.
    const QString ways[3] = {QStringLiteral("raw"), QStringLiteral("raw_constant"), QStringLiteral("export")};
    QTemporaryDir folder;
    std::vector<double> timeRatios[2], memoryRatios[2], aboveGridRatios[2];
    std::printf("%d records x %d columns; export against raw (default mode) and raw_constant (constant_memory)\n",
                records, kCols);
    std::printf("pair  raw s  MiB    | constant s MiB | export s MiB   | vs raw time memory | vs constant time "
                "memory above grid\n");
    for (int p = 0; p < pairs; ++p) {
        std::optional<Run> runs[3];
        for (int turn = 0; turn < 3; ++turn) {
            const int way = (p + (p % 2 ? 2 - turn : turn)) % 3;
            runs[way] = runOnce(ways[way], records, folder.path());
            if (!runs[way]) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
        }
        const Run &ours = *runs[2];
        for (int base = 0; base < 2; ++base) {
            const Run &b = *runs[base];
            timeRatios[base].push_back(ours.seconds / b.seconds);
            memoryRatios[base].push_back(ours.peakMib / b.peakMib);
            aboveGridRatios[base].push_back((ours.peakMib - ours.gridMib) / (b.peakMib - b.gridMib));
        }
        std::printf("%4d  %5.2f %6.1f | %5.2f %6.1f  | %5.2f %6.1f | %4.2fx %5.2fx      | %4.2fx %5.2fx  %5.2fx\n",
                    p + 1, runs[0]->seconds, runs[0]->peakMib, runs[1]->seconds, runs[1]->peakMib, ours.seconds,
                    ours.peakMib, timeRatios[0].back(), memoryRatios[0].back(), timeRatios[1].back(),
                    memoryRatios[1].back(), aboveGridRatios[1].back());
        std::fflush(stdout);
    }
    for (int base = 0; base < 2; ++base)
        std::printf("median against %s: time %.2fx, peak memory %.2fx (above the grid %.2fx)\n", qPrintable(ways[base]),
                    median(timeRatios[base]), median(memoryRatios[base]), median(aboveGridRatios[base]));
    return 0;
}
