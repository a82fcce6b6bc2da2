/*
 * Builds an account set full of posted documents and times report cases on it, each as a unit
 * against a floor. runReportBenchmarks collects the cases and registers one run per case and
 * backend; runCase alternates the two sides, takes medians and adds the query plans. The results
 * gather in g_results, which printResults turns into a table and a list of plans once the runs are
 * over. The filling happens in the constructor of ReportBenchSet, inside one transaction, so a set
 * is complete before a case can read it.
 */
#include "bench/report_bench.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace {

using Set = ReportBenchSet;

// Medians in milliseconds, and the plan lines ready to print. A case without an open step keeps
// open at 0.
struct Result {
    double unit = 0;
    double floor = 0;
    double open = 0;
    QStringList plans;
};
// By case name, then backend.
QMap<QString, QMap<QString, Result>> g_results;

// Takes the list by value because it sorts it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 has size 4, so index 2, which is 3. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Lists each query followed by its plan lines, indented deeper. It works on a connection of its
// own and throws DbError when PostgreSQL refuses a statement.
QStringList plansOf(const Set *set, const QList<PlanQuery> &queries)
{
    Db db(set->connString());
    QStringList out;
    for (const PlanQuery &p : queries) {
        out.append(QStringLiteral("  ") + p.sql);
        QSqlQuery q = db.query();
        if (db.backend() == Backend::PostgreSQL) {
            // PostgreSQL prepares no EXPLAIN: a statement prepared by hand is explained with its values.
            QString params;
            // Builds the argument list of EXECUTE as quoted literals, which PostgreSQL converts to
            // the types of the parameters. A quote inside a value is doubled to stay within its
            // literal: O'Neil becomes 'O''Neil'.
            for (int i = 0; i < p.values.size(); ++i) {
                params += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("'") +
                          p.values[i].toString().replace(QStringLiteral("'"), QStringLiteral("''")) +
                          QStringLiteral("'");
            }
            const QString text = numberedForPostgres(p.sql);
            if (!q.exec(QStringLiteral("PREPARE bench_plan AS ") + text))
                throw DbError(q.lastError().text());
            // EXECUTE takes no empty parentheses, so a query without values gets none.
            if (!q.exec(QStringLiteral("EXPLAIN EXECUTE bench_plan") +
                        (params.isEmpty() ? QString() : QStringLiteral("(") + params + QStringLiteral(")"))))
                throw DbError(q.lastError().text());
            while (q.next())
                out.append(QStringLiteral("      ") + q.value(0).toString());
            // The name bench_plan is used again for the next query on this connection, and PREPARE
            // fails on a name still taken. The result is closed first, then the statement is
            // dropped.
            q.finish();
            db.exec(QStringLiteral("DEALLOCATE bench_plan"));
            continue;
        } else {
            prepareOrThrow(q, QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql);
            bindValues(q, p.values);
            execOrThrow(q);
        }
        // In SQLite's EXPLAIN QUERY PLAN the readable text is the last column; the ones before it
        // are node numbers.
        while (q.next())
            out.append(QStringLiteral("      ") + q.value(q.record().count() - 1).toString());
        q.finish();
    }
    return out;
}

// Measures one case on one backend. The rounds are repeated inside a single benchmark iteration,
// and a further iteration would replace the stored result, not add to it.
void runCase(benchmark::State &state, const QString &backend, const Set *set, const ReportCase &c)
{
    for (auto _ : state) {
        QList<double> unit;
        QList<double> floor;
        QList<double> open;
        for (int round = 0; round < kReportRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                // Round 0 runs the unit first, round 1 the floor first, and so on, so that neither
                // side always profits from caches the other has just warmed.
                const bool unitTurn = (round + turn) % 2 == 0;
                QElapsedTimer timer;
                timer.start();
                const bool ok = unitTurn ? c.unit(set) : c.floor(set);
                (unitTurn ? unit : floor).append(timer.nsecsElapsed() / 1e6);
                // SkipWithError marks the run as failed but does not leave this loop; the
                // remaining rounds still run and the medians are still stored.
                if (!ok)
                    state.SkipWithError("a round did not read its rows");
            }
            // Opening is timed once per round, after both turns, and has no floor to compare with.
            if (c.open) {
                QElapsedTimer timer;
                timer.start();
                if (!c.open(set))
                    state.SkipWithError("the form did not open");
                open.append(timer.nsecsElapsed() / 1e6);
            }
        }
        Result &r = g_results[c.name][backend];
        // The plans are fetched only here, after the last timed round, so their connection and
        // statements are not part of the three medians.
        r = {median(unit), median(floor), median(open), plansOf(set, c.plans)};
        state.counters["unit_ms"] = r.unit;
        state.counters["floor_ms"] = r.floor;
    }
}

// Handed to runOnBackends by runReportBenchmarks. The maps are sorted, so cases come by name and
// backends by name within them. The ratio is unit over floor: 30 ms against 20 ms prints 1.50, and
// above 1 the unit is slower. A floor of 0 prints 0.
void printResults()
{
    std::printf("\nmedians of %d rounds in milliseconds; 1,000,000 posted lines in the period\n", kReportRounds);
    for (auto c = g_results.cbegin(); c != g_results.cend(); ++c)
        for (auto b = c->cbegin(); b != c->cend(); ++b)
            std::printf("%-34s %-10s unit %8.2f  floor %8.2f  ratio %5.2f  open %8.2f\n", qPrintable(c.key()),
                        qPrintable(b.key()), b->unit, b->floor, b->floor > 0 ? b->unit / b->floor : 0, b->open);
    for (auto c = g_results.cbegin(); c != g_results.cend(); ++c)
        for (auto b = c->cbegin(); b != c->cend(); ++b) {
            std::printf("\nplans of %s, %s:\n", qPrintable(c.key()), qPrintable(b.key()));
            for (const QString &line : b->plans)
                std::printf("%s\n", qPrintable(line));
        }
}

} // namespace

ReportBenchSet::ReportBenchSet(const ConnInfo &info) : BenchAccountSet(info)
{
    fill();
}

// Fills the set from SQL alone, with numbers derived from a counter, so each backend gets the same
// amount of work on each run. The order matters: counters, master data, headers, then the lines
// that join to them.
void ReportBenchSet::fill()
{
    Db db(connString());
    Transaction tx(db);
    const QVariantList at{kYear, kPeriod};
    // The inserts below draw their rows from bench_n and bench_prd, so this comes before them.
    createBenchCounters(db, 100000, kProducts);
    db.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode) SELECT code, code, code FROM bench_prd"));
    db.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) "
                           "SELECT 'V' || CAST(i AS TEXT), 'V' || CAST(i AS TEXT), 'v' || CAST(i AS TEXT) "
                           "FROM bench_n WHERE i < ?"),
            {kParties});
    db.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, fzcode) "
                           "SELECT 'C' || CAST(i AS TEXT), 'C' || CAST(i AS TEXT), 'c' || CAST(i AS TEXT) "
                           "FROM bench_n WHERE i < ?"),
            {kParties});

    // Headers are taken from bench_n with i below this count, so bench_n needs at least as many
    // rows; with fewer, the set would silently come out smaller.
    const int documents = kLinesPerKind / kLinesPerDocument;
    // Every tenth document is the busiest party's; the others go round the parties. The date runs
    // over the period's days.
    const QString party = QStringLiteral("CASE WHEN i % 10 = 0 THEN 0 ELSE i % %1 END").arg(kParties);
    // The month is written out here and does not follow kYear and kPeriod, so changing those
    // constants means changing this text too.
    const QString date = QStringLiteral("'2026-03-' || substr('0' || CAST(1 + i % 28 AS TEXT), -2)");
    const QString code = QStringLiteral("CAST(? AS TEXT) || CAST(i + 1 AS TEXT)");
    // The four values are bound by position: year, period, prefix, count. $CODE brings a
    // placeholder of its own, so a statement must use it exactly once, after year and period and
    // before the limit on i. With prefix RK, i = 0 gets the code RK1.
    const auto headers = [&](const QString &sql, const char *prefix) {
        QString text = sql;
        text.replace(QStringLiteral("$PARTY"), party).replace(QStringLiteral("$DATE"), date);
        text.replace(QStringLiteral("$CODE"), code);
        db.exec(text, {kYear, kPeriod, QString::fromLatin1(prefix), documents});
    };
    // A line's product follows from its document's number and its place in it.
    const QString lines = QStringLiteral(" FROM %1 f JOIN bench_n k ON k.i < 10 "
                                         "JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000 "
                                         "WHERE f.iyear = ? AND f.iperiod = ?");
    headers(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, VencherID, pctime, flag, "
                           "CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, 'HT', "
                           "'V' || CAST($PARTY AS TEXT), $DATE, 'Y', 'Y' FROM bench_n WHERE i < ?"),
            "RK");
    // Document 3, place 4: product number (3 * 10 + 4) % 10000 = 34, quantity 2 + (3 + 4) % 7 = 2.
    // The join drops a line whose product number is not in bench_prd, so the modulus must not
    // exceed the number of products.
    db.exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) SELECT f.id, p.code, 2 + (f.numid + k.i) % 7") +
                lines.arg(QStringLiteral("Inv_InFile")),
            at);
    headers(QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, Salecode, CstmID, pctime, flag, "
                           "CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, 'XD', "
                           "'C' || CAST($PARTY AS TEXT), $DATE, 'Y', 'Y' FROM bench_n WHERE i < ?"),
            "CK");
    // Quantities run from 1 to 5 here and from 2 to 8 on the receiving side. The products follow
    // the same formula, so documents with the same number on both sides name the same ones.
    db.exec(
        QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) SELECT f.id, p.code, 1 + (f.numid + k.i) % 5") +
            lines.arg(QStringLiteral("Inv_OutFile")),
        at);
    headers(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, "
                           "PurInvoiceDate, fptotal, Yunzafee, Acctoken) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, 'V' || CAST($PARTY AS TEXT), "
                           "$DATE, 100 + i % 50, 2.5, 'Y' FROM bench_n WHERE i < ?"),
            "FP");
    db.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty) "
                           "SELECT f.ID, p.code, 1 + (f.numid + k.i) % 6 FROM PurInvoiceFile f "
                           "JOIN bench_n k ON k.i < 10 JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000 "
                           "WHERE f.iyear = ? AND f.iperiod = ?"),
            at);
    // TotalSub runs from 200 to 269, while the ten lines inserted next always add up to 10 * 20 =
    // 200. A case should not expect header and lines to agree.
    headers(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, pctime, TotalSub, "
                           "fee, Flag, CHECKflag) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, 'C' || CAST($PARTY AS TEXT), "
                           "$DATE, 200 + i % 70, 1.5, 'Y', 'Y' FROM bench_n WHERE i < ?"),
            "XS");
    db.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub) "
                           "SELECT f.id, p.code, 1, 20, 20 FROM InvoiceFile f "
                           "JOIN bench_n k ON k.i < 10 JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000 "
                           "WHERE f.iyear = ? AND f.iperiod = ?"),
            at);

    // The vouchers, posted.
    const auto vouchers = [&](const QString &sql, const char *prefix) {
        QString text = sql;
        text.replace(QStringLiteral("$PARTY"), party).replace(QStringLiteral("$DATE"), date);
        text.replace(QStringLiteral("$CODE"), code);
        // Bound in the same order as in headers, with kVouchers as the count, so the rule for
        // $CODE holds here as well.
        db.exec(text, {kYear, kPeriod, QString::fromLatin1(prefix), kVouchers});
    };
    vouchers(QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, VencherID, pctime, sub, "
                            "CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, "
                            "'V' || CAST($PARTY AS TEXT), $DATE, 50, 'Y' FROM bench_n WHERE i < ?"),
             "FK");
    // i + 1 serves as the invoice's id as well as the voucher's number. Where ids count from 1 in
    // insertion order, voucher and invoice have the same party, as both take it from the same i;
    // kVouchers must then not exceed documents.
    vouchers(QStringLiteral("INSERT INTO pur_acc_detail (iyear, iperiod, numid, PayCode, VencherID, PurInvoiceID, "
                            "pctime, SUB, CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, "
                            "'V' || CAST($PARTY AS TEXT), i + 1, $DATE, 40, 'Y' FROM bench_n WHERE i < ?"),
             "JS");
    vouchers(QStringLiteral("INSERT INTO HuiKuanDetail (iyear, iperiod, numid, PayCode, cstmid, pctime, HuikSub, "
                            "CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, "
                            "'C' || CAST($PARTY AS TEXT), $DATE, 60, 'Y' FROM bench_n WHERE i < ?"),
             "HK");
    // InvoiceID follows the same scheme as PurInvoiceID above, this time against InvoiceFile and
    // its customers.
    vouchers(QStringLiteral("INSERT INTO Sale_Accdetail (iyear, iperiod, numid, AccCode, cstmid, InvoiceID, pctime, "
                            "Sub, CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, $CODE, "
                            "'C' || CAST($PARTY AS TEXT), i + 1, $DATE, 45, 'Y' FROM bench_n WHERE i < ?"),
             "XJ");

    // The previous period's snapshots.
    const QVariantList before{kYear, kPeriod - 1};
    // The period before is kPeriod - 1 within the same year, so kPeriod has to be at least 2.
    db.exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), code, 500 + n % 100 FROM bench_prd"),
            before);
    // The join has no condition on the product, so every product is paired with each of the
    // parties V0 to V9: ten rows per product.
    db.exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'V' || CAST(k.i AS TEXT), p.code, 3 "
                           "FROM bench_prd p JOIN bench_n k ON k.i < 10"),
            before);
    db.exec(QStringLiteral("INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'C' || CAST(k.i AS TEXT), p.code, 4 "
                           "FROM bench_prd p JOIN bench_n k ON k.i < 10"),
            before);
    // Each statement has just the two placeholders for year and period, which lets one loop bind
    // them all from the same list. A statement added here must keep to that.
    for (const char *sql : {"INSERT INTO Acc_procure_sub (iyear, iperiod, vencherid, sub) "
                            "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'V' || CAST(i AS TEXT), 1000 "
                            "FROM bench_n WHERE i < 100",
                            "INSERT INTO Acc_procure_Remsub (iyear, iperiod, vencherid, remsub) "
                            "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'V' || CAST(i AS TEXT), 300 "
                            "FROM bench_n WHERE i < 100",
                            "INSERT INTO Acc_Sale_sub (iyear, iperiod, cstmid, sub) "
                            "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'C' || CAST(i AS TEXT), 2000 "
                            "FROM bench_n WHERE i < 100",
                            "INSERT INTO Acc_sale_remsub (iyear, iperiod, cstmid, remsub) "
                            "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'C' || CAST(i AS TEXT), 400 "
                            "FROM bench_n WHERE i < 100"})
        db.exec(QString::fromLatin1(sql), before);

    // What the analyses read besides: the customers' provinces, the stock of every product in two
    // warehouses, the previous period's unit cost of eight products in ten, a contract price of one in
    // ten (the other has neither).
    db.exec(QStringLiteral("UPDATE B_CstmDetail SET ProviceName = '省' || CAST(length(CstmID) * 7 % 31 AS TEXT) || "
                           "substr(CstmID, -1)"));
    // Two rows per product, with Invid 1 and 2. For n = 8 the quantities are 1 + 8 % 9 = 9 and 1 +
    // 9 % 9 = 1.
    db.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) "
                           "SELECT 1 + k.i, p.code, 1 + (p.n + k.i) % 9 FROM bench_prd p JOIN bench_n k ON k.i < 2"));
    // Products whose number ends in 0 to 7 get a row. Number 17 ends in 7, so it has one, with the
    // price 5 + 17 % 7 = 8.
    db.exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), code, 0, 0, 0, 0, 5 + n % 7 FROM bench_prd "
                           "WHERE n % 10 < 8"),
            before);
    // Its PurCode is the HT that every receipt above carries, which ties those receipts to this
    // one order.
    db.exec(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate) "
                           "VALUES (?, ?, 1, 'HT', 'V0', 17)"),
            at);
    // The join takes every order there is, which works because exactly one was inserted; a second
    // would receive the same lines again.
    db.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) "
                           "SELECT f.id, p.code, 11.7, 1 FROM Proc_OrderFile f JOIN bench_prd p ON p.n % 10 = 8"));
    // PostgreSQL refuses VACUUM inside a transaction, so the commit comes first. Both backends
    // then gather statistics on the full tables; without them the planner would choose its plans
    // on guesses about their size.
    tx.commit();
    db.exec(db.backend() == Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Opens a connection for each call, so a caller that times it times the connecting as well.
qint64 readAll(const QString &connString, const QString &sql, const QVariantList &values)
{
    Db db(connString);
    return readEveryRow(db, sql, values);
}

// Unlike readAll, it has the rows collected before taking their count, so the time of a call
// includes storing them.
qint64 keepAll(const QString &connString, const QString &sql, const QVariantList &values)
{
    Db db(connString);
    return keepEveryRow(db, sql, values).size();
}

// Asks for the cases once and uses the same list for every backend. The list lives until
// runOnBackends returns, so registering may refer to it.
int runReportBenchmarks(int &argc, char **argv, const std::function<QList<ReportCase>()> &cases)
{
    const QList<ReportCase> list = cases();
    return runOnBackends<Set>(
        argc, argv, QStringLiteral("tradivo_bench_reports"),
        [&list](const QString &backend, const Set *set) {
            for (const ReportCase &c : list) {
                const QString name = c.name + QLatin1Char('/') + backend;
                // The case is captured by copy because the run outlasts the loop variable; set is
                // only a pointer and must stay alive until the run is done.
                registerTimed(name, 1, benchmark::kMillisecond,
                              [backend, set, c](benchmark::State &s) { runCase(s, backend, set, c); });
            }
        },
        printResults);
}
