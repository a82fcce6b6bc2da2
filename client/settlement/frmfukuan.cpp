/*
 * Records a payment to a vendor with its type, amount and remark. The voucher base form provides
 * the common boxes; this form adds the remark, keeps the prepaid balance in step with the vendor
 * code and validates the input before storing it. Loading a voucher puts its type name into the
 * combo as plain text, while saving needs a real entry of that combo, so the two paths treat the
 * same control differently. Period, date and operator of a saved payment come from the session
 * values in PubVar and not from the boxes.
 */
#include "client/settlement/frmfukuan.h"

#include "client/query/toolbarmember.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using shell::PubVar;

namespace settlement {

namespace {

// Unlike the settlements, which share a prepared layout, this descriptor is filled from a blank
// one, so positions keep the descriptor's defaults.
VoucherDescriptor paymentDescriptor()
{
    VoucherDescriptor d;
    d.document = document::NumberedDocument::VendorPayment;
    d.letter = QStringLiteral("P");
    d.party = masterdata::PartyKind::Vendor;
    d.deleteRefusal = QStringLiteral("该单据已经记帐或者作废!");
    d.deleteRefusesVoid = true;
    d.dateCaption = QStringLiteral("单据日期");
    d.codeCaption = QStringLiteral("单据号");
    d.partyCodeCaption = QStringLiteral("供应商编码");
    d.partyNameCaption = QStringLiteral("供应商");
    d.sumCaption = QStringLiteral("应付总额");
    d.balanceBox = QStringLiteral("TxtRemsub");
    d.balanceCaption = QStringLiteral("预付余额");
    d.typeCaption = QStringLiteral("付款类型");
    d.amountBox = QStringLiteral("TxtFukuan");
    d.amountCaption = QStringLiteral("本次付款金额");
    return d;
}

// Works on a copy of the box's palette and replaces the text colour alone; the other colours stay
// as they were.
void paintRed(QLineEdit *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, Qt::red);
    box->setPalette(p);
}

} // namespace

FrmFuKuan::FrmFuKuan(QWidget *parent)
    : VoucherForm(query::toolbarMember(QStringLiteral("FrmFuKuan")), paymentDescriptor(), parent)
{
    // Controls come before signals, since connectSignals installs filters on pointers that
    // createControls sets.
    createControls();
    connectSignals();
    resize(twips(9930), twips(6630));
}

void FrmFuKuan::createControls()
{
    TxtRemsub = balanceBox;
    TxtFukuan = amountBox;
    TxtFukuan->setText(QStringLiteral("0.00"));
    paintRed(TxtSum);
    paintRed(TxtRemsub);

    remark = new QPlainTextEdit(Picture1);
    remark->setObjectName(QStringLiteral("remark"));
    place(remark, QStringLiteral("备注"), 1560, 3120, 3600);
    // The width is the one place has just given the box; this line changes the height alone, to
    // make room for several lines of text.
    remark->resize(remark->width(), twips(900));

    Command2 = placeTwips(new QPushButton(QStringLiteral("查看客户"), Picture1), QStringLiteral("Command2"), 6240, 5040,
                          1095, 375);
    Command1 = placeTwips(new QPushButton(QStringLiteral("查看发票"), Picture1), QStringLiteral("Command1"), 5040, 5040,
                          1095, 375);
    Command1->hide();
}

void FrmFuKuan::connectSignals()
{
    TxtFukuan->installEventFilter(this);
    TxtRemsub->installEventFilter(this);
    // Every change of the vendor code, typed, picked, loaded or cleared, shows that vendor's balance.
    connect(VencherID, &QLineEdit::textChanged, this, &FrmFuKuan::refreshPrepaid);
}

// Leaving the amount box formats its text, and a click on the balance box reads the balance again.
// Both events continue to the base, so neither is swallowed.
bool FrmFuKuan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtFukuan && event->type() == QEvent::FocusOut &&
        isClerkFocusOut(static_cast<QFocusEvent *>(event), TxtFukuan))
        shell::FormatAmountBox(TxtFukuan);
    else if (watched == TxtRemsub && event->type() == QEvent::MouseButtonRelease)
        refreshPrepaid();
    return VoucherForm::eventFilter(watched, event);
}

QList<TypeEntry> FrmFuKuan::typeEntries() const
{
    return paymentTypeEntries(PubVar.ConnString);
}

// A failed query is told to the clerk and leaves the box's text unchanged.
void FrmFuKuan::refreshPrepaid()
{
    try {
        TxtRemsub->setText(amountText(vendorPrepaid(PubVar.ConnString, VencherID->text())));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// The open total and the prepaid balance are fetched under separate traps, so an error in one does
// not keep the other from showing. The total is looked up by the given code, the balance by the
// text of VencherID.
void FrmFuKuan::showPickedBalances(const QString &code)
{
    try {
        const std::optional<double> open = vendorOpenInvoices(PubVar.ConnString, code);
        // Without open invoices the box reads "0", unlike the other amounts.
        TxtSum->setText(open ? Format(*open, QStringLiteral("#,##0.00")) : QStringLiteral("0"));
    } catch (const DbError &e) {
        tell(e.description());
    }
    refreshPrepaid();
}

void FrmFuKuan::showStored(const StoredVoucher &voucher)
{
    // The order matters: selecting index -1 empties the edit text, so the stored type name has to
    // be written afterwards. Without this line the previously chosen entry would stay current
    // behind the new text.
    DataCombo1->setCurrentIndex(-1);
    DataCombo1->setEditText(voucher.typeName);
    remark->setPlainText(voucher.remark);
    DrawMan->setText(voucher.maker);
}

void FrmFuKuan::clearface()
{
    VoucherForm::clearface();
    // TxtRemsub is not reset here because it follows the vendor code through its signal.
    TxtSum->setText(QStringLiteral("0.00"));
    TxtFukuan->setText(QStringLiteral("0.00"));
    remark->clear();
}

// Brings the screen up to date: the balance is read again, and an amount whose box was never left
// gets its format now.
void FrmFuKuan::beforePostingQuestion()
{
    refreshPrepaid();
    shell::FormatAmountBox(TxtFukuan);
}

void FrmFuKuan::Save()
{
    // Text that is no number is turned away here with its own message. A readable zero such as
    // "0.00" gets past this point and is caught by the completeness check below.
    const std::optional<double> amount = strictNumber(TxtFukuan->text());
    if (!amount) {
        tell(QStringLiteral("付款额不能为0!"));
        return;
    }
    // The type is the chosen entry's id; a text that is no entry (the name a load leaves) is no type.
    const int entry = DataCombo1->findText(DataCombo1->currentText());
    const std::optional<qint64> numid = numberForSave();
    // findText gives -1 when no entry matches, hence the test for a negative index. A vendor code
    // made of blanks counts as missing.
    if (*amount == 0 || entry < 0 || !numid || VencherID->text().trimmed().isEmpty()) {
        tell(QStringLiteral("信息不全!"));
        return;
    }
    PaymentVoucher v;
    v.iyear = PubVar.CurYear;
    v.iperiod = PubVar.CurPeriod;
    v.numid = *numid;
    v.fkCode = AccCode->text();
    // The stored type is the id kept as the entry's item data, not the text shown.
    v.payclass = DataCombo1->itemData(entry).toLongLong();
    v.vencherId = VencherID->text();
    v.pctime = PubVar.BusinessDate;
    v.sub = *amount;
    v.lrMan = PubVar.OperatorName;
    v.remark = remark->toPlainText();
    // A database error in the save is not caught here and leaves this method for the caller to
    // handle.
    saved(savePayment(PubVar.ConnString, v));
}

} // namespace settlement
