/*
 * Leads the clerk from the period guards through the questions to postReceipt, then turns its
 * outcome into a message. The contract questions are built from the stored receipt, and their
 * answers reach the posting as closeContractLines. Every path except a completed posting ends in
 * false.
 */
#include "client/purchase/receipt_posting_dialogue.h"

#include "client/document/note_posting_dialogue.h"
#include "client/purchase/receipt_posting.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"

using shell::PubVar;

namespace purchase {

bool askAndPostReceipt(const ReceiptOnForm &shown, const QString &caption)
{
    try {
        // An early answer for the clerk only: ReceiptPoster::post tests the receipt's own period
        // again inside the transaction.
        if (shell::IsStockClosed() || shell::IsPurClosed())
            return false;
        if (!document::confirmNotePosting(shown.warehouseId.has_value(), caption))
            return false;

        ReceiptPosting posting;
        posting.receiptId = shown.receiptId;
        // Needs a selected warehouse: the has_value() handed to confirmNotePosting is the only
        // test of it in this function.
        posting.warehouseId = *shown.warehouseId;
        posting.checkMan = PubVar.OperatorName;
        const ReceiptToPost stored = receiptToPost(PubVar.ConnString, shown.receiptId);
        if (!stored.purCode.isEmpty()) {
            for (const StoredReceiptLine &line : stored.lines) {
                const QString prdCode = line.prdCode.trimmed();
                // Posting skips lines with a blank code too, so there would be nothing to close.
                if (prdCode.isEmpty())
                    continue;
                // Cancel does not stop the posting, it only leaves that contract line open. With
                // products A and B, Ok for A and Cancel for B, both quantities are posted and only
                // A's contract line is marked complete.
                if (MsgBox(QStringLiteral("是否确认合同编码[") + stored.purCode + QStringLiteral("]分录产品名称[") +
                               line.prdName.trimmed() + QStringLiteral("]合同执行完成！"),
                           MsgBoxButtons::OkCancel, MsgBoxIcon::None, caption) == MsgBoxResult::Ok)
                    posting.closeContractLines.append(prdCode);
            }
        }

        switch (postReceipt(PubVar.ConnString, posting).outcome) {
        case PostReceipt::Posted:
            document::tellNotePosted();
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
        case PostReceipt::StockClosed:
            shell::tellPeriodClosed(shell::ClosedSide::Stock);
            break;
        case PostReceipt::PurchaseClosed:
            shell::tellPeriodClosed(shell::ClosedSide::Purchase);
            break;
        }
    } catch (const DbError &e) {
        // Also catches a failure while the stored receipt is read, before any posting has begun.
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    }
    return false;
}

} // namespace purchase
