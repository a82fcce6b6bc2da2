/*
 * Settles one purchase invoice against the vendor's prepaid balance. The base form runs the
 * invoice picker, remembers the pick and builds the voucher, while the overrides here supply the
 * vendor's queries, the proposed amount, the save and the posting. A change of vendor code
 * refreshes TxtRemsub, and the proposal for a picked invoice is then worked out from the text of
 * that box, so the balance has to be on screen before an invoice is picked. Save checks the amount
 * against the open amount remembered with the pick.
 */
#include "client/settlement/frmaccpurinvoice.h"

#include "client/purchaseinvoice/frmpurinvoice.h"
#include "client/query/toolbarmember.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_posting_dialogue.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/twips.h"

#include <QFocusEvent>
#include <QLineEdit>

using shell::PubVar;

namespace settlement {

using namespace purchaseinvoice;

namespace {

VoucherDescriptor purchaseSettlementDescriptor()
{
    // Starts from the layout the settlements share and sets what is particular to the vendor side.
    VoucherDescriptor d = SettlementForm::settlementDescriptor(document::NumberedDocument::PurchaseSettlement,
                                                               masterdata::PartyKind::Vendor);
    d.deleteRefusal = QStringLiteral("该单据已经记帐或者作废!");
    d.deleteRefusesVoid = true;
    d.partyCodeCaption = QStringLiteral("供应商编码");
    d.partyNameCaption = QStringLiteral("供应商");
    d.sumCaption = QStringLiteral("应付总额");
    d.balanceBox = QStringLiteral("TxtRemsub");
    d.balanceCaption = QStringLiteral("预付余额");
    return d;
}

} // namespace

FrmAccPurInvoice::FrmAccPurInvoice(QWidget *parent)
    : SettlementForm(query::toolbarMember(QStringLiteral("FrmAccPurInvoice")), purchaseSettlementDescriptor(), parent)
{
    // TxtRemsub has to be bound before the vendor code is connected below, because refreshPrepaid
    // writes through it.
    TxtRemsub = balanceBox;
    TxtRemsub->setEnabled(false);
    TxtRemsub->setText(QStringLiteral("0.00"));
    TxtSum->setEnabled(false);
    TxtInvoiceSub->setEnabled(false);
    AccSub->setEnabled(false);
    TxtInvoiceSub->setText(QStringLiteral("0.00"));
    TxtSum->setText(QStringLiteral("0.00"));
    AccSub->installEventFilter(this);
    // Every change of the vendor code, picked, loaded or cleared, shows that vendor's balance.
    connect(VencherID, &QLineEdit::textChanged, this, &FrmAccPurInvoice::refreshPrepaid);
    resize(twips(9945), twips(6645));
}

// Puts the amount in its display format when the clerk leaves the box. The event still goes on to
// the base, so the box does its own focus handling as well.
bool FrmAccPurInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AccSub && event->type() == QEvent::FocusOut &&
        isClerkFocusOut(static_cast<QFocusEvent *>(event), AccSub))
        shell::FormatAmountBox(AccSub);
    return SettlementForm::eventFilter(watched, event);
}

void FrmAccPurInvoice::refreshPrepaid()
{
    try {
        TxtRemsub->setText(amountText(vendorPrepaid(PubVar.ConnString, VencherID->text())));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// An open total of 1234.5 shows as "1,234.50" and a total of zero as "0.00"; plain "0" means the
// query found nothing.
void FrmAccPurInvoice::showOpenInvoices(const QString &code)
{
    try {
        const std::optional<double> open = vendorOpenInvoices(PubVar.ConnString, code);
        // Without open invoices the box reads "0", unlike the other amounts.
        TxtSum->setText(open ? Format(*open, QStringLiteral("#,##0.00")) : QStringLiteral("0"));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// The two queries trap their errors separately, so a failure of the first still lets the balance
// refresh.
void FrmAccPurInvoice::showPickedBalances(const QString &code)
{
    showOpenInvoices(code);
    refreshPrepaid();
}

void FrmAccPurInvoice::showStored(const StoredVoucher &voucher)
{
    // The base fills in the invoice and the pick first; the total then comes from the voucher's
    // own vendor code, not from the box.
    SettlementForm::showStored(voucher);
    showOpenInvoices(voucher.partyCode);
}

void FrmAccPurInvoice::clearface()
{
    // The base call drops the pick, which is what blocks a save on the cleared form, as the
    // amounts below read "0.00" and are not empty. TxtRemsub is left out because it follows the
    // vendor code.
    SettlementForm::clearface();
    TxtInvoiceSub->setText(QStringLiteral("0.00"));
    TxtSum->setText(QStringLiteral("0.00"));
    AccSub->setText(QStringLiteral("0.00"));
}

QList<OpenInvoice> FrmAccPurInvoice::openInvoiceList(const QString &party) const
{
    return vendorOpenInvoiceList(PubVar.ConnString, party);
}

std::optional<double> FrmAccPurInvoice::invoiceOpenAmount(qint64 invoiceId) const
{
    return purchaseInvoiceOpenAmount(PubVar.ConnString, invoiceId);
}

// With 500.00 open and 300.00 prepaid this proposes 300.00; with 800.00 prepaid it proposes
// 500.00. The balance is read from the box and not queried again, and text that is no number
// counts as 0.
double FrmAccPurInvoice::proposedAmount(double openAmount) const
{
    // No more than the prepaid balance covers; all of it when that is enough.
    const double prepaid = strictNumber(TxtRemsub->text()).value_or(0);
    return openAmount <= prepaid ? openAmount : prepaid;
}

void FrmAccPurInvoice::showInvoice(qint64 invoiceId)
{
    if (auto *invoice = openInvoiceForm<FrmPurInvoice>(QStringLiteral("FrmPurInvoice")))
        invoice->GetFile(invoiceId);
}

void FrmAccPurInvoice::Save()
{
    // An empty result has already been explained to the clerk by voucherToSave, so the return
    // below is silent. A voucher in hand also guarantees a pick, which the next check
    // dereferences.
    const std::optional<SettlementVoucher> v = voucherToSave();
    if (!v)
        return;
    // Equality passes: with 500.00 open, 500.00 is saved and 500.01 refused. The limit is the open
    // amount as of the pick or the load.
    if (v->sub > picked()->openAmount) {
        tell(QStringLiteral("结算金额不能大于发票金额！"));
        return;
    }
    // This save tells its own failure, not the toolbar's.
    try {
        saved(savePurchaseSettlement(PubVar.ConnString, *v));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

bool FrmAccPurInvoice::postLoaded(const VoucherKey &key)
{
    // The balance is brought up to date even when the closing check then stops the posting.
    refreshPrepaid();
    if (shell::IsPurClosed())
        return false;
    return postSettlementAndTell(key, member().caption);
}

} // namespace settlement
