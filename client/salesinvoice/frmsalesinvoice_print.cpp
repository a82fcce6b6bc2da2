// The print panel: invoices of a date printed from their print copies onto pre-printed forms.

#include "client/salesinvoice/frmsalesinvoice.h"

#include "client/query/toolbarmember.h"
#include "client/salesinvoice/invoice_print_store.h"
#include "client/salesinvoice/invoice_sheet_painter.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/text/format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

using shell::PubVar;

namespace salesinvoice {

namespace {

const QString kPrintSettings = QStringLiteral("Quorvel软件发票打印设置");
const QString kPrintSection = QStringLiteral("printset");
// A PDF file the runs write instead of the default printer: machines without one, and the tests.
const QString kPrintToFileKey = QStringLiteral("PrintToFile");

void printFailed()
{
    MsgBox(QStringLiteral("套打出错！"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
}

} // namespace

void FrmSalesInvoice::readPrintSettings()
{
    const auto read = [](const QString &key, const QString &fallback) {
        const QString value = GetSetting(kPrintSettings, kPrintSection, key);
        return value.isEmpty() ? fallback : value;
    };
    Text7->setText(read(QStringLiteral("left"), QStringLiteral("2.0")));
    Text8->setText(read(QStringLiteral("top"), QStringLiteral("-0.5")));
    Text9->setText(read(QStringLiteral("fontsize"), QStringLiteral("9")));
}

void FrmSalesInvoice::writePrintSettings()
{
    SaveSetting(kPrintSettings, kPrintSection, QStringLiteral("left"), Text7->text().trimmed());
    SaveSetting(kPrintSettings, kPrintSection, QStringLiteral("top"), Text8->text().trimmed());
    SaveSetting(kPrintSettings, kPrintSection, QStringLiteral("fontsize"), Text9->text().trimmed());
}

void FrmSalesInvoice::Command3_Click()
{
    try {
        const std::optional<InvoiceCodeRange> range = invoiceCodeRange(PubVar.ConnString, DTPicker1->date());
        txtFrom->setText(range ? range->lowest : QString());
        txtTo->setText(range ? range->highest : QString());
    } catch (const DbError &e) {
        showError(e.description());
    }
}

void FrmSalesInvoice::Command1_Click()
{
    PrintGoOn = 0;
    LabStatus->setText(QStringLiteral("终止打印"));
}

void FrmSalesInvoice::c_Click()
{
    Picture3->hide();
    LabStatus->setText(QStringLiteral("就绪"));
}

void FrmSalesInvoice::cmdPrint_Click()
{
    // The run lets input through between invoices; a second "打印" meanwhile would start a run
    // inside this one.
    if (m_printing)
        return;
    if (txtFrom->text().isEmpty() || txtTo->text().isEmpty())
        return;
    for (const QCheckBox *note : {Check2, Check1}) {
        if (note->isChecked() && txtFrom->text().trimmed() != txtTo->text().trimmed()) {
            tell(QStringLiteral("打印折扣说明必须是单张发票!"));
            return;
        }
    }
    // A stop ends the run it was pressed in, not the ones after it.
    PrintGoOn = -1;
    writePrintSettings();
    LabStatus->setText(QStringLiteral("开始打印......"));
    if (Combo2->currentText().trimmed().isEmpty() || Combo3->currentText().trimmed().isEmpty() ||
        leadingNumber(Text7->text()) == 0) {
        tell(QStringLiteral("打印参数不全！"));
        LabStatus->setText(QStringLiteral("打印结束"));
        return;
    }

    const std::unique_ptr<InvoicePrintTarget> target =
        InvoicePrintTarget::open(GetSetting(kPrintSettings, kPrintSection, kPrintToFileKey));
    if (!target) {
        printFailed();
        return;
    }
    QList<InvoiceToPrint> invoices;
    QString seller;
    try {
        invoices = invoicesToPrint(PubVar.ConnString, DTPicker1->date(), optPrintAll->isChecked(), txtFrom->text(),
                                   txtTo->text());
        seller = ownCompanyName(PubVar.ConnString);
    } catch (const DbError &) {
        printFailed();
        return;
    }

    m_printing = true;
    InvoiceSheetPainter printer(target->device());
    const QPointer<FrmSalesInvoice> alive(this);
    for (const InvoiceToPrint &invoice : invoices) {
        if (PrintGoOn != -1) {
            printer.finish(); // the invoices printed so far go out
            tell(QStringLiteral("已经终止打印！"));
            m_printing = false;
            return;
        }
        LabStatus->setText(QStringLiteral("正在输出发票号:") + invoice.invoiceCode);
        if (!PrintInvoice(printer, invoice.id, seller)) {
            printFailed();
            m_printing = false;
            return;
        }
        // "终止" is seen between two invoices.
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    LabStatus->setText(QStringLiteral("打印结束"));
    m_printing = false;
}

bool FrmSalesInvoice::PrintInvoice(InvoiceSheetPainter &printer, qint64 invoiceId, const QString &seller)
{
    std::optional<InvoiceSheet> sheet;
    try {
        sheet = invoiceSheet(PubVar.ConnString, invoiceId);
    } catch (const DbError &) {
        // Printed as an invoice without a copy: skipped, and the batch goes on.
    }
    // No page for an invoice without a copy: a numbered form is never wasted.
    if (!sheet)
        return true;
    SheetPanel panel;
    panel.left = Text7->text();
    panel.top = Text8->text();
    panel.fontSize = Text9->text();
    panel.seller = seller;
    panel.ownBank = Combo2->currentText();
    panel.ownAccount = Combo3->currentText();
    panel.printNote1 = Check1->isChecked();
    panel.note1 = TxtDoc1->text();
    panel.printNote2 = Check2->isChecked();
    panel.note2 = TxtDoc->text();
    const SheetLayout layout = layOutSheet(*sheet, panel);
    if (!printer.printSheet(layout))
        return false;
    if (layout.tooManyLines)
        MsgBox(QStringLiteral("打印发票错误！发票明细信息大于4行！"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
    return true;
}

} // namespace salesinvoice
