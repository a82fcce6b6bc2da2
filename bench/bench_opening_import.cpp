// The opening-stock import of a quantity workbook of 100,000 rows (.xlsx, 1,000 products in 100
// warehouses), replacing a stock table of as many rows.
//   unit   readOpeningRows and importQuantities(ConnString), as the form runs them
//   floor  XlsxReader's whole sheet, then the rows' cells into one raw prepared insert in one transaction
//          that first empties the table
// Unit and floor take turns over 5 rounds; the medians in seconds and their ratio are printed.
// First of all, before anything else has taken memory, a workbook of 1,000,000 rows is read as the
// import reads it, and refused: its time and the process's peak resident memory (getrusage) are printed.
//
//   bench_opening_import [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include "client/periodclose/opening_import.h"
#include "platform/db/db.h"
#include "platform/workbook/testing/zipfixture.h"
#include "platform/workbook/xlsx_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace {

// kRows / kProducts is the number of warehouses, here 100. The run's name and the printed heading
// spell out 100,000 and do not follow this constant.
constexpr int kRows = 100000;
constexpr int kProducts = 1000;
constexpr int kRounds = 5;

class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { writeWorkbook(); }

    QString workbook() const { return m_dir.filePath(QStringLiteral("stock.xlsx")); }

private:
    // Within the class this name hides the free writeWorkbook that writeLongWorkbook calls. The
    // constructor body can use m_dir because members are built before it runs.
    void writeWorkbook()
    {
        lxw_workbook *wb = workbook_new(workbook().toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "库房", nullptr);
        worksheet_write_string(ws, 0, 1, "产品编码", nullptr);
        worksheet_write_string(ws, 0, 2, "数量", nullptr);
        for (int i = 0; i < kRows; ++i) {
            const auto row = lxw_row_t(i + 1);
            // Row i = 1234 becomes warehouse 2, product 234 and quantity 237.5. Warehouse and
            // product together determine i, so no pair occurs twice in the sheet.
            worksheet_write_number(ws, row, 0, 1 + i / kProducts, nullptr);
            worksheet_write_string(ws, row, 1, productCode(i % kProducts).toUtf8().constData(), nullptr);
            worksheet_write_number(ws, row, 2, (i % 997) + 0.5, nullptr);
        }
        // libxlsxwriter assembles and saves the file only on closing, so a full disk or a bad path
        // shows up here and not at the writes above.
        if (workbook_close(wb) != LXW_NO_ERROR)
            throw DbError(QStringLiteral("the benchmark's workbook was not written"));
    }

    // Deletes the directory and the workbook in it when the set is destroyed, so the set must
    // outlive each round that reads the file.
    QTemporaryDir m_dir;
};

QMap<QString, PairedRounds> g_results;

constexpr int kLongRows = 1000000;

// Filled once by measureRefusal before the benchmarks start and read by printResults after them.
struct Refusal {
    qint64 fileBytes = 0;
    double seconds = 0;
    long rssBeforeKb = 0;
    long peakKb = 0;
    QString error;
};
Refusal g_refusal;

// Resident memory now, in KB, from the second field of Linux's statm, which counts pages: 25,600
// pages of 4,096 bytes give 102,400 KB. It gives 0 if the file cannot be read.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A quantity workbook of 1,000,000 data rows as the spreadsheet saves it (shared product codes), written
// ten thousand rows at a time.
void writeLongWorkbook(const QString &path)
{
    // Shared string p is the code of product p, so a row can use written % kProducts directly as
    // its string index.
    QByteArray strings = "<sst>";
    for (int p = 0; p < kProducts; ++p)
        strings += "<si><t>" + productCode(p).toUtf8() + "</t></si>";
    strings += "</sst>";
    int written = 0;
    const bool ok = writeWorkbook(
        path, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
        [&]() -> QByteArray {
            // The closing tags leave written one past kLongRows, so the call after the last chunk
            // returns an empty array and adds nothing behind them.
            if (written > kLongRows)
                return {};
            QByteArray xml;
            for (int n = 0; n < 10000 && written < kLongRows; ++n, ++written) {
                // Sheet rows count from 1 and the first is the heading, so data row 0 is sheet row
                // 2.
                const QByteArray r = QByteArray::number(written + 2);
                xml += "<row r=\"" + r + "\" spans=\"1:3\"><c r=\"A" + r + "\"><v>" +
                       QByteArray::number(1 + written / kProducts) + "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" +
                       QByteArray::number(written % kProducts) + "</v></c><c r=\"C" + r + "\"><v>" +
                       QByteArray::number((written % 997) + 0.5) + "</v></c></row>";
            }
            // Reached in the hundredth call, which appends the closing tags to the same chunk as
            // the last 10,000 rows.
            if (written == kLongRows) {
                xml += "</sheetData></worksheet>";
                ++written;
            }
            return xml;
        },
        strings);
    if (!ok)
        throw DbError(QStringLiteral("the benchmark's long workbook was not written"));
}

void measureRefusal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    writeLongWorkbook(path);
    g_refusal.fileBytes = QFileInfo(path).size();
    // Taken after the workbook is written, so it includes whatever memory the writing left
    // resident.
    g_refusal.rssBeforeKb = residentKb();
    QElapsedTimer clock;
    clock.start();
    const periodclose::OpeningRows rows = periodclose::readOpeningRows(periodclose::OpeningTable::Quantities, path);
    g_refusal.seconds = clock.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KB. It is the highest value since the process started and never
    // falls, so it covers the writing of the workbook as well as the reading.
    g_refusal.peakKb = usage.ru_maxrss;
    g_refusal.error = rows.error;
}

// A read that reports an error fails the round before the import touches the database.
bool unitRound(const BenchSet *set)
{
    const periodclose::OpeningRows rows =
        periodclose::readOpeningRows(periodclose::OpeningTable::Quantities, set->workbook());
    return rows.error.isEmpty() && periodclose::importQuantities(set->connString(), rows) == kRows;
}

bool floorRound(const BenchSet *set)
{
    const std::optional<Sheet> sheet = XlsxReader::readActiveSheet(set->workbook());
    if (!sheet)
        return false;
    Db db(set->connString());
    Transaction tx(db);
    // Emptying and filling share one transaction, so the old rows go only if the new ones are
    // committed with them.
    db.exec(QStringLiteral("DELETE FROM Inv_Status_QTY"));
    QSqlQuery q =
        preparedStatement(db, QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"));
    int written = 0;
    for (const auto &[r, cells] : sheet->rows()) {
        // Row 0 is the heading. A row with fewer than three cells is not counted, so the final
        // comparison with kRows fails the round.
        if (r == 0 || cells.size() < 3)
            continue;
        bindValues(q, {qint64(cells[0].number), cells[1].text, cells[2].number});
        execOrThrow(q);
        ++written;
    }
    q.finish();
    tx.commit();
    return written == kRows;
}

// One pass of the state loop holds all the rounds of both sides, so the medians are reported
// through the counters and not through the framework's own time.
void import(benchmark::State &state, const QString &backend, const BenchSet *set)
{
    for (auto _ : state) {
        const PairedRounds r = PairedRounds::run(
            kRounds, [set] { return unitRound(set); }, [set] { return floorRound(set); });
        if (!r.ok)
            state.SkipWithError("a round did not import every row");
        g_results[backend] = r;
        state.counters["unit_s"] = r.unit;
        state.counters["floor_s"] = r.floor;
    }
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    const QString name = QStringLiteral("import_100000_xlsx_rows/%1").arg(backend);
    // The lambda keeps its own copy of the backend's name but only a pointer to the set, which
    // must still exist when the benchmark runs.
    registerTimed(name, 1, benchmark::kSecond, [backend, set](benchmark::State &s) { import(s, backend, set); });
}

void printResults()
{
    std::printf("\n1,000,000-row workbook (%.1f MB): refused in %.2f s, peak RSS %.0f MB (%.0f MB before it)\n  %s\n",
                g_refusal.fileBytes / 1048576.0, g_refusal.seconds, g_refusal.peakKb / 1024.0,
                g_refusal.rssBeforeKb / 1024.0, qPrintable(g_refusal.error));
    std::printf("\nmedian of %d rounds, 100,000 workbook rows into Inv_Status_QTY\n", kRounds);
    for (auto it = g_results.cbegin(); it != g_results.cend(); ++it)
        std::printf("%-12s unit %7.2f s   floor %7.2f s   ratio %.2f\n", qPrintable(it.key()), it->unit, it->floor,
                    it->ratio());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to stay ahead of the benchmarks: their memory would raise the process's peak, and the
    // figure would no longer describe the refused read.
    measureRefusal();
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns, printResults);
}
