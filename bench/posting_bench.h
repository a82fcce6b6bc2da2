#pragma once

// The frame of the posting benchmarks: a raw-SQL floor and two ways of the unit (through the
// ConnString as the form posts, and on a connection held open), each run alone, then each way of the
// unit taking turns with the floor so that both meet the same load of the machine. The ratio
// floor/unit comes from those paired runs.

#include <QString>

#include <functional>
#include <memory>

class Db;

namespace postingbench {

enum class Way { Floor, Unit, UnitHeldPoster };

// What a benchmark posts: its account set, and the items posted one by one in a round.
class Subject {
public:
    virtual ~Subject() = default;
    virtual QString postingConnString() const = 0;
    virtual int count() const = 0;
    // Unposts everything, so the next round posts the same work.
    virtual void reset() const = 0;
    // What a round must leave.
    virtual bool checkPosted() const = 0;
    // Posts item i (from 0) the given way, for one round on the held connection; true when posted.
    virtual std::function<bool(int)> poster(Way way, Db &held) const = 0;
};

struct Options {
    QString noun;             // "receipts", "payments"
    int turn = 10;            // items per turn in the paired runs
    int aloneIterations = 3;  // rounds of each way alone
    int pairedIterations = 2; // rounds of each paired run
};

// Registers the runs of each way alone and of each way of the unit paired with the floor.
void registerRuns(const QString &backend, const Subject *subject, const Options &options);
// The ratios floor/unit measured by the runs of that backend.
void printRatios(const QString &backend, const Options &options);

} // namespace postingbench
