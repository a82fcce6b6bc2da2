// Month-end of one period: 10,000 products; 1,000,000 posted movement lines in the period (300,000
// receipt lines, 300,000 stock-out lines, 200,000 purchase invoice lines of five vendors, 100,000
// provisional lines, 100,000 reversal rows) and as many in the period before, which its own month-end
// closed and costed, leaving 50,000 vendor and product pairs awaiting invoice. The stock holds what the
// movements add up to; the other balances hold 100,000 rows each; 50,000 contract lines.
// Month-end, goal 10 s:
//   unit   the seven snapshots, the invoice reversal and the costing through the store units
//          (ConnString), as the form runs them
//   floor  the same reads and writes in plain SQL on one connection, each step in a transaction of its
//          own holding the units' lock: each snapshot written from its view in one INSERT ... SELECT;
//          the reversal's invoice lines and open goods read, its period emptied and its rows inserted;
//          the costing's eight reads and its detail and closing row of each product; rows inserted 64
//          to a statement
// Provisional valuation of the 50,000 pairs at contract prices, alone:
//   unit   valuate through its ConnString, as the provisional entry runs it
//   floor  its five reads, read to the end on one connection, then each pair priced and its row of
//          texts made
// Each month-end round, the unit's and the floor's, first empties the period's month-end rows; unit
// and floor take turns over 5 rounds. The medians in seconds, their ratios and the plans of the
// costing's reads are printed.
//
//   bench_month_end [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlRecord>

#include "client/periodclose/month_end_store.h"
#include "client/periodclose/provisional_valuation.h"
#include "client/periodclose/reversal.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using namespace largeset;

constexpr int kRounds = 5;
constexpr double kMonthEndGoalSeconds = 10;

constexpr periodclose::SnapshotKind kSnapshots[] = {
    periodclose::SnapshotKind::PayableGoods,   periodclose::SnapshotKind::Payables,
    periodclose::SnapshotKind::Stock,          periodclose::SnapshotKind::ReceivableGoods,
    periodclose::SnapshotKind::Receivables,    periodclose::SnapshotKind::AdvanceReceipts,
    periodclose::SnapshotKind::AdvancePayments};

// The floor's snapshots: each table written from its view in one statement.
struct FloorSnapshot {
    const char *table;
    const char *columns;
    const char *read; // the view's columns and the view
};
const FloorSnapshot kFloorSnapshots[] = {
    {"Acc_procure_Prd", "vencherid, prdcode, qty", "VencherID, prdcode, qty FROM Acc_pur_prd"},
    {"Acc_procure_sub", "vencherid, sub", "VendorID, remsub FROM Acc_Pur_Invoice"},
    {"Acc_dept_prd", "prdcode, qty", "prdcode, qty FROM acc_dept_sumqty"},
    {"Acc_Sale_prd", "cstmid, prdcode, qty", "cstmid, prdcode, qty FROM Acc_Sale_prdqty"},
    {"Acc_Sale_sub", "cstmid, sub", "cstmid, remsub FROM Acc_Sale_InvoiceSub"},
    {"Acc_sale_remsub", "cstmid, remsub", "cstmid, sub FROM Acc_Sale_cstmremsub"},
    {"Acc_procure_Remsub", "vencherid, remsub", "VencherID, sub FROM Acc_pur_remsub"}};
// The costing's reads, with the period bound where they bind it.
const char *const kCostingReads[] = {
    "SELECT PrdCode FROM B_PrdFile ORDER BY PrdCode",
    "SELECT prdcode, qty FROM Acc_dept_prd WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, CurSub FROM Acc_Prd_Sub WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, qty FROM VW_InvPrdSUB_Search WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, qty, sub FROM PrdHS_invoice_qty_sub WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, qty, sub FROM PrdHS_zg_prd_sub_qty WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, QTY, sub FROM PrdHS_CH_qty_sub WHERE iyear = ? AND iperiod = ?",
    "SELECT prdcode, qty FROM VW_OutPrd_qty WHERE iyear = ? AND iperiod = ?"};
// The reversal's reads; the open goods are the previous period's.
const char *const kReversalLines = "SELECT VendorID, prdcode, Qty, NoTaxPrice, id FROM CH_PurInvoice_Search "
                                   "WHERE iyear = ? AND iperiod = ? ORDER BY id, DetailID";
const char *const kReversalOpen = "SELECT vencherid, prdcode, qty FROM Acc_procure_Prd "
                                  "WHERE iyear = ? AND iperiod = ? AND qty > 0 ORDER BY vencherid, prdcode";
// The valuation's reads, the third the previous period's.
const char *const kValuationReads[] = {
    "SELECT VencherID, VencherName, prdcode, prdname, guige, unit, QTY FROM ZG_Prd_Search ORDER BY ID",
    "SELECT vencherid, prdcode, qty FROM ZG_InvQTY WHERE iyear = ? AND iperiod = ?",
    "SELECT vencherid, prdcode, qty FROM Acc_procure_Prd WHERE iyear = ? AND iperiod = ?",
    "SELECT VendorID, prdcode, qty FROM ZG_InvocieCurQTY WHERE iyear = ? AND iperiod = ?",
    "SELECT VencherID, PrdCode, Price, rate FROM VW_Pur_Detail ORDER BY id DESC"};

class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

    // The rows the period's reversal writes, and the open goods it leaves in its work table, as the
    // floor inserts them.
    QList<QVariantList> reversalRows;
    QList<QVariantList> reversalWorkRows;

private:
    void fill()
    {
        Db db(connString());
        {
            Transaction tx(db);
            createBenchCounters(db, 300000, kProducts);
            addBenchProducts(db);
            tx.commit();
        }
        // The period before, closed and costed by its own month-end, then this period.
        movements(db, kYear, kPeriod - 1);
        setStock(db);
        for (periodclose::SnapshotKind kind : kSnapshots)
            periodclose::takeSnapshot(connString(), kind, kYear, kPeriod - 1);
        if (periodclose::runCosting(connString(), kYear, kPeriod - 1).outcome != periodclose::CostingOutcome::Saved)
            throw DbError(QStringLiteral("the period before does not cost"));
        movements(db, kYear, kPeriod);
        setStock(db);
        contracts(db);
        periodclose::runReversal(connString(), kYear, kPeriod);
        reversalRows =
            keepEveryRow(db,
                         QStringLiteral("SELECT iyear, iperiod, vencherID, Prdcode, qty, price, sub, invocieID "
                                        "FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ?"),
                         {kYear, kPeriod});
        reversalWorkRows =
            keepEveryRow(db, QStringLiteral("SELECT iyear, iperiod, vencherid, prdcode, qty FROM Tmp_Prd_For_CH"));
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
        else
            db.exec(QStringLiteral("ANALYZE"));
    }

    // Documents of kLinesPerDocument lines over distinct products; numid numbers them in the period.
    static void movements(Db &db, int year, int period)
    {
        Transaction tx(db);
        const QVariantList at{year, period};
        const auto headers = [&](const char *sql, int count) {
            db.exec(QString::fromLatin1(sql), {year, period, count / kLinesPerDocument});
        };
        // The line's product and quantity follow from its document's number and its place in it.
        const QString lines = QStringLiteral(" FROM %1 f JOIN bench_n k ON k.i < 10 "
                                             "JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000 "
                                             "WHERE f.iyear = ? AND f.iperiod = ?");
        headers("INSERT INTO Inv_InFile (iyear, iperiod, numid, VencherID, flag, CheckFlag) "
                "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, 'V0', 'Y', 'Y' FROM bench_n WHERE i < ?",
                300000);
        db.exec(
            QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) SELECT f.id, p.code, 2 + (f.numid + k.i) % 7") +
                lines.arg(QStringLiteral("Inv_InFile")),
            at);
        headers("INSERT INTO Inv_OutFile (iyear, iperiod, numid, CstmID, flag, CheckFlag) "
                "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, 'C0', 'Y', 'Y' FROM bench_n WHERE i < ?",
                300000);
        db.exec(QStringLiteral(
                    "INSERT INTO Inv_OutDetail (ID, PrdCode, qty) SELECT f.id, p.code, 1 + (f.numid + k.i) % 5") +
                    lines.arg(QStringLiteral("Inv_OutFile")),
                at);
        db.exec(
            QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, Acctoken) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, CAST(? AS TEXT) || CAST(i AS TEXT), "
                           "'V' || CAST(i / 1000 % 5 AS TEXT), 'Y' "
                           "FROM bench_n WHERE i < ?"),
            {year, period, QStringLiteral("%1-%2-").arg(year).arg(period), 200000 / kLinesPerDocument});
        db.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice, Costsub) "
                               "SELECT f.ID, p.code, 1 + (f.numid + k.i) % 6, 10.25 + p.n % 50, "
                               "(1 + (f.numid + k.i) % 6) * (10.25 + p.n % 50) "
                               "FROM PurInvoiceFile f JOIN bench_n k ON k.i < 10 "
                               "JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000 "
                               "WHERE f.iyear = ? AND f.iperiod = ?"),
                at);
        // A period has one provisional entry; its 100,000 lines cover every product ten times.
        db.exec(QStringLiteral(
                    "INSERT INTO pur_zg_file (iyear, iperiod, ZgFile, PcTime) VALUES (?, ?, 'ZG', '2026-03-31')"),
                at);
        db.exec(QStringLiteral("INSERT INTO pur_zg_detail (id, vencherid, prdcode, qty, price, sub) "
                               "SELECT f.id, 'V0', p.code, 1, 11.5, 11.5 FROM pur_zg_file f JOIN bench_n k ON k.i < ? "
                               "JOIN bench_prd p ON p.n = k.i % 10000 "
                               "WHERE f.iyear = ? AND f.iperiod = ?"),
                {100000, year, period});
        db.exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                               "invocieID) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 'V0', p.code, 0.5, 10.25, "
                               "5.125, n.i FROM bench_n n "
                               "JOIN bench_prd p ON p.n = n.i % 10000 WHERE n.i < 100000"),
                at);
        tx.commit();
    }

    // 5,000 contracts of ten lines: every vendor awaiting invoice has a contract line for each product.
    static void contracts(Db &db)
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate, flag) "
                               "SELECT 2026, 1, i + 1, 'C' || CAST(i AS TEXT), 'V' || CAST(i / 1000 % 5 AS TEXT), 17, "
                               "'Y' FROM bench_n WHERE i < 5000"));
        db.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) "
                               "SELECT f.id, p.code, 11.7 + p.n % 9, 1 FROM Proc_OrderFile f "
                               "JOIN bench_n k ON k.i < 10 JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % 10000"));
        tx.commit();
    }

    // The running balances as the postings leave them: the stock from every posted movement, and a
    // hundred thousand rows in each party balance.
    static void setStock(Db &db)
    {
        Transaction tx(db);
        for (const char *table :
             {"Inv_Status_QTY", "Prd_For_PurInvioce_Detail", "cstm_prd_qty_status", "PurInvoiceID_For_Fukuan",
              "InvoiceID_For_Fukuan", "InvoiceFile", "pur_vencher_remsub", "cstm_huik_remsub"})
            db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        db.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) "
                               "SELECT 1, p.code, COALESCE(i.q, 0) - COALESCE(o.q, 0) FROM bench_prd p "
                               "LEFT JOIN (SELECT d.PrdCode AS c, sum(d.qty) AS q FROM Inv_InDetail d "
                               "           JOIN Inv_InFile f ON f.id = d.ID GROUP BY d.PrdCode) i ON i.c = p.code "
                               "LEFT JOIN (SELECT d.PrdCode AS c, sum(d.qty) AS q FROM Inv_OutDetail d "
                               "           JOIN Inv_OutFile f ON f.id = d.ID GROUP BY d.PrdCode) o ON o.c = p.code"));
        db.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) "
                               "SELECT 'V' || CAST(n.i / 10000 AS TEXT), p.code, "
                               "CASE WHEN n.i < 50000 THEN 1 + n.i % 3 ELSE 0 END FROM bench_n n "
                               "JOIN bench_prd p ON p.n = n.i % 10000 WHERE n.i < 100000"));
        db.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) "
                               "SELECT 'C' || CAST(n.i / 10000 AS TEXT), p.code, 1 + n.i % 4 FROM bench_n n "
                               "JOIN bench_prd p ON p.n = n.i % 10000 WHERE n.i < 100000"));
        db.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) "
                               "SELECT 'V' || CAST(ID % 1000 AS TEXT), ID, 100, 40.5 FROM PurInvoiceFile"));
        db.exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, cstmid) "
                               "SELECT 2026, 1, i + 1, 'C' || CAST(i % 1000 AS TEXT) FROM bench_n WHERE i < 100000"));
        db.exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB) "
                               "SELECT cstmid, id, 100, 12.25 FROM InvoiceFile"));
        db.exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) "
                               "SELECT 'V' || CAST(i AS TEXT), 10.5 FROM bench_n WHERE i < 1000"));
        db.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) "
                               "SELECT 'C' || CAST(i AS TEXT), 20.5 FROM bench_n WHERE i < 1000"));
        tx.commit();
    }
};

struct Medians {
    double unit = 0;
    double floor = 0;
    QStringList plans;
    double valuationUnit = 0;
    double valuationFloor = 0;
};
QMap<QString, Medians> g_results;

void emptyPeriod(const BenchSet *set)
{
    Db db(set->connString());
    Transaction tx(db);
    for (const char *table : {"Acc_procure_Prd", "Acc_procure_sub", "Acc_procure_Remsub", "Acc_dept_prd",
                              "Acc_Sale_prd", "Acc_Sale_sub", "Acc_sale_remsub", "Acc_Prd_Sub", "PrdHs_Detail"})
        db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) +
                    QStringLiteral(" WHERE iyear = ? AND iperiod = ?"),
                {kYear, kPeriod});
    tx.commit();
}

bool unitRound(const BenchSet *set)
{
    for (periodclose::SnapshotKind kind : kSnapshots)
        if (periodclose::takeSnapshot(set->connString(), kind, kYear, kPeriod).outcome !=
            periodclose::SnapshotOutcome::Taken)
            return false;
    if (periodclose::runReversal(set->connString(), kYear, kPeriod).rows != set->reversalRows.size())
        return false;
    const periodclose::CostingResult r = periodclose::runCosting(set->connString(), kYear, kPeriod);
    return r.outcome == periodclose::CostingOutcome::Saved && r.products == kProducts;
}

// Every read to its last row, every value taken.
qint64 readToTheEnd(Db &db, const char *sql, bool period, int periodOffset = 0)
{
    return readEveryRow(db, QString::fromLatin1(sql),
                        period ? QVariantList{kYear, kPeriod + periodOffset} : QVariantList{});
}

// On PostgreSQL, a month-end step's lock of the table it writes, as the units take it.
void lockForWriting(Db &db, const QString &table)
{
    if (db.backend() != Backend::PostgreSQL)
        return;
    db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    db.exec(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
}

bool periodHasRows(Db &db, const QString &table)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM ") + table +
                          QStringLiteral(" WHERE iyear = ? AND iperiod = ? LIMIT 1"),
                      {kYear, kPeriod})
                .isNull();
}

// Every row of a read into a map by its first column (the first row of a product counts), its
// figures from the second column on.
QHash<QString, std::pair<double, double>> figures(Db &db, const char *sql, const QVariantList &at, bool two)
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    prepareOrThrow(q, QString::fromLatin1(sql));
    bindValues(q, at);
    execOrThrow(q);
    QHash<QString, std::pair<double, double>> out;
    while (q.next())
        out.insert(q.value(0).toString(), {q.value(1).toDouble(), two ? q.value(2).toDouble() : 0});
    return out;
}

// Inserts rows 64 at a time by one statement prepared once, the rest by a statement of their own.
void insertRows(Db &db, const QString &table, const QString &columns, const QList<QVariantList> &rows)
{
    constexpr qsizetype kBatch = 64;
    if (rows.isEmpty())
        return;
    const QString row = QLatin1Char('(') +
                        QStringList(rows.first().size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    const QString head =
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES ");
    const auto statement = [&](qsizetype count) { return head + QStringList(count, row).join(QStringLiteral(", ")); };
    QSqlQuery batch = preparedStatement(db, statement(kBatch));
    qsizetype i = 0;
    for (; i + kBatch <= rows.size(); i += kBatch) {
        QVariantList values;
        for (qsizetype r = i; r < i + kBatch; ++r)
            values += rows.at(r);
        db::changed(batch, values);
    }
    if (i < rows.size()) {
        QSqlQuery rest = preparedStatement(db, statement(rows.size() - i));
        QVariantList values;
        for (qsizetype r = i; r < rows.size(); ++r)
            values += rows.at(r);
        db::changed(rest, values);
    }
}

// The same reads and writes as the month-end, in plain SQL: each snapshot written from its view in
// one statement, the reversal's reads and the rows it writes, the costing's reads and its two rows a
// product; each step in a transaction of its own holding the units' lock.
bool floorRound(const BenchSet *set)
{
    Db db(set->connString());
    for (const FloorSnapshot &snapshot : kFloorSnapshots) {
        const QString table = QString::fromLatin1(snapshot.table);
        Transaction tx(db);
        lockForWriting(db, table);
        if (periodHasRows(db, table))
            return false;
        db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (iyear, iperiod, ") +
                    QString::fromLatin1(snapshot.columns) +
                    QStringLiteral(") SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), ") +
                    QString::fromLatin1(snapshot.read),
                {kYear, kPeriod});
        tx.commit();
    }
    {
        Transaction tx(db);
        lockForWriting(db, QStringLiteral("Pur_Puinvoice_For_CH"));
        if (readToTheEnd(db, kReversalLines, true) == 0)
            return false;
        readToTheEnd(db, kReversalOpen, true, -1);
        db.exec(QStringLiteral("DELETE FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ?"), {kYear, kPeriod});
        db.exec(QStringLiteral("DELETE FROM Tmp_Prd_For_CH"));
        insertRows(db, QStringLiteral("Tmp_Prd_For_CH"), QStringLiteral("iyear, iperiod, vencherid, prdcode, qty"),
                   set->reversalWorkRows);
        insertRows(db, QStringLiteral("Pur_Puinvoice_For_CH"),
                   QStringLiteral("iyear, iperiod, vencherID, Prdcode, qty, price, sub, invocieID"), set->reversalRows);
        tx.commit();
    }
    Transaction tx(db);
    lockForWriting(db, QStringLiteral("Acc_Prd_Sub"));
    if (!periodHasRows(db, QStringLiteral("Acc_dept_prd")) || periodHasRows(db, QStringLiteral("Acc_Prd_Sub")))
        return false;
    QStringList products;
    {
        QSqlQuery q = db.query();
        q.setForwardOnly(true);
        prepareOrThrow(q, QString::fromLatin1(kCostingReads[0]));
        execOrThrow(q);
        while (q.next())
            products.append(q.value(0).toString());
    }
    const QVariantList current{kYear, kPeriod};
    const QVariantList previous{kYear, kPeriod - 1};
    const auto preQty = figures(db, kCostingReads[1], previous, false);
    const auto preSub = figures(db, kCostingReads[2], previous, false);
    const auto in = figures(db, kCostingReads[3], current, false);
    const auto invoice = figures(db, kCostingReads[4], current, true);
    const auto zg = figures(db, kCostingReads[5], current, true);
    const auto ch = figures(db, kCostingReads[6], current, true);
    const auto out = figures(db, kCostingReads[7], current, false);
    const auto end = figures(db, kCostingReads[1], current, false);
    benchmark::DoNotOptimize(in);
    db.exec(QStringLiteral("DELETE FROM PrdHs_Detail WHERE iyear = ? AND iperiod = ?"), current);
    QList<QVariantList> detail;
    QList<QVariantList> closing;
    for (const QString &code : products) {
        const double pq = preQty.value(code).first, ps = preSub.value(code).first;
        const auto [iq, is] = invoice.value(code);
        const auto [zq, zs] = zg.value(code);
        const auto [cq, cs] = ch.value(code);
        const double oq = out.value(code).first, eq = end.value(code).first;
        const double baseQty = pq + iq + zq - cq;
        const double baseSub = is + ps + zs - cs;
        const double average = baseQty > 0 ? baseSub / baseQty : 0;
        const double sub = baseSub - average * oq;
        const double price = eq != 0 ? sub / eq : 0;
        detail.append({kYear, kPeriod, code, pq, ps, iq, is, zq, zs, cq, cs, oq, average * oq, eq, sub, price});
        closing.append({kYear, kPeriod, code, pq, ps, eq, sub, price});
    }
    insertRows(db, QStringLiteral("PrdHs_Detail"),
               QStringLiteral("iyear, iperiod, prdcode, Preqty, presub, curinvoiceqty, curinvoicesub, curzgqty, "
                              "curzgsub, curchqty, curchsub, curoutqty, curoutsub, qty, sub, price"),
               detail);
    insertRows(db, QStringLiteral("Acc_Prd_Sub"),
               QStringLiteral("iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price"), closing);
    tx.commit();
    return !products.isEmpty();
}

bool valuationUnitRound(const BenchSet *set)
{
    return periodclose::valuate(set->connString(), kYear, kPeriod, periodclose::PriceSource::Contract).rows.size() ==
           50000;
}

// Its five reads, each read to the end on one connection, then each listed pair priced as the valuation
// prices it: the first row of each read for the pair, the provisional quantity, the contract price net
// of tax and the amount, the row's figures made into texts beside its six names, and their sum.
bool valuationFloorRound(const BenchSet *set)
{
    Db db(set->connString());
    const auto forEachRow = [&db](int read, const std::function<void(const QSqlQuery &)> &row) {
        const bool period = read > 0 && read < 4;
        QSqlQuery q = db.query();
        q.setForwardOnly(true);
        prepareOrThrow(q, QString::fromLatin1(kValuationReads[read]));
        bindValues(q, period ? QVariantList{kYear, kPeriod - (read == 2 ? 1 : 0)} : QVariantList{});
        execOrThrow(q);
        while (q.next())
            row(q);
        q.finish();
    };
    const auto pairKey = [](const QString &party, const QString &product) { return party + QChar(u'\x1f') + product; };
    QList<QStringList> rows;
    QList<double> quantities;
    forEachRow(0, [&](const QSqlQuery &q) {
        QStringList row;
        row.reserve(13);
        for (int c = 0; c < 6; ++c)
            row.append(q.value(c).toString());
        quantities.append(q.value(6).toDouble());
        rows.append(std::move(row));
    });
    // Received, previous remainder, invoiced and price by vendor and product, the first row winning.
    QHash<QString, double> figures[4];
    for (int read = 1; read < 5; ++read)
        forEachRow(read, [&](const QSqlQuery &q) {
            const QString key = pairKey(q.value(0).toString(), q.value(1).toString());
            if (!figures[read - 1].contains(key))
                figures[read - 1].insert(key, read == 4 ? q.value(2).toDouble() / (1 + q.value(3).toDouble() / 100)
                                                        : q.value(2).toDouble());
        });
    double sum = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList &row = rows[i];
        const QString key = pairKey(row.at(0), row.at(2));
        const double qty = quantities.at(i);
        const double inQty = figures[0].value(key), preQty = figures[1].value(key);
        const double invoiceQty = figures[2].value(key), price = figures[3].value(key);
        const double provisional = preQty > invoiceQty ? inQty : qty;
        const double amount = std::round(provisional * price * 100) / 100;
        for (const double figure : {preQty, qty, inQty, invoiceQty, provisional})
            row.append(QString::number(figure, 'f', 6));
        row.append(QString::number(price, 'f', 6));
        row.append(QString::number(amount, 'f', 2));
        sum += amount;
    }
    benchmark::DoNotOptimize(QString::number(sum, 'f', 2));
    return rows.size() == 50000;
}

QStringList plans(const BenchSet *set)
{
    Db db(set->connString());
    const QString explain =
        db.backend() == Backend::PostgreSQL ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
    QStringList out;
    for (const char *sql : kCostingReads) {
        out.append(QString::fromLatin1(sql));
        QSqlQuery q = db.query();
        if (db.backend() == Backend::PostgreSQL) {
            // PostgreSQL prepares no EXPLAIN: the period goes in as the benchmark's own constants.
            QString text = QString::fromLatin1(sql);
            text.replace(QStringLiteral("iyear = ?"), QStringLiteral("iyear = %1").arg(kYear));
            text.replace(QStringLiteral("iperiod = ?"), QStringLiteral("iperiod = %1").arg(kPeriod));
            if (!q.exec(explain + text))
                throw DbError(q.lastError().text());
        } else {
            prepareOrThrow(q, explain + QString::fromLatin1(sql));
            if (QString::fromLatin1(sql).contains(QLatin1Char('?')))
                bindValues(q, {kYear, kPeriod});
            execOrThrow(q);
        }
        while (q.next())
            out.append(QStringLiteral("    ") + q.value(q.record().count() - 1).toString());
    }
    return out;
}

// Unit and floor take turns over the rounds (PairedRounds); their medians in seconds.
std::pair<double, double> alternate(benchmark::State &state, const std::function<bool()> &unitRound,
                                    const std::function<bool()> &floorRound, const std::function<void()> &beforeEach)
{
    const PairedRounds r = PairedRounds::run(kRounds, unitRound, floorRound, beforeEach, beforeEach);
    if (!r.ok)
        state.SkipWithError("a round did not do its work");
    state.counters["unit_s"] = r.unit;
    state.counters["floor_s"] = r.floor;
    return {r.unit, r.floor};
}

void monthEnd(benchmark::State &state, const QString &backend, const BenchSet *set)
{
    for (auto _ : state) {
        const auto [unit, floor] = alternate(
            state, [set] { return unitRound(set); }, [set] { return floorRound(set); }, [set] { emptyPeriod(set); });
        g_results[backend].unit = unit;
        g_results[backend].floor = floor;
        g_results[backend].plans = plans(set);
    }
}

void valuation(benchmark::State &state, const QString &backend, const BenchSet *set)
{
    for (auto _ : state) {
        const auto [unit, floor] = alternate(
            state, [set] { return valuationUnitRound(set); }, [set] { return valuationFloorRound(set); }, [] {});
        g_results[backend].valuationUnit = unit;
        g_results[backend].valuationFloor = floor;
    }
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    const QString name = QStringLiteral("month_end_7_snapshots_and_costing/%1").arg(backend);
    registerTimed(name, 1, benchmark::kSecond, [backend, set](benchmark::State &s) { monthEnd(s, backend, set); });
    const QString valuationName = QStringLiteral("provisional_valuation_50000_pairs/%1").arg(backend);
    registerTimed(valuationName, 1, benchmark::kSecond,
                  [backend, set](benchmark::State &s) { valuation(s, backend, set); });
}

void printResults()
{
    std::printf("\nmedian of %d rounds, 10,000 products, 1,000,000 movement lines in the period\n", kRounds);
    std::printf("month-end with the reversal (goal %.0f s):\n", kMonthEndGoalSeconds);
    for (auto it = g_results.cbegin(); it != g_results.cend(); ++it)
        if (it->unit > 0) // a filter may leave a run out
            std::printf("%-12s unit %7.2f s   floor %7.2f s   ratio %.2f   %s\n", qPrintable(it.key()), it->unit,
                        it->floor, it->floor > 0 ? it->unit / it->floor : 0,
                        it->unit <= kMonthEndGoalSeconds ? "within the goal" : "OVER THE GOAL");
    std::printf("provisional valuation of 50,000 pairs:\n");
    for (auto it = g_results.cbegin(); it != g_results.cend(); ++it)
        if (it->valuationUnit > 0)
            std::printf("%-12s unit %7.2f s   floor %7.2f s   ratio %.2f\n", qPrintable(it.key()), it->valuationUnit,
                        it->valuationFloor, it->valuationFloor > 0 ? it->valuationUnit / it->valuationFloor : 0);
    for (auto it = g_results.cbegin(); it != g_results.cend(); ++it) {
        std::printf("\nplans of the costing's reads, %s:\n", qPrintable(it.key()));
        for (const QString &line : it->plans)
            std::printf("%s\n", qPrintable(line));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns, printResults);
}
