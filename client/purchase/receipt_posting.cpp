#include "client/purchase/receipt_posting.h"

#include "client/purchase/goods_awaiting_invoice.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <algorithm>

namespace purchase {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

} // namespace

ReceiptPoster::ReceiptPoster(Db &db) : m_db(db) {}

bool ReceiptPoster::changedRow(const QString &sql, const QVariantList &values)
{
    return db::changed(m_db.prepared(sql), values);
}

QList<ReceiptPoster::Line> ReceiptPoster::storedLines(qint64 receiptId)
{
    QList<Line> lines;
    db::forEachRow(m_db.prepared(QStringLiteral("SELECT PrdCode, qty FROM Inv_InDetail WHERE ID = ?")), {receiptId},
                   [&](const QSqlQuery &q) {
                       const QString prdCode = textValue(q.value(0)).trimmed();
                       if (!prdCode.isEmpty())
                           lines.append({prdCode, doubleValue(q.value(1))});
                   });
    // Sorted here, not by the server, whose collation may order codes otherwise: every posting changes
    // its balance rows in this one order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.prdCode < b.prdCode; });
    return lines;
}

std::optional<qint64> ReceiptPoster::contractId(const QString &purCode)
{
    return db::firstRow(
        m_db.prepared(QStringLiteral("SELECT id FROM Proc_OrderFile WHERE PurCode = ? ORDER BY id LIMIT 1")), {purCode},
        [](const QSqlQuery &q) { return intValue(q.value(0)); });
}

PostingResult ReceiptPoster::post(const ReceiptPosting &posting)
{
    // The stamp comes first: it finds the receipt still valid and unposted, or the posting ends. On
    // PostgreSQL it also makes a second desk posting the same receipt wait for this one. No RETURNING:
    // SQLite gathers a RETURNING's rows in a temporary table of its own, whose pages grow and trim the
    // heap at every posting; the stamped row's contract and vendor are read by its key instead.
    QSqlQuery &stamp = m_db.prepared(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ? "
                                                    "WHERE id = ? AND flag = ? AND CheckFlag = ?"));
    const bool stamped = db::changed(stamp, {kYes, posting.checkMan, posting.receiptId, kYes, kNo});
    if (!stamped)
        return {PostReceipt::VoidOrPosted, {}};
    struct Header {
        int year = 0;
        int period = 0;
        QString purCode;
        QString vencherId;
    };
    // The stamp found the row.
    const auto [year, period, purCode, vencherId] =
        db::firstRow(
            m_db.prepared(QStringLiteral("SELECT iyear, iperiod, PurCode, VencherID FROM Inv_InFile WHERE id = ?")),
            {posting.receiptId},
            [](const QSqlQuery &q) {
                return Header{int(intValue(q.value(0))), int(intValue(q.value(1))), textValue(q.value(2)).trimmed(),
                              textValue(q.value(3)).trimmed()};
            })
            .value_or(Header());
    // The form's guards asked before; a month-end that closed the period since then refuses here.
    if (const std::optional<shell::ClosedSide> closed =
            shell::closedForPosting(m_db, {shell::ClosedSide::Stock, shell::ClosedSide::Purchase}, year, period))
        return {*closed == shell::ClosedSide::Stock ? PostReceipt::StockClosed : PostReceipt::PurchaseClosed, {}};

    // The lines in product order: the warehouse's stock rows first, then the vendor's goods rows,
    // then the contract lines, each in that order.
    const QList<Line> lines = storedLines(posting.receiptId);
    const BalanceTable stock{
        QStringLiteral("Inv_Status_QTY"), {QStringLiteral("Invid"), QStringLiteral("PrdCode")}, QStringLiteral("Qty")};
    // Only a receipt brings a product into a warehouse; a return needs a row holding enough.
    for (const Line &line : lines)
        if (!changeBalance(m_db, stock, {posting.warehouseId, line.prdCode}, line.qty))
            return {PostReceipt::StockShort, line.prdCode};
    if (purCode.isEmpty())
        return {PostReceipt::Posted, {}};

    for (const Line &line : lines)
        if (!changeGoodsAwaitingInvoice(m_db, vencherId, line.prdCode, line.qty))
            return {PostReceipt::GoodsShort, line.prdCode};

    std::optional<qint64> contract;
    bool contractLooked = false; // the contract is looked up at the first line closed
    for (const Line &line : lines) {
        if (!posting.closeContractLines.contains(line.prdCode))
            continue;
        if (!contractLooked) {
            contract = contractId(purCode);
            contractLooked = true;
        }
        if (!contract)
            break;
        changedRow(QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ? WHERE Fileid = ? AND PrdCode = ?"),
                   {kYes, *contract, line.prdCode});
    }
    return {PostReceipt::Posted, {}};
}

PostingResult postReceipt(const QString &connString, const ReceiptPosting &posting)
{
    Db db(connString);
    ReceiptPoster poster(db);
    Transaction tx(db);
    const PostingResult result = poster.post(posting);
    if (result.outcome == PostReceipt::Posted)
        tx.commit();
    return result;
}

ReceiptToPost receiptToPost(const QString &connString, qint64 receiptId)
{
    ReceiptToPost r;
    {
        Db db(connString);
        r.purCode =
            textValue(db.scalar(QStringLiteral("SELECT PurCode FROM Inv_InFile WHERE id = ?"), {receiptId})).trimmed();
    }
    r.lines = receiptLines(connString, receiptId);
    return r;
}

} // namespace purchase
