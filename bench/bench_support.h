#pragma once
// What every database benchmark shares: an account set of its own on each backend measured, dropped
// after the run, and the main() around Google Benchmark.
//
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs to SQLite's.

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "platform/db/connstring.h"
#include "platform/db/db.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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

// Builds one Set (a BenchAccountSet filled by its constructor) per backend, lets registerRuns register its
// benchmarks, runs them, then afterRuns (ratios printed from what the runs measured).
template <class Set>
int runOnBackends(int &argc, char **argv, const QString &catalog,
                  const std::function<void(const QString &backend, const Set *set)> &registerRuns,
                  const std::function<void()> &afterRuns = {})
{
    benchmark::Initialize(&argc, argv);
    try {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<Set>> sets;
        for (const BenchBackend &backend : benchBackends(dir.path(), catalog)) {
            sets.push_back(std::make_unique<Set>(backend.info));
            registerRuns(backend.name, sets.back().get());
        }
        benchmark::RunSpecifiedBenchmarks();
        if (afterRuns)
            afterRuns();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    benchmark::Shutdown();
    return 0;
}
