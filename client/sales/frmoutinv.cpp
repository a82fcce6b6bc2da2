/*
 * Lets the clerk enter, store, view, void and post stock-out notes made from the open lines of a
 * sales order. The form fills in the hooks of WarehouseNoteForm, which supplies the common fields
 * and the detail grid. LoadPur lists the open orders, GetSaleOrder puts the lines of one order
 * into a panel, and a click there moves a line into the detail grid. Save then turns the boxes and
 * the grid into a header and lines for saveStockOut, which decides the outcome. The login's
 * connection, year and period come from the global PubVar throughout.
 */
#include "client/sales/frmoutinv.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/document/detailgridediting.h"
#include "client/document/document_numbering.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/purchase/receipt_store.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/sales/frmsaleorder.h"
#include "client/sales/stock_out_posting.h"
#include "client/sales/stock_out_posting_dialogue.h"
#include "client/sales/stock_out_store.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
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

using shell::PubVar;

namespace sales {

namespace {

const QString kCaption = QStringLiteral("出库单");
const QString kOrderHeadings = QStringLiteral("订单日期|订单编码|客户编码|客户名称");
// The order of these columns is the order in which GetSaleOrder fills the panel: code, name, size,
// unit, quantity.
const QString kLineHeadings = QStringLiteral("产品编码 |产品名称            |规格         |单位 |出库数量 ");
const QString kStockTitle = QStringLiteral("库存信息！");
// Shared by the F1 stock query and by the refusal on saving.
const QString kNoStock = QStringLiteral("目前库存余额为0不能出库！");

} // namespace

FrmOutInv::FrmOutInv(QWidget *parent)
    : document::WarehouseNoteForm(query::toolbarMember(QStringLiteral("FrmOutInv")),
                                  {kCaption, QStringLiteral("出库单号"), QStringLiteral("出库方式"),
                                   QStringLiteral("出库人"), QStringLiteral("订单号"), QStringLiteral("Remark"),
                                   QStringLiteral("[订单助选栏]"), QStringLiteral("查看订单"), QStringLiteral("客户"),
                                   document::NumberedDocument::StockOut},
                                  parent)
{
    // The controls must exist before connectSignals uses their pointers.
    createControls();
    connectSignals();
    Picture3->hide();
    // Called here and not in the base constructor, because virtual calls reach this class's
    // overrides only once the base part is complete.
    loadNote();
}

void FrmOutInv::createControls()
{
    createNoteFields();
    // Brings the box's focus events to eventFilter, which takes a fresh number on them.
    INVID->installEventFilter(this);
    // The order code cannot be typed, so it comes from a picked order or a stored note.
    PurCode->setReadOnly(true);
    Remark = remarkBox();
    Remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Picture3 = new document::LookupPanel(QStringLiteral("Picture3"), QStringLiteral("Label19"),
                                         QStringLiteral("[订单信息]"), QStringLiteral("MSGrid"), Picture1);
    // The caption and the grid belong to the panel; these members are just shortcuts to them and
    // must not be deleted separately.
    Label19 = Picture3->caption();
    MSGrid = Picture3->grid();
    // Lines are picked into the detail grid, which takes the focus back when the panel hides.
    Picture3->setServedWidget(Msg_Detail);
    // No cell takes typing: lines come whole from the order, and only Delete removes one.
    createNoteButtons();
}

void FrmOutInv::connectSignals()
{
    connect(MSGrid, &FlexGrid::Click, this, &FrmOutInv::MSGrid_Click);
    // After the frame's own handling of Delete.
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &FrmOutInv::Msg_Detail_KeyDown);
    connect(Command1, &QPushButton::clicked, this, &FrmOutInv::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmOutInv::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmOutInv::Command3_Click);
}

void FrmOutInv::resizeEvent(QResizeEvent *event)
{
    // The base layout goes first, since the panel's place is copied from P_Vendor and would
    // otherwise follow its old geometry.
    document::WarehouseNoteForm::resizeEvent(event);
    // The order's lines open where the product lookup would, wide enough for all five columns.
    const QRect lookup = P_Vendor->geometry();
    Picture3->setGeometry(lookup.x(), lookup.y(), twips(7200), lookup.height());
}

QStringList FrmOutInv::noteTypes() const
{
    // Nothing is caught here, so a database failure goes on to the caller.
    return stockOutTypes(PubVar.ConnString);
}

// The conditions are tested from left to right: the cast to QFocusEvent is valid just because the
// event type was checked before it. The event is passed on to the base afterwards, so the box
// still gets its focus.
bool FrmOutInv::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the code box takes a fresh number and empties the entry, as the clerk knows it.
    if (watched == INVID && event->type() == QEvent::FocusIn && isClerkFocus(static_cast<QFocusEvent *>(event), INVID))
        Getcode();
    return document::WarehouseNoteForm::eventFilter(watched, event);
}

// Looks for the number within the login's year and period. It returns false, with the form
// untouched, if there is no such note.
bool FrmOutInv::showStored(qint64 numid)
{
    const std::optional<StoredStockOut> n = loadStockOut(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
    if (!n)
        return false;
    // The values are matched by position, so their order must follow the fields of the header
    // type.
    showNoteHeader({n->id, n->header.invId, n->header.pctime, n->header.saleCode, n->header.tUserName, n->header.cstmId,
                    n->header.rkMan, n->header.remark, n->header.invName, n->header.outClass, n->flag, n->checkFlag,
                    n->checkMan});
    // The lines hang on the stored record's id, not on the number the caller passed.
    showNoteLines(stockOutLines(PubVar.ConnString, n->id));
    return true;
}

bool FrmOutInv::refusesIncompleteEntry()
{
    // The heading and the empty last row make two rows, so fewer than three mean that no line was
    // picked.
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
    // The check above looked at the text alone. An index below 0 means that no list entry is
    // chosen, and then there is no warehouse id for saveStockOut.
    if (!numid || Combo1->currentIndex() < 0) {
        tell(QStringLiteral("信息不全不能保存！"));
        return;
    }
    StockOutHeader h;
    // The note belongs to the login's period, whatever date DTPicker1 shows.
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
    // Row 0 holds the headings, and rows with a blank code, such as the empty last one, are passed
    // over.
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, 0).trimmed().isEmpty())
            continue;
        // The order's quantity is read as typed there: one beyond the bound (an order stored before
        // the bound) is refused, and a huge negative one would pass the stock check.
        const std::optional<double> qty = strictNumber(Msg_Detail->TextMatrix(r, kQtyColumn));
        // One unreadable quantity refuses the whole note before anything is sent to the database.
        if (!qty) {
            refuseQuantity(r);
            return;
        }
        lines.append({Msg_Detail->TextMatrix(r, 0), *qty});
    }
    // A database failure reaches the toolbar's trap: nothing of the note is stored. The refusals are
    // told after the rollback, so no box waits while the database is locked.
    const StockOutSaveResult result = saveStockOut(PubVar.ConnString, h, Combo1->currentData().toLongLong(), lines);
    // Only a saved note clears the form. The refusals leave the entry as it is, so the clerk can
    // change the number, the warehouse or the lines and save again.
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
        // The result names the product that is short, so the clerk can find its line among
        // several.
        MsgBox(QStringLiteral("库存不足不能出库 产品编码：") + result.prdCode + QStringLiteral(" 产品名称  ") +
                   result.prdName,
               MsgBoxButtons::Ok, MsgBoxIcon::None, {});
        break;
    }
}

void FrmOutInv::del()
{
    if (!confirmsVoid())
        return;
    // Stands if the number box holds no whole number; the database is then not asked at all.
    VoidStockOut outcome = VoidStockOut::NotFound;
    try {
        // A number box that holds no whole number names no note ("1 or 1=1" included).
        if (const std::optional<qint64> numid = strictDocumentNumber(ID->text()))
            outcome = voidStockOut(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, *numid);
    } catch (const DbError &e) {
        // After a failure the note stays on the form, so voiding can be tried again.
        tell(e.description());
        return;
    }
    // A note that is already void or posted is left on screen, unlike in the other outcomes, which
    // end in clearface.
    if (outcome == VoidStockOut::VoidOrPosted) {
        tell(QStringLiteral("该单据已经做过作废或者记账操作！"), MsgBoxIcon::Critical);
        return;
    }
    clearface();
}

void FrmOutInv::LoadPur()
{
    startPickerGrid(kOrderHeadings);
    try {
        // The orders are read before the first row is appended, so a failed read leaves the picker
        // with its headings alone.
        for (const OpenSalesOrder &o : openSalesOrders(PubVar.ConnString))
            appendPickerRow(o.dDate, o.orderId, o.cstmId, o.cstmName);
    } catch (const DbError &e) {
        tell(e.description());
    }
    shell::FormatGridHeader(MSFlexGrid1, this);
}

// F1 depends on the column: on the quantity it tells the stock of the row's product, on the code
// it opens the lines of the chosen order again. Other columns and keys do nothing here.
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
    // An empty result is no error: it means there is no stock record to show, and the message
    // about zero stock is used for it.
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
    // Read before the grid is touched, so a database failure leaves the panel as it was.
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
    // Going down to the heading row first throws the old lines away; the second call adds one
    // empty row to write into.
    MSGrid->setRows(1);
    MSGrid->setRows(2);
    for (const OpenOrderLine &l : lines) {
        // The last row is always the empty one. It is filled and a new one is added after it, so
        // two lines end as four rows: heading, two lines, empty row.
        const int row = MSGrid->Rows() - 1;
        MSGrid->setTextMatrix(row, 0, l.prdCode);
        MSGrid->setTextMatrix(row, 1, l.prdName);
        MSGrid->setTextMatrix(row, 2, l.guige);
        MSGrid->setTextMatrix(row, 3, l.unit);
        MSGrid->setTextMatrix(row, 4, l.qty);
        MSGrid->setRows(MSGrid->Rows() + 1);
    }
    shell::FormatGridHeader(MSGrid, this);
    Picture3->show();
    // Brings the panel in front of its sibling widgets, which could otherwise cover it.
    Picture3->raise();
}

void FrmOutInv::MSGrid_Click()
{
    // The panel stays open when no line was taken, so the clerk can click another one.
    if (takePickedLine(MSGrid))
        Picture3->hide();
}

void FrmOutInv::Command1_Click()
{
    // The pointer may be null, and then nothing happens. GetOrdercode shows the order for viewing
    // and turns the sale form's buttons off.
    if (auto *order = openSourceForm<FrmSaleOrder>(QStringLiteral("FrmSaleOrder")))
        order->GetOrdercode(PurCode->text());
}

void FrmOutInv::Command2_Click()
{
    if (!VencherID->text().isEmpty())
        masterdata::showCustomerCard(VencherID->text());
}

void FrmOutInv::Command3_Click()
{
    // Posting is told what is on the form: the id of the note shown and, if a list entry is
    // chosen, its warehouse. Without one the field keeps its default.
    StockOutOnForm shown;
    shown.noteId = m_shownId;
    if (Combo1->currentIndex() >= 0)
        shown.warehouseId = Combo1->currentData().toLongLong();
    // Starts a new note only when posting reports success; otherwise the shown note stays.
    if (askAndPostStockOut(shown, kCaption))
        startNewDocument();
}

} // namespace sales
