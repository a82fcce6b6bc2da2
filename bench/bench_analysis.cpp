// The sales and stock analyses on 1,000,000 posted sales invoice lines (100,000 invoices of 10 lines
// over 12 periods, 500 customers in 31 provinces) and 10,000 products in stock in two warehouses, 8,000
// of them costed in the period before, 1,000 with a contract price only, 1,000 with neither.
//   province  Frm_销售区域分析 opened through the ConnString, as the menu opens it
//             floor: the same sums read from the base tables in one query
//   stock     Frm_库存物品余额表 opened, the 10,000 products valued
//             floor: the stock summed per product in one query, plus one cost query per product
//   profit    Frm_本期销售利润分析, the list of one customer's lines of the period, valued
//             floor: the same lines read from the base tables in one query
// Unit and floor take turns; the medians of 5 rounds in milliseconds and their ratio are printed.
//
//   QT_QPA_PLATFORM=offscreen bench_analysis [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QApplication>
#include <QMap>
#include <QSqlRecord>

#include "client/query/searchexchange.h"
#include "client/reports/frm_sales_by_province.h"
#include "client/reports/frm_sales_profit.h"
#include "client/reports/frm_stock_item_balance.h"
#include "client/shell/pubvar.h"
#include "platform/ui/flexgrid.h"

#include <algorithm>
#include <cstdio>

namespace {

// The three sides of a comparison share these values: fill() writes them into the set, the floors
// bind them and run() puts them into PubVar for the forms. kPeriod must stay above 1, since the
// costs go into period kPeriod - 1 of the same year. Some SQL texts in fill() repeat 500 and 10000
// as literals, so kCustomers and kProducts cannot change alone.
constexpr int kYear = 2026;
constexpr int kPeriod = 3;
constexpr int kProducts = 10000;
constexpr int kCustomers = 500;
constexpr int kInvoices = 100000;
constexpr int kRounds = 5;
// A customer with invoices in the period: invoice i goes to customer i % 500 and period 1 + i % 12.
const QString kCustomer = QStringLiteral("C1002");

// The base class gets the account set ready before fill() runs, so connString() can be used there.
// The runs only read the set, which lets the rounds and cases share one.
class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

private:
    void fill()
    {
        // The load is one transaction, so the inserts are not committed one by one.
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("CREATE TABLE bench_n (i INTEGER PRIMARY KEY)"));
        // Makes the numbers 0 to 99999, from which the later inserts derive their rows. An insert
        // bounded by i < n can therefore give at most 100,000 rows, exactly what kInvoices takes.
        db.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 99999) "
                               "INSERT INTO bench_n (i) SELECT i FROM c"));
        db.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) "
                               "SELECT 'B' || CAST(10000 + i AS TEXT), '产品' || CAST(i AS TEXT), '规格', '盒' "
                               "FROM bench_n WHERE i < ?"),
                {kProducts});
        // Codes run from C1000 to C1499. With i % 31 the provinces are 省0 to 省30, so the province
        // list has 31 rows.
        db.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, ProviceName) "
                               "SELECT 'C' || CAST(1000 + i AS TEXT), '客户' || CAST(i AS TEXT), "
                               "'省' || CAST(i % 31 AS TEXT) FROM bench_n WHERE i < ?"),
                {kCustomers});
        // Integer division gives two neighbouring numbers the same product and i % 2 gives them
        // different warehouses: i = 0 and 1 put 1 and 2 of B10000 into warehouses 1 and 2, a stock
        // of 3.
        db.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) "
                               "SELECT 1 + i % 2, 'B' || CAST(10000 + i / 2 AS TEXT), 1 + i % 9 FROM bench_n "
                               "WHERE i < ?"),
                {2 * kProducts});
        // The last digit of the product number decides where its cost comes from: 0 to 7 have a
        // price here, 8 only the contract below, 9 none. Prices run from 5 to 11, never 0, so a
        // price of 0 in the stock floor means that no row was found.
        db.exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, "
                               "Price) SELECT ?, ?, 'B' || CAST(10000 + i AS TEXT), 0, 0, 0, 0, 5 + i % 7 "
                               "FROM bench_n WHERE i < ? AND i % 10 < 8"),
                {kYear, kPeriod - 1, kProducts});
        db.exec(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate) "
                               "VALUES (?, ?, 1, 'HT1', 'V0', 17)"),
                {kYear, kPeriod});
        // The contract lines hang on the order header inserted just before, whose id comes from
        // the join; without that header no line would be inserted.
        db.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) "
                               "SELECT f.id, 'B' || CAST(10000 + n.i AS TEXT), 11.7, 1 FROM Proc_OrderFile f "
                               "JOIN bench_n n ON n.i < ? AND n.i % 10 = 8"),
                {kProducts});
        // Customer and period both follow from i, so not every customer buys in period 3. C1002
        // needs i % 500 = 2 and i % 12 = 2, which is i = 2, 1502, 3502 - 500 and so on in steps of
        // 1500: 67 invoices.
        db.exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, TotalSub, pctime, "
                               "Flag, CHECKflag) SELECT ?, 1 + i % 12, i + 1, 'FP' || CAST(i AS TEXT), "
                               "'C' || CAST(1000 + i % 500 AS TEXT), 117 + i % 1000, '2026-01-15', 'Y', 'Y' "
                               "FROM bench_n WHERE i < ?"),
                {kYear, kInvoices});
        // The line number k.i is also the last digit of the product, so each invoice has eight
        // costed products, one with a contract price and one with neither. Invoice numid 3 sells
        // B10030 to B10039; numid 1000 wraps round to B10000. Each sub is its F_JiaE plus F_ShuiE:
        // 11.7 = 10 + 1.7 for a quantity of 1.
        db.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub, F_JiaE, F_ShuiE) "
                               "SELECT f.id, 'B' || CAST(10000 + (f.numid * 10 + k.i) % 10000 AS TEXT), 1 + k.i, "
                               "11.7, 11.7 * (1 + k.i), 10 * (1 + k.i), 1.7 * (1 + k.i) "
                               "FROM InvoiceFile f JOIN bench_n k ON k.i < 10"));
        tx.commit();
        // Runs after the commit because PostgreSQL refuses VACUUM inside a transaction. The
        // statistics let the planner see the loaded sizes instead of empty tables.
        db.exec(db.backend() == Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    }
};

// Fetches each field of each row, as a list must, so that the floor pays for the transfer and not
// just for the execution. Forward-only spares Qt from keeping the rows already read. Returns the
// row count for the check in run().
qint64 readToTheEnd(Db &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    q.finish();
    return rows;
}

// Both functions return a row count, and run() accepts the pair only when the counts agree: a
// floor must yield as many rows as its form lists.
struct Case {
    const char *name;
    std::function<int(const BenchSet *)> unit; // the listed rows
    std::function<qint64(const BenchSet *)> floor;
};

// The profit list exposes the list run a confirmed query makes, for one customer.
class ProfitList : public FrmSalesProfit {
public:
    // The condition has to be in place before ShowList() runs, and the order is emptied so that no
    // earlier sorting adds to the time. Three grid rows are not list lines and are taken off the
    // count.
    int listFor(const QString &cstmid)
    {
        SearchClause clause;
        clause.expression = QStringLiteral("Rep_Prdinvoicesub.cstmid");
        clause.relation = SearchRelation::Equal;
        clause.value = cstmid;
        SearchCondition condition;
        condition.append(clause);
        SearchWhere = condition;
        SearchOrderBy = {};
        ShowList();
        return MsgFind->Rows() - 3;
    }
};

const Case kCases[] = {
    {"province_open",
     [](const BenchSet *) {
         // The form is built and destroyed within the timed call, so both count towards the unit.
         // The rows are read straight after construction: opening the form is what fills the list.
         Frm_销售区域分析 form;
         return form.MsgFind->Rows() - 3;
     },
     [](const BenchSet *set) {
         Db db(set->connString());
         return readToTheEnd(db, QStringLiteral("SELECT c.ProviceName, sum(f.TotalSub) FROM InvoiceFile f "
                                                "LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid "
                                                "WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y' GROUP BY c.ProviceName"));
     }},
    {"stock_open_10000_products",
     [](const BenchSet *) {
         Frm_库存物品余额表 form;
         return form.MsgFind->Rows() - 3;
     },
     [](const BenchSet *set) {
         Db db(set->connString());
         QSqlQuery q = db.query();
         q.setForwardOnly(true);
         prepareOrThrow(q, QStringLiteral("SELECT s.PrdCode, p.PrdName, p.guige, p.unit, sum(s.Qty) "
                                          "FROM Inv_Status_QTY s LEFT JOIN B_PrdFile p ON p.PrdCode = s.PrdCode "
                                          "GROUP BY s.PrdCode, p.PrdName, p.guige, p.unit"));
         execOrThrow(q);
         // The codes are collected and the query finished before the cost queries start, so the
         // two phases do not overlap on the connection.
         QStringList codes;
         while (q.next()) {
             codes << q.value(0).toString();
             for (int c = 1; c < 5; ++c)
                 benchmark::DoNotOptimize(q.value(c));
         }
         q.finish();
         // Both statements are prepared once and only bound anew per product, which keeps parsing
         // out of the loop.
         QSqlQuery cost = preparedStatement(
             db, QStringLiteral("SELECT Price FROM Acc_Prd_Sub WHERE prdcode = ? AND iyear = ? AND iperiod = ?"));
         QSqlQuery contract = preparedStatement(
             db, QStringLiteral("SELECT Price, rate FROM VW_Pur_Detail WHERE PrdCode = ? ORDER BY id DESC LIMIT 1"));
         for (const QString &code : codes) {
             bindValues(cost, {code, kYear, kPeriod - 1});
             execOrThrow(cost);
             const double price = cost.next() ? cost.value(0).toDouble() : 0;
             cost.finish();
             // B10008 has no cost row, so its price stays 0 and the contract query finds 11.7;
             // B10009 runs both queries and finds nothing. The 10,000 products thus take 12,000
             // queries.
             if (price == 0) {
                 bindValues(contract, {code});
                 execOrThrow(contract);
                 if (contract.next())
                     benchmark::DoNotOptimize(contract.value(0));
                 contract.finish();
             }
         }
         return qint64(codes.size());
     }},
    {"profit_one_customer",
     [](const BenchSet *set) {
         // The form is open already (its opening lists the whole period); the clerk asks for one customer.
         static QMap<const BenchSet *, std::shared_ptr<ProfitList>> opened;
         // The form is built on the first call for a set, inside the first timed unit turn. That
         // one slow sample lands at the end of the sorted times, where the median does not pick
         // it.
         if (!opened.contains(set))
             opened.insert(set, std::make_shared<ProfitList>());
         return opened.value(set)->listFor(kCustomer);
     },
     [](const BenchSet *set) {
         Db db(set->connString());
         // For C1002 in period 3 this gives 670 rows, 67 invoices of 10 lines.
         return readToTheEnd(db,
                             QStringLiteral("SELECT f.cstmid, c.CstmName, d.PrdCode, p.PrdName, p.guige, p.unit, d.qty, "
                                            "d.sub, d.F_JiaE FROM invoicedetail d JOIN InvoiceFile f ON f.id = d.id "
                                            "LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid "
                                            "LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode "
                                            "WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y' AND f.cstmid = ? "
                                            "AND f.iyear = ? AND f.iperiod = ?"),
                             {kCustomer, kYear, kPeriod});
     }},
};

struct Medians {
    double unit = 0;
    double floor = 0;
    qint64 rows = 0;
};
// Filled by run() under "case/backend" and read by printResults() once the runs are over; the
// map's key order is the order of the printed lines.
QMap<QString, Medians> g_results;

// Sorts its own copy. Five values give the third; an even count would give the upper of the middle
// two, and an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void run(benchmark::State &state, const QString &key, const Case &c, const BenchSet *set)
{
    // The forms take no arguments, so connection, year and period reach them through PubVar, which
    // must be set before a case opens one. The business date has to fall in kPeriod.
    PubVar.ConnString = set->connString();
    PubVar.CurYear = kYear;
    PubVar.CurPeriod = kPeriod;
    PubVar.BusinessDate = QStringLiteral("2026-03-31");
    for (auto _ : state) {
        QList<double> unit;
        QList<double> floor;
        qint64 unitRows = 0;
        qint64 floorRows = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                // The side that goes first changes with each round: unit then floor in round 0,
                // floor then unit in round 1. Neither side is thus the one that regularly finds
                // the caches warmed by the other.
                const bool unitTurn = (round + turn) % 2 == 0;
                QElapsedTimer timer;
                timer.start();
                if (unitTurn)
                    unitRows = c.unit(set);
                else
                    floorRows = c.floor(set);
                (unitTurn ? unit : floor).append(timer.nsecsElapsed() / 1e6);
            }
        }
        // Two empty lists would also agree, hence the test for more than 0. The counts compared
        // are those of the last round.
        if (unitRows != floorRows || unitRows <= 0)
            state.SkipWithError("the form does not list the floor's rows");
        g_results[key] = {median(unit), median(floor), unitRows};
        state.counters["unit_ms"] = g_results[key].unit;
        state.counters["floor_ms"] = g_results[key].floor;
    }
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    for (const Case &c : kCases) {
        const QString key = QStringLiteral("%1/%2").arg(QString::fromLatin1(c.name), backend);
        // The lambda runs after this function has returned: key is copied, c refers to an element
        // of the static kCases, and set must outlive the runs. One iteration is enough because
        // run() repeats the rounds itself. Real time is used since waiting for a database server
        // costs this process no CPU time.
        benchmark::RegisterBenchmark(key.toUtf8().constData(),
                                     [key, &c, set](benchmark::State &s) { run(s, key, c, set); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void printResults()
{
    std::printf("\nmedian of %d rounds, 1,000,000 sales invoice lines, 10,000 products\n", kRounds);
    for (auto it = g_results.cbegin(); it != g_results.cend(); ++it)
        std::printf("%-36s rows %6lld   unit %8.1f ms   floor %8.1f ms   ratio %.2f\n", qPrintable(it.key()),
                    static_cast<long long>(it->rows), it->unit, it->floor, it->floor > 0 ? it->unit / it->floor : 0);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget, and the cases create forms.
    QApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns, printResults);
}
