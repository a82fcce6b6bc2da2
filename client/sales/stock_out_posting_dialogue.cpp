/*
 * Takes the clerk through posting one stock-out note and turns the outcome into a message box. The
 * guards come first; then the review refuses the note, posts it at once, or hands back the lines
 * that need an answer. Only in that last case are the questions asked and a second transaction
 * started for the posting. Both routes leave their result in the same variable, so the success
 * message and the refusal boxes are handled in one place.
 */
#include "client/sales/stock_out_posting_dialogue.h"

#include "client/document/note_posting_dialogue.h"
#include "client/sales/stock_out_posting.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"

#include <optional>

using shell::PubVar;

namespace sales {

namespace {

// The refusal's box; nothing for Posted.
void tellRefusal(PostStockOut outcome, const QString &caption)
{
    switch (outcome) {
    case PostStockOut::Posted:
        break;
    case PostStockOut::VoidOrPosted:
        MsgBox(QStringLiteral("该单据已经做过作废或者记账操作！"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, caption);
        break;
    case PostStockOut::StockShort:
        MsgBox(QStringLiteral("库存不足不能记帐!"), MsgBoxButtons::Ok, MsgBoxIcon::Critical,
               QStringLiteral("库存信息"));
        break;
    case PostStockOut::GoodsShort:
        MsgBox(QStringLiteral("客户应付货物不足数量不能退库！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        break;
    case PostStockOut::NoGoods:
        MsgBox(QStringLiteral("客户不存在应付货物不能退库！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        break;
    case PostStockOut::StockClosed:
        shell::tellPeriodClosed(shell::ClosedSide::Stock);
        break;
    }
}

} // namespace

bool askAndPostStockOut(const StockOutOnForm &shown, const QString &caption)
{
    try {
        if (shell::IsStockClosed())
            return false;
        // The unchecked dereference of warehouseId below relies on this call returning false when
        // no warehouse is selected.
        if (!document::confirmNotePosting(shown.warehouseId.has_value(), caption))
            return false;

        StockOutPosting posting;
        posting.noteId = shown.noteId;
        posting.warehouseId = *shown.warehouseId;
        posting.checkMan = PubVar.OperatorName;
        // A refusal known now is told before the clerk answers a question for nothing. A note without
        // an order asks none and is posted at once, in the transaction of its review.
        const ReviewedStockOut reviewed = reviewAndPostStockOut(PubVar.ConnString, posting);
        const StockOutReview &review = reviewed.review;
        if (review.result.outcome != PostStockOut::Posted) {
            tellRefusal(review.result.outcome, caption);
            return false;
        }
        std::optional<StockOutPostingResult> result = reviewed.posted;
        // The review found nothing to refuse, so an empty result here means the note names an
        // order.
        if (!result) {
            // Cancel leaves that order line open but does not stop the posting. With Ok for P1 and
            // Cancel for P2, closeOrderLines holds P1 alone.
            for (const StockOutNoteLine &line : review.lines)
                if (MsgBox(QStringLiteral("是否确认订单编码[") + review.saleCode + QStringLiteral("]分录产品名称[") +
                               line.prdName.trimmed() + QStringLiteral("]合同执行完成！"),
                           MsgBoxButtons::OkCancel, MsgBoxIcon::None, caption) == MsgBoxResult::Ok)
                    posting.closeOrderLines.append(line.prdCode);
            // Balances and the note's state can change while the boxes are open, so this posting
            // may refuse what the review let through.
            result = postStockOut(PubVar.ConnString, posting);
        }
        if (result->outcome == PostStockOut::Posted) {
            document::tellNotePosted();
            return true;
        }
        tellRefusal(result->outcome, caption);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    }
    return false;
}

} // namespace sales
