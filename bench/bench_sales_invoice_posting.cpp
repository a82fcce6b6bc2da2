// Posting sales invoices: N invoices of 20 lines, each taking its lines out of the customer's goods
// awaiting invoice and opening its open item.
//   floor   raw SQL: the same minimal statements per invoice in one transaction, on one connection,
//           with its statements prepared once
//   unit    postSalesInvoice(ConnString), as the form posts: a Db and a transaction per invoice
// The floor and the unit take turns (PairedRounds), each run posting every invoice, so both meet the
// same load of the machine; the ratio floor/unit comes from their medians (goal: at most 1.5).
//
//   bench_sales_invoice_posting [--benchmark_...]
//   bench_sales_invoice_posting --growth   the unit's posting beside 10,000 and beside 1,000,000 stored lines
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QMap>

#include "client/salesinvoice/sales_invoice_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace salesinvoice;

namespace {

constexpr int kInvoices = 1000;
constexpr int kLinesPerInvoice = 20;
constexpr int kProducts = 200;
constexpr int kCustomers = 10;
constexpr int kRounds = 3;

struct BenchInvoice {
    qint64 id = 0;
    QString customer;
    double amount = 0;
    QList<QPair<QString, double>> lines; // in product order
};

// One account set with kInvoices saved invoices of kLinesPerInvoice lines and exactly the goods
// they consume.
class BenchSet : public BenchAccountSet {
public:
    explicit BenchSet(const ConnInfo &info) : BenchAccountSet(info) { fill(); }

    const std::vector<BenchInvoice> &invoices() const { return m_invoices; }

    // Unposts every invoice and puts the goods back, so the next round posts the same work.
    void reset() const
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE InvoiceFile SET CHECKflag = 'N', CheckMan = ''"));
        db.exec(QStringLiteral("DELETE FROM InvoiceID_For_Fukuan"));
        db.exec(QStringLiteral("DELETE FROM cstm_prd_qty_status"));
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ?)"));
        for (auto it = m_goods.cbegin(); it != m_goods.cend(); ++it) {
            bindValues(q, {it.key().first, it.key().second, it.value()});
            execOrThrow(q);
            q.finish();
        }
        tx.commit();
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // What a round must leave: every invoice posted with its open item, no goods left.
    bool checkPosted() const
    {
        Db db(connString());
        const qint64 posted =
            intValue(db.scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile WHERE CHECKflag = 'Y'")));
        const qint64 items = intValue(db.scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")));
        const double left = doubleValue(db.scalar(QStringLiteral("SELECT sum(qty) FROM cstm_prd_qty_status")));
        return posted == kInvoices && items == kInvoices && left == 0;
    }

private:
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        QSqlQuery header = db.query();
        prepareOrThrow(header, QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, "
                                              "TotalSub, fee) VALUES (2026, 3, ?, ?, ?, ?, ?) RETURNING id"));
        QSqlQuery line = db.query();
        prepareOrThrow(line, QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub) "
                                            "VALUES (?, ?, ?, 10, ?)"));
        for (int n = 0; n < kInvoices; ++n) {
            BenchInvoice invoice;
            invoice.customer = customerCode(n % kCustomers);
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                const QString product = productCode((n * 7 + l * 10) % kProducts);
                const double qty = 1 + (n + l) % 5;
                invoice.lines.append({product, qty});
                invoice.amount += qty * 10;
                m_goods[{invoice.customer, product}] += qty;
            }
            std::sort(invoice.lines.begin(), invoice.lines.end());
            bindValues(header, {n + 1, QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0')), invoice.customer,
                                invoice.amount, 0.0});
            invoice.id = insertReturningId(header);
            for (const auto &[product, qty] : invoice.lines) {
                bindValues(line, {invoice.id, product, qty, qty * 10});
                execOrThrow(line);
                line.finish();
            }
            m_invoices.push_back(invoice);
        }
        tx.commit();
    }

    std::vector<BenchInvoice> m_invoices;
    QMap<QPair<QString, QString>, double> m_goods;
};

// The floor: the stamp, the header read by its key, the period's check (and lock), the open item,
// the stored lines and one bounded decrement per line, prepared once.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db)
        : RawFloorBase(db), m_period(db, {QStringLiteral("Acc_Sale_prd")}, {QStringLiteral("Acc_Sale_prd")})
    {
        m_stamp = prepared(QStringLiteral("UPDATE InvoiceFile SET CHECKflag = 'Y', CheckMan = ? "
                                          "WHERE id = ? AND Flag = 'Y' AND CHECKflag = 'N'"));
        m_header =
            prepared(QStringLiteral("SELECT iyear, iperiod, cstmid, TotalSub + fee FROM InvoiceFile WHERE id = ?"));
        m_item = prepared(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB, "
                                         "finishtoken) VALUES (?, ?, ?, ?, 'N')"));
        m_lines = prepared(QStringLiteral("SELECT PrdCode, qty FROM invoicedetail WHERE id = ?"));
        const QString left = Dialect::roundedBalance(db.backend(), QStringLiteral("qty + ?"));
        m_goods = prepared(QStringLiteral("UPDATE cstm_prd_qty_status SET qty = %1 WHERE cstmid = ? AND prdcode = ? "
                                          "AND %1 >= 0")
                               .arg(left));
    }

    bool post(const BenchInvoice &v)
    {
        Transaction tx(m_db);
        if (!changed(m_stamp, {QStringLiteral("记账员"), v.id}))
            return false;
        m_header.addBindValue(v.id);
        execOrThrow(m_header);
        m_header.next();
        const int year = m_header.value(0).toInt();
        const int period = m_header.value(1).toInt();
        const QString customer = m_header.value(2).toString();
        const double amount = m_header.value(3).toDouble();
        m_header.finish();
        if (!m_period.open(year, period))
            return false;
        changed(m_item, {customer, v.id, amount, amount});
        for (const auto &[product, qty] : codeQuantities(m_lines, v.id))
            if (!changed(m_goods, {-qty, customer, product, -qty}))
                return false;
        tx.commit();
        return true;
    }

private:
    PeriodCheck m_period;
    QSqlQuery m_stamp, m_header, m_item, m_lines, m_goods;
};

struct Rates {
    double floor = 0;
    double unit = 0;
};

QMap<QString, Rates> &measured()
{
    static QMap<QString, Rates> rates;
    return rates;
}

// Each run starts from the same goods, and what it left is checked before the next one (untimed).
void postPaired(benchmark::State &state, const BenchSet *set, const QString &backend)
{
    PairedRounds r;
    for (auto _ : state) {
        const std::vector<BenchInvoice> &all = set->invoices();
        r = postingRounds<RawFloor>(
            *set, kRounds,
            [&] {
                for (const BenchInvoice &invoice : all)
                    if (postSalesInvoice(set->connString(), invoice.id, QStringLiteral("记账员")).outcome !=
                        PostInvoice::Posted)
                        return false;
                return true;
            },
            [&](RawFloor &floor) {
                for (const BenchInvoice &invoice : all)
                    if (!floor.post(invoice))
                        return false;
                return true;
            });
        if (!r.ok)
            state.SkipWithError("an invoice was not posted as expected");
    }
    Rates &rates = measured()[backend];
    rates.floor = r.floor > 0 ? kInvoices / r.floor : 0;
    rates.unit = r.unit > 0 ? kInvoices / r.unit : 0;
    state.counters["floor invoices/s"] = rates.floor;
    state.counters["unit invoices/s"] = rates.unit;
    state.counters["ratio"] = r.ratio();
}

void registerRuns(const QString &backend, const BenchSet *set)
{
    const QString name = QStringLiteral("floor_vs_unit_%1_invoices/%2").arg(kInvoices).arg(backend);
    registerTimed(name, 1, benchmark::kSecond, [set, backend](benchmark::State &s) { postPaired(s, set, backend); });
}

void printRatio(const QString &backend)
{
    const Rates r = measured().value(backend);
    if (r.unit <= 0)
        return;
    std::printf("%-10s unit %8.1f invoices/s, floor %8.1f invoices/s: ratio %.2f\n", qPrintable(backend), r.unit,
                r.floor, r.floor / r.unit);
}

// A set of the --growth run: each invoice posted by postSalesInvoice, as the form posts.
class GrowthSet : public GrowthSide {
public:
    explicit GrowthSet(const ConnInfo &info) : m_set(info) {}

    QString connString() const override { return m_set.connString(); }
    std::size_t size() const override { return m_set.invoices().size(); }
    void reset() override { m_set.reset(); }
    bool post(std::size_t i) override
    {
        return postSalesInvoice(m_set.connString(), m_set.invoices()[i].id, QStringLiteral("记账员")).outcome ==
               PostInvoice::Posted;
    }

private:
    BenchSet m_set;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--growth") == 0)
            return runGrowth("sales invoices", [](const ConnInfo &info) { return std::make_unique<GrowthSet>(info); });
    return runOnBackends<BenchSet>(argc, argv, QStringLiteral("tradivo_bench_si"), registerRuns, [] {
        std::printf("\n");
        printRatio(QStringLiteral("SQLite"));
        printRatio(QStringLiteral("PostgreSQL"));
    });
}
