/*
 * Records money received from a customer. The amount box is guarded while it is being edited: its
 * text is checked on entry and before a key is accepted, and formatted on leaving. The
 * pre-received balance in TxtSum can be refreshed by a click, and a double click opens the balance
 * list for the customer. Save repeats the number check, because text typed last may not have been
 * checked yet, and then fills the voucher from the boxes and the session values in PubVar.
 */
#include "client/settlement/frmhuikuan.h"

#include "client/query/toolbarmember.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

using shell::PubVar;

namespace settlement {

namespace {

// TxtSum carries the pre-received balance and the second box the receivables, the same roles as in
// the sales settlement.
VoucherDescriptor receiptDescriptor()
{
    VoucherDescriptor d;
    d.document = document::NumberedDocument::CustomerReceipt;
    d.letter = QStringLiteral("H");
    d.party = masterdata::PartyKind::Customer;
    d.deleteRefusal = QStringLiteral("该单据已经记帐!");
    d.dateCaption = QStringLiteral("结算日期");
    d.codeCaption = QStringLiteral("结算单");
    d.partyCodeCaption = QStringLiteral("客户编码");
    d.partyNameCaption = QStringLiteral("客户名称");
    d.sumCaption = QStringLiteral("预收余额");
    d.balanceBox = QStringLiteral("invoicesub");
    d.balanceCaption = QStringLiteral("应收总额");
    d.typeCaption = QStringLiteral("回款类型");
    d.amountBox = QStringLiteral("HuikSub");
    d.amountCaption = QStringLiteral("本次回款金额");
    return d;
}

} // namespace

Frmhuikuan::Frmhuikuan(QWidget *parent)
    : VoucherForm(query::toolbarMember(QStringLiteral("Frmhuikuan")), receiptDescriptor(), parent)
{
    createControls();
    resize(twips(9945), twips(6600));
}

void Frmhuikuan::createControls()
{
    // The boxes are created by the base from the descriptor's names; these pointers give them the
    // names used here and must be set before the filter is installed on HuikSub.
    invoicesub = balanceBox;
    HuikSub = amountBox;
    invoicesub->setText(QStringLiteral("0.00"));
    HuikSub->setText(QStringLiteral("0.00"));
    // The balance box answers clicks only in entry mode.
    TxtSum->setEnabled(false);
    HuikSub->installEventFilter(this);
    TxtSum->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("查看发票"), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    Command2 = new QPushButton(QStringLiteral("查看配货"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->hide();
}

QList<TypeEntry> Frmhuikuan::typeEntries() const
{
    return receiptTypeEntries(PubVar.ConnString);
}

// Switches the receivables box alone; the amount box is not handled here.
void Frmhuikuan::setMemberInputsEnabled(bool enabled)
{
    invoicesub->setEnabled(enabled);
}

// The reset to "0.00" is part of the contract: after a failure the box holds a readable number
// again, so the next check does not fail on the same text.
bool Frmhuikuan::HuikSub_Check()
{
    if (strictNumber(HuikSub->text()))
        return true;
    tell(QStringLiteral("请输入数字"));
    HuikSub->setText(QStringLiteral("0.00"));
    return false;
}

// Returning true drops the event, which happens here for a refused key alone; whatever else
// arrives goes on to the base.
bool Frmhuikuan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HuikSub) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (isClerkFocus(static_cast<QFocusEvent *>(event), HuikSub))
                HuikSub_Check();
            break;
        case QEvent::KeyPress:
            // The text before the key must read as a number, or the key is dropped.
            if (vbKeyAscii(static_cast<QKeyEvent *>(event)) != 0 && !HuikSub_Check())
                return true;
            break;
        case QEvent::FocusOut:
            if (!isClerkFocusOut(static_cast<QFocusEvent *>(event), HuikSub))
                break;
            // On leaving, 1234.5 becomes "1,234.50". Text that is no number stays as typed,
            // without a message, until the next check or the save meets it.
            if (const std::optional<double> value = strictNumber(HuikSub->text()))
                HuikSub->setText(Format(*value, QStringLiteral("#,##0.00")));
            break;
        default:
            break;
        }
    } else if (watched == TxtSum) {
        if (event->type() == QEvent::MouseButtonRelease)
            refreshPrereceived();
        else if (event->type() == QEvent::MouseButtonDblClick)
            TxtSum_DblClick();
    }
    return VoucherForm::eventFilter(watched, event);
}

// A failed query is told and TxtSum keeps its text.
void Frmhuikuan::refreshPrereceived()
{
    try {
        TxtSum->setText(amountText(customerPrereceived(PubVar.ConnString, VencherID->text())));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void Frmhuikuan::TxtSum_DblClick()
{
    trapped([this] { showCustomerBalanceList(VencherID->text()); });
}

// One trap covers both queries: if the balance fails, the receivables are not asked for and their
// box stays as it was.
void Frmhuikuan::showPickedBalances(const QString &code)
{
    try {
        TxtSum->setText(amountText(customerPrereceived(PubVar.ConnString, code)));
        invoicesub->setText(amountText(customerOpenInvoices(PubVar.ConnString, code)));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void Frmhuikuan::showStored(const StoredVoucher &voucher)
{
    Q_UNUSED(voucher);
    // The customer is taken from VencherID and not from the voucher, so that box must be filled
    // before this runs.
    refreshPrereceived();
}

void Frmhuikuan::clearface()
{
    VoucherForm::clearface();
    // The balance goes blank while the other two amounts return to "0.00". A save on the cleared
    // form is stopped by the empty boxes it tests and not by the amount, whose text is not empty.
    TxtSum->clear();
    invoicesub->setText(QStringLiteral("0.00"));
    HuikSub->setText(QStringLiteral("0.00"));
}

// Checks before the void that the voucher is still open and gives the refusal itself, whereas the
// sales settlement reports after the attempt. An error in the query is not caught here.
bool Frmhuikuan::voidAllowed(const VoucherKey &key)
{
    if (voucherOpen(PubVar.ConnString, key))
        return true;
    tell(QStringLiteral("该单据已经作废或者记账不能处理"), MsgBoxIcon::Critical);
    return false;
}

void Frmhuikuan::Save()
{
    const std::optional<qint64> numid = numberForSave();
    // Tests for missing text alone; whether the amount is a number is decided further down.
    if (TxtID->text().isEmpty() || VencherID->text().isEmpty() || HuikSub->text().isEmpty() ||
        DataCombo1->currentText().isEmpty() || !numid) {
        tell(QStringLiteral("信息不全!"));
        return;
    }
    // Updates the display only: the balance sets no limit on a receipt, which adds to it.
    refreshPrereceived();
    // No number in the amount box fails the save, which the toolbar reports with its message.
    const std::optional<double> amount = strictNumber(HuikSub->text());
    if (!amount)
        throw std::runtime_error("amount is not a number");
    ReceiptVoucher v;
    v.iyear = PubVar.CurYear;
    v.iperiod = PubVar.CurPeriod;
    v.numid = *numid;
    v.payCode = AccCode->text();
    v.cstmid = VencherID->text();
    v.pctime = PubVar.BusinessDate;
    v.lrMan = PubVar.OperatorName;
    // The type is cut out of the combo's text by splitting at "|", so the entries' text format
    // matters here; the payment form reads an id from the item data instead.
    v.payType = shell::SplitField(DataCombo1->currentText(), QStringLiteral("|"), 1);
    v.huikSub = *amount;
    saved(saveReceipt(PubVar.ConnString, v));
}

} // namespace settlement
