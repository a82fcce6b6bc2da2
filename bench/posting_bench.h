#pragma once

// The harness of the posting benchmarks: every way of posting runs alone for its documents per
// second, and each way of the unit runs once more taking turns with the raw-SQL floor, which gives
// the ratio floor/unit under the same load of the machine.
//   floor             raw SQL: the same reads and writes per document in one transaction, on one
//                     connection, with its statements prepared once
//   unit              the unit's posting through the ConnString, as the form posts
//   unit_held_poster  the unit's poster on a connection held open, a transaction per document

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <memory>

class Db;
struct ConnInfo;

namespace postingbench {

enum class Way { Floor, Unit, UnitHeldPoster };

// Posts the target's documents one way; what the way needs is set up when it is made.
class Poster {
public:
    virtual ~Poster() = default;
    virtual bool post(std::size_t document) = 0;
};

// An account set filled with documents to post.
class Target {
public:
    virtual ~Target() = default;
    virtual std::size_t size() const = 0;
    virtual QString connString() const = 0;
    // Unposts every document and empties the balances, so the next round posts the same work.
    virtual void reset() const = 0;
    // What a round must leave: every document posted, every balance as the documents add up to.
    virtual bool checkPosted() const = 0;
    virtual std::unique_ptr<Poster> poster(Way way, Db &held) const = 0;
};

// An account set made for the run and dropped after it; the derived target fills it.
class AccountSetTarget : public Target {
public:
    explicit AccountSetTarget(const ConnInfo &info);
    ~AccountSetTarget() override;
    QString connString() const override { return m_connString; }

private:
    std::unique_ptr<ConnInfo> m_info;
    QString m_connString;
};

// The floors' statements: prepared once on the connection, run with their values in order.
QSqlQuery preparedOn(Db &db, const QString &sql);
// Runs the statement; true when it changed a row.
bool changedRow(QSqlQuery &q, const QVariantList &values);

// main(): the runs on SQLite, and on PostgreSQL too when TRADIVO_BENCH_PG holds a ConnString;
// makeTarget creates and fills an account set for the connection given. noun names the documents.
int run(int argc, char **argv, const char *noun,
        const std::function<std::unique_ptr<Target>(const ConnInfo &)> &makeTarget);

} // namespace postingbench
