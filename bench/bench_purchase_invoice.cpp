// Purchase invoices: posting N invoices of 20 lines.
//   post floor      raw SQL: the same reads and writes per invoice in one transaction, on one connection,
//                   with its statements prepared once
//   post unit       postPurchaseInvoice(ConnString), as the form posts: a Db and a transaction each
// The floor and the unit take turns (PairedRounds), each run posting everything, so both meet the same
// load of the machine; their medians give the rates. Each prints its ratio to the floor. The invoice
// list is timed through its shown form by bench_document_lists.
//
//   bench_purchase_invoice [--benchmark_...]
//   bench_purchase_invoice --growth   the unit's posting beside 10,000 and beside 1,000,000 stored lines
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "client/purchaseinvoice/purchase_invoice_posting.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace purchaseinvoice;

namespace {

constexpr int kPostedInvoices = 1000;
constexpr int kLinesPerInvoice = 20;
constexpr int kProducts = 200;
constexpr int kVendors = 10;
constexpr double kGoodsAtStart = 100000;
constexpr int kYear = 2026;
constexpr int kPeriod = 3;
constexpr int kRounds = 3;

// An account set with vendors, products, every vendor's goods awaiting invoice and saved invoices.
class BenchSet : public BenchAccountSet {
public:
    BenchSet(const ConnInfo &info, int invoices) : BenchAccountSet(info) { fill(invoices); }

    const std::vector<qint64> &ids() const { return m_ids; }

    // Unposts every invoice and fills the goods again, so the next round posts the same work.
    void reset() const
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM PurInvoiceID_For_Fukuan"));
        db.exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'N', ADUEMP = NULL"));
        db.exec(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET qty = ?"), {kGoodsAtStart});
        tx.commit();
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // What a round must leave: every invoice posted with its open item, its quantities off the goods.
    bool checkPosted() const
    {
        Db db(connString());
        const qint64 posted = intValue(db.scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceFile WHERE "
                                                                "Acctoken = 'Y'")));
        const qint64 items = intValue(db.scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceID_For_Fukuan")));
        const qint64 rows = intValue(db.scalar(QStringLiteral("SELECT count(*) FROM Prd_For_PurInvioce_Detail")));
        const double goods = doubleValue(db.scalar(QStringLiteral("SELECT sum(qty) FROM Prd_For_PurInvioce_Detail")));
        return posted == qint64(m_ids.size()) && items == posted && goods == rows * kGoodsAtStart - m_totalQty;
    }

private:
    void fill(int invoices)
    {
        Db db(connString());
        Transaction tx(db);
        addVendors(db, kVendors);
        addCatalogue(db, kProducts);
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) "
                                         "VALUES (?, ?, ?)"));
        for (int v = 0; v < kVendors; ++v) {
            for (int p = 0; p < kProducts; ++p) {
                bindValues(q, {vendorCode(v), productCode(p), kGoodsAtStart});
                execOrThrow(q);
                q.finish();
            }
        }

        QSqlQuery header = db.query();
        prepareOrThrow(header, QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, "
                                              "PurInvoiceDate, VendorID, FPType, FPClass, Taxratio, fptotal, "
                                              "Yunzafee, EMP, Vouchid) VALUES (?, ?, ?, ?, '2026-03-15', ?, '01', 2, "
                                              "17, ?, 10, '开票员', ?) RETURNING ID"));
        QSqlQuery line = db.query();
        prepareOrThrow(line, QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice, "
                                            "TaxRatio, Costsub, Taxsub, TotalSub, yzfee, PurRemQty, discount) "
                                            "VALUES (?, ?, ?, 10, 17, ?, ?, ?, 0, ?, 0)"));
        for (int i = 0; i < invoices; ++i) {
            double total = 0;
            QList<std::pair<QString, double>> lines;
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                // Twenty different products per invoice, spread over the catalogue.
                const double qty = 1 + (i + l) % 5;
                lines.append({productCode((i * 7 + l * 10) % kProducts), qty});
                total += qty * 11.7;
                m_totalQty += qty;
            }
            bindValues(header, {kYear, kPeriod, i + 1, QStringLiteral("F%1").arg(i + 1), vendorCode(i % kVendors),
                                total, i + 1});
            const qint64 id = insertReturningId(header);
            for (const auto &[code, qty] : lines) {
                bindValues(line, {id, code, qty, qty * 10, qty * 1.7, qty * 11.7, qty});
                execOrThrow(line);
                line.finish();
            }
            m_ids.push_back(id);
        }
        tx.commit();
    }

    std::vector<qint64> m_ids;
    double m_totalQty = 0;
};

// The floor: the statements a posting needs, prepared once on one connection.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db)
        : RawFloorBase(db), m_period(db, {QStringLiteral("Acc_procure_Prd")}, {QStringLiteral("Acc_procure_Prd")})
    {
        m_stamp = prepared(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y', ADUEMP = ? WHERE "
                                          "ID = ? AND Acctoken = 'N'"));
        m_header = prepared(
            QStringLiteral("SELECT iyear, iperiod, VendorID, fptotal + Yunzafee FROM PurInvoiceFile WHERE ID = ?"));
        m_item = prepared(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, "
                                         "FpSUB, RemSUB, finishtoken) VALUES (?, ?, ?, ?, 'N')"));
        m_lines = prepared(QStringLiteral("SELECT M_code, fpQty FROM PurInvoiceDetail WHERE "
                                          "PurInvoiceID = ? ORDER BY M_code"));
        // Balances are written rounded and tested on the rounded value, as every posting must.
        const QString sum = Dialect::roundedBalance(db.backend(), QStringLiteral("qty + ?"));
        m_goods = prepared(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET qty = %1 WHERE "
                                          "VencherID = ? AND prdcode = ? AND %1 >= 0")
                               .arg(sum));
    }

    bool post(qint64 id)
    {
        Transaction tx(m_db);
        if (!changed(m_stamp, {QStringLiteral("记账员"), id}))
            return false;
        m_header.addBindValue(id);
        execOrThrow(m_header);
        m_header.next();
        const int year = m_header.value(0).toInt();
        const int period = m_header.value(1).toInt();
        const QString vendor = m_header.value(2).toString();
        const double amount = m_header.value(3).toDouble();
        m_header.finish();
        if (!m_period.open(year, period))
            return false;
        changed(m_item, {vendor, id, amount, amount});
        for (const auto &[code, qty] : codeQuantities(m_lines, id))
            if (!changed(m_goods, {-qty, vendor, code, -qty}))
                return false;
        tx.commit();
        return true;
    }

private:
    PeriodCheck m_period;
    QSqlQuery m_stamp, m_header, m_item, m_lines, m_goods;
};

struct Ratio {
    double floor = 0;
    double unit = 0;
};

QMap<QString, Ratio> &measured()
{
    static QMap<QString, Ratio> ratios;
    return ratios;
}

double perSecond(qint64 count, double seconds)
{
    return seconds > 0 ? count / seconds : 0;
}

// The floor and the unit post every invoice in turn; each run starts from the same goods, and what it
// left is checked before the next one (untimed).
void postPaired(benchmark::State &state, const BenchSet *set, const QString &key)
{
    PairedRounds r;
    for (auto _ : state) {
        const std::vector<qint64> &ids = set->ids();
        r = postingRounds<RawFloor>(
            *set, kRounds,
            [&] {
                for (const qint64 id : ids)
                    if (postPurchaseInvoice(set->connString(), id, QStringLiteral("记账员")).outcome !=
                        PostInvoice::Posted)
                        return false;
                return true;
            },
            [&](RawFloor &floor) {
                for (const qint64 id : ids)
                    if (!floor.post(id))
                        return false;
                return true;
            });
        if (!r.ok)
            state.SkipWithError("an invoice was not posted as expected");
    }
    Ratio &ratio = measured()[key];
    ratio.floor = perSecond(qint64(set->ids().size()), r.floor);
    ratio.unit = perSecond(qint64(set->ids().size()), r.unit);
    state.counters["floor invoices/s"] = ratio.floor;
    state.counters["unit invoices/s"] = ratio.unit;
    state.counters["ratio"] = r.ratio();
}

void registerRuns(const QString &backend, const BenchSet *posting)
{
    const QString postKey = QStringLiteral("%1 post %2 invoices").arg(backend).arg(kPostedInvoices);
    registerTimed(postKey, 1, benchmark::kSecond,
                  [posting, postKey](benchmark::State &s) { postPaired(s, posting, postKey); });
}

void printRatios()
{
    for (auto it = measured().cbegin(); it != measured().cend(); ++it)
        std::printf("%-32s floor %10.1f/s   unit %10.1f/s   ratio %.2f\n", qPrintable(it.key()), it->floor, it->unit,
                    it->unit > 0 ? it->floor / it->unit : 0);
}

// A set of the --growth run: each invoice posted by postPurchaseInvoice, as the form posts.
class GrowthSet : public GrowthSide {
public:
    explicit GrowthSet(const ConnInfo &info) : m_set(info, kPostedInvoices) {}

    QString connString() const override { return m_set.connString(); }
    std::size_t size() const override { return m_set.ids().size(); }
    void reset() override { m_set.reset(); }
    bool post(std::size_t i) override
    {
        return postPurchaseInvoice(m_set.connString(), m_set.ids()[i], QStringLiteral("记账员")).outcome ==
               PostInvoice::Posted;
    }

private:
    BenchSet m_set;
};

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--growth") == 0) {
            QCoreApplication app(argc, argv);
            return runGrowth("purchase invoices",
                             [](const ConnInfo &info) { return std::make_unique<GrowthSet>(info); });
        }
    keepHeapForReuse(); // as the client starts
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return exitCodeOf([&] {
        QTemporaryDir dir;
        const QList<BenchBackend> posting = benchBackends(dir.path(), QStringLiteral("tradivo_bench_post"));
        std::vector<std::unique_ptr<BenchSet>> sets;
        for (qsizetype b = 0; b < posting.size(); ++b) {
            sets.push_back(std::make_unique<BenchSet>(posting[b].info, kPostedInvoices));
            registerRuns(posting[b].name, sets.back().get());
        }
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        printRatios();
        benchmark::Shutdown();
        return 0;
    });
}
