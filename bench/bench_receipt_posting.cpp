// Posting stock-in receipts: N receipts of 20 lines, every line closing its contract line.
//   floor                 raw SQL: the same reads and writes per receipt in one transaction, on one
//                         connection, with its statements prepared once
//   unit                  postReceipt(ConnString), as the form posts: a Db and a transaction per receipt
//   unit_held_poster      one ReceiptPoster on a connection held open, a transaction per receipt
// Each runs alone for its receipts per second, and each way of the unit runs once more taking turns
// with the floor, which gives the ratio floor/unit under the same load of the machine.
//
//   bench_receipt_posting [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include "client/purchase/receipt_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "schema/accountset.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kReceipts = 1000;
constexpr int kLinesPerReceipt = 20;
constexpr int kProducts = 200;
constexpr int kVendors = 10;

QString productCode(int i)
{
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString vendorCode(int i)
{
    return QStringLiteral("V0101%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString contractCode(int i)
{
    return QStringLiteral("P2603%1").arg(i, 4, 10, QLatin1Char('0'));
}

// One account set with a warehouse, vendors, products, and kReceipts saved receipts of
// kLinesPerReceipt lines, each against a contract of its own whose lines the clerk closes.
class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

    const std::vector<ReceiptPosting> &postings() const { return m_postings; }

    // Unposts every receipt and empties the balances, so the next round posts the same work.
    void reset() const
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ?"), {QStringLiteral("N"), QString()});
        db.exec(QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ?"), {QStringLiteral("N")});
        db.exec(QStringLiteral("DELETE FROM Inv_Status_QTY"));
        db.exec(QStringLiteral("DELETE FROM Prd_For_PurInvioce_Detail"));
        tx.commit();
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // What a round must leave: every receipt posted, every line's quantity in stock and goods.
    bool checkPosted() const
    {
        Db db(connString());
        const qint64 posted = intValue(
            db.scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile WHERE CheckFlag = ?"), {QStringLiteral("Y")}));
        const double stock = doubleValue(db.scalar(QStringLiteral("SELECT sum(Qty) FROM Inv_Status_QTY")));
        const double goods = doubleValue(db.scalar(QStringLiteral("SELECT sum(qty) FROM Prd_For_PurInvioce_Detail")));
        const qint64 closed = intValue(db.scalar(
            QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE invFlag = ?"), {QStringLiteral("Y")}));
        return posted == kReceipts && stock == m_totalQty && goods == m_totalQty &&
               closed == qint64(kReceipts) * kLinesPerReceipt;
    }

private:
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES (?, ?) RETURNING id"));
        bindValues(q, {QStringLiteral("01"), QStringLiteral("总库")});
        const qint64 warehouse = insertReturningId(q);

        prepareOrThrow(q, QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"));
        for (int v = 0; v < kVendors; ++v) {
            bindValues(q, {vendorCode(v), QStringLiteral("供应商%1").arg(v)});
            execOrThrow(q);
            q.finish();
        }
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"));
        for (int p = 0; p < kProducts; ++p) {
            bindValues(q,
                       {productCode(p), QStringLiteral("产品%1").arg(p), QStringLiteral("规格"), QStringLiteral("件")});
            execOrThrow(q);
            q.finish();
        }

        QSqlQuery contract = db.query();
        prepareOrThrow(contract,
                       QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID) "
                                      "VALUES (?, ?, ?, ?, ?) RETURNING id"));
        QSqlQuery contractLine = db.query();
        prepareOrThrow(contractLine, QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) "
                                                    "VALUES (?, ?, ?, ?)"));
        QSqlQuery receipt = db.query();
        prepareOrThrow(receipt, QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, "
                                               "VencherID, InvName) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
        QSqlQuery receiptLine = db.query();
        prepareOrThrow(receiptLine, QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"));

        for (int r = 0; r < kReceipts; ++r) {
            const QString vendor = vendorCode(r % kVendors);
            bindValues(contract, {2026, 3, r + 1, contractCode(r), vendor});
            const qint64 contractId = insertReturningId(contract);
            bindValues(receipt, {2026, 3, r + 1, QStringLiteral("D2603%1").arg(r + 1, 4, 10, QLatin1Char('0')),
                                 contractCode(r), vendor, QStringLiteral("01-总库")});
            const qint64 receiptId = insertReturningId(receipt);

            ReceiptPosting posting{receiptId, warehouse, contractCode(r), vendor, QStringLiteral("记账员"), {}};
            for (int l = 0; l < kLinesPerReceipt; ++l) {
                // Twenty different products per receipt, spread over the catalogue.
                const QString product = productCode((r * 7 + l * 10) % kProducts);
                const double qty = 1 + (r + l) % 5;
                bindValues(contractLine, {contractId, product, 10.0, qty});
                execOrThrow(contractLine);
                contractLine.finish();
                bindValues(receiptLine, {receiptId, product, qty});
                execOrThrow(receiptLine);
                receiptLine.finish();
                posting.lines.append({product, qty, true});
                m_totalQty += qty;
            }
            m_postings.push_back(posting);
        }
        tx.commit();
    }

    std::vector<ReceiptPosting> m_postings;
    double m_totalQty = 0;
};

// The floor: the same statements a posting of receipts needs, prepared once on one connection.
class RawFloor {
public:
    explicit RawFloor(Db &db) : m_db(db)
    {
        m_stamp = prepared(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ? "
                                          "WHERE id = ? AND flag = ? AND CheckFlag = ?"));
        // Balances are written rounded and tested on the rounded value, as every posting must.
        const Backend b = db.backend();
        const QString stockSum = Dialect::roundedBalance(b, QStringLiteral("Inv_Status_QTY.Qty + excluded.Qty"));
        m_stock = prepared(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, %1) "
                                          "ON CONFLICT (Invid, PrdCode) DO UPDATE SET Qty = %2 WHERE %2 >= 0")
                               .arg(Dialect::roundedBalance(b, QStringLiteral("?")), stockSum));
        const QString goodsSum =
            Dialect::roundedBalance(b, QStringLiteral("Prd_For_PurInvioce_Detail.qty + excluded.qty"));
        m_goods =
            prepared(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty, invoicetoken) "
                                    "VALUES (?, ?, %1, ?) ON CONFLICT (VencherID, prdcode) DO UPDATE "
                                    "SET qty = %2, invoicetoken = excluded.invoicetoken WHERE %2 >= 0")
                         .arg(Dialect::roundedBalance(b, QStringLiteral("?")), goodsSum));
        m_contract = prepared(QStringLiteral("SELECT id FROM Proc_OrderFile WHERE PurCode = ? ORDER BY id LIMIT 1"));
        m_line = prepared(QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ? WHERE Fileid = ? AND PrdCode = ?"));
    }

    bool post(const ReceiptPosting &p)
    {
        Transaction tx(m_db);
        if (!changed(m_stamp, {QStringLiteral("Y"), p.checkMan, p.receiptId, QStringLiteral("Y"), QStringLiteral("N")}))
            return false;
        m_contract.addBindValue(p.purCode);
        execOrThrow(m_contract);
        const qint64 contractId = m_contract.next() ? m_contract.value(0).toLongLong() : 0;
        m_contract.finish();
        for (const PostingLine &line : p.lines) {
            if (!changed(m_stock, {p.warehouseId, line.prdCode, line.qty}) ||
                !changed(m_goods, {p.vencherId, line.prdCode, line.qty, QStringLiteral("N")}))
                return false;
            changed(m_line, {QStringLiteral("Y"), contractId, line.prdCode});
        }
        tx.commit();
        return true;
    }

private:
    QSqlQuery prepared(const QString &sql)
    {
        QSqlQuery q = m_db.query();
        prepareOrThrow(q, sql);
        return q;
    }

    static bool changed(QSqlQuery &q, const QVariantList &values)
    {
        for (const QVariant &v : values)
            q.addBindValue(v);
        execOrThrow(q);
        const bool rows = q.numRowsAffected() > 0;
        q.finish();
        return rows;
    }

    Db &m_db;
    QSqlQuery m_stamp, m_stock, m_goods, m_contract, m_line;
};

enum class Way { Floor, Unit, UnitHeldPoster };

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

// Posts receipts one way; what the way needs is set up before the first receipt.
class Posting {
public:
    Posting(Way way, const BenchSet *set, Db &held) : m_way(way), m_set(set), m_held(held)
    {
        if (way == Way::Floor)
            m_floor = std::make_unique<RawFloor>(held);
        if (way == Way::UnitHeldPoster)
            m_poster = std::make_unique<ReceiptPoster>(held);
    }

    bool post(const ReceiptPosting &p)
    {
        switch (m_way) {
        case Way::Floor:
            return m_floor->post(p);
        case Way::Unit:
            return postReceipt(m_set->connString(), p).outcome == PostReceipt::Posted;
        case Way::UnitHeldPoster: {
            Transaction tx(m_held);
            if (m_poster->post(p).outcome != PostReceipt::Posted)
                return false;
            tx.commit();
            return true;
        }
        }
        return false;
    }

private:
    Way m_way;
    const BenchSet *m_set;
    Db &m_held;
    std::unique_ptr<RawFloor> m_floor;
    std::unique_ptr<ReceiptPoster> m_poster;
};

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

// Every receipt one way: the receipts per second of that way alone.
void postAll(benchmark::State &state, const BenchSet *set, Way way, const QString &key)
{
    qint64 nanoseconds = 0;
    qint64 receipts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set->reset();
        auto held = std::make_unique<Db>(set->connString());
        auto posting = std::make_unique<Posting>(way, set, *held);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        for (const ReceiptPosting &p : set->postings())
            ok = posting->post(p) && ok;
        nanoseconds += timer.nsecsElapsed();
        receipts += qint64(set->postings().size());

        state.PauseTiming();
        posting.reset();
        held.reset();
        if (!ok || !set->checkPosted())
            state.SkipWithError("a receipt was not posted as expected");
        state.ResumeTiming();
    }
    const double rate = nanoseconds > 0 ? receipts * 1e9 / double(nanoseconds) : 0;
    state.counters["receipts/s"] = rate;
    if (way == Way::Floor)
        measured()[key].floor = rate;
    else
        measured()[key].unit = rate;
}

// The floor and a way of the unit take turns, ten receipts each, so that both meet the same load
// of the machine; each receipt is timed on its own. The ratio comes from these runs.
void postPaired(benchmark::State &state, const BenchSet *set, Way way, const QString &key)
{
    constexpr int kTurn = 10;
    qint64 nanoseconds[2] = {0, 0};
    qint64 receipts[2] = {0, 0};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set->reset();
        auto held = std::make_unique<Db>(set->connString());
        auto floor = std::make_unique<Posting>(Way::Floor, set, *held);
        auto unit = std::make_unique<Posting>(way, set, *held);
        state.ResumeTiming();

        bool ok = true;
        const std::vector<ReceiptPosting> &postings = set->postings();
        for (size_t i = 0; i < postings.size(); ++i) {
            // Each round gives the other way the first turn.
            const int side = int((i / kTurn + size_t(round)) % 2);
            QElapsedTimer timer;
            timer.start();
            ok = (side == 0 ? floor : unit)->post(postings[i]) && ok;
            nanoseconds[side] += timer.nsecsElapsed();
            ++receipts[side];
        }
        ++round;

        state.PauseTiming();
        unit.reset();
        floor.reset();
        held.reset();
        if (!ok || !set->checkPosted())
            state.SkipWithError("a receipt was not posted as expected");
        state.ResumeTiming();
    }
    Rates &r = measured()[key];
    r.floor = nanoseconds[0] > 0 ? receipts[0] * 1e9 / double(nanoseconds[0]) : 0;
    r.unit = nanoseconds[1] > 0 ? receipts[1] * 1e9 / double(nanoseconds[1]) : 0;
    state.counters["floor receipts/s"] = r.floor;
    state.counters["unit receipts/s"] = r.unit;
    state.counters["ratio"] = r.unit > 0 ? r.floor / r.unit : 0;
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    for (Way way : {Way::Floor, Way::Unit, Way::UnitHeldPoster}) {
        const QString key = runKey(backend, way);
        const QString name = QStringLiteral("post_%1_receipts/%2").arg(kReceipts).arg(key);
        benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                     [set, way, key](benchmark::State &s) { postAll(s, set, way, key); })
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const QString key = QStringLiteral("paired/") + runKey(backend, way);
        const QString name = QStringLiteral("floor_vs_unit_%1_receipts/%2").arg(kReceipts).arg(runKey(backend, way));
        benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                     [set, way, key](benchmark::State &s) { postPaired(s, set, way, key); })
            ->Iterations(2)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
}

void printRatios(const QString &backend)
{
    const QMap<QString, Rates> &rates = measured();
    for (Way way : {Way::Unit, Way::UnitHeldPoster}) {
        const Rates alone = rates.value(runKey(backend, way));
        const Rates paired = rates.value(QStringLiteral("paired/") + runKey(backend, way));
        if (paired.unit <= 0)
            continue;
        std::printf("%-10s %-22s alone %8.1f receipts/s (floor alone %8.1f)   taking turns %8.1f vs floor %8.1f: "
                    "ratio %.2f\n",
                    qPrintable(backend), wayLabel(way), alone.unit, rates.value(runKey(backend, Way::Floor)).floor,
                    paired.unit, paired.floor, paired.floor / paired.unit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench"), registerRuns, [] {
        std::printf("\n");
        printRatios(QStringLiteral("SQLite"));
        printRatios(QStringLiteral("PostgreSQL"));
    });
}
