/*
 * Drives the stock-in receipt form on top of WarehouseNoteForm, which supplies the shared controls
 * and steps. A contract code entered in PurCode decides which lines can be picked: a key in the
 * first grid column loads the contract's lines into a panel, a click there takes one into the
 * grid, and the number editor sets its quantity. Save turns the boxes and grid rows into a header
 * and lines for the store, while showReceipt goes the other way. Voiding finds the receipt by the
 * number in the box, posting by the id of the receipt shown.
 */
#include "client/purchase/frminvorder.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/document/detailgridediting.h"
#include "client/document/document_numbering.h"
#include "client/document/floatingcelleditor.h"
#include "client/purchase/frmpurorder.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/purchase/receipt_posting.h"
#include "client/purchase/receipt_posting_dialogue.h"
#include "client/purchase/receipt_store.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using shell::PubVar;

namespace purchase {

namespace {

const QString kCaption = QStringLiteral("入库单");
const QString kContractHeadings = QStringLiteral("合同日期|合同编码|供应商编码|供应商名称");
const QString kLineHeadings = QStringLiteral("产品编码|名称|规格|单位|数量");
constexpr int kContextMenuKey = 93;

} // namespace

FrminvOrder::FrminvOrder(QWidget *parent)
    : document::WarehouseNoteForm(query::toolbarMember(QStringLiteral("FrminvOrder")),
                                  {kCaption, QStringLiteral("入库单号"), QStringLiteral("入库方式"),
                                   QStringLiteral("入库人"), QStringLiteral("合同号"), QStringLiteral("remark"),
                                   QStringLiteral("[合同助选栏]"), QStringLiteral("查看合同"), QStringLiteral("供应商"),
                                   document::NumberedDocument::StockInReceipt},
                                  parent)
{
    // The controls must exist before connectSignals attaches to them.
    createControls();
    connectSignals();
    loadNote();
}

void FrminvOrder::createControls()
{
    createNoteFields();
    setCodeBox(INVID);
    remark = remarkBox();
    // The contract's lines are picked next, from the detail grid.
    Picture2->setServedWidget(Msg_Detail);
    createNoteButtons();
    // The quantity is the column given an editor here; product codes come from the contract lines
    // panel.
    detailEditing->setColumnEditor(kQtyColumn, Tqty_Edit);
}

void FrminvOrder::connectSignals()
{
    // Fires on changes made by code as well as by typing, so a loaded receipt also passes through
    // PurCode_Change.
    connect(PurCode, &QLineEdit::textChanged, this, &FrminvOrder::PurCode_Change);
    // After the frame's own handling of the same key.
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &FrminvOrder::Msg_Detail_KeyDown);
    Msg_Detail->installEventFilter(this);
    connect(MtrlHelp, &FlexGrid::Click, this, &FrminvOrder::MtrlHelp_Click);
    connect(Tqty_Edit, &document::FloatingCellEditor::KeyPress, this, &FrminvOrder::Tqty_Edit_KeyPress);
    connect(Command1, &QPushButton::clicked, this, &FrminvOrder::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrminvOrder::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrminvOrder::Command3_Click);
}

QStringList FrminvOrder::noteTypes() const
{
    return receiptTypes(PubVar.ConnString);
}

void FrminvOrder::codeBoxGotFocus()
{
    // The void stamp belongs to the receipt viewed before and must not stay on a new number.
    showVoidStamp(false);
    Getcode();
}

void FrminvOrder::Getcode()
{
    document::WarehouseNoteForm::Getcode();
    // A receipt viewed before leaves its maker in the box: the new one is the operator's.
    TUserName->setText(PubVar.OperatorName);
}

void FrminvOrder::clearface()
{
    document::WarehouseNoteForm::clearface();
    startNewDocument();
}

void FrminvOrder::showReceipt(const StoredReceipt &r)
{
    // The header goes first: when the contract code in PurCode changes, PurCode_Change empties the
    // detail grid, and lines shown earlier would be lost.
    showNoteHeader({r.id, r.header.invId, r.header.pctime, r.header.purCode, r.header.tUserName, r.header.vencherId,
                    r.header.rkMan, r.header.remark, r.header.invName, r.header.invClass, r.flag, r.checkFlag,
                    r.checkMan});
    showNoteLines(receiptLines(PubVar.ConnString, r.id));
}

bool FrminvOrder::showStored(qint64 numid)
{
    // The number is looked up within the current year and period alone, since receipt numbers
    // start again in each period.
    const std::optional<StoredReceipt> r = loadReceipt(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
    if (r)
        showReceipt(*r);
    return r.has_value();
}

void FrminvOrder::Getinvid(const QString &purCode)
{
    // Switched off before the load, so both actions stay off even when the contract has no
    // receipt.
    actionByIndex(1)->setEnabled(false);
    actionByIndex(2)->setEnabled(false);
    // The lambda holds purCode by reference, so it is valid just as long as this call runs.
    showLoaded([&purCode, this] {
        const std::optional<StoredReceipt> r = loadReceiptOfContract(PubVar.ConnString, purCode);
        if (r)
            showReceipt(*r);
        return r.has_value();
    });
}

bool FrminvOrder::refusesIncompleteEntry()
{
    // The heading row and the entry row make two, so two rows or fewer mean that no line was
    // entered.
    const int rows = Msg_Detail->Rows();
    if (PurCode->text().isEmpty() || ID->text().isEmpty() || INVID->text().isEmpty() || rows <= 2 ||
        Combo1->currentIndex() < 0 || Combo2->currentIndex() < 0) {
        tell(QStringLiteral("信息不全不能保存！"));
        return true;
    }
    // The two line messages carry the program's title, not the form's.
    return refusesDuplicateOrEmptyLines({});
}

void FrminvOrder::Save()
{
    // Each check below returns with the form untouched, so the clerk can correct the entry; the
    // form is cleared after a successful save alone.
    if (refusesIncompleteEntry())
        return;
    // A number box that holds no whole number can name no receipt: nothing is stored, and the clerk
    // hears of a taken number first, as the free-number test reads "12abc" as 12.
    const std::optional<qint64> numid = strictDocumentNumber(ID->text());
    if (!numid) {
        refuseUnreadable(document::NumberedDocument::StockInReceipt, member().trapText);
        return;
    }
    ReceiptHeader h;
    h.iyear = PubVar.CurYear;
    h.iperiod = PubVar.CurPeriod;
    h.numid = *numid;
    h.invId = INVID->text();
    h.purCode = PurCode->text();
    h.vencherId = VencherID->text();
    h.tUserName = TUserName->text();
    h.pctime = dateText(DTPicker1->date());
    h.rkMan = RKMan->text();
    h.invClass = Combo2->currentText();
    h.invName = Combo1->currentText();
    h.remark = remark->toPlainText();
    QList<ReceiptLine> lines;
    // The loop runs through the entry row too; rows without a product code, as that one normally
    // is, are skipped.
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, 0).isEmpty())
            continue;
        // A quantity beyond the typed bound (1.7e308, inf) is refused as any unreadable figure: stored,
        // it would only be refused at posting.
        const std::optional<double> qty = strictNumber(Msg_Detail->TextMatrix(r, kQtyColumn));
        // One unreadable quantity stops the whole save, so a receipt is never stored with some of
        // its lines left out.
        if (!qty) {
            refuseQuantity(r);
            return;
        }
        lines.append({Msg_Detail->TextMatrix(r, 0), *qty});
    }
    // A database failure reaches the toolbar's trap: nothing of the receipt is stored.
    if (saveReceipt(PubVar.ConnString, h, lines) == SaveReceipt::DuplicateNumber) {
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
        return;
    }
    tell(QStringLiteral("信息成功保存！"));
    clearface();
}

void FrminvOrder::del()
{
    if (!confirmsVoid())
        return;
    // Starting from NotFound lets an unreadable number take the same path as a number that no
    // receipt has.
    VoidReceipt outcome = VoidReceipt::NotFound;
    try {
        // A number box that holds no whole number names no receipt.
        if (const std::optional<qint64> numid = strictDocumentNumber(ID->text()))
            outcome = voidReceipt(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, *numid);
    } catch (const DbError &e) {
        // A database failure keeps the form filled, so the voiding can be tried again.
        tell(e.description());
        return;
    }
    switch (outcome) {
    case VoidReceipt::NotFound:
        tell(QStringLiteral("该单据不存在！"));
        break;
    case VoidReceipt::VoidOrPosted:
        tell(QStringLiteral("该单据被作废或者已经记帐！"));
        break;
    case VoidReceipt::Voided:
        tell(QStringLiteral("作废成功！"));
        break;
    }
    // The form is cleared after each of the three outcomes, also when nothing was voided.
    clearface();
}

void FrminvOrder::LoadPur()
{
    startPickerGrid(kContractHeadings);
    QList<OpenContract> contracts;
    try {
        // The whole list is read before the first row is added, so a failure leaves no partly
        // filled list.
        contracts = openContracts(PubVar.ConnString);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    for (const OpenContract &c : contracts)
        appendPickerRow(c.pctime, c.purCode, c.vencherId, c.vencherName);
}

void FrminvOrder::PurCode_Change()
{
    // The lines were picked from the former contract and do not belong to another one, so they go
    // as soon as the code changes by a single character.
    emptyDetailGrid();
}

bool FrminvOrder::eventFilter(QObject *watched, QEvent *event)
{
    // The grid knows the context-menu key by no key code of its own.
    if (watched == Msg_Detail && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu) {
        // The handler takes the key by reference and needs a variable; what it leaves there is
        // dropped, because returning true ends the event here.
        int code = kContextMenuKey;
        Msg_Detail_KeyDown(code, 0);
        return true;
    }
    return document::WarehouseNoteForm::eventFilter(watched, event);
}

void FrminvOrder::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // In the other columns these keys have no effect here, so Return in the quantity column does
    // not open the panel.
    if (Msg_Detail->Col() == 0 && (keyCode == vbKey::Return || keyCode == vbKey::F1 || keyCode == kContextMenuKey))
        showContractLines();
}

void FrminvOrder::showContractLines()
{
    QList<ContractedLine> lines;
    try {
        // The lines are read before the panel is touched, so after a failure or an empty result it
        // stays as it was.
        lines = contractedLines(PubVar.ConnString, PurCode->text());
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (lines.isEmpty())
        return;
    MtrlHelp->setCols(kColumns);
    MtrlHelp->setFormatString(kLineHeadings);
    // One row for the headings and one blank row at the end: three lines make five rows, with the
    // lines in rows 1 to 3.
    MtrlHelp->setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const ContractedLine &l = lines.at(i);
        MtrlHelp->setTextMatrix(i + 1, 0, l.prdCode);
        MtrlHelp->setTextMatrix(i + 1, 1, l.prdName);
        MtrlHelp->setTextMatrix(i + 1, 2, l.guige);
        MtrlHelp->setTextMatrix(i + 1, 3, l.unit);
        MtrlHelp->setTextMatrix(i + 1, 4, l.num);
    }
    // The grid is filled again on each call, and its last row may still hold a line of a longer or
    // shorter list shown before.
    for (int c = 0; c < kColumns; ++c)
        MtrlHelp->setTextMatrix(lines.size() + 1, c, QString());
    P_Vendor->show();
    P_Vendor->raise();
}

void FrminvOrder::MtrlHelp_Click()
{
    // The panel stays open when no line was taken, so another one can be clicked.
    if (takePickedLine(MtrlHelp))
        P_Vendor->hide();
}

void FrminvOrder::Tqty_Edit_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    // Return is used up even when the checks below take no quantity.
    keyAscii = 0;
    if (Msg_Detail->Col() != kQtyColumn || Msg_Detail->TextMatrix(Msg_Detail->Row(), 0).trimmed().isEmpty())
        return;
    // The leading number is what counts, so "12abc" is entered as 12. Save reads the cell strictly
    // later, which is why the cell gets a plain number and not the typed text.
    Msg_Detail->setTextMatrix(Msg_Detail->Row(), kQtyColumn, plainNumber(leadingNumber(Tqty_Edit->text())));
    Tqty_Edit->hide();
    Msg_Detail->setFocus();
}

void FrminvOrder::Command1_Click()
{
    // A null result means the contract form could not be had, and the click then does nothing.
    if (auto *contract = openSourceForm<FrmPurOrder>(QStringLiteral("FrmPurOrder")))
        contract->GetpurOrder(PurCode->text());
}

void FrminvOrder::Command2_Click()
{
    if (!VencherID->text().isEmpty())
        masterdata::showVendorCard(VencherID->text());
}

void FrminvOrder::Command3_Click()
{
    // The posting reads the stored receipt's lines, contract and vendor; the warehouse is the entry
    // its load selected.
    ReceiptOnForm shown;
    // The id is that of the receipt loaded, not the number in the box, which may have been typed
    // over since.
    shown.receiptId = m_shownId;
    if (Combo1->currentIndex() >= 0)
        shown.warehouseId = Combo1->currentData().toLongLong();
    // A true result starts a new document; otherwise the receipt stays on the form.
    if (askAndPostReceipt(shown, kCaption))
        startNewDocument();
}

} // namespace purchase
