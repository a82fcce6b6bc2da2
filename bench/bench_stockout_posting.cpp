// Posting stock-out notes: N notes of 20 lines against approved orders, every line closing its order
// line, in the ways of posting_bench.h. The unit runs as the note form does once the clerk has
// answered: reviewAndPostStockOut then postStockOut, each through the ConnString; the held poster is one
// StockOutPoster on a connection held open.
//
//   bench_stockout_posting [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/posting_bench.h"

#include <QCoreApplication>

#include "client/sales/stock_out_posting.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"

#include <memory>
#include <vector>

using postingbench::Way;

namespace {

constexpr int kNotes = 1000;
constexpr int kLinesPerNote = 20;
constexpr int kProducts = 200;
constexpr int kCustomers = 10;
// Far above what the notes take: all of them together ask for 60,000, so no note fails for want of
// stock, even if one product had to meet the whole demand.
constexpr double kStartingStock = 1.0e6;

QString orderCode(int i)
{
    // Pads to four digits, so 0 gives S26030000 and 999 gives S26030999. A number of five digits
    // would not be cut but would make a longer code.
    return QStringLiteral("S2603%1").arg(i, 4, 10, QLatin1Char('0'));
}

// One account set with a warehouse stocked with every product, customers, and kNotes saved notes of
// kLinesPerNote lines, each against an approved order of its own whose lines the clerk closes.
class BenchSet : public postingbench::Target {
public:
    // fill() runs in the constructor's body, after the base is built and the member initialisers
    // have run, so their zeros cannot overwrite what it stores.
    explicit BenchSet(const ConnInfo &info) : Target(info) { fill(); }

    std::size_t size() const override { return m_postings.size(); }
    // The reference points into m_postings, which only fill() changes, so it holds for as long as
    // the set lives.
    const sales::StockOutPosting &posting(std::size_t i) const { return m_postings[i]; }
    qint64 warehouse() const { return m_warehouse; }
    std::unique_ptr<postingbench::Poster> poster(Way way, Db &held) const override;

    // Brings the database back to the state before the first posting, so the same notes can be
    // posted again. It is const because the members describe the notes, not their state, and stay
    // as they are.
    void reset() const override
    {
        Db db(connString());
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Inv_OutFile SET CheckFlag = ?, CheckMan = ?"), {QStringLiteral("N"), QString()});
        db.exec(QStringLiteral("UPDATE Sale_SaleOrderDetail SET invFlag = ?"), {QStringLiteral("N")});
        db.exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = ?"), {kStartingStock});
        // fill() puts no customers' goods in, so the empty table is the starting state, and the
        // first notes of each customer insert their goods rows again.
        db.exec(QStringLiteral("DELETE FROM cstm_prd_qty_status"));
        tx.commit();
        // PostgreSQL refuses VACUUM inside a transaction block, so it comes after the commit. It
        // clears the row versions that the updates and the delete leave behind and refreshes the
        // planner's statistics.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("VACUUM ANALYZE"));
    }

    // Every note posted, every line's quantity out of stock and in the customers' goods.
    bool checkPosted() const override
    {
        // The check holds after one full pass since reset(): a note left out fails it through the
        // count of posted notes, and a quantity moved wrongly shows in the sums.
        Db db(connString());
        const qint64 posted = intValue(
            db.scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile WHERE CheckFlag = ?"), {QStringLiteral("Y")}));
        const double stock = doubleValue(db.scalar(QStringLiteral("SELECT sum(Qty) FROM Inv_Status_QTY")));
        const double goods = doubleValue(db.scalar(QStringLiteral("SELECT sum(qty) FROM cstm_prd_qty_status")));
        const qint64 closed = intValue(db.scalar(
            QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail WHERE invFlag = ?"), {QStringLiteral("Y")}));
        // Comparing doubles for equality works here because every quantity is a small whole
        // number, which a double holds exactly. With 60,000 taken, the stock must be 200,000,000 -
        // 60,000 = 199,940,000, and 20,000 order lines must be closed.
        return posted == kNotes && stock == kProducts * kStartingStock - m_totalQty && goods == m_totalQty &&
               closed == qint64(kNotes) * kLinesPerNote;
    }

private:
    // Everything goes in within one transaction. The warehouse comes first because the stock rows
    // and the postings carry its id, and each order or note header comes before its lines, which
    // carry the id that RETURNING gives back.
    void fill()
    {
        Db db(connString());
        Transaction tx(db);
        m_warehouse = addWarehouse(db);
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName) VALUES (?, ?)"));
        for (int c = 0; c < kCustomers; ++c) {
            bindValues(q, {customerCode(c), QStringLiteral("客户%1").arg(c)});
            execOrThrow(q);
            q.finish();
        }
        addCatalogue(db, kProducts);
        QSqlQuery stock = db.query();
        prepareOrThrow(stock, QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"));
        for (int p = 0; p < kProducts; ++p) {
            bindValues(stock, {m_warehouse, productCode(p), kStartingStock});
            execOrThrow(stock);
            stock.finish();
        }

        QSqlQuery order = db.query();
        prepareOrThrow(order, QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid, Cstmid, "
                                             "CHECKflag) VALUES (?, ?, ?, ?, ?, ?) RETURNING id"));
        QSqlQuery orderLine = db.query();
        prepareOrThrow(orderLine, QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty) "
                                                 "VALUES (?, ?, ?, ?)"));
        QSqlQuery note = db.query();
        // The insert names neither flag nor CheckFlag. The floor takes a note only with Y and N in
        // them, so flag has to come from the column's default, while reset() also writes
        // CheckFlag.
        prepareOrThrow(note, QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, Salecode, CstmID, "
                                            "InvName) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
        QSqlQuery noteLine = db.query();
        prepareOrThrow(noteLine, QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"));

        for (int n = 0; n < kNotes; ++n) {
            // Customers take turns, so notes 0, 10, 20 and so on share one. Since 7 * 10 = 70 is a
            // multiple of the step of 10 between lines, those notes hold the same twenty products:
            // the first inserts the goods rows and the later ones add to them.
            const QString customer = customerCode(n % kCustomers);
            bindValues(order, {2026, 3, n + 1, orderCode(n), customer, QStringLiteral("Y")});
            const qint64 orderId = insertReturningId(order);
            // The note's Salecode must equal the order's Orderid, as the posting finds the order
            // by it. The note's own code counts from 1 and the order's from 0, so D26030001
            // belongs to S26030000.
            bindValues(note, {2026, 3, n + 1, QStringLiteral("D2603%1").arg(n + 1, 4, 10, QLatin1Char('0')),
                              orderCode(n), customer, QStringLiteral("01-总库")});
            const qint64 noteId = insertReturningId(note);

            sales::StockOutPosting posting{noteId, m_warehouse, QStringLiteral("记账员"), {}};
            for (int l = 0; l < kLinesPerNote; ++l) {
                // Twenty different products per note, spread over the catalogue.
                const QString product = productCode((n * 7 + l * 10) % kProducts);
                const double qty = 1 + (n + l) % 5;
                bindValues(orderLine, {orderId, product, 10.0, qty});
                execOrThrow(orderLine);
                orderLine.finish();
                bindValues(noteLine, {noteId, product, qty});
                execOrThrow(noteLine);
                noteLine.finish();
                // Each product of the note is named for closing, which is why checkPosted()
                // expects Y on all of the order lines.
                posting.closeOrderLines.append(product);
                m_totalQty += qty;
            }
            m_postings.push_back(posting);
        }
        tx.commit();
    }

    qint64 m_warehouse = 0;
    std::vector<sales::StockOutPosting> m_postings;
    // The sum of all note lines, gathered while they are stored. checkPosted() measures both the
    // stock that left and the goods that arrived against it.
    double m_totalQty = 0;
};

// The floor: the same reads and writes a posting of notes needs, the review first, prepared once on one
// connection.
class RawFloor : RawFloorBase {
public:
    // All statements are prepared here, so a posting only binds and executes. They belong to the
    // connection of db, which must outlive this object.
    explicit RawFloor(Db &db)
        : RawFloorBase(db), m_period(db, {QStringLiteral("Acc_dept_prd"), QStringLiteral("Acc_Sale_prd")},
                                     {QStringLiteral("Acc_dept_prd"), QStringLiteral("Acc_Sale_prd")})
    {
        // The LEFT JOINs keep a note line that has no product, stock or goods row, and its columns
        // then come back NULL. The markers stand in the order warehouse, customer, note, which
        // review() follows when it binds.
        m_reviewLines = prepared(QStringLiteral(
            "SELECT d.PrdCode, COALESCE(p.PrdName, ''), d.qty, s.Invid, s.Qty, g.cstmid, g.qty FROM Inv_OutDetail d "
            "LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode "
            "LEFT JOIN Inv_Status_QTY s ON s.Invid = ? AND s.PrdCode = d.PrdCode "
            "LEFT JOIN cstm_prd_qty_status g ON g.cstmid = ? AND g.prdcode = d.PrdCode "
            "WHERE d.ID = ? ORDER BY d.lineid"));
        // The conditions on flag and CheckFlag let the stamp change only a note not yet posted.
        // For a second posting of the same note no row matches, and post() stops there.
        m_stamp = prepared(QStringLiteral("UPDATE Inv_OutFile SET CheckFlag = ?, CheckMan = ? "
                                          "WHERE id = ? AND flag = ? AND CheckFlag = ?"));
        m_header = prepared(
            QStringLiteral("SELECT flag, CheckFlag, Salecode, CstmID, iyear, iperiod FROM Inv_OutFile WHERE id = ?"));
        m_lines = prepared(QStringLiteral("SELECT PrdCode, qty FROM Inv_OutDetail WHERE ID = ? ORDER BY lineid"));
        // Balances are written rounded and tested on the rounded value, as every posting must.
        const Backend b = db.backend();
        // The expression holds one marker and stands in the statement twice, once as the new value
        // and once in the test, so post() binds the quantity first and again last.
        const QString stockLeft = Dialect::roundedBalance(b, QStringLiteral("Qty - ?"));
        m_stock =
            prepared(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = %1 WHERE Invid = ? AND PrdCode = ? AND %1 >= 0")
                         .arg(stockLeft));
        // A new goods row takes the rounded quantity; an existing one takes the sum of its balance
        // and excluded.qty, the value the insert offered. A sum below zero updates no row.
        const QString goodsSum = Dialect::roundedBalance(b, QStringLiteral("cstm_prd_qty_status.qty + excluded.qty"));
        m_goods = prepared(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, %1) "
                                          "ON CONFLICT (cstmid, prdcode) DO UPDATE SET qty = %2 WHERE %2 >= 0")
                               .arg(Dialect::roundedBalance(b, QStringLiteral("?")), goodsSum));
        m_order = prepared(QStringLiteral("SELECT id FROM Sale_SaleOrderFile WHERE Orderid = ? ORDER BY id LIMIT 1"));
        m_line = prepared(QStringLiteral("UPDATE Sale_SaleOrderDetail SET invFlag = ? WHERE ID = ? AND PrdCode = ?"));
    }

    // The review the form shows before the clerk's answers: the note's state and its lines with their
    // stock and goods rows, in a transaction of its own that writes nothing.
    bool review(const sales::StockOutPosting &p)
    {
        Transaction tx(m_db);
        m_header.addBindValue(p.noteId);
        execOrThrow(m_header);
        if (!m_header.next() || m_header.value(0).toString() != QStringLiteral("Y") ||
            m_header.value(1).toString() != QStringLiteral("N"))
            return false;
        // The customer is copied out before finish() ends the result, because the next statement
        // needs it.
        const QString cstmId = m_header.value(3).toString();
        m_header.finish();
        for (const QVariant &v : {QVariant(p.warehouseId), QVariant(cstmId), QVariant(p.noteId)})
            m_reviewLines.addBindValue(v);
        execOrThrow(m_reviewLines);
        // The loop runs to the last line even when an earlier one falls short, so the review reads
        // the same rows whatever it finds.
        bool takes = true;
        while (m_reviewLines.next()) {
            benchmark::DoNotOptimize(m_reviewLines.value(0).toString());
            benchmark::DoNotOptimize(m_reviewLines.value(1).toString());
            takes = takes && !m_reviewLines.value(3).isNull() &&
                    m_reviewLines.value(4).toDouble() >= m_reviewLines.value(2).toDouble();
            benchmark::DoNotOptimize(m_reviewLines.value(5));
            benchmark::DoNotOptimize(m_reviewLines.value(6));
        }
        m_reviewLines.finish();
        return takes;
    }

    // Reviews the note in one transaction and posts it in a second. Each return of false comes
    // before the commit, so a note that stops halfway is not committed in part.
    bool post(const sales::StockOutPosting &p)
    {
        if (!review(p))
            return false;
        Transaction tx(m_db);
        if (!changed(m_stamp, {QStringLiteral("Y"), p.checkMan, p.noteId, QStringLiteral("Y"), QStringLiteral("N")}))
            return false;
        // The header is read again after the stamp, inside the posting's own transaction: the
        // values kept from the review belong to a transaction that has ended.
        m_header.addBindValue(p.noteId);
        execOrThrow(m_header);
        m_header.next();
        const QString saleCode = m_header.value(2).toString();
        const QString cstmId = m_header.value(3).toString();
        const int year = m_header.value(4).toInt();
        const int period = m_header.value(5).toInt();
        m_header.finish();
        if (!m_period.open(year, period))
            return false;
        const QList<std::pair<QString, double>> lines = codeQuantities(m_lines, p.noteId);
        const qint64 orderId = firstId(m_order, saleCode);
        for (const auto &[code, qty] : lines) {
            // Stock goes first, and the goods are touched only if it could be taken. A line of 3
            // from a balance of 1,000,000 leaves 999,997 and adds 3 to the customer's goods.
            if (!changed(m_stock, {qty, p.warehouseId, code, qty}) || !changed(m_goods, {cstmId, code, qty}))
                return false;
            // The result is not looked at: an order line that is not found does not stop the note.
            changed(m_line, {QStringLiteral("Y"), orderId, code});
        }
        tx.commit();
        return true;
    }

private:
    PeriodCheck m_period;
    QSqlQuery m_reviewLines, m_stamp, m_header, m_lines, m_stock, m_goods, m_order, m_line;
};

// Posts notes one way; what the way needs is set up before the first note.
class Posting : public postingbench::WaysPoster<BenchSet, RawFloor, sales::StockOutPoster> {
public:
    using WaysPoster::WaysPoster;

private:
    bool onFloor(RawFloor &floor, std::size_t i) override { return floor.post(set()->posting(i)); }
    bool throughConnString(std::size_t i) override
    {
        // The notes name orders: the clerk's answers come between the review and the posting.
        const sales::StockOutPosting &p = set()->posting(i);
        // The first call has to come back with the note reviewed but not posted, since the order
        // lines still await an answer. A note already posted by it counts as a failure, and
        // postStockOut() is then not called.
        const sales::ReviewedStockOut reviewed = sales::reviewAndPostStockOut(set()->connString(), p);
        return reviewed.review.result.outcome == sales::PostStockOut::Posted && !reviewed.posted &&
               sales::postStockOut(set()->connString(), p).outcome == sales::PostStockOut::Posted;
    }
    bool onHeldPoster(sales::StockOutPoster &poster, std::size_t i) override
    {
        return poster.post(set()->posting(i)).outcome == sales::PostStockOut::Posted;
    }
};

// Defined out of the class because Posting takes the complete BenchSet as a template argument and
// so can only be declared after it.
std::unique_ptr<postingbench::Poster> BenchSet::poster(Way way, Db &held) const
{
    return std::make_unique<Posting>(way, this, held);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's database drivers are plugins and need an application object before the first connection
    // is opened.
    QCoreApplication app(argc, argv);
    return postingbench::run<BenchSet>(argc, argv, "notes");
}
