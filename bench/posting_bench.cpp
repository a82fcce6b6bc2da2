/*
 * Times the posting of a target's documents and keeps the rates for a table printed at the end.
 * registerRuns sets up the runs; each resets the target, makes its posters on a fresh connection,
 * posts every document in order and has the target check the outcome. The rates go into one map
 * under a key of backend and way, with a prefix for the runs that alternate with the floor.
 * printRatios reads that map, so it has something to print only after the benchmarks have run.
 */
#include "bench/posting_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMap>

#include "platform/db/db.h"

#include <cstdio>

namespace postingbench {

namespace {

const char *wayLabel(Way way)
{
    switch (way) {
    case Way::Floor:
        return "floor";
    case Way::Unit:
        return "unit";
    case Way::UnitHeldPoster:
        return "unit_held_poster";
    }
    return "";
}

struct Rates {
    double unit = 0;
    double floor = 0; // measured beside the unit, in the paired runs
};

// A function-local static is built on first use, so no run can reach it too early. A run that was
// filtered out leaves no entry, and value() then gives zero rates.
QMap<QString, Rates> &measured()
{
    static QMap<QString, Rates> rates;
    return rates;
}

QString runKey(const QString &backend, Way way)
{
    return backend + QLatin1Char('/') + QLatin1String(wayLabel(way));
}

QString perSecond(const char *noun)
{
    return QString::fromLatin1(noun) + QStringLiteral("/s");
}

// Every document one way: the documents per second of that way alone.
void postAll(benchmark::State &state, const Target *target, Way way, const QString &key, const char *noun)
{
    qint64 nanoseconds = 0;
    qint64 documents = 0;
    // Two clocks run here: pausing the benchmark's own keeps setup and checking out of its time,
    // while the QElapsedTimer adds up, over all iterations, the nanoseconds the rate is made from.
    for (auto _ : state) {
        state.PauseTiming();
        target->reset();
        auto held = std::make_unique<Db>(target->connString());
        std::unique_ptr<Poster> poster = target->poster(way, *held);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        // post(i) stands before ok in the &&, so one failed document does not keep the later ones
        // from being posted and timed.
        for (std::size_t i = 0; i < target->size(); ++i)
            ok = poster->post(i) && ok;
        nanoseconds += timer.nsecsElapsed();
        documents += qint64(target->size());

        state.PauseTiming();
        // The poster was made on the held connection and may keep statements on it, so it goes
        // first.
        poster.reset();
        held.reset();
        if (!ok || !target->checkPosted())
            state.SkipWithError("a document was not posted as expected");
        state.ResumeTiming();
    }
    // 10,000 documents in 4e9 ns give 10,000 * 1e9 / 4e9 = 2,500 per second.
    const double rate = nanoseconds > 0 ? documents * 1e9 / double(nanoseconds) : 0;
    state.counters[perSecond(noun).toStdString()] = rate;
    // The floor's rate alone is kept under the floor's own key, its unit left at 0; printRatios
    // looks it up there for both ways of the unit.
    if (way == Way::Floor)
        measured()[key].floor = rate;
    else
        measured()[key].unit = rate;
}

// The floor and a way of the unit take turns, ten documents each, so that both meet the same load
// of the machine; each document is timed on its own. The ratio comes from these runs.
void postPaired(benchmark::State &state, const Target *target, Way way, const QString &key)
{
    constexpr std::size_t kTurn = 10;
    qint64 nanoseconds[2] = {0, 0};
    qint64 documents[2] = {0, 0};
    std::size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        target->reset();
        auto held = std::make_unique<Db>(target->connString());
        std::unique_ptr<Poster> floor = target->poster(Way::Floor, *held);
        std::unique_ptr<Poster> unit = target->poster(way, *held);
        state.ResumeTiming();

        bool ok = true;
        for (std::size_t i = 0; i < target->size(); ++i) {
            // Each round gives the other way the first turn.
            const int side = int((i / kTurn + round) % 2);
            QElapsedTimer timer;
            timer.start();
            ok = (side == 0 ? floor : unit)->post(i) && ok;
            nanoseconds[side] += timer.nsecsElapsed();
            ++documents[side];
        }
        ++round;

        state.PauseTiming();
        unit.reset();
        floor.reset();
        held.reset();
        if (!ok || !target->checkPosted())
            state.SkipWithError("a document was not posted as expected");
        state.ResumeTiming();
    }
    Rates &r = measured()[key];
    r.floor = nanoseconds[0] > 0 ? documents[0] * 1e9 / double(nanoseconds[0]) : 0;
    r.unit = nanoseconds[1] > 0 ? documents[1] * 1e9 / double(nanoseconds[1]) : 0;
    state.counters["floor/s"] = r.floor;
    state.counters["unit/s"] = r.unit;
    // Above 1 the floor is faster: 3,000 against 2,000 per second gives 1.5.
    state.counters["ratio"] = r.unit > 0 ? r.floor / r.unit : 0;
}

} // namespace

void registerRuns(const QString &backend, const Target *target, const char *noun)
{
    for (Way way : {Way::Floor, Way::Unit, Way::UnitHeldPoster}) {
        const QString key = runKey(backend, way);
        const QString name = QStringLiteral("post_%1_%2/%3").arg(target->size()).arg(QLatin1String(noun), key);
        registerTimed(name, 3, benchmark::kSecond,
                      [target, way, key, noun](benchmark::State &s) { postAll(s, target, way, key, noun); });
    }
    // The floor is left out because it is the other side of each pair. The prefix on the key keeps
    // these rates from overwriting those of the runs alone.
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const QString key = QStringLiteral("paired/") + runKey(backend, way);
        const QString name =
            QStringLiteral("floor_vs_unit_%1_%2/%3").arg(target->size()).arg(QLatin1String(noun), runKey(backend, way));
        registerTimed(name, 2, benchmark::kSecond,
                      [target, way, key](benchmark::State &s) { postPaired(s, target, way, key); });
    }
}

void printRatios(const QString &backend, const char *noun)
{
    const QMap<QString, Rates> &rates = measured();
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const Rates alone = rates.value(runKey(backend, way));
        const Rates paired = rates.value(QStringLiteral("paired/") + runKey(backend, way));
        // No paired rate means the run was filtered out or its backend was not used; skipping it
        // also avoids a division by zero.
        if (paired.unit <= 0)
            continue;
        std::printf("%-10s %-22s alone %8.1f %s/s (floor alone %8.1f)   taking turns %8.1f vs floor %8.1f: "
                    "ratio %.2f\n",
                    qPrintable(backend), wayLabel(way), alone.unit, noun,
                    rates.value(runKey(backend, Way::Floor)).floor, paired.unit, paired.floor,
                    paired.floor / paired.unit);
    }
}

} // namespace postingbench
