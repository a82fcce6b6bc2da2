// Stocktaking of one warehouse: 20,000 products, 10,000 of them with a stock row there.
//   load  loadWarehouseBook(ConnString), as the pick of the warehouse runs it
//   save  saveStocktaking(ConnString) of the 10,000 lines, replacing the stored count, as a recount does
//   pick  the form's pick: the load, the grid filled and fitted to its texts
//
//   QT_QPA_PLATFORM=offscreen bench_stocktaking [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QApplication>
#include <QComboBox>

#include "client/shell/procedures/pubvar.h"
#include "client/stock/frm_prdpd.h"
#include "client/stock/stocktaking_store.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "schema/accountset.h"

#include <cstdio>

using shell::PubVar;

namespace {

constexpr int kProducts = 20000;
// Half of the products have a row in the warehouse, so the load has to pick its rows out of a
// larger catalogue.
constexpr int kStockRows = 10000;

class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

    qint64 warehouse() const { return m_warehouse; }

private:
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        // Clears whatever departments the new account set brings, so that 01 is the only warehouse
        // and its code cannot clash with one already there.
        db.exec(QStringLiteral("DELETE FROM B_Deptment"));
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES (?, ?) RETURNING id"));
        bindValues(q, {QStringLiteral("01"), QStringLiteral("总库")});
        m_warehouse = insertReturningId(q);
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kProducts; ++i) {
            bindValues(q, {QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("产品%1").arg(i),
                           QStringLiteral("规格%1").arg(i % 50), QStringLiteral("件")});
            execOrThrow(q);
        }
        prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"));
        for (int i = 0; i < kStockRows; ++i) {
            // Row i belongs to product 2 * i, so every other product has stock, up to B19998 for
            // row 9999. Quantities run from 0 to 96, and the checks below expect the rows with 0
            // to be listed as well.
            bindValues(q, {m_warehouse, QStringLiteral("B%1").arg(i * 2, 5, 10, QLatin1Char('0')), double(i % 97)});
            execOrThrow(q);
        }
        q.finish();
        tx.commit();
        // Runs after the commit, as PostgreSQL allows no VACUUM in a transaction block. Without
        // fresh statistics the planner would not know the sizes of the tables just filled.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    qint64 m_warehouse = 0;
};

void load(benchmark::State &state, const BenchSet *set)
{
    for (auto _ : state) {
        const stock::WarehouseBook book = stock::loadWarehouseBook(set->connString(), set->warehouse());
        if (book.lines.size() != kStockRows)
            state.SkipWithError("the book does not list every stock row");
    }
}

void save(benchmark::State &state, const BenchSet *set)
{
    // The book and the count's lines are made before the loop and are not timed.
    const stock::WarehouseBook book = stock::loadWarehouseBook(set->connString(), set->warehouse());
    QList<stock::StocktakingLine> lines;
    // Each line carries the book's quantity plus one, the book's quantity and the difference: a
    // book of 96 gives 97, 96 and 1, so no line agrees with the book.
    for (const stock::BookLine &b : book.lines)
        lines.append({b.prdCode, b.qty + 1, b.qty, 1});
    stock::StocktakingHeader h;
    h.code = stock::stocktakingCode(2026, 3, set->warehouse());
    h.pddate = QStringLiteral("2026-03-31");
    h.invId = set->warehouse();
    h.resp = QStringLiteral("张三");
    h.iyear = 2026;
    h.iperiod = 3;
    for (auto _ : state) {
        // Asked anew in each pass, and timed with the save. In a fresh set the first pass finds no
        // count under this code; the later ones find the one just saved and replace it.
        const bool stored = stock::stocktakingExists(set->connString(), h.code);
        if (stock::saveStocktaking(set->connString(), h, lines, stored) != stock::SaveStocktaking::Saved)
            state.SkipWithError("the save did not store the count");
    }
}

void pick(benchmark::State &state, const BenchSet *set)
{
    // The form is handed no arguments, so the connection, period, date and operator are put in the
    // shared PubVar before it is built.
    PubVar.ConnString = set->connString();
    PubVar.CurYear = 2026;
    PubVar.CurPeriod = 3;
    PubVar.BusinessDate = QStringLiteral("2026-03-31");
    PubVar.OperatorName = QStringLiteral("张三");
    stock::Frm_PrdPd form;
    const int index = form.Combo1->findData(set->warehouse());
    for (auto _ : state) {
        form.Combo1->setCurrentIndex(index);
        // Qt sends activated only when a user chooses an entry, not from setCurrentIndex(), so it
        // is emitted by hand. It goes out in each pass, also when the index has not changed.
        emit form.Combo1->activated(index);
        // The grid holds two rows besides those of the stock, 10,002 in all.
        if (form.Msg_Detail->Rows() != kStockRows + 2)
            state.SkipWithError("the grid does not list every stock row");
    }
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    const auto add = [&](const char *what, void (*run)(benchmark::State &, const BenchSet *)) {
        // The inner lambda copies set and run because the benchmarks run after registerRuns() has
        // returned; the set itself must live until then.
        const QString name = QStringLiteral("%1/%2").arg(QString::fromLatin1(what), backend);
        registerTimed(name, 5, benchmark::kMillisecond, [set, run](benchmark::State &s) { run(s, set); });
    };
    add("load_20000_products_10000_stock_rows", load);
    add("save_10000_lines", save);
    add("form_pick_10000_rows", pick);
}

} // namespace

int main(int argc, char **argv)
{
    // A QApplication and not a QCoreApplication, because the pick builds a form of widgets.
    QApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns);
}
