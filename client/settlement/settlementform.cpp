/*
 * Holds what the purchase and sales settlements share: picking an open invoice, showing a stored
 * one and assembling the voucher. The picker fills m_listed and the grid, a click on a row turns
 * one entry into m_picked, and saving works from m_picked together with the boxes. Derived forms
 * supply the invoice queries, the proposed amount and the invoice window, and call voucherToSave
 * from their own Save. m_picked remembers the party it was picked for, which keeps an invoice from
 * being saved under another party.
 */
#include "client/settlement/settlementform.h"

#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using shell::PubVar;

namespace settlement {

namespace {

// One pattern serves both for writing the amount and for recognising it again in voucherToSave; if
// the two differed, an untouched proposal would be taken for a typed amount.
const QString kAmountPattern = QStringLiteral("#,##0.00");

} // namespace

SettlementForm::SettlementForm(const query::ToolbarMember &member, const VoucherDescriptor &descriptor, QWidget *parent)
    : VoucherForm(member, descriptor, parent)
{
    // The connections use pointers that createControls sets, so the order is fixed.
    createControls();
    connectSignals();
}

// Derived constructors call this while preparing the arguments for their base, before a form
// exists, so it must not depend on an instance.
VoucherDescriptor SettlementForm::settlementDescriptor(document::NumberedDocument document, masterdata::PartyKind party)
{
    VoucherDescriptor d;
    d.document = document;
    d.letter = QStringLiteral("A");
    d.party = party;
    d.dateCaption = QStringLiteral("结算日期");
    d.codeCaption = QStringLiteral("结算单");
    d.amountBox = QStringLiteral("AccSub");
    d.amountCaption = QStringLiteral("本次结算金额");
    // The invoice's row takes the place of the second balance box, which moves up beside TxtSum.
    d.balanceLeft = 5880;
    d.balanceTop = 1800;
    d.drawManTop = 2760;
    d.lineTop = 3240;
    d.amountTop = 3720;
    d.posterTop = 4200;
    return d;
}

void SettlementForm::createControls()
{
    AccSub = amountBox;
    AccSub->setText(QStringLiteral("0.00"));
    QPalette red = AccSub->palette();
    red.setColor(QPalette::Text, Qt::red);
    AccSub->setPalette(red);

    // The invoice comes from the picker only; its boxes show it.
    Text2 = new QLineEdit(Picture1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    place(Text2, QStringLiteral("结算发票"), 1560, 2280, 2535);
    NavorelButton2 = document::makePickerButton(QStringLiteral("NavorelButton2"), Picture1);
    NavorelButton2->move(Text2->geometry().right() + twips(30), Text2->y());
    TxtInvoiceSub = new QLineEdit(Picture1);
    TxtInvoiceSub->setObjectName(QStringLiteral("TxtInvoiceSub"));
    TxtInvoiceSub->setReadOnly(true);
    TxtInvoiceSub->setAlignment(Qt::AlignRight);
    place(TxtInvoiceSub, QStringLiteral("发票金额"), 5880, 2280, 2535, true);

    // A hidden label that mirrors the invoice id as text. Opening and saving the invoice take the
    // id from m_picked, so changing the label alone has no effect on them.
    Label12 = new QLabel(Picture1);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setGeometry(0, twips(2040), twips(1000), twips(255));
    Label12->hide();

    Command1 = placeTwips(new QPushButton(QStringLiteral("查看发票"), Picture1), QStringLiteral("Command1"), 600, 5040,
                          1095, 375);
    Command2 = placeTwips(new QPushButton(QStringLiteral("查看配货"), Picture1), QStringLiteral("Command2"), 1800, 5040,
                          1095, 375);
    Command2->hide();

    // The panel belongs to the form and not to Picture1, so it can lie over the input area; it
    // starts hidden and is raised when opened.
    P_Vendor =
        placeTwips(new document::LookupPanel(QStringLiteral("P_Vendor"), QStringLiteral("Label11"),
                                             QStringLiteral("[待结算发票助选栏]"), QStringLiteral("Msg_Vendor"), this),
                   240, 3240, 4815, 2835);
    Msg_Vendor = P_Vendor->grid();
    NavorelButton3 = document::makeCloseButton(QStringLiteral("NavorelButton3"), P_Vendor);
    NavorelButton3->move(P_Vendor->width() - NavorelButton3->width() - twips(45), twips(30));
    P_Vendor->hide();
}

void SettlementForm::connectSignals()
{
    connect(NavorelButton2, &Navorel::NavorelButton::Click, this, &SettlementForm::NavorelButton2_Click);
    connect(NavorelButton3, &Navorel::NavorelButton::Click, P_Vendor, &QWidget::hide);
    connect(Msg_Vendor, &FlexGrid::Click, this, &SettlementForm::Msg_Vendor_Click);
    connect(Command1, &QPushButton::clicked, this, &SettlementForm::Command1_Click);
}

void SettlementForm::clearface()
{
    VoucherForm::clearface();
    Text2->clear();
    Label12->clear();
    // Without a pick completeVoucher refuses to save and the invoice button does nothing, whatever
    // the boxes still show. The invoice amount box is left to the derived forms.
    m_picked.reset();
}

void SettlementForm::setMemberInputsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Text2, TxtInvoiceSub, NavorelButton2})
        w->setEnabled(enabled);
}

// Works as a toggle: a click while the panel is open closes it. Otherwise the list is queried
// afresh, and the panel appears only when there is something to choose.
void SettlementForm::NavorelButton2_Click()
{
    if (P_Vendor->isVisible()) {
        P_Vendor->hide();
        return;
    }
    Msg_Vendor->setFormatString(QStringLiteral("发票日期|发票编码|可结算金额|"));
    try {
        m_listed = openInvoiceList(VencherID->text());
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    // A party without open invoices gets no panel and no message.
    if (m_listed.isEmpty())
        return;
    P_Vendor->show();
    P_Vendor->raise();
    // Shrinking to the header drops the rows of the previous listing; the second call adds one
    // blank row for the first invoice.
    Msg_Vendor->setRows(1);
    Msg_Vendor->setRows(2);
    for (const OpenInvoice &invoice : m_listed) {
        const int row = Msg_Vendor->Rows() - 1;
        Msg_Vendor->setTextMatrix(row, 0, invoice.date);
        Msg_Vendor->setTextMatrix(row, 1, invoice.number);
        Msg_Vendor->setTextMatrix(row, 2, plainNumber(invoice.openAmount));
        Msg_Vendor->setTextMatrix(row, 3, QString::number(invoice.id));
        // Keeps a blank row ready for the next invoice. With two invoices, rows 1 and 2 are
        // filled, the count ends at 4 and row 3 stays empty; the click handler has to reject that
        // row.
        Msg_Vendor->setRows(row + 2);
    }
    shell::FormatGridHeader(Msg_Vendor, this);
    // The fourth column holds the invoice id and is hidden by its zero width.
    Msg_Vendor->setColWidth(3, 0);
}

void SettlementForm::Msg_Vendor_Click()
{
    const int row = Msg_Vendor->Row();
    // Row 0 is the header, so grid row n stands for m_listed entry n - 1. After two invoices, a
    // click on the trailing row 3 exceeds the list size and is ignored.
    if (row < 1 || row > m_listed.size() || Msg_Vendor->TextMatrix(row, 0).isEmpty())
        return;
    const OpenInvoice &invoice = m_listed.at(row - 1);
    Text2->setText(invoice.number.trimmed());
    Label12->setText(QString::number(invoice.id));
    TxtInvoiceSub->setText(Format(invoice.openAmount, kAmountPattern));
    const double proposal = proposedAmount(invoice.openAmount);
    AccSub->setText(Format(proposal, kAmountPattern));
    // The proposal is kept unrounded beside its formatted text, and the party is kept trimmed for
    // the comparison at save time.
    m_picked = PickedInvoice{invoice.id, VencherID->text().trimmed(), invoice.openAmount, proposal};
    P_Vendor->hide();
}

void SettlementForm::Command1_Click()
{
    // The test of m_picked protects the dereference below.
    if (Text2->text().isEmpty() || !m_picked)
        return;
    showInvoice(m_picked->id);
}

void SettlementForm::showStored(const StoredVoucher &voucher)
{
    Text2->setText(voucher.invoiceNumber);
    Label12->setText(QString::number(voucher.invoiceId));
    // The open amount now, not when the voucher was saved; empty once the invoice is settled.
    std::optional<double> open;
    try {
        open = invoiceOpenAmount(voucher.invoiceId);
    } catch (const DbError &e) {
        tell(e.description());
    }
    // An empty box is more than display: completeVoucher refuses to save while it is empty, so a
    // loaded voucher whose invoice has nothing open cannot be saved again.
    TxtInvoiceSub->setText(open ? Format(*open, kAmountPattern) : QString());
    // A missing open amount is kept as 0, and the stored voucher amount takes the place of the
    // proposal, so it too survives without rounding while its text is unchanged.
    m_picked = PickedInvoice{voucher.invoiceId, voucher.partyCode.trimmed(), open.value_or(0), voucher.amount};
}

std::optional<SettlementVoucher> SettlementForm::voucherToSave() const
{
    std::optional<SettlementVoucher> v = completeVoucher();
    if (!v) {
        tell(QStringLiteral("信息不全!"));
        return v;
    }
    // An amount typed and never left has not been checked yet: it gets the check's own word, and
    // nothing is stored for it (leaving the box would only have made it 0.00).
    const std::optional<double> amount = strictNumber(AccSub->text());
    if (!amount) {
        tell(QStringLiteral("请输入数字"));
        return std::nullopt;
    }
    // Text that still matches the formatted proposal stands for the exact proposal. An open amount
    // of 100.006 shows as "100.01"; saving the displayed figure would exceed the open amount,
    // while the kept 100.006 does not. A different text is taken as typed.
    v->sub = AccSub->text() == Format(m_picked->proposal, kAmountPattern) ? m_picked->proposal : *amount;
    return v;
}

// Gives a voucher with its amount still to be set, or nothing when a part is missing;
// voucherToSave adds the amount and does the telling.
std::optional<SettlementVoucher> SettlementForm::completeVoucher() const
{
    const std::optional<qint64> numid = numberForSave();
    if (TxtInvoiceSub->text().isEmpty() || AccSub->text().isEmpty() || !numid || VencherID->text().trimmed().isEmpty())
        return std::nullopt;
    // A party picked after the invoice keeps the invoice's boxes, but the invoice stays its own party's.
    if (!m_picked || m_picked->party != VencherID->text().trimmed())
        return std::nullopt;
    SettlementVoucher v;
    // Period, date and operator are those of the current session, also when the boxes were filled
    // from a stored voucher.
    v.iyear = PubVar.CurYear;
    v.iperiod = PubVar.CurPeriod;
    v.numid = *numid;
    v.code = AccCode->text();
    v.invoiceId = m_picked->id;
    v.party = VencherID->text();
    v.pctime = PubVar.BusinessDate;
    v.lrMan = PubVar.OperatorName;
    return v;
}

} // namespace settlement
