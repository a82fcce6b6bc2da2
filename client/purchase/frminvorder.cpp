#include "client/purchase/frminvorder.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/purchase/detailgridediting.h"
#include "client/purchase/document_numbering.h"
#include "client/purchase/floatingcelleditor.h"
#include "client/purchase/frmpurorder.h"
#include "client/purchase/lookuppanel.h"
#include "client/purchase/navbuttons.h"
#include "client/purchase/receipt_posting.h"
#include "client/purchase/receipt_store.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/shell/limitmodule.h"
#include "client/shell/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/format.h"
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

namespace {

const QString kCaption = QStringLiteral("入库单");
const QString kDetailHeadings =
    QStringLiteral("产品编码       |名称               |规格                   |单位       |数量             ");
constexpr int kColumns = 5;
constexpr int kQtyColumn = 4;
const QString kContractHeadings = QStringLiteral("合同日期|合同编码|供应商编码|供应商名称");
const QString kLineHeadings = QStringLiteral("产品编码|名称|规格|单位|数量");
constexpr int kContextMenuKey = 93;

} // namespace

FrminvOrder::FrminvOrder(QWidget *parent) : DocumentForm(toolbarMember(QStringLiteral("FrminvOrder")), parent)
{
    createControls();
    connectSignals();
    Form_Load();
}

void FrminvOrder::createControls()
{
    INVID = addBox(QStringLiteral("INVID"));
    setCodeBox(INVID);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    RKMan = addBox(QStringLiteral("RKMan"));
    PurCode = addBox(QStringLiteral("PurCode"));
    VencherID = addBox(QStringLiteral("VencherID"));
    VencherID->hide();
    remark = new QPlainTextEdit(Frame1);
    remark->setObjectName(QStringLiteral("remark"));

    placeField(DTPicker1, QStringLiteral("制单日期"), 0, 0);
    placeField(ID, QStringLiteral("单据编号"), 0, 1, true);
    placeField(INVID, QStringLiteral("入库单号"), 0, 2, true);
    placeField(Combo1, QStringLiteral("选择库房"), 1, 0, true);
    placeField(Combo2, QStringLiteral("入库方式"), 1, 1, true);
    placeField(TUserName, QStringLiteral("制单人"), 1, 2, true);
    placeField(RKMan, QStringLiteral("入库人"), 2, 0);
    placeField(PurCode, QStringLiteral("合同号"), 2, 1);
    placeField(remark, QStringLiteral("备注"), 3, 0);
    remark->resize(twips(9000), twips(900));

    NavorelButton1 = makePickerButton(QStringLiteral("NavorelButton1"), Frame1);
    NavorelButton1->move(PurCode->geometry().right() - NavorelButton1->width(), PurCode->y());
    PurCode->setTextMargins(0, 0, NavorelButton1->width(), 0);

    Picture2 = new LookupPanel(QStringLiteral("Picture2"), QStringLiteral("Label2"), QStringLiteral("[合同助选栏]"),
                               QStringLiteral("MSFlexGrid1"), Picture1);
    Label2 = Picture2->caption();
    MSFlexGrid1 = Picture2->grid();
    // The contract's lines are picked next, from the detail grid.
    Picture2->setServedWidget(Msg_Detail);

    setDetailHeadings(kDetailHeadings, kColumns);
    detailEditing->setColumnEditor(kQtyColumn, Tqty_Edit);

    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("查看合同"), 240);
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("供应商"), 1560);
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("记账"), 9960);
    Label3 = new QLabel(QStringLiteral("记账人"), Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label10 = new QLabel(Picture1);
    Label10->setObjectName(QStringLiteral("Label10"));
}

void FrminvOrder::connectSignals()
{
    connect(NavorelButton1, &NavorelButton::Click, this, &FrminvOrder::NavorelButton1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &FrminvOrder::MSFlexGrid1_Click);
    connect(PurCode, &QLineEdit::textChanged, this, &FrminvOrder::PurCode_Change);
    // After the frame's own handling of the same key.
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &FrminvOrder::Msg_Detail_KeyDown);
    Msg_Detail->installEventFilter(this);
    connect(MtrlHelp, &FlexGrid::Click, this, &FrminvOrder::MtrlHelp_Click);
    connect(Tqty_Edit, &FloatingCellEditor::KeyPress, this, &FrminvOrder::Tqty_Edit_KeyPress);
    connect(Command1, &QPushButton::clicked, this, &FrminvOrder::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrminvOrder::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrminvOrder::Command3_Click);
}

void FrminvOrder::Form_Load()
{
    SearchWhere.clear();
    DTPicker1->setDate(parseDate(PubVar.BusinessDate));
    MsgFind->hide();
    emptyDetailGrid();
    TUserName->setText(PubVar.OperatorName);
    loadclass();
    Picture2->hide();
    showVoidStamp(false);
    Command3->hide();
    Label10->clear();
}

void FrminvOrder::resizeEvent(QResizeEvent *event)
{
    DocumentForm::resizeEvent(event);
    // The poster's name sits beside the post button, at the bottom right.
    const int y = Command3->y() + twips(60);
    Label3->setGeometry(twips(7200), y, twips(720), twips(255));
    Label10->setGeometry(twips(7980), y, twips(1800), twips(255));
    // The contract lookup opens under the contract code box.
    Picture2->setGeometry(Frame1->x() + PurCode->x(), Frame1->y() + PurCode->geometry().bottom(), twips(6600),
                          twips(3000));
}

void FrminvOrder::loadclass()
{
    Combo1->clear();
    Combo2->clear();
    try {
        Combo2->addItems(receiptTypes(PubVar.ConnString));
        for (const WarehouseEntry &w : warehouseEntries(PubVar.ConnString))
            Combo1->addItem(w.text, w.id);
    } catch (const DbError &e) {
        tell(e.description());
    }
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

void FrminvOrder::setInputsEnabled(bool enabled)
{
    NavorelButton1->setEnabled(enabled);
    TUserName->setEnabled(enabled);
    Combo1->setEnabled(enabled);
    Combo2->setEnabled(enabled);
    INVID->setEnabled(enabled);
    RKMan->setEnabled(enabled);
    PurCode->setEnabled(enabled);
    remark->setEnabled(enabled);
    VencherID->setEnabled(enabled);
    Msg_Detail->setEnabled(enabled);
}

void FrminvOrder::lockctr()
{
    setInputsEnabled(false);
}

void FrminvOrder::unlockctr()
{
    setInputsEnabled(true);
}

void FrminvOrder::startNewDocument()
{
    showVoidStamp(false);
    unlockctr();
    Getcode();
}

void FrminvOrder::codeBoxGotFocus()
{
    showVoidStamp(false);
    Getcode();
}

void FrminvOrder::numberBoxEnter()
{
    lockctr();
    Getpur(numberBoxValue(numberBoxText()));
}

void FrminvOrder::Getcode()
{
    try {
        const qint64 next =
            nextDocumentNumber(PubVar.ConnString, NumberedDocument::StockInReceipt, PubVar.CurYear, PubVar.CurPeriod);
        ID->setText(QString::number(next));
        INVID->setText(documentCode(QStringLiteral("D"), PubVar.CurYear, PubVar.CurPeriod, next));
    } catch (const DbError &e) {
        tell(e.description());
    }
    // A receipt viewed before leaves its maker in the box: the new one is the operator's.
    TUserName->setText(PubVar.OperatorName);
    Label10->clear();
    RKMan->clear();
    PurCode->clear();
    remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    Command3->hide();
    m_receiptId = 0;
}

void FrminvOrder::clearface()
{
    INVID->clear();
    RKMan->clear();
    PurCode->clear();
    remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    startNewDocument();
}

void FrminvOrder::emptyShownReceipt()
{
    Label10->clear();
    INVID->clear();
    RKMan->clear();
    PurCode->clear();
    remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    m_receiptId = 0;
}

void FrminvOrder::showReceipt(const StoredReceipt &r)
{
    m_receiptId = r.id;
    INVID->setText(r.header.invId);
    DTPicker1->setDate(parseDate(r.header.pctime));
    PurCode->setText(r.header.purCode);
    TUserName->setText(r.header.tUserName);
    VencherID->setText(r.header.vencherId);
    RKMan->setText(r.header.rkMan);
    remark->setPlainText(r.header.remark);
    // A warehouse renamed or removed since the receipt was saved selects nothing, so posting can never
    // book into whatever warehouse happened to be selected.
    Combo1->setCurrentIndex(Combo1->findText(r.header.invName, Qt::MatchExactly));
    Combo2->setCurrentIndex(Combo2->findText(r.header.invClass, Qt::MatchExactly));
    const bool isVoid = r.flag == QLatin1String("N");
    showVoidStamp(isVoid);
    Command3->setVisible(!isVoid && r.checkFlag != QLatin1String("Y"));
    Label10->setText(r.checkMan);
    for (const StoredReceiptLine &line : receiptLines(PubVar.ConnString, r.id)) {
        const int row = Msg_Detail->Rows() - 1;
        Msg_Detail->setTextMatrix(row, 0, line.prdCode);
        Msg_Detail->setTextMatrix(row, 1, line.prdName);
        Msg_Detail->setTextMatrix(row, 2, line.guige);
        Msg_Detail->setTextMatrix(row, 3, line.unit);
        Msg_Detail->setTextMatrix(row, 4, plainNumber(line.qty));
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
}

void FrminvOrder::Getpur(qint64 numid)
{
    emptyDetailGrid();
    Label10->clear();
    try {
        const std::optional<StoredReceipt> r = loadReceipt(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
        if (r)
            showReceipt(*r);
        else
            emptyShownReceipt();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrminvOrder::Getinvid(const QString &purCode)
{
    emptyDetailGrid();
    Label10->clear();
    actionByIndex(1)->setEnabled(false);
    actionByIndex(2)->setEnabled(false);
    try {
        const std::optional<StoredReceipt> r = loadReceiptOfContract(PubVar.ConnString, purCode);
        if (r)
            showReceipt(*r);
        else
            emptyShownReceipt();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrminvOrder::loadPickedRow(const QString &key)
{
    const qint64 numid = numberBoxValue(key);
    ID->setText(QString::number(numid));
    lockctr();
    Getpur(numid);
}

bool FrminvOrder::refusesIncompleteEntry()
{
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
    if (refusesIncompleteEntry())
        return;
    // A number box that holds no whole number can name no receipt: nothing is stored, and the clerk
    // hears of a taken number first, as the free-number test reads "12abc" as 12.
    const std::optional<qint64> numid = strictDocumentNumber(ID->text());
    if (!numid) {
        refuseUnreadable(NumberedDocument::StockInReceipt, member().trapText);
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
    for (int r = 1; r < Msg_Detail->Rows(); ++r)
        if (!Msg_Detail->TextMatrix(r, 0).isEmpty())
            lines.append({Msg_Detail->TextMatrix(r, 0), leadingNumber(Msg_Detail->TextMatrix(r, kQtyColumn))});
    // A database failure reaches the toolbar's trap: nothing of the receipt is stored.
    if (saveReceipt(PubVar.ConnString, h, lines) == SaveReceipt::DuplicateNumber) {
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
        return;
    }
    tell(QStringLiteral("信息成功保存！"));
    clearface();
}

bool FrminvOrder::deleteAllowed()
{
    return !ID->text().isEmpty();
}

void FrminvOrder::del()
{
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    VoidReceipt outcome = VoidReceipt::NotFound;
    try {
        // A number box that holds no whole number names no receipt.
        if (const std::optional<qint64> numid = strictDocumentNumber(ID->text()))
            outcome = voidReceipt(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, *numid);
    } catch (const DbError &e) {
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
    clearface();
}

void FrminvOrder::NavorelButton1_Click()
{
    Picture2->show();
    Picture2->raise();
    LoadPur();
}

void FrminvOrder::LoadPur()
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setCols(4);
    MSFlexGrid1->setFormatString(kContractHeadings);
    QList<OpenContract> contracts;
    try {
        contracts = openContracts(PubVar.ConnString);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    for (const OpenContract &c : contracts) {
        const int row = MSFlexGrid1->Rows() - 1;
        MSFlexGrid1->setTextMatrix(row, 0, c.pctime);
        MSFlexGrid1->setTextMatrix(row, 1, c.purCode);
        MSFlexGrid1->setTextMatrix(row, 2, c.vencherId);
        MSFlexGrid1->setTextMatrix(row, 3, c.vencherName);
        MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    }
}

void FrminvOrder::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->Row();
    if (row < 1 || MSFlexGrid1->TextMatrix(row, 1).isEmpty())
        return;
    PurCode->setText(MSFlexGrid1->TextMatrix(row, 1));
    VencherID->setText(MSFlexGrid1->TextMatrix(row, 2));
    Picture2->hide();
}

void FrminvOrder::PurCode_Change()
{
    emptyDetailGrid();
}

bool FrminvOrder::eventFilter(QObject *watched, QEvent *event)
{
    // The grid knows the context-menu key by no key code of its own.
    if (watched == Msg_Detail && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu) {
        int code = kContextMenuKey;
        Msg_Detail_KeyDown(code, 0);
        return true;
    }
    return DocumentForm::eventFilter(watched, event);
}

void FrminvOrder::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (Msg_Detail->Col() == 0 && (keyCode == vbKey::Return || keyCode == vbKey::F1 || keyCode == kContextMenuKey))
        showContractLines();
}

void FrminvOrder::showContractLines()
{
    QList<ContractedLine> lines;
    try {
        lines = contractedLines(PubVar.ConnString, PurCode->text());
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (lines.isEmpty())
        return;
    MtrlHelp->setCols(kColumns);
    MtrlHelp->setFormatString(kLineHeadings);
    MtrlHelp->setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const ContractedLine &l = lines.at(i);
        MtrlHelp->setTextMatrix(i + 1, 0, l.prdCode);
        MtrlHelp->setTextMatrix(i + 1, 1, l.prdName);
        MtrlHelp->setTextMatrix(i + 1, 2, l.guige);
        MtrlHelp->setTextMatrix(i + 1, 3, l.unit);
        MtrlHelp->setTextMatrix(i + 1, 4, l.num);
    }
    for (int c = 0; c < kColumns; ++c)
        MtrlHelp->setTextMatrix(lines.size() + 1, c, QString());
    P_Vendor->show();
    P_Vendor->raise();
}

void FrminvOrder::MtrlHelp_Click()
{
    const int row = MtrlHelp->Row();
    if (row < 1 || MtrlHelp->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    const int target = Msg_Detail->Row();
    for (int c = 0; c < kColumns; ++c)
        Msg_Detail->setTextMatrix(target, c, MtrlHelp->TextMatrix(row, c).trimmed());
    if (!Msg_Detail->TextMatrix(Msg_Detail->Rows() - 1, 0).isEmpty())
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    P_Vendor->hide();
}

void FrminvOrder::Tqty_Edit_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    keyAscii = 0;
    if (Msg_Detail->Col() != kQtyColumn || Msg_Detail->TextMatrix(Msg_Detail->Row(), 0).trimmed().isEmpty())
        return;
    Msg_Detail->setTextMatrix(Msg_Detail->Row(), kQtyColumn, plainNumber(leadingNumber(Tqty_Edit->text())));
    Tqty_Edit->hide();
    Msg_Detail->setFocus();
}

void FrminvOrder::Command1_Click()
{
    if (PurCode->text().isEmpty() || !HasRight(QStringLiteral("FrmPurOrder")))
        return;
    FormRegistry &registry = FormRegistry::instance();
    auto *contract = registry.form<FrmPurOrder>(QStringLiteral("FrmPurOrder"));
    if (!contract)
        return;
    registry.show(QStringLiteral("FrmPurOrder"));
    contract->GetpurOrder(PurCode->text());
}

void FrminvOrder::Command2_Click()
{
    if (!VencherID->text().isEmpty())
        showVendorCard(VencherID->text());
}

void FrminvOrder::Command3_Click()
{
    ReceiptOnForm shown;
    shown.receiptId = m_receiptId;
    if (Combo1->currentIndex() >= 0)
        shown.warehouseId = Combo1->currentData().toLongLong();
    shown.purCode = PurCode->text();
    shown.vencherId = VencherID->text();
    for (int r = 1; r < Msg_Detail->Rows(); ++r)
        shown.lines.append(
            {Msg_Detail->TextMatrix(r, 0), Msg_Detail->TextMatrix(r, 1), Msg_Detail->TextMatrix(r, kQtyColumn)});
    if (askAndPostReceipt(shown, kCaption))
        startNewDocument();
}
