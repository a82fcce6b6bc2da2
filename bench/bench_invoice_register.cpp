// The invoice register: one group of 100,000 numbers registered, and the form's list of them.
//   floor   raw SQL: the same 100,000 inserts in one transaction, one prepared statement
//   unit    registerInvoiceGroup(ConnString), as "存盘" registers a group
//   list    the form's list of the 100,000 numbers (FrmInvoiceRegister::ShowList)
// The floor and the unit take turns, one group each, and each group is deleted again after it was
// timed; the ratio unit/floor comes from those runs (goal: at most 1.5).
//
//   QT_QPA_PLATFORM=offscreen bench_invoice_register [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QApplication>
#include <QMap>

#include "client/salesinvoice/frminvoiceregister.h"
#include "client/salesinvoice/invoice_register_numbers.h"
#include "client/salesinvoice/invoice_register_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"

#include <cstdio>

using shell::PubVar;

using namespace salesinvoice;

namespace {

// Times how long it takes to register one invoice group and to list it in the form, on each
// backend handed to registerRuns. Two runs are added per backend: registerGroup alternates the
// prepared-insert floor with registerInvoiceGroup, and listGroup registers a group of its own and
// times ShowList on it. Both put their means into the shared map outcomes under the backend's
// name, where printRatios reads them. Group names keep the runs apart: B1, B2 and so on for the
// registrations, L for the list.
constexpr int kNumbers = 100000;
// Both ends are included, so 00000001 to 00100000 gives exactly kNumbers numbers. The three
// constants have to change together, since listGroup checks its rows against kNumbers.
const QString kStart = QStringLiteral("00000001");
const QString kEnd = QStringLiteral("00100000");
const QString kClerk = QStringLiteral("张三");
const QString kDate = QStringLiteral("2026-03-31");

// Floor and unit both take their data from this entry, so that only the group name differs between
// them.
InvoiceGroupEntry entry(const QString &group)
{
    return InvoiceGroupEntry{QStringLiteral("01"),
                             QStringLiteral("默认版别"),
                             group,
                             QStringLiteral("普通发票"),
                             QString::number(kNumbers),
                             kStart,
                             kEnd,
                             QString()};
}

class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) {}

    void dropGroup(const QString &group) const { deleteInvoiceGroup(connString(), group); }
};

// The same rows through one prepared insert in one transaction.
bool floorRegister(const BenchSet *set, const QString &group)
{
    const InvoiceGroupEntry e = entry(group);
    // The result is dereferenced untested, so start and end must form a valid range.
    const InvoiceNumberRange range = *invoiceNumberRange(e.start, e.end);
    Db db(set->connString());
    Transaction tx(db);
    QSqlQuery q =
        preparedStatement(db, QStringLiteral("INSERT INTO 发票领用 (版别代码, 版别名称, 发票代码, 发票组, "
                                             "发票类别, 份数, 起始号, 终止号, 状态, 领用人, 登记人, 登记时间, "
                                             "备注) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '登记', '', ?, ?, ?)"));
    for (qint64 i = range.first; i <= range.last; ++i) {
        // Eleven values for the eleven placeholders, in column order; 状态 and 领用人 are literals in
        // the statement and get none.
        bindValues(q, {e.editionCode, e.editionName, range.text(i), group, e.type, double(kNumbers), e.start, e.end,
                       kClerk, kDate, e.remark});
        execOrThrow(q);
    }
    q.finish();
    tx.commit();
    return true;
}

// Means in milliseconds per group or per listing. A field stays 0 when its run did not take place,
// for instance because a benchmark filter left it out.
struct Outcome {
    double unitMs = 0;
    double floorMs = 0;
    double listMs = 0;
};
QMap<QString, Outcome> outcomes;

void registerGroup(benchmark::State &state, const QString &backend, const BenchSet *set)
{
    TakingTurns turns;
    // Counts on over both sides and all iterations, so no group name comes up twice in a run.
    int n = 0;
    for (auto _ : state) {
        const bool ok = turns.run(2, 1, [set, &n](int side, size_t) {
            const QString group = QStringLiteral("B%1").arg(++n);
            const bool done = side == 0 ? floorRegister(set, group)
                                        : registerInvoiceGroup(set->connString(), entry(group), kClerk, kDate) ==
                                              RegisterGroupResult::Registered;
            return done;
        });
        state.PauseTiming();
        // The last two names handed out are this iteration's groups, B1 and B2 after the first.
        // Dropping them keeps the table from growing from one iteration to the next, and the pause
        // keeps the deletion out of the benchmark's own time.
        for (int i = n - 1; i <= n; ++i)
            set->dropGroup(QStringLiteral("B%1").arg(i));
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError("a group was not registered");
    }
    Outcome &o = outcomes[backend];
    // Index 0 is the floor, 1 the unit. Dividing by 1e6 turns nanoseconds into milliseconds; qMax
    // prevents a division by zero when a side finished no group.
    o.floorMs = turns.nanoseconds[0] / 1e6 / qMax<qint64>(1, turns.items[0]);
    o.unitMs = turns.nanoseconds[1] / 1e6 / qMax<qint64>(1, turns.items[1]);
}

void listGroup(benchmark::State &state, const QString &backend, const BenchSet *set)
{
    registerInvoiceGroup(set->connString(), entry(QStringLiteral("L")), kClerk, kDate);
    // The form's constructor takes no arguments, so the connection, clerk and date are put into
    // PubVar before it is built.
    PubVar.ConnString = set->connString();
    PubVar.OperatorName = kClerk;
    PubVar.BusinessDate = kDate;
    FrmInvoiceRegister form;
    QElapsedTimer timer;
    qint64 total = 0;
    int runs = 0;
    for (auto _ : state) {
        timer.start();
        form.ShowList();
        total += timer.nsecsElapsed();
        ++runs;
        // Checked after the clock was read, so it costs the list nothing. A complete list has two
        // rows more than there are numbers, 100,002 here.
        if (form.MsgFind->Rows() != kNumbers + 2)
            state.SkipWithError("the list does not show every number");
    }
    set->dropGroup(QStringLiteral("L"));
    outcomes[backend].listMs = total / 1e6 / qMax(1, runs);
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    const QString reg = QStringLiteral("register_100000_numbers/%1").arg(backend);
    // The backend name is copied into the lambda but set is only a pointer, so the account set
    // must outlive the run.
    registerTimed(reg, 3, benchmark::kMillisecond,
                  [backend, set](benchmark::State &s) { registerGroup(s, backend, set); });
    const QString list = QStringLiteral("form_list_100000_numbers/%1").arg(backend);
    registerTimed(list, 3, benchmark::kMillisecond,
                  [backend, set](benchmark::State &s) { listGroup(s, backend, set); });
}

void printRatios()
{
    std::printf("\n");
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
        const Outcome &o = it.value();
        // Without a floor time the ratio prints as 0.00 instead of dividing by zero. A unit of
        // 1500 ms over a floor of 1000 ms prints 1.50.
        std::printf("%-10s unit %8.1f ms, floor %8.1f ms: ratio %.2f; list %8.1f ms\n", qPrintable(it.key()), o.unitMs,
                    o.floorMs, o.floorMs > 0 ? o.unitMs / o.floorMs : 0.0, o.listMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // listGroup builds a form, and Qt needs a QApplication before any widget is made.
    QApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns, printRatios);
}
