#pragma once

// The harness of the posting benchmarks: every way of posting runs alone for its documents per
// second, and each way of the unit runs once more taking turns with the raw-SQL floor, which gives
// the ratio floor/unit under the same load of the machine.
//   floor             raw SQL: the same reads and writes per document in one transaction, on one
//                     connection, with its statements prepared once
//   unit              the unit's posting through the ConnString, as the form posts
//   unit_held_poster  the unit's poster on a connection held open, a transaction per document

#include "bench/bench_support.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdio>
#include <memory>

namespace postingbench {

enum class Way { Floor, Unit, UnitHeldPoster };

// Posts the target's documents one way; what the way needs is set up when it is made.
class Poster {
public:
    virtual ~Poster() = default;
    virtual bool post(std::size_t document) = 0;
};

// An account set of its own, filled with documents to post by the derived constructor.
class Target : public BenchAccountSet {
public:
    using BenchAccountSet::BenchAccountSet;
    virtual std::size_t size() const = 0;
    // Unposts every document and empties the balances, so the next round posts the same work.
    virtual void reset() const = 0;
    // What a round must leave: every document posted, every balance as the documents add up to.
    virtual bool checkPosted() const = 0;
    virtual std::unique_ptr<Poster> poster(Way way, Db &held) const = 0;
};

// The floors' statements: prepared once on the connection, run with their values in order.
QSqlQuery preparedOn(Db &db, const QString &sql);
// Runs the statement; true when it changed a row.
bool changedRow(QSqlQuery &q, const QVariantList &values);

void registerRuns(const QString &backend, const Target *target, const char *noun);
void printRatios(const QString &backend, const char *noun);

// main(): the runs of a Set (a Target) on each backend of runOnBackends, then the ratios. noun names
// the documents.
template <class Set> int run(int &argc, char **argv, const char *noun)
{
    return runOnBackends<Set>(
        argc, argv, QStringLiteral("tradivo_bench"),
        [noun](const QString &backend, const Set *set) { registerRuns(backend, set, noun); },
        [noun] {
            std::printf("\n");
            printRatios(QStringLiteral("SQLite"), noun);
            printRatios(QStringLiteral("PostgreSQL"), noun);
        });
}

} // namespace postingbench
