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

QMap<QString, Rates> &measured()
{
    static QMap<QString, Rates> rates;
    return rates;
}

QString runKey(const QString &backend, Way way)
{
    return backend + QLatin1Char('/') + QLatin1String(wayLabel(way));
}

// Every item one way: the items per second of that way alone.
void postAll(benchmark::State &state, const Subject *subject, const Options &options, Way way, const QString &key)
{
    qint64 nanoseconds = 0;
    qint64 items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        subject->reset();
        auto held = std::make_unique<Db>(subject->postingConnString());
        std::function<bool(int)> post = subject->poster(way, *held);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        for (int i = 0; i < subject->count(); ++i)
            ok = post(i) && ok;
        nanoseconds += timer.nsecsElapsed();
        items += subject->count();

        state.PauseTiming();
        post = nullptr;
        held.reset();
        if (!ok || !subject->checkPosted())
            state.SkipWithError("an item was not posted as expected");
        state.ResumeTiming();
    }
    const double rate = nanoseconds > 0 ? items * 1e9 / double(nanoseconds) : 0;
    state.counters[(options.noun + QStringLiteral("/s")).toStdString()] = rate;
    if (way == Way::Floor)
        measured()[key].floor = rate;
    else
        measured()[key].unit = rate;
}

// The floor and a way of the unit take turns, each item timed on its own.
void postPaired(benchmark::State &state, const Subject *subject, const Options &options, Way way, const QString &key)
{
    qint64 nanoseconds[2] = {0, 0};
    qint64 items[2] = {0, 0};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        subject->reset();
        auto held = std::make_unique<Db>(subject->postingConnString());
        std::function<bool(int)> floor = subject->poster(Way::Floor, *held);
        std::function<bool(int)> unit = subject->poster(way, *held);
        state.ResumeTiming();

        bool ok = true;
        for (int i = 0; i < subject->count(); ++i) {
            // Each round gives the other way the first turn.
            const int side = (i / options.turn + round) % 2;
            QElapsedTimer timer;
            timer.start();
            ok = (side == 0 ? floor : unit)(i) && ok;
            nanoseconds[side] += timer.nsecsElapsed();
            ++items[side];
        }
        ++round;

        state.PauseTiming();
        unit = nullptr;
        floor = nullptr;
        held.reset();
        if (!ok || !subject->checkPosted())
            state.SkipWithError("an item was not posted as expected");
        state.ResumeTiming();
    }
    Rates &r = measured()[key];
    r.floor = nanoseconds[0] > 0 ? items[0] * 1e9 / double(nanoseconds[0]) : 0;
    r.unit = nanoseconds[1] > 0 ? items[1] * 1e9 / double(nanoseconds[1]) : 0;
    state.counters[("floor " + options.noun + QStringLiteral("/s")).toStdString()] = r.floor;
    state.counters[("unit " + options.noun + QStringLiteral("/s")).toStdString()] = r.unit;
    state.counters["ratio"] = r.unit > 0 ? r.floor / r.unit : 0;
}

} // namespace

void registerRuns(const QString &backend, const Subject *subject, const Options &options)
{
    for (Way way : {Way::Floor, Way::Unit, Way::UnitHeldPoster}) {
        const QString key = runKey(backend, way);
        const QString name = QStringLiteral("post_%1_%2/%3").arg(subject->count()).arg(options.noun, key);
        benchmark::RegisterBenchmark(
            name.toUtf8().constData(),
            [subject, options, way, key](benchmark::State &s) { postAll(s, subject, options, way, key); })
            ->Iterations(options.aloneIterations)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const QString key = QStringLiteral("paired/") + runKey(backend, way);
        const QString name =
            QStringLiteral("floor_vs_unit_%1_%2/%3").arg(subject->count()).arg(options.noun, runKey(backend, way));
        benchmark::RegisterBenchmark(
            name.toUtf8().constData(),
            [subject, options, way, key](benchmark::State &s) { postPaired(s, subject, options, way, key); })
            ->Iterations(options.pairedIterations)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
}

void printRatios(const QString &backend, const Options &options)
{
    const QMap<QString, Rates> &rates = measured();
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const Rates alone = rates.value(runKey(backend, way));
        const Rates paired = rates.value(QStringLiteral("paired/") + runKey(backend, way));
        if (paired.unit <= 0)
            continue;
        std::printf("%-10s %-22s alone %8.1f %s/s (floor alone %8.1f)   taking turns %8.1f vs floor %8.1f: "
                    "ratio %.2f\n",
                    qPrintable(backend), wayLabel(way), alone.unit, qPrintable(options.noun),
                    rates.value(runKey(backend, Way::Floor)).floor, paired.unit, paired.floor,
                    paired.floor / paired.unit);
    }
}

} // namespace postingbench
