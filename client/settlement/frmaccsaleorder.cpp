/*
 * Settles one sales invoice in full from the customer's pre-received balance. The base form
 * handles picking and voucher assembly; here the proposal is the invoice's open amount and the
 * amount box is locked, so a settlement is not split. TxtSum holds the pre-received balance and
 * invoicesub the receivables, and both are filled when a customer is picked. Save reads the
 * balance again and compares the voucher with that fresh figure, not with the text on screen.
 */
#include "client/settlement/frmaccsaleorder.h"

#include "client/query/toolbarmember.h"
#include "client/salesinvoice/frmsalesinvoice.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_posting_dialogue.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/twips.h"

#include <QEvent>
#include <QLineEdit>

using shell::PubVar;

namespace settlement {

using namespace salesinvoice;

namespace {

// TxtSum is captioned as the pre-received balance and the second box as the receivables, the
// reverse of the purchase settlement, where TxtSum is the amount owed. Code shared by both must
// not assume which box holds the money available.
VoucherDescriptor salesSettlementDescriptor()
{
    VoucherDescriptor d = SettlementForm::settlementDescriptor(document::NumberedDocument::SalesSettlement,
                                                               masterdata::PartyKind::Customer);
    d.deleteRefusal = QStringLiteral("该单据已经记帐!");
    d.partyCodeCaption = QStringLiteral("客户编码");
    d.partyNameCaption = QStringLiteral("客户名称");
    d.sumCaption = QStringLiteral("预收余额");
    d.balanceBox = QStringLiteral("invoicesub");
    d.balanceCaption = QStringLiteral("应收总额");
    d.amountTyped = false;
    return d;
}

} // namespace

FrmAccSaleOrder::FrmAccSaleOrder(QWidget *parent)
    : SettlementForm(query::toolbarMember(QStringLiteral("FrmAccSaleOrder")), salesSettlementDescriptor(), parent)
{
    invoicesub = balanceBox;
    invoicesub->setText(QStringLiteral("0.00"));
    // The amount is always the picked invoice's whole open amount.
    AccSub->setEnabled(false);
    // Read-only holds even while the box is enabled, so the amount cannot be typed in either
    // state.
    AccSub->setReadOnly(true);
    // The balance box answers clicks only in entry mode.
    TxtSum->setEnabled(false);
    TxtSum->installEventFilter(this);
    resize(twips(9915), twips(6615));
}

// A release re-reads the balance and a double click opens the balance list. Qt delivers a release
// before the double click, so a double click refreshes the balance first.
bool FrmAccSaleOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtSum) {
        if (event->type() == QEvent::MouseButtonRelease)
            refreshPrereceived();
        else if (event->type() == QEvent::MouseButtonDblClick)
            trapped([this] { showCustomerBalanceList(VencherID->text()); });
    }
    return SettlementForm::eventFilter(watched, event);
}

// A failed query is told and then looks like a customer without a row: the result is empty and
// TxtSum is rewritten from it.
std::optional<double> FrmAccSaleOrder::refreshPrereceived()
{
    std::optional<double> balance;
    try {
        balance = customerPrereceived(PubVar.ConnString, VencherID->text());
    } catch (const DbError &e) {
        tell(e.description());
    }
    TxtSum->setText(amountText(balance));
    return balance;
}

// Both queries share one try block, so an error in the first skips the second and gives a single
// message. The code comes from the caller and not from VencherID.
void FrmAccSaleOrder::showPickedBalances(const QString &code)
{
    try {
        TxtSum->setText(amountText(customerPrereceived(PubVar.ConnString, code)));
        invoicesub->setText(amountText(customerOpenInvoices(PubVar.ConnString, code)));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmAccSaleOrder::showStored(const StoredVoucher &voucher)
{
    // The base restores the invoice and the pick; the balance is then looked up by the text of
    // VencherID, which must already hold the voucher's customer.
    SettlementForm::showStored(voucher);
    refreshPrereceived();
}

void FrmAccSaleOrder::setMemberInputsEnabled(bool enabled)
{
    // The base switches the invoice boxes and the picker button; the receivables box is this
    // form's own addition.
    SettlementForm::setMemberInputsEnabled(enabled);
    invoicesub->setEnabled(enabled);
}

void FrmAccSaleOrder::clearface()
{
    SettlementForm::clearface();
    // The base leaves this box alone. Emptying it makes completeVoucher refuse a save until an
    // invoice is picked, in addition to the dropped pick.
    TxtInvoiceSub->clear();
    TxtSum->clear();
    invoicesub->setText(QStringLiteral("0.00"));
    AccSub->setText(QStringLiteral("0.00"));
}

QList<OpenInvoice> FrmAccSaleOrder::openInvoiceList(const QString &party) const
{
    return customerOpenInvoiceList(PubVar.ConnString, party);
}

std::optional<double> FrmAccSaleOrder::invoiceOpenAmount(qint64 invoiceId) const
{
    return salesInvoiceOpenAmount(PubVar.ConnString, invoiceId);
}

void FrmAccSaleOrder::showInvoice(qint64 invoiceId)
{
    if (auto *invoice = openInvoiceForm<FrmSalesInvoice>(QStringLiteral("frm_销售发票")))
        invoice->GetinvoiceOrderID(invoiceId);
}

void FrmAccSaleOrder::Save()
{
    const std::optional<SettlementVoucher> v = voucherToSave();
    if (!v)
        return;
    // Failures of the balance or the insert go to the toolbar, which reports them.
    const std::optional<double> balance = customerPrereceived(PubVar.ConnString, VencherID->text());
    // The fresh balance is shown before the check, so a refusal can be read against the figure
    // that caused it.
    TxtSum->setText(amountText(balance));
    // A customer without a balance row counts as 0. For an invoice of 800.00, a balance of 800.00
    // passes and 799.99 is refused.
    if (v->sub > balance.value_or(0)) {
        tell(QStringLiteral("该客户的结算金额不足！"));
        return;
    }
    saved(saveSalesSettlement(PubVar.ConnString, *v));
}

// Turns the outcome of a void into a message and hands it back: false when nothing was changed,
// true after the success message.
bool FrmAccSaleOrder::voided(bool changed)
{
    if (!changed) {
        tell(QStringLiteral("该单据已经作废或者记账不能处理"), MsgBoxIcon::Critical);
        return false;
    }
    MsgBox(QStringLiteral("成功作废该单据"), MsgBoxButtons::Ok, MsgBoxIcon::None, QString());
    return true;
}

bool FrmAccSaleOrder::postLoaded(const VoucherKey &key)
{
    // A closed sales period stops the posting before the voucher is touched.
    if (shell::IsSaleClosed())
        return false;
    return postSettlementAndTell(key, member().caption);
}

} // namespace settlement
