/*
 * Tells the clerk the outcome of an invoice posting in a message box, and posts nothing itself. A
 * shortage of goods has its own title and the critical icon, and the side is used only for a
 * closed period.
 */
#include "client/document/invoice_posting_boxes.h"

#include "platform/ui/msgbox.h"

namespace document {

void tellInvoicePosting(PostInvoice outcome, const QString &caption, shell::ClosedSide side)
{
    // There is no default label, so a compiler that checks enum switches can report an outcome
    // added without a box.
    switch (outcome) {
    case PostInvoice::Posted:
        MsgBox(QStringLiteral("成功记账！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        break;
    case PostInvoice::Missing:
        MsgBox(QStringLiteral("该单据不存在！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        break;
    case PostInvoice::VoidOrPosted:
        MsgBox(QStringLiteral("该单据被作废或者已经记帐！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        break;
    case PostInvoice::GoodsShort:
        MsgBox(QStringLiteral("该发票无法消货请检查发票信息！"), MsgBoxButtons::Ok, MsgBoxIcon::Critical,
               QStringLiteral("记账失败"));
        break;
    case PostInvoice::PeriodClosed:
        shell::tellPeriodClosed(side);
        break;
    }
}

} // namespace document
