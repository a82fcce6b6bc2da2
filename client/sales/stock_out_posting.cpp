#include "client/sales/stock_out_posting.h"

#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <algorithm>

namespace sales {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

const BalanceTable kStock{
    QStringLiteral("Inv_Status_QTY"), {QStringLiteral("Invid"), QStringLiteral("PrdCode")}, QStringLiteral("Qty")};
const BalanceTable kGoods{QStringLiteral("cstm_prd_qty_status"),
                          {QStringLiteral("cstmid"), QStringLiteral("prdcode")},
                          QStringLiteral("qty")};

struct NoteState {
    bool open = false; // valid and unposted
    QString saleCode;
    QString cstmId;
    int year = 0;
    int period = 0;
};

const QString kNoteStateSql =
    QStringLiteral("SELECT flag, CheckFlag, Salecode, CstmID, iyear, iperiod FROM Inv_OutFile WHERE id = ?");

// Reads the note's state with the statement of kNoteStateSql.
NoteState noteState(QSqlQuery &q, qint64 noteId)
{
    return db::firstRow(q, {noteId},
                        [](const QSqlQuery &row) {
                            NoteState s;
                            s.open = textValue(row.value(0)) == kYes && textValue(row.value(1)) == kNo;
                            s.saleCode = textValue(row.value(2)).trimmed();
                            s.cstmId = textValue(row.value(3)).trimmed();
                            s.year = int(intValue(row.value(4)));
                            s.period = int(intValue(row.value(5)));
                            return s;
                        })
        .value_or(NoteState());
}

// The note's lines in the order entered.
QList<StockOutNoteLine> noteLines(Db &db, qint64 noteId)
{
    return db::rows(
        db.prepared(QStringLiteral("SELECT PrdCode, '', qty FROM Inv_OutDetail WHERE ID = ? ORDER BY lineid")),
        {noteId}, [](const QSqlQuery &q) {
            return StockOutNoteLine{textValue(q.value(0)).trimmed(), textValue(q.value(1)), doubleValue(q.value(2))};
        });
}

// A balance row: none, or its quantity (NULL when the row holds none).
std::optional<QVariant> balanceRow(Db &db, const BalanceTable &t, const QVariantList &key)
{
    return db::firstRow(db.prepared(QStringLiteral("SELECT ") + t.balanceColumn + QStringLiteral(" FROM ") + t.table +
                                    QStringLiteral(" WHERE ") + t.keyColumns.join(QStringLiteral(" = ? AND ")) +
                                    QStringLiteral(" = ?")),
                        key, [](const QSqlQuery &q) { return q.value(0); });
}

// Whether the row takes the change; a row that holds no quantity takes none.
bool takes(const QVariant &balance, double amount)
{
    return !balance.isNull() && balanceCovers(doubleValue(balance), amount);
}

// The refusal posting the line would meet with the balances as they stand: a row's quantity (NULL
// when it holds none), or no row.
std::optional<PostStockOut> lineRefusal(const std::optional<QVariant> &stock, const std::optional<QVariant> &goods,
                                        bool hasOrder, double qty)
{
    if (stock ? !takes(*stock, -qty) : qty > 0)
        return PostStockOut::StockShort;
    if (!hasOrder)
        return std::nullopt;
    if (!goods)
        return qty > 0 ? std::nullopt : std::optional(PostStockOut::NoGoods);
    if (!takes(*goods, qty))
        return PostStockOut::GoodsShort;
    return std::nullopt;
}

} // namespace

StockOutPoster::StockOutPoster(Db &db) : m_db(db) {}

bool StockOutPoster::changedRow(const QString &sql, const QVariantList &values)
{
    return db::changed(m_db.prepared(sql), values);
}

StockOutPostingResult StockOutPoster::post(const StockOutPosting &posting)
{
    // The stamp comes first: it finds the note still valid and unposted, or the posting ends. On
    // PostgreSQL it also makes a second desk posting the same note wait for this one.
    if (!changedRow(QStringLiteral("UPDATE Inv_OutFile SET CheckFlag = ?, CheckMan = ? "
                                   "WHERE id = ? AND flag = ? AND CheckFlag = ?"),
                    {kYes, posting.checkMan, posting.noteId, kYes, kNo}))
        return {PostStockOut::VoidOrPosted, -1};

    const NoteState note = noteState(m_db.prepared(kNoteStateSql), posting.noteId);
    // The form's guard asked before; a month-end that closed the period since then refuses here. The
    // note also changes the customer's goods, which the sales snapshot reads.
    if (shell::closedForPosting(m_db, {shell::ClosedSide::Stock, shell::ClosedSide::Sale}, note.year, note.period) ==
        shell::ClosedSide::Stock)
        return {PostStockOut::StockClosed, -1};
    const QList<StockOutNoteLine> lines = noteLines(m_db, posting.noteId);
    // The lines by product code: the warehouse's stock rows first, then the customer's goods rows,
    // then the order lines, each in product order.
    QList<int> order;
    for (int i = 0; i < lines.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [&lines](int a, int b) { return lines.at(a).prdCode < lines.at(b).prdCode; });

    // A return (or a line of 0) puts a product into a warehouse that never held it.
    for (int i : order) {
        const StockOutNoteLine &line = lines.at(i);
        if (!changeBalance(m_db, kStock, {posting.warehouseId, line.prdCode}, -line.qty, {}, ZeroChange::AddsRow))
            return {PostStockOut::StockShort, i};
    }
    if (note.saleCode.isEmpty())
        return {PostStockOut::Posted, -1};

    for (int i : order) {
        const StockOutNoteLine &line = lines.at(i);
        if (!changeBalance(m_db, kGoods, {note.cstmId, line.prdCode}, line.qty))
            return {balanceRow(m_db, kGoods, {note.cstmId, line.prdCode}) ? PostStockOut::GoodsShort
                                                                          : PostStockOut::NoGoods,
                    i};
    }

    std::optional<qint64> orderId;
    bool orderLooked = false; // the order is looked up at the first line closed
    for (int i : order) {
        const StockOutNoteLine &line = lines.at(i);
        if (!posting.closeOrderLines.contains(line.prdCode))
            continue;
        if (!orderLooked) {
            db::forEachRow(m_db.prepared(QStringLiteral(
                               "SELECT id FROM Sale_SaleOrderFile WHERE Orderid = ? ORDER BY id LIMIT 1")),
                           {note.saleCode}, [&](const QSqlQuery &q) {
                               if (!q.value(0).isNull())
                                   orderId = intValue(q.value(0));
                           });
            orderLooked = true;
        }
        if (!orderId)
            break;
        changedRow(QStringLiteral("UPDATE Sale_SaleOrderDetail SET invFlag = ? WHERE ID = ? AND PrdCode = ?"),
                   {kYes, *orderId, line.prdCode});
    }
    return {PostStockOut::Posted, -1};
}

StockOutPostingResult postStockOut(const QString &connString, const StockOutPosting &posting)
{
    Db db(connString);
    StockOutPoster poster(db);
    Transaction tx(db);
    const StockOutPostingResult result = poster.post(posting);
    if (result.outcome == PostStockOut::Posted)
        tx.commit();
    return result;
}

namespace {

StockOutReview reviewOn(Db &db, qint64 noteId, qint64 warehouseId)
{
    StockOutReview review;
    // Prepared once per connection, as the posting's own statements: the form reviews every note.
    const NoteState note = noteState(db.prepared(kNoteStateSql), noteId);
    if (!note.open) {
        review.result = {PostStockOut::VoidOrPosted, -1};
        return review;
    }
    review.saleCode = note.saleCode;
    // Every line with its stock and goods rows in one statement.
    db::forEachRow(
        db.prepared(QStringLiteral("SELECT d.PrdCode, COALESCE(p.PrdName, ''), d.qty, s.Invid, s.Qty, g.cstmid, "
                                   "g.qty FROM Inv_OutDetail d "
                                   "LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode "
                                   "LEFT JOIN Inv_Status_QTY s ON s.Invid = ? AND s.PrdCode = d.PrdCode "
                                   "LEFT JOIN cstm_prd_qty_status g ON g.cstmid = ? AND g.prdcode = d.PrdCode "
                                   "WHERE d.ID = ? ORDER BY d.lineid")),
        {warehouseId, note.cstmId, noteId}, [&](const QSqlQuery &q) {
            const StockOutNoteLine line{textValue(q.value(0)).trimmed(), textValue(q.value(1)),
                                        doubleValue(q.value(2))};
            const std::optional<QVariant> stock = q.value(3).isNull() ? std::nullopt : std::optional(q.value(4));
            const std::optional<QVariant> goods = q.value(5).isNull() ? std::nullopt : std::optional(q.value(6));
            if (review.result.outcome == PostStockOut::Posted) {
                if (const std::optional<PostStockOut> refusal =
                        lineRefusal(stock, goods, !note.saleCode.isEmpty(), line.qty))
                    review.result = {*refusal, int(review.lines.size())};
            }
            review.lines.append(line);
        });
    return review;
}

} // namespace

StockOutReview reviewStockOut(const QString &connString, qint64 noteId, qint64 warehouseId)
{
    Db db(connString);
    return reviewOn(db, noteId, warehouseId);
}

ReviewedStockOut reviewAndPostStockOut(const QString &connString, const StockOutPosting &posting)
{
    Db db(connString);
    StockOutPoster poster(db);
    Transaction tx(db);
    ReviewedStockOut out;
    out.review = reviewOn(db, posting.noteId, posting.warehouseId);
    if (out.review.result.outcome != PostStockOut::Posted || !out.review.saleCode.isEmpty())
        return out;
    out.posted = poster.post(posting);
    if (out.posted->outcome == PostStockOut::Posted)
        tx.commit();
    return out;
}

} // namespace sales
