#pragma once
// What every database benchmark shares: an account set of its own on each backend measured, dropped
// after the run, and the main() around Google Benchmark.
//
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs to SQLite's.

#include "client/app/heap.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

struct pg_conn;
struct sqlite3;

// An account set created for the run (a leftover of a killed run dropped first) and dropped with it.
class BenchAccountSet {
public:
    explicit BenchAccountSet(const ConnInfo &info);
    virtual ~BenchAccountSet();
    BenchAccountSet(const BenchAccountSet &) = delete;
    BenchAccountSet &operator=(const BenchAccountSet &) = delete;

    const ConnInfo &info() const { return m_info; }
    const QString &connString() const { return m_connString; }
    QString backendName() const;

private:
    ConnInfo m_info;
    QString m_connString;
};

struct BenchBackend {
    QString name;
    ConnInfo info;
};

// SQLite in `folder`, then PostgreSQL when TRADIVO_BENCH_PG is set, in a database named `catalog` plus the
// process id. Throws std::invalid_argument when TRADIVO_BENCH_PG is no PostgreSQL ConnString.
QList<BenchBackend> benchBackends(const QString &folder, const QString &catalog);

// Runs a benchmark's body and makes the errors that end it its exit code: 1 on a database error, 2 when
// TRADIVO_BENCH_PG is no PostgreSQL ConnString; else the body's own.
int exitCodeOf(const std::function<int()> &body);

// Registers a benchmark that runs `iterations` times, timed by the wall clock and reported in `unit`.
inline void registerTimed(const QString &name, int iterations, benchmark::TimeUnit unit,
                          std::function<void(benchmark::State &)> run)
{
    benchmark::RegisterBenchmark(name.toUtf8().constData(), std::move(run))
        ->Iterations(iterations)
        ->UseRealTime()
        ->Unit(unit);
}

// Builds one Set (a BenchAccountSet filled by its constructor) per backend, lets registerRuns register its
// benchmarks, runs them, then afterRuns (ratios printed from what the runs measured).
template <class Set>
int runOnBackends(int &argc, char **argv, const QString &catalog,
                  const std::function<void(const QString &backend, const Set *set)> &registerRuns,
                  const std::function<void()> &afterRuns = {})
{
    benchmark::Initialize(&argc, argv);
    keepHeapForReuse(); // as the client starts
    return exitCodeOf([&] {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<Set>> sets;
        for (const BenchBackend &backend : benchBackends(dir.path(), catalog)) {
            sets.push_back(std::make_unique<Set>(backend.info));
            registerRuns(backend.name, sets.back().get());
        }
        benchmark::RunSpecifiedBenchmarks();
        if (afterRuns)
            afterRuns();
        benchmark::Shutdown();
        return 0;
    });
}

// The codes of the products and vendors the benchmarks' account sets hold.
inline QString productCode(int i)
{
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}

inline QString vendorCode(int i)
{
    return QStringLiteral("V0101%1").arg(i, 4, 10, QLatin1Char('0'));
}

inline QString customerCode(int i)
{
    return QStringLiteral("C0101%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The warehouse "01" "总库", in the caller's transaction; its id.
qint64 addWarehouse(Db &db);

// The vendors vendorCode(0 .. count - 1), each named "供应商<n>", in the caller's transaction.
void addVendors(Db &db, int count);

// The products productCode(0 .. count - 1), each named "产品<n>" with the model "规格" and the unit "件",
// in the caller's transaction.
void addCatalogue(Db &db, int count);

// What the large account sets share (the month-end's and the list's): the period they fill, their
// catalogue and the lines of a document.
namespace largeset {
constexpr int kYear = 2026;
constexpr int kPeriod = 3;
constexpr int kProducts = 10000;
constexpr int kLinesPerDocument = 10;
} // namespace largeset

// The counting tables a set made by plain SQL is built from, in the caller's transaction: bench_n holds
// 0 .. numbers - 1, bench_prd each product's number n and its code (productCode(n)).
void createBenchCounters(Db &db, int numbers, int products);

// The products of bench_prd in the catalogue, each with a name, a model (guige), a unit and a quick
// code of its own, in the caller's transaction.
void addBenchProducts(Db &db);

// A period's stock-in (largeset's year and period) made from bench_n and bench_prd (of largeset::kProducts
// products), in the caller's transaction: `vendors` vendors "V<n>", and `documents` posted receipts of
// largeset::kLinesPerDocument lines each. bench_n must count at least as far as both. The long lists'
// stock-in, the same in every benchmark that opens it.
void addStockInPeriod(Db &db, int documents, int vendors);

// Stored documents that no posting of a benchmark touches, in the caller's transaction: `lines` posted
// lines in 2020/01, a quarter each of receipts, stock-out notes, purchase and sales invoices, ten lines
// a document, of parties and products of their own; `openItems` open items, half of them purchase,
// half sales, on those invoices; and the balances the documents leave (stock, goods awaiting invoice,
// prepaid and pre-received). What a busy account set holds beside the day's work.
void addStoredLines(Db &db, int lines, int openItems);

// One side of a growth run: an account set with its documents, each posted as the unit posts it.
class GrowthSide {
public:
    virtual ~GrowthSide() = default;
    virtual QString connString() const = 0;
    virtual std::size_t size() const = 0;
    // Untimed, before each round: every document unposted, so that each round posts the same work.
    virtual void reset() = 0;
    virtual bool post(std::size_t i) = 0;
};

// The --growth run of a posting benchmark: on each backend of benchBackends, a side made by makeSide
// beside 10,000 stored lines and 250 open items, and one beside 1,000,000 and 25,000; their documents
// posted taking turns in blocks of 20, an untimed round first and five timed ones after it, each block
// and round giving the other side the first turn. Prints the time per document on each, their ratio, the
// lowest and highest ratio of a single round and the ratio of the median blocks, which a stall of the
// machine does not move. 0 when every document was posted, 3 when not, 1 on a database error, 2 when
// TRADIVO_BENCH_PG is no PostgreSQL ConnString.
int runGrowth(const char *noun, const std::function<std::unique_ptr<GrowthSide>(const ConnInfo &info)> &makeSide);

// The statement with its "?" markers numbered for PostgreSQL's own PREPARE or libpq. Throws DbError for
// a text whose markers numberedMarkers does not number.
QString numberedForPostgres(const QString &sql);

// Reads every row and column of a statement to the end, as a floor's hand-written read does; the
// number of rows.
qint64 readEveryRow(Db &db, const QString &sql, const QVariantList &values = {});

// Reads every row of a statement to the end straight from the engine, by the SQLite library or libpq on
// the connection Qt opened (row by row as the server sends them), each field made into its text (NULL
// into a null text); the number of rows.
// The floor of a unit that reads its rows from the engine itself, as the lists do.
qint64 readEveryRowFromEngine(Db &db, const QString &sql, const QVariantList &values = {});

// Reads every row of a statement by the SQLite library, each field made into its text; the number of
// rows. Throws DbError when SQLite refuses it.
qint64 readSqliteRows(sqlite3 *lite, const QString &sql, const QVariantList &values = {});

// Reads every row of a statement by libpq as the server sends it, each one on its own (single-row
// mode), each field made into its text; the number of rows. The floor of a list that shows its rows
// while they come: it waits for no row after the one it makes texts of.
qint64 streamPostgresRows(pg_conn *pg, const QString &sql, const QVariantList &values = {});

// The same rows as libpq gives them to a list on the Db's connection, the rows at hand taken together
// (db::StatementRows), each field made into its text; the number of rows. Throws DbError when the
// statement is not read so.
qint64 readPostgresRowsAhead(Db &db, const QString &sql, const QVariantList &values = {});

// Reads every row of a statement to the end and keeps each row's values, as a list the clerk opens
// is kept.
QList<QVariantList> keepEveryRow(Db &db, const QString &sql, const QVariantList &values = {});

// A statement of a floor, prepared once on its connection.
inline QSqlQuery preparedStatement(Db &db, const QString &sql)
{
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    return q;
}

// A raw-SQL floor: its statements are prepared once on the connection it is given.
class RawFloorBase {
protected:
    explicit RawFloorBase(Db &db) : m_db(db) {}
    QSqlQuery prepared(const QString &sql) { return preparedStatement(m_db, sql); }
    static bool changed(QSqlQuery &q, const QVariantList &values) { return db::changed(q, values); }
    // True when the prepared statement gave a row.
    static bool found(QSqlQuery &q, const QVariantList &values)
    {
        return db::firstRow(q, values, [](const QSqlQuery &) { return true; }).has_value();
    }

    // The (code, quantity) rows of a prepared statement of a document's lines, read to the end.
    static QList<std::pair<QString, double>> codeQuantities(QSqlQuery &q, const QVariant &documentId)
    {
        return db::rows(q, {documentId}, [](const QSqlQuery &row) {
            return std::pair<QString, double>{row.value(0).toString(), row.value(1).toDouble()};
        });
    }

    // The first column of a prepared statement's first row as an id; 0 when it gives no row.
    static qint64 firstId(QSqlQuery &q, const QVariant &key)
    {
        return db::firstRow(q, {key}, [](const QSqlQuery &row) { return row.value(0).toLongLong(); }).value_or(0);
    }

    Db &m_db;
};

// A posting's check of its period in plain SQL, prepared once: on PostgreSQL each side's snapshot table
// locked in share mode in the order given, then the period's snapshot row looked for in each (in the
// order a posting asks). True when no snapshot closes the period.
class PeriodCheck {
public:
    // lockOrder and checkOrder name the same snapshot tables (Acc_procure_Prd, Acc_dept_prd, Acc_Sale_prd).
    PeriodCheck(Db &db, const QStringList &lockOrder, const QStringList &checkOrder) : m_db(db), m_locked(lockOrder)
    {
        for (const QString &table : checkOrder)
            m_checks.append(preparedStatement(db, QStringLiteral("SELECT 1 FROM ") + table +
                                                      QStringLiteral(" WHERE iyear = ? AND iperiod = ? LIMIT 1")));
    }

    bool open(int year, int period)
    {
        if (m_db.backend() == Backend::PostgreSQL)
            for (const QString &table : m_locked)
                m_db.exec(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN SHARE MODE"));
        bool open = true;
        for (QSqlQuery &q : m_checks) {
            q.addBindValue(year);
            q.addBindValue(period);
            execOrThrow(q);
            open = open && !q.next();
            q.finish();
        }
        return open;
    }

private:
    Db &m_db;
    QStringList m_locked;
    QList<QSqlQuery> m_checks;
};

// Two ways of doing the same work (side 0 the floor, side 1 the unit) take turns, `turn` items each,
// so that both meet the same load of the machine; each round gives the other way the first turn. Each
// item is timed on its own.
struct TakingTurns {
    qint64 nanoseconds[2] = {0, 0};
    qint64 items[2] = {0, 0};
    int round = 0;

    double perSecond(int side) const
    {
        return nanoseconds[side] > 0 ? items[side] * 1e9 / double(nanoseconds[side]) : 0;
    }

    // One round over count items; false when an item's work failed.
    bool run(size_t count, size_t turn, const std::function<bool(int side, size_t item)> &work)
    {
        bool ok = true;
        for (size_t i = 0; i < count; ++i) {
            const int side = int((i / turn + size_t(round)) % 2);
            QElapsedTimer timer;
            timer.start();
            ok = work(side, i) && ok;
            nanoseconds[side] += timer.nsecsElapsed();
            ++items[side];
        }
        ++round;
        return ok;
    }
};

// A unit and its floor run whole, turn about, over `rounds` rounds, each round giving the other one the
// first turn so that both meet the same load; beforeUnit and beforeFloor (untimed) reset what the
// runs change.
struct PairedRounds {
    double unit = 0; // median seconds
    double floor = 0;
    bool ok = true; // false when a run did not do its work

    static PairedRounds run(int rounds, const std::function<bool()> &unit, const std::function<bool()> &floor,
                            const std::function<void()> &beforeUnit = {}, const std::function<void()> &beforeFloor = {})
    {
        PairedRounds r;
        QList<double> times[2];
        for (int round = 0; round < rounds; ++round)
            for (int turn = 0; turn < 2; ++turn) {
                const bool unitTurn = (round + turn) % 2 == 0;
                if (unitTurn && beforeUnit)
                    beforeUnit();
                if (!unitTurn && beforeFloor)
                    beforeFloor();
                QElapsedTimer timer;
                timer.start();
                r.ok = (unitTurn ? unit() : floor()) && r.ok;
                times[unitTurn ? 0 : 1].append(timer.nsecsElapsed() / 1e9);
            }
        r.unit = median(times[0]);
        r.floor = median(times[1]);
        return r;
    }
    double ratio() const { return floor > 0 ? unit / floor : 0; }

    static double median(QList<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
};

// A posting unit and its floor posting everything in PairedRounds. Before each run, untimed, what the run
// before left is checked (set.checkPosted()) and the set reset (set.reset()); the floor's run gets a Floor
// made on a connection of its own, held for the run. ok is false as well when a run left what it should not.
template <class Floor, class Set>
PairedRounds postingRounds(const Set &set, int rounds, const std::function<bool()> &unit,
                           const std::function<bool(Floor &)> &floor)
{
    bool posted = true;
    bool ran = false;
    std::unique_ptr<Db> held;
    std::unique_ptr<Floor> onHeld;
    const auto checkAndReset = [&] {
        onHeld.reset();
        held.reset();
        if (ran && !set.checkPosted())
            posted = false;
        ran = true;
        set.reset();
    };
    PairedRounds r = PairedRounds::run(
        rounds, unit, [&] { return floor(*onHeld); }, checkAndReset,
        [&] {
            checkAndReset();
            held = std::make_unique<Db>(set.connString());
            onHeld = std::make_unique<Floor>(*held);
        });
    onHeld.reset();
    held.reset();
    r.ok = r.ok && posted && set.checkPosted();
    return r;
}
