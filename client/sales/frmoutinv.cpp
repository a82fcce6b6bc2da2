#include "client/sales/frmoutinv.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/purchase/detailgridediting.h"
#include "client/purchase/document_numbering.h"
#include "client/purchase/lookuppanel.h"
#include "client/purchase/navbuttons.h"
#include "client/purchase/receipt_store.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/sales/frmsaleorder.h"
#include "client/sales/stock_out_posting.h"
#include "client/sales/stock_out_store.h"
#include "client/shell/limitmodule.h"
#include "client/shell/printreport.h"
#include "client/shell/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("出库单");
const QString kDetailHeadings =
    QStringLiteral("产品编码       |名称               |规格                   |单位       |数量             ");
constexpr int kColumns = 5;
constexpr int kQtyColumn = 4;
const QString kOrderHeadings = QStringLiteral("订单日期|订单编码|客户编码|客户名称");
const QString kLineHeadings = QStringLiteral("产品编码 |产品名称            |规格         |单位 |出库数量 ");
const QString kStockTitle = QStringLiteral("库存信息！");
const QString kNoStock = QStringLiteral("目前库存余额为0不能出库！");

} // namespace

FrmOutInv::FrmOutInv(QWidget *parent) : DocumentForm(toolbarMember(QStringLiteral("FrmOutInv")), parent)
{
    createControls();
    connectSignals();
    Form_Load();
}

void FrmOutInv::createControls()
{
    INVID = addBox(QStringLiteral("INVID"));
    INVID->installEventFilter(this);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    RKMan = addBox(QStringLiteral("RKMan"));
    PurCode = addBox(QStringLiteral("PurCode"));
    PurCode->setReadOnly(true);
    VencherID = addBox(QStringLiteral("VencherID"));
    VencherID->hide();
    Remark = new QPlainTextEdit(Frame1);
    Remark->setObjectName(QStringLiteral("Remark"));
    Remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    placeField(DTPicker1, QStringLiteral("制单日期"), 0, 0);
    placeField(ID, QStringLiteral("单据编号"), 0, 1, true);
    placeField(INVID, QStringLiteral("出库单号"), 0, 2, true);
    placeField(Combo1, QStringLiteral("选择库房"), 1, 0, true);
    placeField(Combo2, QStringLiteral("出库方式"), 1, 1, true);
    placeField(TUserName, QStringLiteral("制单人"), 1, 2, true);
    placeField(RKMan, QStringLiteral("出库人"), 2, 0);
    placeField(PurCode, QStringLiteral("订单号"), 2, 1);
    placeField(Remark, QStringLiteral("备注"), 3, 0);
    Remark->resize(twips(9000), twips(900));

    NavorelButton1 = makePickerButton(QStringLiteral("NavorelButton1"), Frame1);
    NavorelButton1->move(PurCode->geometry().right() - NavorelButton1->width(), PurCode->y());
    PurCode->setTextMargins(0, 0, NavorelButton1->width(), 0);

    Picture2 = new LookupPanel(QStringLiteral("Picture2"), QStringLiteral("Label2"), QStringLiteral("[订单助选栏]"),
                               QStringLiteral("MSFlexGrid1"), Picture1);
    Label2 = Picture2->caption();
    MSFlexGrid1 = Picture2->grid();
    Picture3 = new LookupPanel(QStringLiteral("Picture3"), QStringLiteral("Label19"), QStringLiteral("[订单信息]"),
                               QStringLiteral("MSGrid"), Picture1);
    Label19 = Picture3->caption();
    MSGrid = Picture3->grid();
    // Lines are picked into the detail grid, which takes the focus back when the panel hides.
    Picture3->setServedWidget(Msg_Detail);

    // No cell takes typing: lines come whole from the order, and only Delete removes one.
    setDetailHeadings(kDetailHeadings, kColumns);

    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("查看订单"), 240);
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("客户"), 1560);
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("记账"), 9960);
    Label3 = new QLabel(QStringLiteral("记账人"), Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label10 = new QLabel(Picture1);
    Label10->setObjectName(QStringLiteral("Label10"));
}

void FrmOutInv::connectSignals()
{
    connect(NavorelButton1, &NavorelButton::Click, this, &FrmOutInv::NavorelButton1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &FrmOutInv::MSFlexGrid1_Click);
    connect(MSGrid, &FlexGrid::Click, this, &FrmOutInv::MSGrid_Click);
    // After the frame's own handling of Delete.
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &FrmOutInv::Msg_Detail_KeyDown);
    connect(Command1, &QPushButton::clicked, this, &FrmOutInv::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmOutInv::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmOutInv::Command3_Click);
}

void FrmOutInv::Form_Load()
{
    SearchWhere.clear();
    Picture3->hide();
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

void FrmOutInv::resizeEvent(QResizeEvent *event)
{
    DocumentForm::resizeEvent(event);
    // The poster's name sits beside the post button, at the bottom right.
    const int y = Command3->y() + twips(60);
    Label3->setGeometry(twips(7200), y, twips(720), twips(255));
    Label10->setGeometry(twips(7980), y, twips(1800), twips(255));
    // The order picker opens under the order box.
    Picture2->setGeometry(Frame1->x() + PurCode->x(), Frame1->y() + PurCode->geometry().bottom(), twips(6600),
                          twips(3000));
    // The order's lines open where the product lookup would, wide enough for all five columns.
    const QRect lookup = P_Vendor->geometry();
    Picture3->setGeometry(lookup.x(), lookup.y(), twips(7200), lookup.height());
}

void FrmOutInv::loadclass()
{
    Combo1->clear();
    Combo2->clear();
    try {
        Combo2->addItems(stockOutTypes(PubVar.ConnString));
        for (const WarehouseEntry &w : warehouseEntries(PubVar.ConnString))
            Combo1->addItem(w.text, w.id);
    } catch (const DbError &e) {
        tell(e.description());
    }
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

void FrmOutInv::setInputsEnabled(bool enabled)
{
    NavorelButton1->setEnabled(enabled);
    TUserName->setEnabled(enabled);
    Combo1->setEnabled(enabled);
    Combo2->setEnabled(enabled);
    INVID->setEnabled(enabled);
    RKMan->setEnabled(enabled);
    PurCode->setEnabled(enabled);
    Remark->setEnabled(enabled);
    VencherID->setEnabled(enabled);
    Msg_Detail->setEnabled(enabled);
}

void FrmOutInv::lockctr()
{
    setInputsEnabled(false);
}

void FrmOutInv::unlockctr()
{
    setInputsEnabled(true);
}

void FrmOutInv::startNewDocument()
{
    showVoidStamp(false);
    unlockctr();
    Getcode();
}

void FrmOutInv::numberBoxEnter()
{
    lockctr();
    Getpur(numberBoxValue(numberBoxText()));
}

bool FrmOutInv::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the code box takes a fresh number and empties the entry, as the clerk knows it.
    if (watched == INVID && event->type() == QEvent::FocusIn && isClerkFocus(static_cast<QFocusEvent *>(event)))
        Getcode();
    return DocumentForm::eventFilter(watched, event);
}

void FrmOutInv::Getcode()
{
    try {
        const qint64 next =
            nextDocumentNumber(PubVar.ConnString, NumberedDocument::StockOut, PubVar.CurYear, PubVar.CurPeriod);
        ID->setText(QString::number(next));
        INVID->setText(documentCode(QStringLiteral("D"), PubVar.CurYear, PubVar.CurPeriod, next));
    } catch (const DbError &e) {
        tell(e.description());
    }
    Label10->clear();
    RKMan->clear();
    PurCode->clear();
    Remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    Command3->hide();
    m_noteId = 0;
}

void FrmOutInv::clearface()
{
    INVID->clear();
    RKMan->clear();
    PurCode->clear();
    Remark->clear();
    VencherID->clear();
    emptyDetailGrid();
}

void FrmOutInv::emptyShownNote()
{
    Label10->clear();
    INVID->clear();
    RKMan->clear();
    PurCode->clear();
    Remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    // Nothing is shown that could be posted.
    Command3->hide();
    m_noteId = 0;
}

void FrmOutInv::showNote(const StoredStockOut &n)
{
    m_noteId = n.id;
    INVID->setText(n.header.invId);
    DTPicker1->setDate(parseDate(n.header.pctime));
    PurCode->setText(n.header.saleCode);
    TUserName->setText(n.header.tUserName);
    VencherID->setText(n.header.cstmId);
    RKMan->setText(n.header.rkMan);
    Remark->setPlainText(n.header.remark);
    // A warehouse renamed or removed since the note was saved selects nothing, so posting can never
    // take goods out of whatever warehouse happened to be selected.
    Combo1->setCurrentIndex(Combo1->findText(n.header.invName, Qt::MatchExactly));
    Combo2->setCurrentIndex(Combo2->findText(n.header.outClass, Qt::MatchExactly));
    const bool isVoid = n.flag == QLatin1String("N");
    showVoidStamp(isVoid);
    Command3->setVisible(!isVoid && n.checkFlag != QLatin1String("Y"));
    Label10->setText(n.checkMan);
    for (const StoredStockOutLine &line : stockOutLines(PubVar.ConnString, n.id)) {
        const int row = Msg_Detail->Rows() - 1;
        Msg_Detail->setTextMatrix(row, 0, line.prdCode);
        Msg_Detail->setTextMatrix(row, 1, line.prdName);
        Msg_Detail->setTextMatrix(row, 2, line.guige);
        Msg_Detail->setTextMatrix(row, 3, line.unit);
        Msg_Detail->setTextMatrix(row, 4, plainNumber(line.qty));
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
}

void FrmOutInv::Getpur(qint64 numid)
{
    emptyDetailGrid();
    Label10->clear();
    try {
        const std::optional<StoredStockOut> n =
            loadStockOut(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
        if (n)
            showNote(*n);
        else
            emptyShownNote();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmOutInv::loadPickedRow(const QString &key)
{
    const qint64 numid = numberBoxValue(key);
    ID->setText(QString::number(numid));
    lockctr();
    Getpur(numid);
}

bool FrmOutInv::refusesIncompleteEntry()
{
    if (ID->text().isEmpty() || INVID->text().isEmpty() || Combo1->currentText().isEmpty() ||
        Combo2->currentText().isEmpty() || PurCode->text().isEmpty() || Msg_Detail->Rows() < 3) {
        tell(QStringLiteral("信息不全不能保存！"));
        return true;
    }
    // The two line messages carry the program's title, not the form's.
    return refusesDuplicateOrEmptyLines({});
}

void FrmOutInv::Save()
{
    if (refusesIncompleteEntry())
        return;
    // A number box that holds no whole number can name no note.
    const std::optional<qint64> numid = strictDocumentNumber(ID->text());
    if (!numid || Combo1->currentIndex() < 0) {
        tell(QStringLiteral("信息不全不能保存！"));
        return;
    }
    StockOutHeader h;
    h.iyear = PubVar.CurYear;
    h.iperiod = PubVar.CurPeriod;
    h.numid = *numid;
    h.invId = INVID->text();
    h.saleCode = PurCode->text();
    h.cstmId = VencherID->text();
    h.tUserName = TUserName->text();
    h.pctime = dateText(DTPicker1->date());
    h.rkMan = RKMan->text();
    h.outClass = Combo2->currentText();
    h.invName = Combo1->currentText();
    h.remark = Remark->toPlainText();
    QList<StockOutLine> lines;
    for (int r = 1; r < Msg_Detail->Rows(); ++r)
        if (!Msg_Detail->TextMatrix(r, 0).trimmed().isEmpty())
            lines.append({Msg_Detail->TextMatrix(r, 0), leadingNumber(Msg_Detail->TextMatrix(r, kQtyColumn))});
    // A database failure reaches the toolbar's trap: nothing of the note is stored. The refusals are
    // told after the rollback, so no box waits while the database is locked.
    const StockOutSaveResult result = saveStockOut(PubVar.ConnString, h, Combo1->currentData().toLongLong(), lines);
    switch (result.outcome) {
    case SaveStockOut::Saved:
        tell(QStringLiteral("信息成功保存！"));
        clearface();
        break;
    case SaveStockOut::DuplicateNumber:
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
        break;
    case SaveStockOut::NoStock:
        MsgBox(kNoStock, MsgBoxButtons::Ok, MsgBoxIcon::Information, kStockTitle);
        break;
    case SaveStockOut::StockShort:
        MsgBox(QStringLiteral("库存不足不能出库 产品编码：") + result.prdCode + QStringLiteral(" 产品名称  ") +
                   result.prdName,
               MsgBoxButtons::Ok, MsgBoxIcon::None, {});
        break;
    }
}

bool FrmOutInv::deleteAllowed()
{
    return !ID->text().isEmpty();
}

void FrmOutInv::del()
{
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    VoidStockOut outcome = VoidStockOut::NotFound;
    try {
        // A number box that holds no whole number names no note ("1 or 1=1" included).
        if (const std::optional<qint64> numid = strictDocumentNumber(ID->text()))
            outcome = voidStockOut(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, *numid);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (outcome == VoidStockOut::VoidOrPosted) {
        tell(QStringLiteral("该单据已经做过作废或者记账操作！"), MsgBoxIcon::Critical);
        return;
    }
    clearface();
}

void FrmOutInv::NavorelButton1_Click()
{
    Picture2->show();
    Picture2->raise();
    LoadPur();
}

void FrmOutInv::LoadPur()
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setCols(4);
    MSFlexGrid1->setFormatString(kOrderHeadings);
    try {
        for (const OpenSalesOrder &o : openSalesOrders(PubVar.ConnString)) {
            const int row = MSFlexGrid1->Rows() - 1;
            MSFlexGrid1->setTextMatrix(row, 0, o.dDate);
            MSFlexGrid1->setTextMatrix(row, 1, o.orderId);
            MSFlexGrid1->setTextMatrix(row, 2, o.cstmId);
            MSFlexGrid1->setTextMatrix(row, 3, o.cstmName);
            MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
        }
    } catch (const DbError &e) {
        tell(e.description());
    }
    FormatGridHeader(MSFlexGrid1, this);
}

void FrmOutInv::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->Row();
    if (row < 1 || MSFlexGrid1->TextMatrix(row, 1).isEmpty())
        return;
    PurCode->setText(MSFlexGrid1->TextMatrix(row, 1));
    VencherID->setText(MSFlexGrid1->TextMatrix(row, 2));
    Picture2->hide();
    emptyDetailGrid();
}

void FrmOutInv::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != vbKey::F1)
        return;
    if (Msg_Detail->Col() == kQtyColumn)
        showStock();
    else if (Msg_Detail->Col() == 0 && !PurCode->text().isEmpty())
        GetSaleOrder(PurCode->text());
}

void FrmOutInv::showStock()
{
    const QString code = Msg_Detail->TextMatrix(Msg_Detail->Row(), 0);
    // Without a warehouse there is no stock to ask for.
    if (code.trimmed().isEmpty() || Combo1->currentIndex() < 0)
        return;
    std::optional<StockFigure> figure;
    try {
        figure = stockFigure(PubVar.ConnString, Combo1->currentData().toLongLong(), code);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    MsgBox(figure
               ? QStringLiteral("目前库存余额为:   ") + plainNumber(figure->qty) + QStringLiteral("  ") + figure->unit
               : kNoStock,
           MsgBoxButtons::Ok, MsgBoxIcon::Information, kStockTitle);
}

void FrmOutInv::GetSaleOrder(const QString &orderCode)
{
    QList<OpenOrderLine> lines;
    try {
        lines = openOrderLines(PubVar.ConnString, orderCode);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    // An order whose lines another desk closed meanwhile shows an empty panel, never older lines.
    MSGrid->setCols(kColumns);
    MSGrid->setFormatString(kLineHeadings);
    MSGrid->setRows(1);
    MSGrid->setRows(2);
    for (const OpenOrderLine &l : lines) {
        const int row = MSGrid->Rows() - 1;
        MSGrid->setTextMatrix(row, 0, l.prdCode);
        MSGrid->setTextMatrix(row, 1, l.prdName);
        MSGrid->setTextMatrix(row, 2, l.guige);
        MSGrid->setTextMatrix(row, 3, l.unit);
        MSGrid->setTextMatrix(row, 4, l.qty);
        MSGrid->setRows(MSGrid->Rows() + 1);
    }
    FormatGridHeader(MSGrid, this);
    Picture3->show();
    Picture3->raise();
}

void FrmOutInv::MSGrid_Click()
{
    const int row = MSGrid->Row();
    if (row < 1 || MSGrid->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    const int target = Msg_Detail->Row();
    for (int c = 0; c < kColumns; ++c)
        Msg_Detail->setTextMatrix(target, c, MSGrid->TextMatrix(row, c).trimmed());
    if (!Msg_Detail->TextMatrix(Msg_Detail->Rows() - 1, 0).isEmpty())
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    Picture3->hide();
}

void FrmOutInv::Command1_Click()
{
    if (PurCode->text().isEmpty() || !HasRight(QStringLiteral("FrmSaleOrder")))
        return;
    FormRegistry &registry = FormRegistry::instance();
    auto *order = registry.form<FrmSaleOrder>(QStringLiteral("FrmSaleOrder"));
    if (!order)
        return;
    registry.show(QStringLiteral("FrmSaleOrder"));
    order->GetOrdercode(PurCode->text());
}

void FrmOutInv::Command2_Click()
{
    if (!VencherID->text().isEmpty())
        showCustomerCard(VencherID->text());
}

void FrmOutInv::Command3_Click()
{
    StockOutOnForm shown;
    shown.noteId = m_noteId;
    if (Combo1->currentIndex() >= 0)
        shown.warehouseId = Combo1->currentData().toLongLong();
    if (askAndPostStockOut(shown, kCaption))
        startNewDocument();
}
