// A whole period's stock-in list of 250,000 lines through the list forms' own path (the query, the
// fill of MsgFind, the column fitting), on a shown form as the clerk sees it: the time until the list
// first paints with rows and the time until its last row is in, against the same statement read to its
// last row straight from the engine (sqlite3, libpq row by row), each field made into its text; on PostgreSQL
// the faster of its two plans, as it stands and planned for its first rows. Unit and floor take turns over five
// rounds; the medians are printed.
//
//   bench_list [--rounds N]
//   TRADIVO_BENCH_PG=<ConnString> adds the PostgreSQL runs.

#include "bench/bench_support.h"
#include "client/query/search_store.h"
#include "client/query/toolbarform.h"
#include "client/query/toolbarmember.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QEvent>
#include <QSqlError>
#include <QSqlRecord>

#include <cstring>

using shell::PubVar;

namespace {

using namespace largeset;

constexpr int kLines = 250000;
constexpr int kVendors = 100;

class ListBenchSet : public BenchAccountSet {
public:
    explicit ListBenchSet(const ConnInfo &info) : BenchAccountSet(info)
    {
        Db db(connString());
        Transaction tx(db);
        createBenchCounters(db, kLines / kLinesPerDocument, kProducts);
        addBenchProducts(db);
        addStockInPeriod(db, kLines / kLinesPerDocument, kVendors);
        db.exec(QStringLiteral("DROP TABLE bench_n"));
        db.exec(QStringLiteral("DROP TABLE bench_prd"));
        tx.commit();
        // As a server's own statistics would have it after such a load.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }
};

// The stock-in form's frame, its list run with the given condition.
class ListForm : public query::ToolbarForm {
public:
    ListForm() : query::ToolbarForm(query::toolbarMember(QStringLiteral("FrminvOrder"))) {}
    void list(const query::SearchCondition &where) { runList(where, {}); }
};

// The first paint of the list's rows after start.
class FirstPaint : public QObject {
public:
    QElapsedTimer clock;
    qint64 first = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && first < 0 && clock.isValid())
            first = clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }
};

query::SearchCondition condition(const QString &expression, const QString &value)
{
    query::SearchCondition where;
    query::SearchClause clause;
    clause.expression = expression;
    clause.value = value;
    where.append(clause);
    return where;
}

void printPlan(const QString &connString, const query::BoundSql &sql)
{
    Db db(connString);
    QSqlQuery q = db.query();
    if (db.backend() == Backend::PostgreSQL) {
        // PostgreSQL prepares no EXPLAIN: a statement prepared by hand is explained with its values.
        const QString text = numberedForPostgres(sql.text);
        QStringList values;
        for (const QVariant &v : sql.values)
            values << QLatin1Char('\'') + v.toString().replace(QStringLiteral("'"), QStringLiteral("''")) +
                          QLatin1Char('\'');
        db.exec(QStringLiteral("PREPARE bench_plan AS ") + text);
        if (!q.exec(QStringLiteral("EXPLAIN EXECUTE bench_plan (") + values.join(QStringLiteral(", ")) +
                    QLatin1Char(')')))
            throw DbError(q.lastError().text());
    } else {
        prepareOrThrow(q, QStringLiteral("EXPLAIN QUERY PLAN ") + sql.text);
        bindValues(q, sql.values);
        execOrThrow(q);
    }
    const int last = q.record().count() - 1;
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(last).toString()));
    q.finish();
    if (db.backend() == Backend::PostgreSQL)
        db.exec(QStringLiteral("DEALLOCATE bench_plan"));
}

query::SearchCondition wholePeriod()
{
    return condition(QStringLiteral("VW_In_InDetail.CheckFlag"), QStringLiteral("Y"));
}

// One product's lines, its code typed in lower case, against the same statement read from the engine:
// the floor seeks the rows by the very index the list does.
void oneProduct(const BenchBackend &backend, const ListBenchSet &set, int rounds)
{
    const query::ToolbarMember &member = query::toolbarMember(QStringLiteral("FrminvOrder"));
    const query::SearchCondition where = condition(QStringLiteral("VW_In_InDetail.prdcode"), productCode(1).toLower());
    const query::BoundSql sql = query::listQuerySql(member.select, where, member.periodFilter, kYear, kPeriod, {}, {});
    const int lines = kLines / kProducts;
    printPlan(set.connString(), sql);
    ListForm form;
    form.resize(1000, 640);
    const PairedRounds r = PairedRounds::run(
        rounds * 4,
        [&] {
            form.list(where);
            return form.MsgFind->Rows() == lines + 2;
        },
        [&] {
            Db db(set.connString());
            return readEveryRowFromEngine(db, sql.text, sql.values) == lines;
        });
    std::printf("%-10s one product's %d lines: list %7.2f ms  engine read %7.2f ms  ratio %5.2f%s\n",
                qPrintable(backend.name), lines, r.unit * 1e3, r.floor * 1e3, r.ratio(),
                r.ok ? "" : "  (rows missing)");
}

struct Times {
    QList<double> firstRows, lastRow, read;
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

bool runBackend(const BenchBackend &backend, int rounds)
{
    ListBenchSet set(backend.info);
    PubVar.ConnString = set.connString();
    PubVar.CurYear = qint16(kYear);
    PubVar.CurPeriod = qint16(kPeriod);
    const query::ToolbarMember &member = query::toolbarMember(QStringLiteral("FrminvOrder"));
    const query::BoundSql sql =
        query::listQuerySql(member.select, wholePeriod(), member.periodFilter, kYear, kPeriod, {}, member.listOrder);
    // The list runs its statement planned for its first rows; the floor reads it both ways and takes the
    // faster (on SQLite the two are one).
    const query::BoundSql firstRows = query::listQuerySql(member.select, wholePeriod(), member.periodFilter, kYear,
                                                          kPeriod, {}, member.listOrder, backend.info.backend);

    printPlan(set.connString(), sql);
    Times times;
    QList<double> readFirstRows;
    bool ok = true;
    for (int round = 0; round < rounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                ListForm form;
                form.resize(1000, 640);
                form.show();
                QApplication::processEvents();
                FirstPaint paint;
                form.MsgFind->viewport()->installEventFilter(&paint);
                paint.clock.start();
                form.list(wholePeriod());
                const qint64 last = paint.clock.nsecsElapsed();
                ok = form.MsgFind->Rows() == kLines + 2 && ok;
                times.firstRows.append((paint.first < 0 ? last : paint.first) / 1e9);
                times.lastRow.append(last / 1e9);
            } else {
                for (int plan = 0; plan < 2; ++plan) {
                    // Each round gives the other plan the first read.
                    const bool planned = (plan + round) % 2 == 1;
                    if (planned && firstRows.text == sql.text)
                        continue;
                    const query::BoundSql &read = planned ? firstRows : sql;
                    QElapsedTimer clock;
                    clock.start();
                    Db db(set.connString());
                    ok = readEveryRowFromEngine(db, read.text, read.values) == kLines && ok;
                    (planned ? readFirstRows : times.read).append(clock.nsecsElapsed() / 1e9);
                }
            }
        }
    const double whole = median(times.lastRow);
    const double read =
        readFirstRows.isEmpty() ? median(times.read) : std::min(median(times.read), median(readFirstRows));
    std::printf("%-10s first screenful %7.1f ms  last row %7.1f ms  engine read %7.1f ms  ratio %5.2f%s\n",
                qPrintable(backend.name), median(times.firstRows) * 1e3, whole * 1e3, read * 1e3,
                read > 0 ? whole / read : 0, ok ? "" : "  (rows missing)");
    oneProduct(backend, set, rounds);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    keepHeapForReuse(); // as the client starts
    QApplication app(argc, argv);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    return exitCodeOf([&] {
        QTemporaryDir dir;
        std::printf("medians of %d rounds; %d stock-in lines in the period\n", rounds, kLines);
        bool ok = true;
        for (const BenchBackend &backend : benchBackends(dir.path(), QStringLiteral("bench_list")))
            ok = runBackend(backend, rounds) && ok;
        return ok ? 0 : 3;
    });
}
