#include "client/purchase/receipt_posting.h"

#include "client/shell/getjzm.h"
#include "client/shell/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/format.h"
#include "platform/ui/msgbox.h"

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

} // namespace

ReceiptPoster::ReceiptPoster(Db &db) : m_db(db) {}

QSqlQuery &ReceiptPoster::use(Statement &s, const QString &sql)
{
    if (!s.prepared) {
        s.query = m_db.query();
        prepareOrThrow(s.query, sql);
        s.prepared = true;
    }
    return s.query;
}

bool ReceiptPoster::changedRow(QSqlQuery &q, const QVariantList &values)
{
    bindValues(q, values);
    execOrThrow(q);
    const bool changed = q.numRowsAffected() > 0;
    q.finish();
    return changed;
}

bool ReceiptPoster::addToStock(qint64 warehouseId, const QString &prdCode, double qty)
{
    // Only a receipt brings a product into a warehouse; a return needs a row holding enough.
    if (qty > 0)
        return changedRow(use(m_stockUp, QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) "
                                                        "VALUES (?, ?, ?) ON CONFLICT (Invid, PrdCode) DO UPDATE "
                                                        "SET Qty = Inv_Status_QTY.Qty + excluded.Qty "
                                                        "WHERE Inv_Status_QTY.Qty + excluded.Qty >= 0")),
                          {warehouseId, prdCode, qty});
    return changedRow(use(m_stockDown, QStringLiteral("UPDATE Inv_Status_QTY SET Qty = Qty + ? "
                                                      "WHERE Invid = ? AND PrdCode = ? AND Qty + ? >= 0")),
                      {qty, warehouseId, prdCode, qty});
}

bool ReceiptPoster::addToGoods(const QString &vencherId, const QString &prdCode, double qty)
{
    // A raised row awaits an invoice again, even when matching had closed it at 0.
    if (qty > 0)
        return changedRow(
            use(m_goodsUp, QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) "
                                          "VALUES (?, ?, ?) ON CONFLICT (VencherID, prdcode) DO UPDATE "
                                          "SET qty = Prd_For_PurInvioce_Detail.qty + excluded.qty, invoicetoken = ? "
                                          "WHERE Prd_For_PurInvioce_Detail.qty + excluded.qty >= 0")),
            {vencherId, prdCode, qty, kNo});
    return changedRow(use(m_goodsDown, QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET qty = qty + ? "
                                                      "WHERE VencherID = ? AND prdcode = ? AND qty + ? >= 0")),
                      {qty, vencherId, prdCode, qty});
}

std::optional<qint64> ReceiptPoster::contractId(const QString &purCode)
{
    QSqlQuery &q =
        use(m_contract, QStringLiteral("SELECT id FROM Proc_OrderFile WHERE PurCode = ? ORDER BY id LIMIT 1"));
    bindValues(q, {purCode});
    execOrThrow(q);
    std::optional<qint64> id;
    if (q.next())
        id = intValue(q.value(0));
    q.finish();
    return id;
}

PostingResult ReceiptPoster::post(const ReceiptPosting &posting)
{
    // The stamp comes first: it finds the receipt still valid and unposted, or the posting ends.
    // On PostgreSQL it also makes a second desk posting the same receipt wait for this one.
    if (!changedRow(use(m_stamp, QStringLiteral("UPDATE Inv_InFile SET CheckFlag = ?, CheckMan = ? "
                                                "WHERE id = ? AND flag = ? AND CheckFlag = ?")),
                    {kYes, posting.checkMan, posting.receiptId, kYes, kNo}))
        return {PostReceipt::VoidOrPosted, -1};

    const QString purCode = posting.purCode.trimmed();
    const QString vencherId = posting.vencherId.trimmed();
    bool contractLooked = false; // the contract is looked up at the first line closed
    std::optional<qint64> contract;
    for (int i = 0; i < posting.lines.size(); ++i) {
        const PostingLine &line = posting.lines.at(i);
        const QString prdCode = line.prdCode.trimmed();
        if (prdCode.isEmpty())
            continue;
        if (!addToStock(posting.warehouseId, prdCode, line.qty))
            return {PostReceipt::StockShort, i};
        if (purCode.isEmpty())
            continue;
        if (!addToGoods(vencherId, prdCode, line.qty))
            return {PostReceipt::GoodsShort, i};
        if (!line.closeContractLine)
            continue;
        if (!contractLooked) {
            contract = contractId(purCode);
            contractLooked = true;
        }
        if (contract) {
            QSqlQuery &q =
                use(m_contractLine,
                    QStringLiteral("UPDATE Proc_OrderDetail SET invFlag = ? WHERE Fileid = ? AND PrdCode = ?"));
            bindValues(q, {kYes, *contract, prdCode});
            execOrThrow(q);
            q.finish();
        }
    }
    return {PostReceipt::Posted, -1};
}

PostingResult postReceipt(const QString &connString, const ReceiptPosting &posting)
{
    Db db(connString);
    // The poster's statements outlive the transaction: PostgreSQL cannot free them in a failed one.
    ReceiptPoster poster(db);
    Transaction tx(db);
    const PostingResult result = poster.post(posting);
    if (result.outcome == PostReceipt::Posted)
        tx.commit();
    return result;
}

bool askAndPostReceipt(const ReceiptOnForm &shown, const QString &caption)
{
    try {
        if (IsStockClosed() || IsPurClosed())
            return false;
        // Never post into whatever warehouse happens to be selected: a loaded receipt whose
        // warehouse is no longer listed selects none.
        if (!shown.warehouseId) {
            MsgBox(QStringLiteral("信息不全不能保存！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
            return false;
        }
        if (MsgBox(QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"), MsgBoxButtons::OkCancel,
                   MsgBoxIcon::None, QStringLiteral("系统记账")) != MsgBoxResult::Ok)
            return false;

        ReceiptPosting posting;
        posting.receiptId = shown.receiptId;
        posting.warehouseId = *shown.warehouseId;
        posting.purCode = shown.purCode;
        posting.vencherId = shown.vencherId;
        posting.checkMan = PubVar.OperatorName;
        const bool hasContract = !shown.purCode.trimmed().isEmpty();
        for (const ReceiptOnForm::Line &row : shown.lines) {
            if (row.prdCode.trimmed().isEmpty())
                continue;
            PostingLine line{row.prdCode, leadingNumber(row.qtyText), false};
            if (hasContract)
                line.closeContractLine =
                    MsgBox(QStringLiteral("是否确认合同编码[") + shown.purCode + QStringLiteral("]分录产品名称[") +
                               row.prdName.trimmed() + QStringLiteral("]合同执行完成！"),
                           MsgBoxButtons::OkCancel, MsgBoxIcon::None, caption) == MsgBoxResult::Ok;
            posting.lines.append(line);
        }

        switch (postReceipt(PubVar.ConnString, posting).outcome) {
        case PostReceipt::Posted:
            MsgBox(QStringLiteral("系统成功记账！"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                   QStringLiteral("系统记账"));
            return true;
        case PostReceipt::VoidOrPosted:
            MsgBox(QStringLiteral("该单据被作废或者已经记帐！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
            break;
        case PostReceipt::StockShort:
            MsgBox(QStringLiteral("库存数量不足,不能退还相应数量的货物!"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                   caption);
            break;
        case PostReceipt::GoodsShort:
            MsgBox(QStringLiteral("供应商货物数量不足,不能退还相应数量的货物!"), MsgBoxButtons::Ok,
                   MsgBoxIcon::Information, caption);
            break;
        }
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    }
    return false;
}
