// Receipt matching: matching saves against 100,000 invoice lines and 20,000 goods rows.
//   floor  raw SQL: the save's checks, its lock of the goods row, the document, the line lowered and the
//          lines and invoice closed, its amounts read and the matching line written, in one transaction
//          on one connection, with its statements prepared once
//   unit   saveMatching(ConnString), as the matching form saves: a Db and a transaction each
// The floor and the unit take turns, twenty saves each, over invoices spread across the tables, so a
// save that scanned a table would fall behind the floor as the tables grow.
//
//   bench_matching [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QHash>

#include "client/purchaseinvoice/matching_store.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <cstdio>
#include <vector>

using namespace purchaseinvoice;

namespace {

// Measures what a matching save costs beyond its bare SQL. BenchSet fills an account set with
// receipts, goods rows and invoices and picks the list of saves; savePaired then hands these in
// turns to RawFloor, which repeats the statements on one held connection, and to saveMatching,
// which gets only the connection string. Rates are collected in measured() and printed by
// printRatios at the end. RawFloor::save has to keep doing the same work as saveMatching, or the
// ratio loses its meaning.
constexpr int kProducts = 100;
constexpr int kVendors = 200; // 20,000 goods rows
constexpr int kInvoicesPerVendor = 100;
constexpr int kLinesPerInvoice = 5; // 100,000 invoice lines
constexpr int kInvoices = kVendors * kInvoicesPerVendor;
// So large that saves of quantity 1 never use up a line: the first takes its remainder from
// 1,000,000,000 to 999,999,999. Lines and invoices therefore stay open, and the same save can be
// repeated in a later iteration.
constexpr double kPlenty = 1e9;
constexpr size_t kSaves = 2000;

// Vendor 7 gives D26030007. The receipts are stored under this code and the saves refer to them by
// it, so both must build it here.
QString receiptCode(int vendor)
{
    return QStringLiteral("D2603%1").arg(vendor, 4, 10, QLatin1Char('0'));
}

// One matching to be saved: the invoice and the single row matched against it. Either side can
// take it, as neither changes it.
struct Save {
    qint64 invoiceId = 0;
    MatchingRow row;
};

// Filled completely in the constructor, before any run can ask for saves(). The reference that
// saves() returns is valid as long as the set lives.
class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

    const std::vector<Save> &saves() const { return m_saves; }

private:
    // Receipts and goods rows come first, because the invoices' saves need the goods IDs gathered
    // in m_goods.
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        addCatalogue(db, kProducts);
        addVendors(db, kVendors);
        QSqlQuery q = db.query();
        for (int v = 0; v < kVendors; ++v) {
            // One posted receipt per vendor with every product, and the vendor's goods awaiting invoice.
            prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, VencherID, pctime, "
                                             "flag, CheckFlag) VALUES (2026, 3, ?, ?, ?, '2026-03-05', 'Y', 'Y') "
                                             "RETURNING id"));
            bindValues(q, {v + 1, receiptCode(v), vendorCode(v)});
            const qint64 receipt = insertReturningId(q);
            for (int p = 0; p < kProducts; ++p) {
                prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"));
                bindValues(q, {receipt, productCode(p), kPlenty});
                execOrThrow(q);
                prepareOrThrow(q, QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) "
                                                 "VALUES (?, ?, ?) RETURNING ID"));
                bindValues(q, {vendorCode(v), productCode(p), kPlenty});
                // Keyed by vendor code followed by product code, the same joining as in the lookup
                // further down; a key built differently would yield 0 instead of an ID.
                m_goods.insert(vendorCode(v) + productCode(p), insertReturningId(q));
            }
        }
        QSqlQuery head = db.query();
        prepareOrThrow(head, QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, "
                                            "PurInvoiceDate, VendorID, Acctoken) VALUES (2026, 3, ?, ?, '2026-03-20', "
                                            "?, 'Y') RETURNING ID"));
        QSqlQuery line = db.query();
        prepareOrThrow(line, QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice, "
                                            "Costsub, Taxsub, TotalSub, yzfee, PurRemQty) "
                                            "VALUES (?, ?, ?, 10, ?, ?, ?, 0, ?)"));
        std::vector<Save> all;
        for (int i = 0; i < kInvoices; ++i) {
            const int vendor = i % kVendors;
            bindValues(head, {i + 1, QStringLiteral("F%1").arg(i), vendorCode(vendor)});
            const qint64 id = insertReturningId(head);
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                // Each invoice gets five consecutive products, so invoice and product together
                // name one line: invoice 0 has products 0 to 4, invoice 19 has 95 to 99, and
                // invoice 20 starts at 0 again.
                const QString product = productCode((i * kLinesPerInvoice + l) % kProducts);
                // The amounts fit the fixed price of 10: cost is 10 times the quantity, tax 1.7
                // times and the total 11.7 times.
                bindValues(line, {id, product, kPlenty, kPlenty * 10, kPlenty * 1.7, kPlenty * 11.7, kPlenty});
                execOrThrow(line);
                // Only an invoice's first line becomes a candidate, so all holds one save per
                // invoice, at the invoice's own index.
                if (l == 0)
                    all.push_back({id, {product, receiptCode(vendor), 1, m_goods.value(vendorCode(vendor) + product)}});
            }
        }
        q.finish();
        tx.commit();
        // PostgreSQL refuses VACUUM inside a transaction, hence after the commit. ANALYZE gives
        // the planner statistics on the rows just loaded.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
        // Spread over the whole table: every 10th invoice.
        for (size_t i = 0; i < kSaves; ++i)
            m_saves.push_back(all[(i * 10) % all.size()]);
    }

    QHash<QString, qint64> m_goods;
    std::vector<Save> m_saves;
};

// The same reads, checks, locks and writes as the save, on one held connection with statements
// prepared once.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db) : RawFloorBase(db)
    {
        // The expression carries a placeholder of its own and goes into m_lower three times, so
        // the quantity is bound three times there.
        const QString rem = Dialect::roundedBalance(db.backend(), QStringLiteral("PurRemQty - ?"));
        m_posted = prepared(QStringLiteral("SELECT 1 FROM PurInvoiceFile WHERE ID = ? AND Acctoken = 'Y'"));
        // Sets the column to its own value: nothing changes, but the write holds the lock until
        // the transaction ends, so the quantity read afterwards cannot be altered by another save
        // meanwhile.
        m_lockGoods =
            prepared(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET invoicetoken = invoicetoken WHERE ID = ?"));
        m_file = prepared(QStringLiteral("INSERT INTO GJ_FILE (Gj_date, PurInvoiceID) VALUES (?, ?) "
                                         "RETURNING id"));
        m_holds =
            prepared(QStringLiteral("SELECT qty FROM GJ_CheckIn_Search WHERE InVID = ? AND Prdcode = ? AND ID = ?"));
        m_closeGoods = prepared(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET invoicetoken = 'Y' "
                                               "WHERE invoicetoken = 'N' AND qty = 0"));
        // Lowers the remainder only if it does not cross zero. With 3 left, taking 5 would give -2
        // and matches no row; with -3 left, taking -2 gives -1 and is accepted.
        m_lower = prepared(
            QStringLiteral("UPDATE PurInvoiceDetail SET PurRemQty = %1 WHERE PurInvoiceID = ? AND M_code = ? "
                           "AND Fin_Gj_Token = 'N' AND ((PurRemQty >= 0 AND %1 >= 0) OR (PurRemQty < 0 AND %1 <= 0))")
                .arg(rem));
        m_closeLines = prepared(QStringLiteral("UPDATE PurInvoiceDetail SET Fin_Gj_Token = 'Y' "
                                               "WHERE Fin_Gj_Token = 'N' AND PurRemQty = 0"));
        m_open = prepared(QStringLiteral("SELECT 1 FROM PurInvoiceDetail WHERE PurInvoiceID = ? "
                                         "AND Fin_Gj_Token = 'N' LIMIT 1"));
        m_closeInvoice =
            prepared(QStringLiteral("UPDATE PurInvoiceFile SET GJ_TOKEN = 'Y' WHERE ID = ? AND GJ_TOKEN = 'N'"));
        m_amounts = prepared(QStringLiteral("SELECT fpQty, NoTaxPrice, Costsub, Taxsub, TotalSub, yzfee "
                                            "FROM PurInvoiceDetail WHERE PurInvoiceID = ? AND M_code = ?"));
        // The first ten characters of pctime are the date as year-month-day, which sorts as text
        // in date order.
        m_inPeriod = prepared(QStringLiteral("SELECT 1 FROM Inv_InFile WHERE INVID = ? "
                                             "AND substr(pctime, 1, 10) >= ? AND substr(pctime, 1, 10) <= ?"));
        m_line = prepared(QStringLiteral("INSERT INTO GJ_Detail (ID, CheckInID, M_code, GjQty, NoTaxPrice, "
                                         "Costsub, Taxsub, Totalsub, Yzfee, Chgj_token, zg_qty) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    // Returns true only after the commit; every early return leaves before it, with the new
    // document uncommitted. The order matters: lock before reading the quantity, lower before
    // closing lines, close lines before looking for open ones.
    bool save(const Save &s)
    {
        Transaction tx(m_db);
        if (!found(m_posted, {s.invoiceId}) || !changed(m_lockGoods, {s.row.goodsId}))
            return false;
        bindValues(m_file, {QStringLiteral("2026-03-25"), s.invoiceId});
        const qint64 id = insertReturningId(m_file);
        bindValues(m_holds, {s.row.checkInId, s.row.prdCode, s.row.goodsId});
        execOrThrow(m_holds);
        const bool holds = m_holds.next() && m_holds.value(0).toDouble() >= s.row.qty;
        m_holds.finish();
        if (!holds)
            return false;
        // Its result is ignored, as finding no used-up goods row is the normal case; the same goes
        // for m_closeLines.
        changed(m_closeGoods, {});
        // Values follow the placeholders: the new remainder, the invoice and product, then the
        // quantity twice for the zero test. No row changed means that the line is closed, absent
        // or has too little left.
        if (!changed(m_lower, {s.row.qty, s.invoiceId, s.row.prdCode, s.row.qty, s.row.qty}))
            return false;
        changed(m_closeLines, {});
        // The invoice is closed only when none of its lines is open any more. Here the lines keep
        // a remainder, so the query finds one and the closing update is not run.
        if (!found(m_open, {s.invoiceId}))
            changed(m_closeInvoice, {s.invoiceId});
        bindValues(m_amounts, {s.invoiceId, s.row.prdCode});
        execOrThrow(m_amounts);
        if (!m_amounts.next())
            return false;
        // The matched part of the invoiced quantity. 1 of 1e9 takes 10 of the cost of 1e10, 1.7 of
        // the tax and 11.7 of the total; the unit price is passed on undivided.
        const double share = s.row.qty / doubleValue(m_amounts.value(0));
        const QVariantList amounts = {m_amounts.value(1), doubleValue(m_amounts.value(2)) * share,
                                      doubleValue(m_amounts.value(3)) * share, doubleValue(m_amounts.value(4)) * share,
                                      doubleValue(m_amounts.value(5)) * share};
        m_amounts.finish();
        const bool inPeriod =
            found(m_inPeriod, {s.row.checkInId, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")});
        // Eleven values in column order: four for the row, five amounts, then the period pair. A
        // receipt inside the period writes 0 and a null quantity, one outside it 1 and the matched
        // quantity. The receipts here are of 5 March, inside the period.
        changed(m_line, QVariantList{id, s.row.checkInId, s.row.prdCode, s.row.qty} + amounts +
                            QVariantList{inPeriod ? 0 : 1,
                                         inPeriod ? QVariant(QMetaType(QMetaType::Double)) : QVariant(s.row.qty)});
        tx.commit();
        return true;
    }

private:
    QSqlQuery m_posted, m_lockGoods, m_file, m_holds, m_closeGoods, m_lower, m_closeLines, m_open, m_closeInvoice,
        m_amounts, m_inPeriod, m_line;
};

// Floor and unit are saves per second, not times, so higher is faster.
struct Ratio {
    QString key;
    double floor = 0;
    double unit = 0;
};

// A static inside the function is built on first use; savePaired appends to it and printRatios
// reads it.
std::vector<Ratio> &measured()
{
    static std::vector<Ratio> ratios;
    return ratios;
}

void savePaired(benchmark::State &state, const BenchSet *set, const QString &key)
{
    // Declared outside the loop, so the rates cover all iterations together.
    TakingTurns turns;
    for (auto _ : state) {
        // Connection and prepared statements are made before the turns begin, so their cost stays
        // out of the floor's rate.
        auto held = std::make_unique<Db>(set->connString());
        auto floor = std::make_unique<RawFloor>(*held);
        const std::vector<Save> &saves = set->saves();
        const bool ok = turns.run(saves.size(), 20, [&](int side, size_t i) {
            if (side == 0)
                return floor->save(saves[i]);
            // The dates must be the same as those written in RawFloor::save, or the two sides
            // would do different work.
            return saveMatching(set->connString(), saves[i].invoiceId, {saves[i].row}, QStringLiteral("2026-03-25"),
                                QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")) == SaveMatching::Saved;
        });
        // The statements have to go before the connection they were prepared on.
        floor.reset();
        held.reset();
        if (!ok)
            state.SkipWithError("a matching was not saved");
    }
    measured().push_back({key, turns.perSecond(0), turns.perSecond(1)});
    state.counters["floor saves/s"] = turns.perSecond(0);
    state.counters["unit saves/s"] = turns.perSecond(1);
    // Rates are the inverse of times, so the floor's is divided by the unit's: 2000 against 1000
    // saves per second gives 2, a unit taking twice as long.
    state.counters["ratio"] = turns.perSecond(1) > 0 ? turns.perSecond(0) / turns.perSecond(1) : 0;
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    // Names both the benchmark and its line in the printed table; the count comes to 20,000 * 5 =
    // 100,000 lines.
    const QString key = QStringLiteral("%1 save against %2 lines").arg(backend).arg(kInvoices * kLinesPerInvoice);
    registerTimed(key, 2, benchmark::kSecond, [set, key](benchmark::State &s) { savePaired(s, set, key); });
}

void printRatios()
{
    for (const Ratio &r : measured())
        std::printf("%-40s floor %9.1f/s   unit %9.1f/s   ratio %.2f\n", qPrintable(r.key), r.floor, r.unit,
                    r.unit > 0 ? r.floor / r.unit : 0);
}

} // namespace

int main(int argc, char **argv)
{
    // No widget is created here, so QCoreApplication is enough and no display is needed.
    QCoreApplication app(argc, argv);
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench_matching"), registerRuns, printRatios);
}
