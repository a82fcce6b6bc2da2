#pragma once

// The harness of the posting benchmarks: every way of posting runs alone for its documents per
// second, and each way of the unit runs once more taking turns with the raw-SQL floor, which gives
// the ratio floor/unit under the same load of the machine.
// With --growth, the unit's posting beside a small and a large account set instead (GrowthTarget);
// with --growth --floor, the floor's, which shows how much of a growth the data's own depth costs.
//   floor             raw SQL: the same reads and writes per document in one transaction, on one
//                     connection, with its statements prepared once
//   unit              the unit's posting through the ConnString, as the form posts
//   unit_held_poster  the unit's poster on a connection held open, a transaction per document

#include "bench/bench_support.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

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

// The poster of every way, set up before the first document: Floor posts with a floor made on the
// held connection; Unit as the form posts, through the ConnString; UnitHeldPoster with one HeldPoster
// on the held connection, a transaction per document. A benchmark says how each way posts document
// i of its Set.
template <class Set, class Floor, class HeldPoster> class WaysPoster : public Poster {
public:
    WaysPoster(Way way, const Set *set, Db &held) : m_way(way), m_set(set), m_held(held)
    {
        if (way == Way::Floor)
            m_floor = std::make_unique<Floor>(held);
        if (way == Way::UnitHeldPoster)
            m_poster = std::make_unique<HeldPoster>(held);
    }

    bool post(std::size_t i) final
    {
        switch (m_way) {
        case Way::Floor:
            return onFloor(*m_floor, i);
        case Way::Unit:
            return throughConnString(i);
        case Way::UnitHeldPoster: {
            Transaction tx(m_held);
            if (!onHeldPoster(*m_poster, i))
                return false;
            tx.commit();
            return true;
        }
        }
        return false;
    }

protected:
    virtual bool onFloor(Floor &floor, std::size_t i) = 0;
    virtual bool throughConnString(std::size_t i) = 0;
    // Inside the document's transaction, which commits when this is true.
    virtual bool onHeldPoster(HeldPoster &poster, std::size_t i) = 0;
    const Set *set() const { return m_set; }

private:
    Way m_way;
    const Set *m_set;
    Db &m_held;
    std::unique_ptr<Floor> m_floor;
    std::unique_ptr<HeldPoster> m_poster;
};

void registerRuns(const QString &backend, const Target *target, const char *noun);
void printRatios(const QString &backend, const char *noun);

// A Target as one side of a growth run, posting one way: the unit's posting through the ConnString
// (Way::Unit), or the floor's.
template <class Set> class GrowthTarget : public GrowthSide {
public:
    GrowthTarget(const ConnInfo &info, Way way) : m_set(info), m_way(way) {}

    QString connString() const override { return m_set.connString(); }
    std::size_t size() const override { return m_set.size(); }
    void reset() override
    {
        m_poster.reset();
        m_held.reset();
        m_set.reset();
        m_held = std::make_unique<Db>(m_set.connString());
        m_poster = m_set.poster(m_way, *m_held);
    }
    bool post(std::size_t i) override { return m_poster->post(i); }

private:
    Set m_set;
    Way m_way;
    std::unique_ptr<Db> m_held;
    std::unique_ptr<Poster> m_poster;
};

// main(): the runs of a Set (a Target) on each backend of runOnBackends, then the ratios. noun names
// the documents.
template <class Set> int run(int &argc, char **argv, const char *noun)
{
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--growth"))) {
        const Way way = args.contains(QStringLiteral("--floor")) ? Way::Floor : Way::Unit;
        static const std::string label = std::string(noun) + (way == Way::Floor ? " (floor)" : "");
        return runGrowth(label.c_str(),
                         [way](const ConnInfo &info) { return std::make_unique<GrowthTarget<Set>>(info, way); });
    }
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
