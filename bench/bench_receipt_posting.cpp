// Posting stock-in receipts: N receipts of 20 lines, every line closing its contract line, in the
// ways of posting_bench.h (unit: postReceipt(ConnString); held poster: one ReceiptPoster).
//
//   bench_receipt_posting [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/posting_bench.h"

#include <QCoreApplication>

#include "client/purchase/receipt_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <memory>
#include <vector>

using postingbench::Way;

namespace {

constexpr int kReceipts = 1000;
constexpr int kLinesPerReceipt = 20;
constexpr int kProducts = 200;
constexpr int kVendors = 10;

// Pads the index to four digits, so 7 gives P26030007 and indexes 0 to 999 give codes of equal
// length. fill() writes the same code on the contract and on its receipt, and the floor finds the
// contract by it.
QString contractCode(int i)
{
    return QStringLiteral("P2603%1").arg(i, 4, 10, QLatin1Char('0'));
}

// One account set with a warehouse, vendors, products, and kReceipts saved receipts of
// kLinesPerReceipt lines, each against a contract of its own whose lines the clerk closes.
class BenchSet : public postingbench::Target {
public:
    explicit BenchSet(const ConnInfo &info) : Target(info) { fill(); }

    std::size_t size() const override { return m_postings.size(); }
    // The reference points into m_postings, which only fill() appends to, so it stays valid for
    // the life of the set.
    const purchase::ReceiptPosting &posting(std::size_t i) const { return m_postings[i]; }
    std::unique_ptr<postingbench::Poster> poster(Way way, Db &held) const override;

    // Undoes a round so the same receipts can be posted again. The stamps must return to N because
    // the floor's stamp statement accepts only unposted receipts. The two balance tables are
    // emptied, not set to zero, so each round starts by inserting its balance rows and updates
    // them from then on.
    void reset() const override
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ?"), {QStringLiteral("N"), QString()});
        db.exec(QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ?"), {QStringLiteral("N")});
        db.exec(QStringLiteral("DELETE FROM Inv_Status_QTY"));
        db.exec(QStringLiteral("DELETE FROM Prd_For_PurInvioce_Detail"));
        tx.commit();
        // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // Every receipt posted, every line's quantity in stock and goods.
    bool checkPosted() const override
    {
        Db db(connString());
        const qint64 posted = intValue(
            db.scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile WHERE CheckFlag = ?"), {QStringLiteral("Y")}));
        const double stock = doubleValue(db.scalar(QStringLiteral("SELECT sum(Qty) FROM Inv_Status_QTY")));
        const double goods = doubleValue(db.scalar(QStringLiteral("SELECT sum(qty) FROM Prd_For_PurInvioce_Detail")));
        const qint64 closed = intValue(db.scalar(
            QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE invFlag = ?"), {QStringLiteral("Y")}));
        // The quantities are small whole numbers, so their sums compare exactly as doubles. A
        // receipt holds each quantity from 1 to 5 four times, 60 in total; 1000 receipts must
        // leave 60,000 in stock, 60,000 in goods and 20,000 closed contract lines.
        return posted == kReceipts && stock == m_totalQty && goods == m_totalQty &&
               closed == qint64(kReceipts) * kLinesPerReceipt;
    }

private:
    void fill()
    {
        Db db(connString());
        // The whole set is written in one transaction, which spares a commit for each of the tens
        // of thousands of inserted rows.
        Transaction tx(db);
        const qint64 warehouse = addWarehouse(db);
        addVendors(db, kVendors);
        addCatalogue(db, kProducts);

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
            // The generated id is needed at once, as the contract's lines refer to it through
            // Fileid.
            const qint64 contractId = insertReturningId(contract);
            bindValues(receipt, {2026, 3, r + 1, QStringLiteral("D2603%1").arg(r + 1, 4, 10, QLatin1Char('0')),
                                 contractCode(r), vendor, QStringLiteral("01-总库")});
            const qint64 receiptId = insertReturningId(receipt);

            purchase::ReceiptPosting posting{receiptId, warehouse, QStringLiteral("记账员"), {}};
            // With 20 lines in steps of 10 the offsets run from 0 to 190, so no product repeats
            // within a receipt: receipt 1 takes products 7, 17 and so on up to 197. Closing works
            // by contract and product, so a repeated product would make one update hit two lines
            // and upset the count of closed lines.
            for (int l = 0; l < kLinesPerReceipt; ++l) {
                // Twenty different products per receipt, spread over the catalogue.
                const QString product = productCode((r * 7 + l * 10) % kProducts);
                // Receipt 3 starts with the quantities 4, 5, 1, 2, 3 and repeats them. The
                // contract line gets the same quantity as the receipt line, so the receipt
                // delivers it in full.
                const double qty = 1 + (r + l) % 5;
                bindValues(contractLine, {contractId, product, 10.0, qty});
                execOrThrow(contractLine);
                contractLine.finish();
                bindValues(receiptLine, {receiptId, product, qty});
                execOrThrow(receiptLine);
                receiptLine.finish();
                posting.closeContractLines.append(product);
                m_totalQty += qty;
            }
            // Stored only after the loop, when closeContractLines holds the receipt's twenty
            // products.
            m_postings.push_back(posting);
        }
        tx.commit();
    }

    std::vector<purchase::ReceiptPosting> m_postings;
    // Sum of the received quantities, built up in fill() and compared by checkPosted() with both
    // balance tables.
    double m_totalQty = 0;
};

// The floor: the same statements a posting of receipts needs, prepared once on one connection. Like
// the unit, it posts the stored receipt: the stamp, the header read by its key, the period's check
// (and lock), then its lines.
class RawFloor : RawFloorBase {
public:
    explicit RawFloor(Db &db)
        : RawFloorBase(db), m_period(db, {QStringLiteral("Acc_procure_Prd"), QStringLiteral("Acc_dept_prd")},
                                     {QStringLiteral("Acc_dept_prd"), QStringLiteral("Acc_procure_Prd")})
    {
        // The conditions make the stamp a guard as well: a receipt that is already posted, or
        // whose flag is not Y, matches no row, and post() gives up before touching a balance.
        m_stamp = prepared(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ? "
                                          "WHERE id = ? AND flag = ? AND CheckFlag = ?"));
        m_header = prepared(QStringLiteral("SELECT iyear, iperiod, PurCode, VencherID FROM Inv_InFile WHERE id = ?"));
        m_lines = prepared(QStringLiteral("SELECT PrdCode, qty FROM Inv_InDetail WHERE ID = ?"));
        // Balances are written rounded and tested on the rounded value, as every posting must.
        const Backend b = db.backend();
        // In an upsert, excluded is the row that was offered for insertion. Adding it to the
        // stored quantity lets the update reuse the inserted value, so the quantity is bound once
        // per line.
        const QString stockSum = Dialect::roundedBalance(b, QStringLiteral("Inv_Status_QTY.Qty + excluded.Qty"));
        // A new product and warehouse pair is inserted; an existing one is increased. The WHERE
        // applies to the update only: a sum below zero leaves the row as it is, and post() then
        // returns false. For example, 3 in stock and 5 received gives 8.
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
        // Should several contracts share a code, the lowest id is taken, so the choice does not
        // vary between runs.
        m_contract = prepared(QStringLiteral("SELECT id FROM Proc_OrderFile WHERE PurCode = ? ORDER BY id LIMIT 1"));
        m_line = prepared(QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ? WHERE Fileid = ? AND PrdCode = ?"));
    }

    // Posts one receipt in one transaction. The stamp comes first, then the header, the period
    // check, and the lines; each refusal returns before commit(), so success is reported only for
    // committed work.
    bool post(const purchase::ReceiptPosting &p)
    {
        Transaction tx(m_db);
        if (!changed(m_stamp, {QStringLiteral("Y"), p.checkMan, p.receiptId, QStringLiteral("Y"), QStringLiteral("N")}))
            return false;
        m_header.addBindValue(p.receiptId);
        execOrThrow(m_header);
        m_header.next();
        const int year = m_header.value(0).toInt();
        const int period = m_header.value(1).toInt();
        const QString purCode = m_header.value(2).toString();
        const QString vencherId = m_header.value(3).toString();
        // The header's values were copied into locals above, because finish() discards the result
        // along with the current row.
        m_header.finish();
        if (!m_period.open(year, period))
            return false;
        const QList<std::pair<QString, double>> lines = codeQuantities(m_lines, p.receiptId);
        // A receipt has one contract, so its id is looked up once, before the loop, and reused for
        // the lines.
        const qint64 contractId = firstId(m_contract, purCode);
        for (const auto &[prdCode, qty] : lines) {
            if (!changed(m_stock, {p.warehouseId, prdCode, qty}) ||
                !changed(m_goods, {vencherId, prdCode, qty, QStringLiteral("N")}))
                return false;
            changed(m_line, {QStringLiteral("Y"), contractId, prdCode});
        }
        tx.commit();
        return true;
    }

private:
    PeriodCheck m_period;
    QSqlQuery m_stamp, m_header, m_lines, m_stock, m_goods, m_contract, m_line;
};

// Posts receipts one way; what the way needs is set up before the first receipt.
class Posting : public postingbench::WaysPoster<BenchSet, RawFloor, purchase::ReceiptPoster> {
public:
    using WaysPoster::WaysPoster;

private:
    bool onFloor(RawFloor &floor, std::size_t i) override { return floor.post(set()->posting(i)); }
    bool throughConnString(std::size_t i) override
    {
        // Takes only the connection string, unlike the other two ways, which work through an
        // object set up beforehand.
        return purchase::postReceipt(set()->connString(), set()->posting(i)).outcome == purchase::PostReceipt::Posted;
    }
    bool onHeldPoster(purchase::ReceiptPoster &poster, std::size_t i) override
    {
        return poster.post(set()->posting(i)).outcome == purchase::PostReceipt::Posted;
    }
};

// Defined here and not in the class, because Posting is declared after BenchSet and must be
// complete to be created.
std::unique_ptr<postingbench::Poster> BenchSet::poster(Way way, Db &held) const
{
    return std::make_unique<Posting>(way, this, held);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's SQL drivers are loaded as plugins and need an application object, so it is created
    // before the first database is opened.
    QCoreApplication app(argc, argv);
    return postingbench::run<BenchSet>(argc, argv, "receipts");
}
