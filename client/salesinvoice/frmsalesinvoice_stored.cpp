// The stored invoice on the form: loading it, voiding, posting and its print copy.
#include "client/salesinvoice/frmsalesinvoice.h"

#include "client/document/documentform.h"
#include "client/document/invoice_posting_boxes.h"
#include "client/salesinvoice/invoice_lines.h"
#include "client/salesinvoice/invoice_print_copy.h"
#include "client/salesinvoice/sales_invoice_posting.h"
#include "client/salesinvoice/sales_invoice_store.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using shell::PubVar;

namespace salesinvoice {

// Looks the number up within the year and period held in PubVar. A number that is not found leaves
// the form as it stands. The number box and the date are not written on this path, since
// showInvoice gets false for wholeHeader.
void FrmSalesInvoice::GetInvocieFile(qint64 numid)
{
    try {
        if (const auto invoice = loadInvoiceByNumber(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid))
            showInvoice(*invoice, false);
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// Clears and locks the form before the load, so an id that is not found, or a DbError, leaves a
// cleared form rather than the previous invoice. The clearing also has to come before showInvoice,
// which adds its lines from the last grid row onwards.
void FrmSalesInvoice::GetinvoiceOrderID(qint64 id)
{
    ClearInvoice();
    lockctr();
    try {
        if (const auto invoice = loadInvoiceById(PubVar.ConnString, id))
            showInvoice(*invoice, true);
    } catch (const DbError &e) {
        tell(e.description());
    }
    // Shown for reading only, whatever the load enabled.
    for (int index = 1; index <= 7; ++index)
        actionByIndex(index)->setEnabled(false);
}

void FrmSalesInvoice::showInvoice(const StoredInvoice &v, bool wholeHeader)
{
    // The lines first: the red box follows the last line, and its click empties the number box.
    for (const StoredInvoiceLine &l : v.lines) {
        // The last grid row is the empty entry row. Each line is written into it and a fresh entry
        // row is added below: with a heading and an entry row (Rows 2), the first line goes to row
        // 1 and Rows becomes 3. Other methods rely on that spare row when they count or skip rows.
        const int row = fg2->Rows() - 1;
        setLine(row, {l.prdCode, l.prdName, l.guige + QLatin1Char('/') + l.unit, l.qty, l.price, l.sub, v.taxRate,
                      l.tax, l.net});
        // A quantity of 5 clears the box, while -3 or 0 checks it.
        Check3->setChecked(!(leadingNumber(l.qty) > 0));
        fg2->setRows(fg2->Rows() + 1);
    }
    // LabID is where voiding, posting and the revision of the print copy later read the id of the
    // shown invoice, so it has to be set for every load.
    LabID->setText(QString::number(v.id));
    lblInvoiceID->setText(QString::number(v.id));
    if (wholeHeader) {
        TxtID->setText(QString::number(v.numid));
        DTP1->setDate(parseDate(v.pctime));
    }
    Text1->addItem(v.invoiceCode);
    Text1->setCurrentIndex(0);
    Text2->setText(v.sellerName);
    Label17->setText(v.sellerCode);
    TxtYZFee->setText(v.fee);
    txtEmp->setText(v.lrMan);
    Text4->setText(v.customerName);
    Text3->setText(v.address);
    TxtTaxRate->setText(v.taxRate);
    text6->setText(v.net);
    Text5->setText(v.tax);
    daxie->setText(v.total);
    Label9->setText(v.customerCode);
    Label38->setText(v.checkMan);
    LabFlag->setVisible(v.flag == QLatin1String("N"));
    for (const char *key : {"kill", "Mod", "Check"})
        actionByKey(QLatin1String(key))->setEnabled(true);
}

bool FrmSalesInvoice::deleteAllowed()
{
    return !shell::IsSaleClosed();
}

// Once confirmed, each outcome of the voiding ends with a cleared form, including a missing or
// already posted invoice. A DbError is the exception: it returns early and keeps the invoice on
// screen. With no stored invoice shown, the id is not above 0 and the form is just cleared.
void FrmSalesInvoice::del()
{
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, member().caption) !=
        MsgBoxResult::Ok)
        return;
    const qint64 id = document::DocumentForm::numberBoxValue(LabID->text());
    if (id > 0) {
        try {
            switch (voidSalesInvoice(PubVar.ConnString, id)) {
            case VoidInvoice::Voided:
                tell(QStringLiteral("作废成功！"));
                break;
            case VoidInvoice::Missing:
                tell(QStringLiteral("该单据不存在！"));
                break;
            case VoidInvoice::VoidOrPosted:
                tell(QStringLiteral("该单据被作废或者已经记帐！"));
                break;
            }
        } catch (const DbError &e) {
            tell(e.description());
            return;
        }
    }
    ClearInvoice();
}

// Checks the closed state before asking, then needs a stored id, at least one line and a customer
// code. If one of these is lacking it returns without a message. SetAccToken does the posting once
// the state has been found open.
void FrmSalesInvoice::postFromToolbar()
{
    if (shell::IsSaleClosed())
        return;
    if (MsgBox(QStringLiteral("该操作不可恢复您确信要记帐!"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
               member().caption) != MsgBoxResult::Ok)
        return;
    const qint64 id = document::DocumentForm::numberBoxValue(LabID->text());
    // Two rows are the heading and the empty entry row, so an invoice with one line has three.
    if (id <= 0 || fg2->Rows() <= 2 || Label9->text().isEmpty())
        return;
    // The state is read first so that a missing, void or posted invoice gets its own message and
    // never reaches the posting.
    switch (invoiceState(PubVar.ConnString, id)) {
    case InvoiceState::Missing:
        tell(QStringLiteral("该单据不存在！"));
        return;
    case InvoiceState::VoidOrPosted:
        tell(QStringLiteral("该单据被作废或者已经记帐！"));
        return;
    case InvoiceState::Open:
        break;
    }
    SetAccToken(id);
}

// A DbError becomes one fixed message and its description is not shown. Without an error, the
// outcome returned by the posting goes to tellInvoicePosting, which words it for the sale side.
// The form is not cleared here in either case.
void FrmSalesInvoice::SetAccToken(qint64 id)
{
    InvoicePostingResult result;
    try {
        result = postSalesInvoice(PubVar.ConnString, id, PubVar.OperatorName);
    } catch (const DbError &) {
        tell(QStringLiteral("记账失败!"), MsgBoxIcon::Critical);
        return;
    }
    document::tellInvoicePosting(result.outcome, member().caption, shell::ClosedSide::Sale);
}

// Gathers code and quantity of the rows that carry a product code, so an empty entry row drops
// out, and asks goodsCoverLines about them for the customer code in Label9.
bool FrmSalesInvoice::GetGoodsFlag()
{
    QList<GoodsLine> lines;
    for (const QStringList &row : lineRows())
        if (!row.value(InvoiceColumn::Code).isEmpty())
            lines.append({row.value(InvoiceColumn::Code), leadingNumber(row.value(InvoiceColumn::Quantity))});
    return goodsCoverLines(PubVar.ConnString, Label9->text(), lines);
}

// Rewrites the print copy from what the form now shows; the stored invoice itself is not written
// here. The input stays on the form after a refusal or a failed save, and is cleared once the copy
// has been replaced.
void FrmSalesInvoice::ModifyInvoice()
{
    // These four values are set before the check because checkRevision carries them over from the
    // copy it is given and fills in the rest from the entry.
    PrintCopy copy;
    copy.invoiceId = document::DocumentForm::numberBoxValue(LabID->text());
    copy.invoiceDate = dateText(DTP1->date());
    copy.emp = txtEmp->text();
    copy.remark = txtRemark->toPlainText();
    const InvoiceCheck check = checkRevision(entry(), &copy);
    switch (check.refusal) {
    case InvoiceRefusal::None:
        break;
    // Text1 is enabled again here so that the missing invoice number can be entered.
    case InvoiceRefusal::NoNumber:
        MsgBox(check.text, MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        Text1->setEnabled(true);
        DTP1->setFocus();
        return;
    case InvoiceRefusal::Incomplete:
        MsgBox(check.text, MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        DTP1->setFocus();
        return;
    // The cell refusals and the unreadable one arrive here. The title is empty except for
    // InvoiceRefusal::Unreadable, which brings its own.
    default:
        MsgBox(check.text, MsgBoxButtons::Ok, MsgBoxIcon::Information, check.title);
        return;
    }
    // The copy belongs to a stored invoice: with none shown there is nothing to print from.
    if (copy.invoiceId <= 0) {
        tell(QStringLiteral("该单据不存在！"));
        return;
    }
    try {
        reviseInvoiceCopy(PubVar.ConnString, copy);
    } catch (const DbError &) {
        MsgBox(kInvoiceTrapText, MsgBoxButtons::Ok, MsgBoxIcon::Information, kInvoiceNoticeTitle);
        return;
    }
    ClearInvoice();
    lblInvoiceID->clear();
    MsgBox(QStringLiteral("数据修改成功！"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
    DTP1->setFocus();
}

void FrmSalesInvoice::TxtTaxRate_LostFocus()
{
    TxtTaxRate->setText(plainNumber(leadingNumber(TxtTaxRate->text())));
}

// A text that strictNumber cannot read becomes 0.00; 12.5 becomes 12.50.
void FrmSalesInvoice::TxtYZFee_LostFocus()
{
    const std::optional<double> fee = strictNumber(TxtYZFee->text());
    TxtYZFee->setText(Format(fee.value_or(0), QStringLiteral("0.00")));
}

} // namespace salesinvoice
