// What the clerk waits for outside postings, through the ConnString as the forms call it:
//   form_opens       the lookups the stock-in receipt form runs as it opens (its receipt types, its
//                    warehouses, the next receipt number), each its own operation through a Db
//   floor            the same three statements on one connection held open, their texts kept
//   reopened         the form's lookups with every kept connection closed first: what a form open
//                    cost when each operation opened its own connection
//   stock_alarm      one scan of the stock-limit alarm over 10,000 products in 5 warehouses
// The form's lookups and the floor take turns, so both meet the same load of the machine.
//
//   bench_data_layer [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "client/document/document_numbering.h"
#include "client/purchase/receipt_store.h"
#include "client/shell/mainwindow/stock_alarm_store.h"
#include "platform/db/db.h"
#include "schema/accountset.h"

#include <cstdio>

namespace {

constexpr int kProducts = 10000;
constexpr int kWarehouses = 5;

class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

private:
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        QSqlQuery q = db.query();
        QList<qint64> warehouses;
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES (?, ?) RETURNING id"));
        for (int w = 0; w < kWarehouses; ++w) {
            bindValues(q, {QStringLiteral("0%1").arg(w + 1), QStringLiteral("库房%1").arg(w + 1)});
            warehouses.append(insertReturningId(q));
        }
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, unit, LCount, UCount) "
                                         "VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery stock = db.query();
        prepareOrThrow(stock, QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"));
        for (int p = 0; p < kProducts; ++p) {
            const QString code = QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'));
            // One product in ten has no limits set, and every limit is crossed by some products.
            const QVariant lower = p % 10 == 0 ? QVariant() : QVariant(20.0);
            const QVariant upper = p % 10 == 0 ? QVariant() : QVariant(80.0);
            bindValues(q, {code, QStringLiteral("产品%1").arg(p), QStringLiteral("件"), lower, upper});
            execOrThrow(q);
            q.finish();
            for (qint64 w : warehouses) {
                bindValues(stock, {w, code, double((p * 7 + w) % 25)});
                execOrThrow(stock);
                stock.finish();
            }
        }
        tx.commit();
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }
};

// The form's lookups as the receipt form runs them.
int formOpens(const QString &connString)
{
    const QStringList types = purchase::receiptTypes(connString);
    const QList<document::WarehouseEntry> warehouses = document::warehouseEntries(connString);
    const qint64 next = document::nextDocumentNumber(connString, document::NumberedDocument::StockInReceipt, 2026, 3);
    return int(types.size() + warehouses.size() + next);
}

// The same statements on a connection held open, keeping the texts the form shows.
int floorOpens(Db &db)
{
    QStringList types;
    QList<QPair<int, QString>> warehouses;
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT id, InvClass FROM Inv_Class ORDER BY id"));
    execOrThrow(q);
    while (q.next())
        types.append(q.value(1).toString());
    q.finish();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT id, deptcode, deptname FROM B_Deptment ORDER BY id"));
    execOrThrow(q);
    while (q.next())
        warehouses.append({q.value(0).toInt(), q.value(1).toString() + QLatin1Char('-') + q.value(2).toString()});
    q.finish();
    const QVariant max =
        db.scalar(QStringLiteral("SELECT max(numid) FROM Inv_InFile WHERE iyear = ? AND iperiod = ?"), {2026, 3});
    return int(types.size() + warehouses.size() + (max.isNull() ? 1 : intValue(max) + 1));
}

void formOpensPaired(benchmark::State &state, const BenchSet *set, bool reopen)
{
    Db held(set->connString());
    qint64 ns[2] = {0, 0};
    qint64 count[2] = {0, 0};
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const int side = (i / 10 + round) % 2;
            if (side == 1 && reopen) {
                state.PauseTiming();
                Db::closeIdleConnections(set->info());
                state.ResumeTiming();
            }
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(side == 0 ? floorOpens(held) : formOpens(set->connString()));
            ns[side] += timer.nsecsElapsed();
            ++count[side];
        }
        ++round;
    }
    const double floorUs = ns[0] / 1e3 / double(count[0]);
    const double formUs = ns[1] / 1e3 / double(count[1]);
    state.counters["floor us"] = floorUs;
    state.counters["form us"] = formUs;
    state.counters["ratio"] = formUs / floorUs;
    std::printf("%-10s form opens%s: %8.1f us, floor %8.1f us, ratio %.2f\n", qPrintable(set->backendName()),
                reopen ? " (connection opened each time)" : "", formUs, floorUs, formUs / floorUs);
}

void stockAlarm(benchmark::State &state, const BenchSet *set)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = shell::readStockWarnings(set->connString()).size();
    state.counters["rows"] = double(rows);
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    registerTimed(QStringLiteral("form_opens_vs_floor/") + backend, 5, benchmark::kMillisecond,
                  [set](benchmark::State &s) { formOpensPaired(s, set, false); });
    registerTimed(QStringLiteral("form_opens_reopened_vs_floor/") + backend, 1, benchmark::kMillisecond,
                  [set](benchmark::State &s) { formOpensPaired(s, set, true); });
    registerTimed(QStringLiteral("stock_alarm_10000x5/") + backend, 10, benchmark::kMillisecond,
                  [set](benchmark::State &s) { stockAlarm(s, set); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench_dl"), registerRuns);
}
