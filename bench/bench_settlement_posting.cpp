// Posting settlements: N saved settlements, purchase and sales taking turns, each settling a whole
// open invoice of its party out of a balance that covers it, each posted alone.
//   floor                 raw SQL: the stamp, the read of the voucher, the open item and the balance
//                         each lowered by a statement that tests them, the finished items marked, in
//                         one transaction per settlement, with its statements prepared once
//   unit                  postPurchaseSettlement / postSalesSettlement(ConnString), as the forms post
//   unit_held_poster      one SettlementPoster on a connection held open, a transaction per settlement
// Each runs alone for its settlements per second, and each way of the unit runs once more taking
// turns with the floor, which gives the ratio floor/unit under the same load of the machine.
//
//   bench_settlement_posting [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include <QCoreApplication>

#include "bench/bench_support.h"
#include "bench/posting_bench.h"
#include "client/settlement/voucher_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <memory>

using postingbench::Way;

namespace {

// Documents are numbered 0 to 3999. With purchase and sales alternating, each side gets 2000
// vouchers, numbered 1 to 2000.
constexpr int kSettlements = 4000; // half purchase, half sales
// The parties are taken in rotation by voucher number, so each vendor and each customer gets 2000
// / 50 = 40 settlements per round.
constexpr int kParties = 50;
constexpr int kYear = 2026;
constexpr int kPeriod = 3;
// An amount is at most 100 + 96 + 0.75 = 196.75, so 40 settlements take less than 7,870 from a
// party. The balance therefore covers every one of them, in whatever order they are posted.
constexpr double kBalance = 1e9; // each party's balance at the start of a round
const QString kPoster = QStringLiteral("记账员");

bool isPurchase(std::size_t i)
{
    return i % 2 == 0;
}

// The voucher of document i: the purchase and the sales settlements are numbered from 1 each.
settlement::VoucherKey keyOf(std::size_t i)
{
    return {isPurchase(i) ? document::NumberedDocument::PurchaseSettlement
                          : document::NumberedDocument::SalesSettlement,
            kYear, kPeriod, qint64(i / 2) + 1};
}

// Holds the stored settlements and the totals they should take from the balances. A round needs
// reset() first, then the posting of every document once, then checkPosted(). The object itself
// stays unchanged after construction; rounds alter only the database.
class BenchSet : public postingbench::Target {
public:
    explicit BenchSet(const ConnInfo &info) : Target(info) { fill(); }

    std::size_t size() const override { return kSettlements; }
    std::unique_ptr<postingbench::Poster> poster(Way way, Db &held) const override;

    // Needed before the first round too, because fill() writes no balance rows. Without it the
    // floor would insert a balance of 0, and taking 101.25 from that fails the test for a result
    // of at least 0.
    void reset() const override
    {
        Db db(connString());
        Transaction tx(db);
        for (const char *table : {"pur_acc_detail", "Sale_Accdetail"})
            db.exec(QStringLiteral("UPDATE %1 SET CheckFlag = 'N', checkman = ''").arg(QLatin1String(table)));
        // FpSUB holds the full amount of the invoice, so the open item can be restored from its
        // own row without knowing which settlement lowered it.
        for (const char *table : {"PurInvoiceID_For_Fukuan", "InvoiceID_For_Fukuan"})
            db.exec(QStringLiteral("UPDATE %1 SET RemSUB = FpSUB, finishtoken = 'N'").arg(QLatin1String(table)));
        // Deleting and inserting gives the same start whether the balance rows are missing, as
        // after fill(), or were lowered by an earlier round.
        db.exec(QStringLiteral("DELETE FROM pur_vencher_remsub"));
        db.exec(QStringLiteral("DELETE FROM cstm_huik_remsub"));
        for (int p = 0; p < kParties; ++p) {
            db.exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, ?)"),
                    {vendorCode(p), kBalance});
            db.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, ?)"),
                    {customerCode(p), kBalance});
        }
        tx.commit();
        // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit.
        // It clears the dead row versions left by the updates and deletes and refreshes the
        // planner's statistics, so that earlier rounds weigh less on the next one.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // Every settlement posted once, every invoice closed, the balances lowered by the settlements.
    bool checkPosted() const override
    {
        Db db(connString());
        const auto count = [&db](const QString &sql) { return intValue(db.scalar(sql)); };
        const auto sum = [&db](const QString &sql) { return doubleValue(db.scalar(sql)); };
        // The two sides are added up for the counts, 2000 + 2000 vouchers posted and 0 items open,
        // but the balances are compared per side: 50 * 1e9 less the total that fill() gathered for
        // that side. A settlement taken from the wrong side's balance would therefore show.
        return count(QStringLiteral("SELECT count(*) FROM pur_acc_detail WHERE CheckFlag = 'Y'")) +
                       count(QStringLiteral("SELECT count(*) FROM Sale_Accdetail WHERE CheckFlag = 'Y'")) ==
                   kSettlements &&
               count(QStringLiteral("SELECT count(*) FROM PurInvoiceID_For_Fukuan WHERE finishtoken = 'N'")) +
                       count(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan WHERE finishtoken = 'N'")) ==
                   0 &&
               sum(QStringLiteral("SELECT sum(sub) FROM pur_vencher_remsub")) == kParties * kBalance - m_purchases &&
               sum(QStringLiteral("SELECT sum(sub) FROM cstm_huik_remsub")) == kParties * kBalance - m_sales;
    }

private:
    // Stores for each document an invoice already marked as posted, its open item and an unposted
    // voucher, all for the same party and amount. The voucher's flag column is left to the table's
    // default, which must be 'Y' for the floor's stamp to find the row.
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        QSqlQuery purInvoice = preparedStatement(
            db, QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, PurInvoiceDate, "
                               "VendorID, Acctoken) VALUES (?, ?, ?, ?, '2026-03-10', ?, 'Y') RETURNING ID"));
        QSqlQuery salesInvoice = preparedStatement(
            db, QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, pctime, "
                               "CHECKflag) VALUES (?, ?, ?, ?, ?, '2026-03-10', 'Y') RETURNING id"));
        QSqlQuery purItem = preparedStatement(
            db, QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) VALUES "
                               "(?, ?, ?, ?)"));
        QSqlQuery salesItem = preparedStatement(
            db, QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB) VALUES (?, ?, ?, "
                               "?)"));
        QSqlQuery purVoucher = preparedStatement(
            db, QStringLiteral("INSERT INTO pur_acc_detail (iyear, iperiod, numid, PayCode, PurInvoiceID, VencherID, "
                               "pctime, SUB, lrman) VALUES (?, ?, ?, ?, ?, ?, '2026-03-15', ?, '制单员')"));
        QSqlQuery salesVoucher = preparedStatement(
            db, QStringLiteral("INSERT INTO Sale_Accdetail (iyear, iperiod, numid, AccCode, InvoiceID, cstmid, "
                               "pctime, Sub, LRMan) VALUES (?, ?, ?, ?, ?, ?, '2026-03-15', ?, '制单员')"));
        for (std::size_t i = 0; i < std::size_t(kSettlements); ++i) {
            // Number 1 gives an amount of 100 + 1 + 0.25 = 101.25, and number 97 gives 100 + 0 +
            // 0.25 = 100.25.
            const qint64 numid = keyOf(i).numid;
            // Quarters add up exactly, so the check can compare the sums as they are.
            const double amount = 100 + double(numid % 97) + 0.25 * double(numid % 4);
            const QString code = QStringLiteral("A2603%1").arg(numid, 4, 10, QLatin1Char('0'));
            if (isPurchase(i)) {
                const QString vendor = vendorCode(int(numid % kParties));
                bindValues(purInvoice, {kYear, kPeriod, numid, QStringLiteral("FP%1").arg(numid), vendor});
                // The database assigns the invoice id, and both the open item and the voucher
                // refer to it, so the invoice has to be inserted first.
                const qint64 id = insertReturningId(purInvoice);
                db::changed(purItem, {vendor, id, amount, amount});
                db::changed(purVoucher, {kYear, kPeriod, numid, code, id, vendor, amount});
                m_purchases += amount;
            } else {
                const QString customer = customerCode(int(numid % kParties));
                bindValues(salesInvoice,
                           {kYear, kPeriod, numid, QStringLiteral("%1").arg(numid, 8, 10, QLatin1Char('0')), customer});
                const qint64 id = insertReturningId(salesInvoice);
                db::changed(salesItem, {customer, id, amount, amount});
                db::changed(salesVoucher, {kYear, kPeriod, numid, code, id, customer, amount});
                m_sales += amount;
            }
        }
        tx.commit();
    }

    // Written only by fill() and read by checkPosted(). They start at 0 before the constructor's
    // body runs, which is what lets fill() add to them.
    double m_purchases = 0;
    double m_sales = 0;
};

// The floor: the statements a posting of a settlement needs, prepared once on one connection.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db) : RawFloorBase(db)
    {
        const Backend b = db.backend();
        // This expression stands both in the SET and in the WHERE of a statement, so the tested
        // value is the rounded one that gets stored. The amount must be bound twice for it, once
        // before the keys and once after them.
        const QString remaining = Dialect::roundedBalance(b, QStringLiteral("RemSUB - ?"));
        const QString left = Dialect::roundedBalance(b, QStringLiteral("sub - ?"));
        const QString where = QStringLiteral(" WHERE iyear = ? AND iperiod = ? AND numid = ?");
        // The test for 'N' lets a voucher be stamped only once: a second posting changes no row
        // and stops there.
        m_purStamp = prepared(QStringLiteral("UPDATE pur_acc_detail SET CheckFlag = 'Y', checkman = ?") + where +
                              QStringLiteral(" AND flag = 'Y' AND CheckFlag = 'N'"));
        m_purRow = prepared(QStringLiteral("SELECT VencherID, PurInvoiceID, SUB FROM pur_acc_detail") + where);
        m_purItem = prepared(QStringLiteral("UPDATE PurInvoiceID_For_Fukuan SET RemSUB = ") + remaining +
                             QStringLiteral(" WHERE VendorID = ? AND PurInvoiceID = ? AND finishtoken = 'N' AND ") +
                             remaining + QStringLiteral(" >= 0"));
        // Names no invoice, so it marks every open item that has reached 0, not just the one being
        // settled.
        m_purFinish = prepared(QStringLiteral(
            "UPDATE PurInvoiceID_For_Fukuan SET finishtoken = 'Y' WHERE RemSUB = 0 AND finishtoken = 'N'"));
        // Makes sure the balance row exists, so that the update after it fails only for lack of
        // money and not for lack of a row.
        m_purEnsure = prepared(QStringLiteral(
            "INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, 0) ON CONFLICT (VencherID) DO NOTHING"));
        m_purBalance = prepared(QStringLiteral("UPDATE pur_vencher_remsub SET sub = ") + left +
                                QStringLiteral(" WHERE VencherID = ? AND ") + left + QStringLiteral(" >= 0"));

        m_saleStamp = prepared(QStringLiteral("UPDATE Sale_Accdetail SET CheckFlag = 'Y', checkman = ?") + where +
                               QStringLiteral(" AND flag = 'Y' AND CheckFlag = 'N'"));
        m_saleRow = prepared(QStringLiteral("SELECT cstmid, InvoiceID, Sub FROM Sale_Accdetail") + where);
        m_saleEnsure = prepared(
            QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, 0) ON CONFLICT (cstmid) DO NOTHING"));
        m_saleBalance = prepared(QStringLiteral("UPDATE cstm_huik_remsub SET sub = ") + left +
                                 QStringLiteral(" WHERE cstmid = ? AND ") + left + QStringLiteral(" >= 0"));
        // Unlike the purchase item, this accepts only a settlement of the whole remainder: RemSUB
        // must equal the amount, so 101.25 settles 101.25 and nothing less. That is why it can set
        // finishtoken in the same statement.
        m_saleItem = prepared(QStringLiteral("UPDATE InvoiceID_For_Fukuan SET RemSUB = ") + remaining +
                              QStringLiteral(", finishtoken = 'Y' WHERE cstmid = ? AND Invoiceid = ? AND finishtoken = "
                                             "'N' AND RemSUB = ?"));
        m_saleFinish = prepared(
            QStringLiteral("UPDATE InvoiceID_For_Fukuan SET finishtoken = 'Y' WHERE RemSUB = 0 AND finishtoken = 'N'"));
    }

    // Returns false as soon as a required statement changes no row or the voucher can't be read.
    // Such a return comes before the commit, so the stamp and any lowered amounts are not
    // committed.
    bool post(const settlement::VoucherKey &key)
    {
        Transaction tx(m_db);
        const bool purchase = key.document == document::NumberedDocument::PurchaseSettlement;
        if (!changed(purchase ? m_purStamp : m_saleStamp, {kPoster, key.iyear, key.iperiod, key.numid}))
            return false;
        QSqlQuery &row = purchase ? m_purRow : m_saleRow;
        bindValues(row, {key.iyear, key.iperiod, key.numid});
        execOrThrow(row);
        if (!row.next())
            return false;
        // The values are copied out before finish() ends the result set, which frees the prepared
        // statement for the next settlement.
        const QVariant party = row.value(0);
        const QVariant invoice = row.value(1);
        const QVariant amount = row.value(2);
        row.finish();
        if (purchase) {
            if (!changed(m_purItem, {amount, party, invoice, amount}))
                return false;
            // The results of this and the next statement are not tested, because changing no row
            // is normal here: an item may keep a remainder, and the balance row usually exists
            // already.
            changed(m_purFinish, {});
            changed(m_purEnsure, {party});
            if (!changed(m_purBalance, {amount, party, amount}))
                return false;
        } else {
            // Sales lower the balance before the item, purchases the other way round. Both updates
            // must succeed before the commit, so the order does not affect what is stored.
            changed(m_saleEnsure, {party});
            if (!changed(m_saleBalance, {amount, party, amount}) ||
                !changed(m_saleItem, {amount, party, invoice, amount}))
                return false;
            changed(m_saleFinish, {});
        }
        tx.commit();
        return true;
    }

private:
    QSqlQuery m_purStamp, m_purRow, m_purItem, m_purFinish, m_purEnsure, m_purBalance;
    QSqlQuery m_saleStamp, m_saleRow, m_saleEnsure, m_saleBalance, m_saleItem, m_saleFinish;
};

// Posts settlements one way; what the way needs is set up before the first settlement.
class Posting : public postingbench::WaysPoster<BenchSet, RawFloor, settlement::SettlementPoster> {
public:
    using WaysPoster::WaysPoster;

private:
    bool onFloor(RawFloor &floor, std::size_t i) override { return floor.post(keyOf(i)); }
    bool throughConnString(std::size_t i) override
    {
        const settlement::VoucherKey key = keyOf(i);
        return (isPurchase(i) ? settlement::postPurchaseSettlement(set()->connString(), key, kPoster)
                              : settlement::postSalesSettlement(set()->connString(), key, kPoster)) ==
               settlement::PostSettlement::Posted;
    }
    bool onHeldPoster(settlement::SettlementPoster &poster, std::size_t i) override
    {
        const settlement::VoucherKey key = keyOf(i);
        return (isPurchase(i) ? poster.postPurchase(key, kPoster) : poster.postSales(key, kPoster)) ==
               settlement::PostSettlement::Posted;
    }
};

// Defined down here because it needs the complete Posting, which is itself built on BenchSet and
// RawFloor. The poster gets a pointer to this set and reads its connection string while posting,
// so the set must outlive it.
std::unique_ptr<postingbench::Poster> BenchSet::poster(Way way, Db &held) const
{
    return std::make_unique<Posting>(way, this, held);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's SQL drivers are plugins and need an application object, so it has to exist before the
    // first connection is opened.
    QCoreApplication app(argc, argv);
    return postingbench::run<BenchSet>(argc, argv, "settlements");
}
