/*
 * Runs a posting for the clerk and turns its outcome into one message box and a bool. Both
 * functions take the connection string and the operator's name from PubVar, pass the voucher key
 * on to the posting functions and return true only after Posted. A DbError thrown inside either
 * one is shown as its description and counts as not posted, so callers need no handler of their
 * own for it.
 */
#include "client/settlement/voucher_posting_dialogue.h"

#include "client/settlement/voucher_posting.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"

using shell::PubVar;

namespace settlement {

bool postSettlementAndTell(const VoucherKey &key, const QString &caption)
{
    const auto tell = [&caption](const QString &text, MsgBoxIcon icon) {
        MsgBox(text, MsgBoxButtons::Ok, icon, caption);
    };
    try {
        // Every document other than PurchaseSettlement takes the sales path, so the key must
        // belong to a settlement before it gets here.
        const PostSettlement result = key.document == document::NumberedDocument::PurchaseSettlement
                                          ? postPurchaseSettlement(PubVar.ConnString, key, PubVar.OperatorName)
                                          : postSalesSettlement(PubVar.ConnString, key, PubVar.OperatorName);
        switch (result) {
        case PostSettlement::Posted:
            tell(QStringLiteral("成功记账!"), MsgBoxIcon::Information);
            return true;
        case PostSettlement::VoidOrPosted:
            tell(QStringLiteral("该单据已经作废或者记账不能处理"), MsgBoxIcon::Critical);
            break;
        case PostSettlement::PrepaidShort:
            tell(QStringLiteral(" 预付金额不足不能结算!"), MsgBoxIcon::Information);
            break;
        case PostSettlement::InvoiceSettled:
            tell(QStringLiteral("该发票已经被结算不能再次结算!"), MsgBoxIcon::Critical);
            break;
        case PostSettlement::InvoiceShort:
            tell(QStringLiteral("该发票未结算金额不能大于结算金额!"), MsgBoxIcon::Critical);
            break;
        case PostSettlement::BalanceShort:
            tell(QStringLiteral("该客户的结算金额不足！"), MsgBoxIcon::Information);
            break;
        }
    } catch (const DbError &e) {
        tell(e.description(), MsgBoxIcon::Information);
    }
    // Every refusal breaks out of the switch to this line, and a caught DbError ends here too.
    return false;
}

bool askAndPostVoucher(const VoucherKey &key, const QString &caption, const std::function<void()> &beforeQuestion)
{
    try {
        const bool payment = key.document == document::NumberedDocument::VendorPayment;
        if (payment && shell::IsPurClosed())
            return false;
        // The default argument is an empty std::function, and calling that would throw, hence the
        // test.
        if (beforeQuestion)
            beforeQuestion();
        // The payment test comes first, so a receipt never opens the question. An answer other
        // than Ok leaves before anything is posted.
        if (payment && MsgBox(QStringLiteral("该操作为不可恢复您确信姚记帐吗?"), MsgBoxButtons::OkCancel,
                              MsgBoxIcon::None, caption) != MsgBoxResult::Ok)
            return false;
        if (postVoucher(PubVar.ConnString, key, PubVar.OperatorName) == PostVoucher::Posted) {
            MsgBox(QStringLiteral("成功记账!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
            return true;
        }
        MsgBox(QStringLiteral("该单据已经作废或者记账不能处理"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, caption);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    }
    return false;
}

} // namespace settlement
