/*
 * Matches invoice lines against goods receipts through a chain of grids, each filled from the row
 * chosen in the one before. An invoice picked in Msg_Vendor fills Msg_PurDetail, a line there
 * fills Msg_Invoice, and a receipt there goes through m_allocation into Msg_Detail. The hidden
 * Label7 and Label13 carry the invoice id and vendor code between these steps. Choosing an invoice
 * or line clears the grids further down. Save checks and confirms, then SaveData reads the rows
 * back from Msg_Detail and passes them to saveMatching.
 */
#include "client/purchaseinvoice/frmgj.h"

#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/purchaseinvoice/frmpurinvoice.h"
#include "client/purchaseinvoice/matching_store.h"
#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>

using shell::PubVar;

namespace purchaseinvoice {

namespace {

constexpr int kFormWidth = 11625;
constexpr int kFormHeight = 7335;

// Seven columns: the untitled ones at 4 and 5 take the invoice id and vendor code, and
// NavorelButton1_Click sets their width to 0.
const QString kVendorHeadings = QStringLiteral("发票号   |供应商   |    |发票日期    |||");
const QString kLineHeadings = QStringLiteral("产品编码|名称   |规格/单位|数量   ");
const QString kReceiptHeadings = QStringLiteral("入库单   |日期   |  | |剩余数量  ||供应商             ");
const QString kDetailHeadings =
    QStringLiteral("产品编码|名称   |规格/单位|入库单   |入库数量 |未开票数量 |本次钩稽|ID");
const QString kRemainingCaption = QStringLiteral("发票剩余数量：");
const QString kWrongInvoice = QStringLiteral("发票选择不正确请重新选择发票!");

// The order must match both kDetailHeadings and the cell list in showAllocation, since SaveData
// reads the grid back through these indexes.
enum DetailColumn { PrdCode, PrdName, Guige, Receipt, ReceiptQty, OpenQty, Matched, GoodsId };

// A width as the form computes it: a quotient in single precision, rounded half to even.
int quotientWidth(int gridTwips, int less, int parts)
{
    // With 5500 twips, 150 less and 4 parts, 1337.5 becomes 1338; with 5496 the quotient 1336.5
    // becomes 1336.
    return static_cast<int>(std::nearbyint(static_cast<float>(gridTwips - less) / static_cast<float>(parts)));
}

void emptyGrid(FlexGrid *grid)
{
    // Going down to the heading row first discards the old data rows; setting 2 at once would keep
    // the first of them. The one blank row that results is where the fill loops start writing.
    grid->setRows(1);
    grid->setRows(2);
}

FlexGrid *makeGrid(const QString &name, QWidget *parent)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(name);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setBackColorFixed(document::kLookupPanelColour);
    return grid;
}

QLabel *makeLabel(const QString &text, QWidget *parent, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(twips(x), twips(y));
    return label;
}

QLineEdit *makeBox(const QString &name, QWidget *parent, int x, int y, int w)
{
    return placeTwips(new QLineEdit(parent), name, x, y, w, 300);
}

void blueText(QWidget *w)
{
    QPalette p = w->palette();
    // A line edit draws with Text and a label with WindowText, so both are set. setColor without a
    // group covers the disabled state too, which keeps the disabled T_Name blue.
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    w->setPalette(p);
}

} // namespace

Frmgj::Frmgj(QWidget *parent) : query::ToolbarForm(query::toolbarMember(QStringLiteral("Frmgj")), parent)
{
    resize(twips(kFormWidth), twips(kFormHeight));
    // The order is fixed: connectSignals needs the pointers that createControls sets, and initface
    // fills those controls.
    createControls();
    connectSignals();
    initface();
}

void Frmgj::createControls()
{
    auto *frame = placeTwips(new QGroupBox(this), QStringLiteral("Frame1"), 120, 600, 11380, 900);
    makeLabel(QStringLiteral("日     期："), frame, 240, 180);
    D_Date = new QDateEdit(frame);
    D_Date->setObjectName(QStringLiteral("D_Date"));
    D_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    D_Date->setCalendarPopup(true);
    D_Date->setGeometry(twips(1200), twips(150), twips(1700), twips(300));
    makeLabel(QStringLiteral("操 作 者："), frame, 3400, 180);
    T_Name = makeBox(QStringLiteral("T_Name"), frame, 4400, 150, 1700);
    T_Name->setEnabled(false);
    T_Name->setReadOnly(true);
    blueText(T_Name);

    makeLabel(QStringLiteral("发票号："), frame, 240, 540);
    T_PurID = makeBox(QStringLiteral("T_PurID"), frame, 1200, 510, 1700);
    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), frame);
    NavorelButton1->move(twips(2920), twips(510));
    makeLabel(QStringLiteral("供 应 商："), frame, 3400, 540);
    T_Vendor = makeBox(QStringLiteral("T_Vendor"), frame, 4400, 510, 3600);
    T_Vendor->setReadOnly(true);
    blueText(T_Vendor);
    Check1 = new QCheckBox(QStringLiteral("按供应商"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->move(twips(8300), twips(520));
    Check1->setChecked(true);

    makeLabel(QStringLiteral("发票细目："), this, 120, 1580);
    Msg_PurDetail = makeGrid(QStringLiteral("Msg_PurDetail"), this);
    Msg_PurDetail->setGeometry(twips(120), twips(1860), twips(5500), twips(2500));
    makeLabel(QStringLiteral("钩稽入库单："), this, 5800, 1580);
    Label6 = makeLabel(QString(), this, 7100, 1580);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->resize(twips(4300), twips(255));
    blueText(Label6);
    Msg_Invoice = makeGrid(QStringLiteral("Msg_Invoice"), this);
    Msg_Invoice->setGeometry(twips(5800), twips(1860), twips(5700), twips(2500));
    Msg_Detail = makeGrid(QStringLiteral("Msg_Detail"), this);
    Msg_Detail->setGeometry(twips(120), twips(4440), twips(11380), twips(2760));

    // Label7 and Label13 are never shown and serve as storage. Msg_Vendor_DblClick writes them;
    // SaveData and T_PurID_DblClick read the invoice id, and fillReceipts reads the vendor code.
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->hide();
    Label13 = new QLabel(this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setProperty("tag", QStringLiteral("供应商代码"));
    Label13->hide();

    // The panel lies over Msg_Invoice while it is open: both end at the same height, 600 + 3760 =
    // 1860 + 2500 = 4360 twips.
    P_Vendor =
        placeTwips(new document::LookupPanel(QStringLiteral("P_Vendor"), QStringLiteral("Label14"),
                                             QStringLiteral("[待钩稽发票助选栏]"), QStringLiteral("Msg_Vendor"), this),
                   5800, 600, 5700, 3760);
    Msg_Vendor = P_Vendor->grid();
    Msg_Vendor->setFixedRows(1);
    Msg_Vendor->setBackColorFixed(document::kLookupPanelColour);
    NavorelButton3 = document::makeCloseButton(QStringLiteral("NavorelButton3"), P_Vendor);
    NavorelButton3->move(P_Vendor->width() - NavorelButton3->width() - twips(60), twips(30));

    enableFocusColour(T_PurID);
    enableFocusColour(T_Vendor);
    T_PurID->installEventFilter(this);
    Msg_Vendor->installEventFilter(this);
    // Qt stacks later children above earlier ones, so MsgFind has to be lifted over the controls
    // just created.
    MsgFind->raise();
}

void Frmgj::connectSignals()
{
    connect(NavorelButton1, &Navorel::NavorelButton::Click, this, &Frmgj::NavorelButton1_Click);
    connect(NavorelButton3, &Navorel::NavorelButton::Click, P_Vendor, &QWidget::hide);
    connect(Msg_Vendor, &FlexGrid::DblClick, this, [this] { trapped([this] { Msg_Vendor_DblClick(); }); });
    connect(Msg_Vendor, &FlexGrid::KeyPress, this, [this](int &key) { Msg_Vendor_KeyPress(key); });
    connect(Msg_PurDetail, &FlexGrid::Click, this, [this] { trapped([this] { Msg_PurDetail_Click(); }); });
    // Enter does what a click does and then moves on to the receipts, so a matching can be made
    // from the keyboard.
    connect(Msg_PurDetail, &FlexGrid::KeyPress, this, [this](int &key) {
        if (key != '\r')
            return;
        trapped([this] { Msg_PurDetail_Click(); });
        Msg_Invoice->setFocus();
    });
    connect(Msg_Invoice, &FlexGrid::DblClick, this, [this] { trapped([this] { Msg_Invoice_DblClick(); }); });
    connect(Msg_Invoice, &FlexGrid::KeyPress, this, [this](int &key) {
        if (key == '\r')
            trapped([this] { Msg_Invoice_DblClick(); });
    });
    // clicked fires on user action and not on setChecked, so setting the box from code would not
    // drop the allocation.
    connect(Check1, &QCheckBox::clicked, this, &Frmgj::Check1_Click);
}

bool Frmgj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == T_PurID && event->type() == QEvent::MouseButtonDblClick)
        T_PurID_DblClick();
    else if (watched == Msg_Vendor && event->type() == QEvent::FocusOut && !P_Vendor->isAncestorOf(focusWidget()) &&
             isClerkFocusOut(static_cast<QFocusEvent *>(event), Msg_Vendor))
        P_Vendor->hide();
    return query::ToolbarForm::eventFilter(watched, event);
}

void Frmgj::initface()
{
    D_Date->setDate(parseDate(PubVar.BusinessDate));
    P_Vendor->hide();
    MsgFind->hide();
    for (FlexGrid *grid : {Msg_Vendor, Msg_PurDetail, Msg_Invoice, Msg_Detail})
        emptyGrid(grid);
    T_Name->setText(PubVar.OperatorName);
    Msg_Vendor->setFormatString(kVendorHeadings);
    Msg_PurDetail->setFormatString(kLineHeadings);
    Msg_Invoice->setFormatString(kReceiptHeadings);
    Msg_Detail->setFormatString(kDetailHeadings);
    for (FlexGrid *grid : {Msg_Vendor, Msg_PurDetail, Msg_Invoice, Msg_Detail})
        for (int c = 0; c < grid->Cols(); ++c)
            grid->setCellForeColor(0, c, Qt::white);

    const int detail = toTwips(Msg_Detail->width());
    // Columns 0 to 6 share the width in sevenths. GoodsId gets none: it is there for SaveData to
    // read, not for the user.
    for (int c = 0; c <= Matched; ++c)
        Msg_Detail->setColWidth(c, quotientWidth(detail, 100, 7));
    Msg_Detail->setColWidth(GoodsId, 0);
    for (int c = 0; c <= 3; ++c) {
        Msg_Invoice->setColWidth(c, quotientWidth(toTwips(Msg_Invoice->width()), 150, 5));
        Msg_PurDetail->setColWidth(c, quotientWidth(toTwips(Msg_PurDetail->width()), 150, 4));
        Msg_Vendor->setColWidth(c, quotientWidth(toTwips(Msg_Vendor->width()), 150, 4));
    }
    Msg_Invoice->setColWidth(5, 0);
    Msg_Invoice->setColWidth(6, 0);
}

void Frmgj::tell(const QString &text)
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
}

void Frmgj::NavorelButton1_Click()
{
    // The button toggles: a second click closes the list without a query. With no open invoices
    // the panel is not shown at all.
    if (P_Vendor->isVisible()) {
        P_Vendor->hide();
        return;
    }
    trapped([this] {
        const QList<MatchInvoice> invoices = openInvoices(PubVar.ConnString);
        if (invoices.isEmpty())
            return;
        P_Vendor->show();
        P_Vendor->raise();
        emptyGrid(Msg_Vendor);
        for (const MatchInvoice &inv : invoices) {
            // Each invoice goes into the last, blank row, and setRows(r + 2) adds the next blank
            // one. Three invoices take the grid from 2 to 5 rows, with row 4 left blank; the other
            // fill loops work the same way.
            const int r = Msg_Vendor->Rows() - 1;
            Msg_Vendor->setTextMatrix(r, 0, inv.number);
            Msg_Vendor->setTextMatrix(r, 1, inv.vendorName);
            Msg_Vendor->setTextMatrix(r, 3, inv.date);
            Msg_Vendor->setTextMatrix(r, 4, QString::number(inv.id));
            Msg_Vendor->setTextMatrix(r, 5, inv.vendorId);
            Msg_Vendor->setRows(r + 2);
        }
        shell::FormatGridHeader(Msg_Vendor, this);
        // Done after FormatGridHeader, so the zero widths stand whatever that call does to the
        // columns.
        for (int c : {4, 2, 5, 6})
            Msg_Vendor->setColWidth(c, 0);
        Msg_Vendor->setFocus();
    });
}

void Frmgj::Msg_Vendor_DblClick()
{
    emptyGrid(Msg_PurDetail);
    emptyGrid(Msg_Invoice);
    emptyGrid(Msg_Detail);
    // Rows matched for the invoice chosen before must not be carried into the new one.
    m_allocation.dropRows();
    const int row = Msg_Vendor->Row();
    // The blank row at the end of the list can be chosen too; it just closes the panel.
    if (Msg_Vendor->TextMatrix(row, 0).trimmed().isEmpty()) {
        P_Vendor->hide();
        return;
    }
    Label7->setText(Msg_Vendor->TextMatrix(row, 4).trimmed());
    Label13->setText(Msg_Vendor->TextMatrix(row, 5).trimmed());
    T_Vendor->setText(Msg_Vendor->TextMatrix(row, 1).trimmed());
    T_PurID->setText(Msg_Vendor->TextMatrix(row, 0).trimmed());
    // The list may be older than the data, so the invoice is read again by number. The id, vendor
    // code and vendor name found now replace those copied from the row.
    const std::optional<MatchInvoice> inv = openInvoiceOfNumber(PubVar.ConnString, T_PurID->text());
    if (!inv) {
        T_PurID->clear();
        return;
    }
    Label13->setText(inv->vendorId);
    T_Vendor->setText(inv->vendorName);
    Label7->setText(QString::number(inv->id));
    for (const MatchInvoiceLine &line : openLines(PubVar.ConnString, inv->id)) {
        const int r = Msg_PurDetail->Rows() - 1;
        Msg_PurDetail->setTextMatrix(r, 0, line.prdCode);
        Msg_PurDetail->setTextMatrix(r, 1, line.prdName);
        Msg_PurDetail->setTextMatrix(r, 2, line.guige + QLatin1Char('/') + line.unit);
        Msg_PurDetail->setTextMatrix(r, 3, line.remQty);
        Msg_PurDetail->setRows(r + 2);
    }
    // The focus moves before the panel hides; otherwise Qt would pick the next focus widget itself
    // when the focused grid disappears.
    Msg_PurDetail->setFocus();
    P_Vendor->hide();
}

void Frmgj::Msg_Vendor_KeyPress(int keyAscii)
{
    if (keyAscii == '\r' && !Msg_Vendor->TextMatrix(1, 0).trimmed().isEmpty()) {
        const int row = Msg_Vendor->Row();
        T_PurID->setText(Msg_Vendor->TextMatrix(row, 0).trimmed());
        T_Vendor->setText(Msg_Vendor->TextMatrix(row, 1).trimmed());
    }
    if (keyAscii != 0)
        P_Vendor->hide();
}

void Frmgj::Msg_PurDetail_Click()
{
    // The allocation is told of the new line before any receipt can be picked for it. Both lower
    // grids are cleared before the product code is tested, so a click on the blank last row leaves
    // them empty.
    m_allocation.chooseLine();
    emptyGrid(Msg_Detail);
    emptyGrid(Msg_Invoice);
    const QString prdCode = Msg_PurDetail->TextMatrix(Msg_PurDetail->Row(), 0).trimmed();
    Label6->setText(QStringLiteral("商品: ") + prdCode + QStringLiteral(" ："));
    if (prdCode.isEmpty())
        return;
    fillReceipts(prdCode);
}

void Frmgj::fillReceipts(const QString &prdCode)
{
    // With Check1 ticked the vendor code from Label13 goes into the query; otherwise nullopt is
    // passed and no vendor is named.
    const std::optional<QString> vendor =
        Check1->isChecked() ? std::optional<QString>(Label13->text().trimmed()) : std::nullopt;
    for (const MatchOpenReceipt &receipt : openReceipts(PubVar.ConnString, vendor, prdCode)) {
        const int r = Msg_Invoice->Rows() - 1;
        Msg_Invoice->setTextMatrix(r, 0, receipt.invId);
        Msg_Invoice->setTextMatrix(r, 1, receipt.date);
        Msg_Invoice->setTextMatrix(r, 2, QString());
        // The same quantity fills columns 3 and 4. Column 4 is the one on view, column 3 is hidden
        // below, and currentReceipt reads both, along with the hidden goods id in column 5.
        Msg_Invoice->setTextMatrix(r, 3, receipt.qty);
        Msg_Invoice->setTextMatrix(r, 4, receipt.qty);
        Msg_Invoice->setTextMatrix(r, 5, QString::number(receipt.goodsId));
        Msg_Invoice->setTextMatrix(r, 6, receipt.vendorName);
        Msg_Invoice->setRows(r + 2);
    }
    shell::FormatGridHeader(Msg_Invoice, this);
    for (int c : {5, 3, 2})
        Msg_Invoice->setColWidth(c, 0);
}

MatchLine Frmgj::currentLine() const
{
    const int r = Msg_PurDetail->Row();
    // The fields are set by position from the grid's text, so the order here depends on both the
    // MatchLine declaration and the column order of Msg_PurDetail.
    return {Msg_PurDetail->TextMatrix(r, 0), Msg_PurDetail->TextMatrix(r, 1), Msg_PurDetail->TextMatrix(r, 2),
            Msg_PurDetail->TextMatrix(r, 3)};
}

MatchReceipt Frmgj::currentReceipt() const
{
    const int r = Msg_Invoice->Row();
    // Column 2 is skipped because it is blank; the rest must keep the field order of MatchReceipt.
    return {Msg_Invoice->TextMatrix(r, 0), Msg_Invoice->TextMatrix(r, 1), Msg_Invoice->TextMatrix(r, 3),
            Msg_Invoice->TextMatrix(r, 4), Msg_Invoice->TextMatrix(r, 5), Msg_Invoice->TextMatrix(r, 6)};
}

void Frmgj::Msg_Invoice_DblClick()
{
    // Duplicate is the one result reported to the user. After the others the grid is redrawn from
    // rows(), so it shows what the allocation holds.
    if (m_allocation.pick(currentLine(), currentReceipt()) == MatchPick::Duplicate) {
        MsgBox(QStringLiteral("该入库单已经选择，不能重复选择！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
        return;
    }
    showAllocation();
}

void Frmgj::showAllocation()
{
    const QList<MatchRow> &rows = m_allocation.rows();
    if (rows.isEmpty())
        return;
    // One row more for the heading and one for the remaining quantity: two matches give 4 rows,
    // with the matches in 1 and 2 and the remainder in 3.
    Msg_Detail->setRows(rows.size() + 2);
    for (int i = 0; i < rows.size(); ++i) {
        const MatchRow &m = rows[i];
        const QStringList cells = {m.prdCode,    m.prdName, m.guige,   m.receipt,
                                   m.receiptQty, m.openQty, m.matched, m.goodsId};
        for (int c = 0; c < cells.size(); ++c)
            Msg_Detail->setTextMatrix(i + 1, c, cells[c]);
    }
    SubCount();
}

void Frmgj::SubCount()
{
    const int last = Msg_Detail->Rows() - 1;
    // The row that held the blue remainder becomes a match row when another receipt is added.
    // After the first pick the remainder is in row 2; after the second it is in row 3, and row 2
    // has to turn black again.
    for (int c : {ReceiptQty, OpenQty})
        for (int r = 1; r < last; ++r)
            Msg_Detail->setCellForeColor(r, c, Qt::black);
    // Clearing the whole row also empties its Receipt cell, and SaveData relies on that to leave
    // the remainder out.
    for (int c = 0; c < Msg_Detail->Cols(); ++c)
        Msg_Detail->setTextMatrix(last, c, QString());
    Msg_Detail->setTextMatrix(last, ReceiptQty, kRemainingCaption);
    Msg_Detail->setTextMatrix(last, OpenQty, m_allocation.remaining());
    Msg_Detail->setCellForeColor(last, ReceiptQty, QColor(0, 0, 255));
    Msg_Detail->setCellForeColor(last, OpenQty, QColor(0, 0, 255));
    Msg_Detail->setRow(last);
    Msg_Detail->setCol(OpenQty);
}

void Frmgj::Check1_Click()
{
    // The receipts are not loaded again here. The new setting takes effect at the next click or
    // Enter on an invoice line, which calls fillReceipts.
    emptyGrid(Msg_Invoice);
    emptyGrid(Msg_Detail);
    m_allocation.dropRows();
}

void Frmgj::T_PurID_DblClick()
{
    // Opening the invoice takes both an id and a number, and the right to FrmPurInvoice is checked
    // before the registry is asked for the form.
    if (Label7->text().isEmpty() || T_PurID->text().isEmpty())
        return;
    if (!shell::HasRight(QStringLiteral("FrmPurInvoice")))
        return;
    FormRegistry &registry = FormRegistry::instance();
    auto *invoice = registry.form<FrmPurInvoice>(QStringLiteral("FrmPurInvoice"));
    if (!invoice)
        return;
    const qint64 id = Label7->text().toLongLong();
    registry.show(QStringLiteral("FrmPurInvoice"));
    invoice->GetFile(id);
}

void Frmgj::Save()
{
    // An emptied grid has 2 rows, the heading and a blank one. One invoice line, one receipt or
    // one match brings its grid to 3, so fewer than 3 means that step has no data.
    if (Msg_Detail->Rows() < 3 || Msg_PurDetail->Rows() < 3 || Msg_Invoice->Rows() < 3) {
        tell(QStringLiteral("信息不全不能保存信息!"));
        return;
    }
    if (MsgBox(QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
               QStringLiteral("操作提示")) != MsgBoxResult::Ok)
        return;
    if (Label7->text().trimmed().isEmpty() && T_PurID->text().trimmed().isEmpty()) {
        tell(kWrongInvoice);
        return;
    }
    SaveData();
    T_Vendor->clear();
    T_PurID->clear();
    emptyGrid(Msg_PurDetail);
    emptyGrid(Msg_Invoice);
    emptyGrid(Msg_Detail);
    m_allocation.dropRows();
    P_Vendor->hide();
}

void Frmgj::SaveData()
{
    if (Msg_Detail->Rows() < 3)
        return;
    try {
        bool ok = false;
        // An empty or non-numeric id makes ok false. The exception is caught at the end of this
        // method and its text shown, with nothing stored.
        const qint64 invoiceId = Label7->text().trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("类型不匹配");
        QList<MatchingRow> rows;
        for (int r = 1; r < Msg_Detail->Rows(); ++r) {
            // Leaves out the remainder row, which has no receipt number.
            if (Msg_Detail->TextMatrix(r, Receipt).trimmed().isEmpty())
                continue;
            MatchingRow row;
            row.prdCode = Msg_Detail->TextMatrix(r, PrdCode).trimmed();
            row.checkInId = Msg_Detail->TextMatrix(r, Receipt).trimmed();
            row.qty = convertedNumber(Msg_Detail->TextMatrix(r, Matched));
            // All rows are converted before saveMatching is called, so one bad goods id stops the
            // whole save and not just its own row.
            row.goodsId = Msg_Detail->TextMatrix(r, GoodsId).trimmed().toLongLong(&ok);
            if (!ok)
                throw std::runtime_error("类型不匹配");
            rows.append(row);
        }
        switch (saveMatching(PubVar.ConnString, invoiceId, rows, PubVar.BusinessDate, PubVar.PeriodFromDate,
                             PubVar.PeriodToDate)) {
        case SaveMatching::Saved:
            MsgBox(QStringLiteral("正确保存!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
            // Save does not touch Label7, so the id of the invoice just stored is dropped here;
            // T_PurID_DblClick then opens nothing until another is chosen.
            Label7->clear();
            T_PurID->clear();
            break;
        case SaveMatching::InvoiceChanged:
            tell(kWrongInvoice);
            break;
        case SaveMatching::GoodsShort:
            tell(QStringLiteral("入库单剩余数量不足，请重新选择入库单!"));
            break;
        }
    } catch (const DbError &e) {
        tell(e.description());
    } catch (const std::exception &e) {
        // The messages thrown above are narrow string literals, read back here as UTF-8.
        tell(QString::fromUtf8(e.what()));
    }
}

void Frmgj::query_by_con()
{
    ShowList();
}

void Frmgj::FindData()
{
    // The fields are set before the dialog is constructed, and the inner block destroys the dialog
    // before the list runs.
    query::setSearchFields(member().searchFields);
    {
        query::frmsearch dialog(this);
        dialog.exec();
    }
    query_by_con();
}

} // namespace purchaseinvoice
