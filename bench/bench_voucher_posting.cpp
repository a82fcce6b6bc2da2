// Posting payments to vendors: N saved payments spread over the vendors, each posted alone.
//   floor                 raw SQL: the stamp, the read of the row and the balance upsert in one
//                         transaction per payment, on one connection, with its statements prepared once
//   unit                  postVoucher(ConnString), as the form posts: a Db and a transaction per payment
//   unit_held_poster      one VoucherPoster on a connection held open, a transaction per payment
// Each runs alone for its payments per second, and each way of the unit runs once more taking turns
// with the floor, which gives the ratio floor/unit under the same load of the machine.
//
//   bench_voucher_posting [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include <QCoreApplication>

#include "bench/bench_support.h"
#include "bench/posting_bench.h"
#include "client/settlement/voucher_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <cstdio>
#include <memory>

using postingbench::Way;

namespace {

constexpr int kPayments = 10000;
constexpr int kVendors = 50;
constexpr int kYear = 2026;
constexpr int kPeriod = 3;
const QString kPoster = QStringLiteral("记账员");

// One account set with the vendors and kPayments saved payments of 2026/3, numbered from 1.
class BenchSet : public postingbench::Target {
public:
    explicit BenchSet(const ConnInfo &info) : Target(info) { fill(); }

    std::size_t size() const override { return kPayments; }
    std::unique_ptr<postingbench::Poster> poster(Way way, Db &held) const override;

    void reset() const override
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET CheckFlag = ?, checkman = ?"),
                {QStringLiteral("N"), QString(QLatin1String(""))});
        db.exec(QStringLiteral("DELETE FROM pur_vencher_remsub"));
        tx.commit();
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // Every payment posted once, the balances summing to the payments.
    bool checkPosted() const override
    {
        Db db(connString());
        const qint64 posted = intValue(db.scalar(
            QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail WHERE CheckFlag = ?"), {QStringLiteral("Y")}));
        const double balances = doubleValue(db.scalar(QStringLiteral("SELECT sum(sub) FROM pur_vencher_remsub")));
        return posted == kPayments && balances == m_total;
    }

private:
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        addVendors(db, kVendors);
        QSqlQuery q = db.query();
        prepareOrThrow(q,
                       QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, payclass, "
                                      "VencherID, pctime, sub, LRMan, remark) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"));
        for (int p = 1; p <= kPayments; ++p) {
            // Quarters add up exactly, so the check can compare the sums as they are.
            const double sub = 100 + (p % 97) + 0.25 * (p % 4) - (p % 11 == 0 ? 250 : 0);
            bindValues(q, {kYear, kPeriod, p, QStringLiteral("P2603%1").arg(p, 4, 10, QLatin1Char('0')),
                           vendorCode(p % kVendors), QStringLiteral("2026-03-15"), sub, QStringLiteral("制单员"),
                           QString(QLatin1String(""))});
            execOrThrow(q);
            q.finish();
            m_total += sub;
        }
        tx.commit();
    }

    double m_total = 0;
};

// The floor: the statements a posting of a payment needs, prepared once on one connection.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db) : RawFloorBase(db)
    {
        m_stamp = prepared(QStringLiteral("UPDATE Pur_Fukuan_detail SET CheckFlag = ?, checkman = ? WHERE iyear = ? "
                                          "AND iperiod = ? AND numid = ? AND flag = ? AND CheckFlag = ?"));
        m_row = prepared(QStringLiteral("SELECT VencherID, sub FROM Pur_Fukuan_detail WHERE iyear = ? AND iperiod = ? "
                                        "AND numid = ?"));
        // Balances are written rounded, as every posting must.
        const Backend b = db.backend();
        m_balance = prepared(
            QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, %1) ON CONFLICT (VencherID) "
                           "DO UPDATE SET sub = %2")
                .arg(Dialect::roundedBalance(b, QStringLiteral("?")),
                     Dialect::roundedBalance(b, QStringLiteral("pur_vencher_remsub.sub + excluded.sub"))));
    }

    bool post(qint64 numid)
    {
        Transaction tx(m_db);
        if (!changed(m_stamp,
                     {QStringLiteral("Y"), kPoster, kYear, kPeriod, numid, QStringLiteral("Y"), QStringLiteral("N")}))
            return false;
        bindValues(m_row, {kYear, kPeriod, numid});
        execOrThrow(m_row);
        if (!m_row.next())
            return false;
        const QVariant vendor = m_row.value(0);
        const QVariant sub = m_row.value(1);
        m_row.finish();
        changed(m_balance, {vendor, sub});
        tx.commit();
        return true;
    }

private:
    QSqlQuery m_stamp, m_row, m_balance;
};

// Posts payments one way; what the way needs is set up before the first payment.
class Posting : public postingbench::WaysPoster<BenchSet, RawFloor, settlement::VoucherPoster> {
public:
    using WaysPoster::WaysPoster;

private:
    static settlement::VoucherKey keyOf(std::size_t i)
    {
        return {document::NumberedDocument::VendorPayment, kYear, kPeriod, qint64(i) + 1};
    }
    bool onFloor(RawFloor &floor, std::size_t i) override { return floor.post(keyOf(i).numid); }
    bool throughConnString(std::size_t i) override
    {
        return settlement::postVoucher(set()->connString(), keyOf(i), kPoster) == settlement::PostVoucher::Posted;
    }
    bool onHeldPoster(settlement::VoucherPoster &poster, std::size_t i) override
    {
        return poster.post(keyOf(i), kPoster) == settlement::PostVoucher::Posted;
    }
};

std::unique_ptr<postingbench::Poster> BenchSet::poster(Way way, Db &held) const
{
    return std::make_unique<Posting>(way, this, held);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return postingbench::run<BenchSet>(argc, argv, "payments");
}
