/*
 * Lets the clerk enter, store, load, void and approve sales orders. Typing in the grid and the
 * amount boxes is handled by SaleOrderLineEntry, while Save checks the entry, reads it with
 * readHeader and readLines and stores it together with the shipping data held in a shared
 * exchange. Stored orders come in by number, id or code, and all three ways end in loadOrder. The
 * hidden label LabID ties these steps together: loadOrder puts the stored id there, clearface
 * empties it, and voiding, approving and the shipping button act on it.
 */
#include "client/sales/frmsaleorder.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/document/detailgridediting.h"
#include "client/document/document_numbering.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/document/partytreepicker.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/sales/sales_order_store.h"
#include "client/sales/saleorderlineentry.h"
#include "client/sales/shipping_exchange.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

using shell::PubVar;

namespace sales {

namespace {

const QString kCaption = QStringLiteral("销售订单");
// Column order the rest of the code relies on: code, name, size with unit, price, quantity,
// discount, line total. loadOrder writes and readLines reads by these positions, and kColumns must
// match their number.
const QString kDetailHeadings =
    QStringLiteral("产品编码    |产品名称            |规格/单位      |单价        |数量     |折扣   |  合计          ");
constexpr int kColumns = 7;
const QString kLookupHeadings = QStringLiteral("产品编码 |产品名称              |规格  /单位");
// In twips, like the other sizes of the layout; resizeEvent takes it off the detail frame.
constexpr int kAmountRowHeight = 480;
const QString kZero = QStringLiteral("0.00");

// The combo has to be editable: the clerk may type into it, and lineEdit(), on which
// createControls installs event filters, is null for one that is not. NoInsert keeps typed text
// out of the list.
QComboBox *dataCombo(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Refills a lookup list with the entries read now, keeping the text the clerk sees.
void refill(QComboBox *combo, const QStringList &entries)
{
    // Keeps the combo's change signals from going out while the list is rebuilt.
    const QSignalBlocker blocker(combo);
    // Taken before clear(), which empties the edit field along with the list.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(entries);
    // Adding items to an empty combo selects the first one. This undoes it, and it must come
    // before the text is put back because it blanks the edit field. Afterwards no entry is
    // current, so readers go by the text, not by the index.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

// The controls come first, then their signals, then the starting values, since each step uses what
// the one before it made.
FrmSaleOrder::FrmSaleOrder(QWidget *parent)
    : document::DocumentForm(query::toolbarMember(QStringLiteral("FrmSaleOrder")), parent)
{
    createControls();
    connectSignals();
    Form_Load();
}

void FrmSaleOrder::createControls()
{
    // The frame's number box, date and void stamp under this form's own names.
    TxtID = ID;
    // The pointers name the same widget, so what is written to TxtID is also in the frame's ID
    // box. The same holds for D_Date and LabFlag below.
    TxtID->setObjectName(QStringLiteral("TxtID"));
    D_Date = DTPicker1;
    D_Date->setObjectName(QStringLiteral("D_Date"));
    LabFlag = Label14;
    LabFlag->setObjectName(QStringLiteral("LabFlag"));
    Label11->setObjectName(QStringLiteral("Label15"));
    TUserName->hide();

    SaleCode = addBox(QStringLiteral("SaleCode"));
    // A click on this box starts a new order, see eventFilter.
    SaleCode->installEventFilter(this);
    CstmID = addBox(QStringLiteral("CstmID"));
    CstmName = addBox(QStringLiteral("CstmName"));
    S_Date = new QDateEdit(Frame1);
    S_Date->setObjectName(QStringLiteral("S_Date"));
    S_Date->setCalendarPopup(true);
    S_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DataCombo1 = dataCombo(QStringLiteral("DataCombo1"), Frame1);
    DataCombo3 = dataCombo(QStringLiteral("DataCombo3"), Frame1);
    // In an editable combo the mouse events of the text go to the inner line edit, so the filter
    // sits there, and eventFilter compares with that line edit too.
    DataCombo1->lineEdit()->installEventFilter(this);
    DataCombo3->lineEdit()->installEventFilter(this);
    Checkman = new QLabel(Frame1);
    Checkman->setObjectName(QStringLiteral("Checkman"));
    LabID = new QLabel(Frame1);
    LabID->setObjectName(QStringLiteral("LabID"));
    // Never shown: it holds the id of the loaded order as text and is empty for an order not yet
    // stored.
    LabID->hide();

    // The fields placed with true as last argument are among those refusesIncompleteEntry insists
    // on; a change to one should be matched in the other.
    placeField(TxtID, QStringLiteral("订单ID"), 0, 0, true);
    placeField(SaleCode, QStringLiteral("订单编号"), 0, 1, true);
    placeField(D_Date, QStringLiteral("订购日期"), 0, 2);
    placeField(CstmID, QStringLiteral("客户"), 1, 0, true);
    placeField(CstmName, QString(), 1, 1);
    placeField(S_Date, QStringLiteral("发货日期"), 1, 2);
    placeField(DataCombo1, QStringLiteral("发货方式"), 2, 0, true);
    placeField(DataCombo3, QStringLiteral("销售员"), 2, 1, true);
    placeField(Checkman, QStringLiteral("记账人"), 2, 2);
    // The name box starts right after the code box, so code and name read as one customer.
    CstmName->setGeometry(CstmID->geometry().right() + twips(240), CstmID->y(), twips(3000), CstmID->height());

    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), Frame1);
    // The button lies inside the right end of the customer box, so the box must have its place
    // already. The text margin set next keeps long codes from running under the button.
    NavorelButton1->move(CstmID->geometry().right() - NavorelButton1->width(), CstmID->y());
    CstmID->setTextMargins(0, 0, NavorelButton1->width(), 0);
    part5 = new document::PartyTreePicker(masterdata::PartyKind::Customer, QStringLiteral("Label14"), CstmID, CstmName,
                                          Picture1);

    setDetailHeadings(kDetailHeadings, kColumns);
    // Codes are typed in one editor, and price, quantity and discount in the other. Name, size and
    // line total get no editor here.
    detailEditing->setColumnEditor(0, Txt_Edit);
    for (int column : {3, 4, 5})
        detailEditing->setColumnEditor(column, Tqty_Edit);
    detailEditing->setDeleteFallsThroughToEditor(true);
    DataCombo2 = dataCombo(QStringLiteral("DataCombo2"), Frame2);
    DataCombo2->resize(twips(5400), twips(300));

    JiaE = new QLineEdit(Picture1);
    SaleRate = new QLineEdit(Picture1);
    ShuiE = new QLineEdit(Picture1);
    TransCost = new QLineEdit(Picture1);
    TTotalSub = new QLineEdit(Picture1);
    // Also creates the labels that resizeEvent reaches by index.
    placeAmountBoxes();
    SaleRate->installEventFilter(this);

    // Works on the form's own widgets through these pointers, so all of them must exist by now.
    // They are matched by position.
    lineEntry = new SaleOrderLineEntry(
        {Msg_Detail, Txt_Edit, Tqty_Edit, P_Vendor, DataCombo2, JiaE, SaleRate, ShuiE, TransCost, TTotalSub}, kCaption,
        this);

    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("发货选项>>>"), 240);
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("付款信息>>>"), 1800);
    Command1->resize(twips(1440), Command1->height());
    Command2->resize(twips(1440), Command2->height());
}

void FrmSaleOrder::placeAmountBoxes()
{
    const QList<QPair<QLineEdit *, QString>> boxes{{JiaE, QStringLiteral("订单小计")},
                                                   {SaleRate, QStringLiteral("营业税率")},
                                                   {ShuiE, QStringLiteral("营业税")},
                                                   {TransCost, QStringLiteral("运费")},
                                                   {TTotalSub, QStringLiteral("订单总额")}};
    // Paired with the list above by index, so both must keep the same order; index 2, for
    // instance, is ShuiE in both.
    static const char *const names[] = {"JiaE", "SaleRate", "ShuiE", "TransCost", "TTotalSub"};
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i].first->setObjectName(QLatin1String(names[i]));
        auto *label = new QLabel(boxes[i].second, Picture1);
        auto *mark = new QLabel(QStringLiteral("*"), Picture1);
        QPalette p = mark->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        mark->setPalette(p);
        // Two labels are added per box, the caption at 2 * i and the red star at 2 * i + 1.
        // resizeEvent relies on that pairing.
        m_amountLabels << label << mark;
    }
}

void FrmSaleOrder::resizeEvent(QResizeEvent *event)
{
    // The base layout comes first, because the steps below shrink Frame2 from the height it has
    // after that.
    document::DocumentForm::resizeEvent(event);
    // The amount boxes take a row under the detail grid.
    Frame2->resize(Frame2->width(), qMax(twips(1200), Frame2->height() - twips(kAmountRowHeight)));
    // The grid follows the reduced frame. As the frame is kept at 1200 twips or more, the grid
    // gets at least 870.
    Msg_Detail->resize(Msg_Detail->width(), Frame2->height() - twips(330));
    const int top = Frame2->geometry().bottom() + twips(90);
    const QList<QLineEdit *> boxes{JiaE, SaleRate, ShuiE, TransCost, TTotalSub};
    for (int i = 0; i < boxes.size(); ++i) {
        // Each box has a slot of 2250 twips, so the third, ShuiE, starts at 120 + 2 * 2250 = 4620.
        // Within a slot come 840 for the caption, 1200 for the box and the star at 2070, which
        // ends at 2220, just before the next slot.
        const int left = twips(120 + i * 2250);
        m_amountLabels[2 * i]->setGeometry(left, top, twips(840), twips(300));
        boxes[i]->setGeometry(left + twips(840), top, twips(1200), twips(300));
        m_amountLabels[2 * i + 1]->setGeometry(left + twips(2070), top, twips(150), twips(300));
    }
    // The panel is a child of Picture1, while the customer box sits in Frame1. Frame1's position
    // is therefore added to place the panel right below the box.
    part5->setGeometry(Frame1->x() + CstmID->x(), Frame1->y() + CstmID->geometry().bottom(), twips(3600), twips(4200));
}

void FrmSaleOrder::connectSignals()
{
    connect(NavorelButton1, &Navorel::NavorelButton::Click, this, &FrmSaleOrder::NavorelButton1_Click);
    connect(part5->TreeView1, &QTreeWidget::itemDoubleClicked, this, &FrmSaleOrder::TreeView1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &FrmSaleOrder::Command1_Click);
}

void FrmSaleOrder::Form_Load()
{
    // The search condition is shared between forms; clearing it keeps a condition set elsewhere
    // from applying here.
    query::SearchWhere.clear();
    part5->hide();
    MsgFind->hide();
    P_Vendor->hide();
    // Both dates start from the login's business date, not from the computer's clock.
    D_Date->setDate(parseDate(PubVar.BusinessDate));
    S_Date->setDate(parseDate(PubVar.BusinessDate));
    MtrlHelp->setCols(3);
    MtrlHelp->setFormatString(kLookupHeadings);
    TransCost->setText(kZero);
    JiaE->setText(kZero);
    ShuiE->setText(kZero);
    loadvend();
    emptyDetailGrid();
    // The rate stays in place when clearface empties the form for the next order. A rate of 0
    // shows as 0.00, and refusesIncompleteEntry then treats it as missing.
    SaleRate->setText(Format(PubVar.SaleTaxRate, QStringLiteral("#,##0.00")));
    showVoidStamp(false);
}

// Reads the lists anew on each run, so entries added meanwhile in the master data forms turn up.
// The entries are read before refill touches a combo; on a failure the combos not yet reached keep
// their old lists.
void FrmSaleOrder::Form_Activate()
{
    try {
        refill(DataCombo1, sendTypeEntries(PubVar.ConnString));
        DataCombo2->hide();
        refill(DataCombo2, productEntries(PubVar.ConnString));
        refill(DataCombo3, sellerEntries(PubVar.ConnString));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmSaleOrder::loadvend()
{
    part5->loadvend();
}

// Number and code are made from the same next number, so they belong together. On a failure both
// boxes keep what they had, and Save still handles a code that turns out to be taken.
void FrmSaleOrder::Getcode()
{
    try {
        const qint64 next = document::nextDocumentNumber(PubVar.ConnString, document::NumberedDocument::SalesOrder,
                                                         PubVar.CurYear, PubVar.CurPeriod);
        TxtID->setText(QString::number(next));
        SaleCode->setText(document::documentCode(QStringLiteral("S"), PubVar.CurYear, PubVar.CurPeriod, next));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// Empties the entry but leaves the order number, both dates and the tax rate. The emptied code box
// keeps the blank form from being saved, until Getcode or a loaded order fills it again.
void FrmSaleOrder::clearface()
{
    JiaE->setText(kZero);
    TransCost->setText(kZero);
    ShuiE->setText(kZero);
    TTotalSub->setText(kZero);
    CstmID->clear();
    CstmName->clear();
    emptyDetailGrid();
    // The exchange is passed along on every save, so data left in it would be stored with the next
    // order.
    clearShippingExchange();
    Checkman->clear();
    SaleCode->clear();
    showVoidStamp(false);
    DataCombo3->setEditText(QString());
    DataCombo1->setEditText(QString());
    // With this empty, deleteAllowed says no, and del and approve find no order to act on.
    LabID->clear();
}

// Shows a stored order, or clears the form if none was found. The lines are appended at the end of
// the grid, so the caller has to empty it first, as Getpur and Getorder do.
void FrmSaleOrder::loadOrder(const std::optional<LoadedSalesOrder> &order)
{
    if (!order) {
        clearface();
        return;
    }
    const LoadedSalesOrder &o = *order;
    D_Date->setDate(parseDate(o.dDate));
    S_Date->setDate(parseDate(o.sDate));
    SaleCode->setText(o.orderId);
    CstmName->setText(o.cstmName);
    CstmID->setText(o.cstmId);
    // Code, bar, name: the form readHeader splits again to get the code back, so the bar must
    // stay.
    DataCombo3->setEditText(o.sellerCode + QStringLiteral("   |   ") + o.sellerName);
    DataCombo1->setEditText(o.sendClassId + QStringLiteral("   |   ") + o.sendType);
    // Rate, subtotal and freight run the change handlers; the stored tax and total are written after.
    SaleRate->setText(o.taxRate);
    JiaE->setText(o.jiaE);
    TransCost->setText(o.tranCost);
    ShuiE->setText(o.shuiE);
    TTotalSub->setText(o.totleSub);
    // N marks a void order; other flags hide the stamp.
    showVoidStamp(o.flag == QLatin1String("N"));
    Checkman->setText(o.checkman);
    // From here on the form stands for a stored order, which voiding, approving and the shipping
    // button can act on.
    LabID->setText(QString::number(o.id));
    for (const LoadedSalesOrderLine &line : o.lines) {
        // The last row is the empty one; it is filled and a new one is added after it, so three
        // lines end as five rows with the heading.
        const int row = Msg_Detail->Rows() - 1;
        Msg_Detail->setTextMatrix(row, 0, line.prdCode);
        Msg_Detail->setTextMatrix(row, 1, line.prdName);
        // Size (guige) and unit joined by a backslash, as stored orders have always shown them.
        Msg_Detail->setTextMatrix(row, 2, line.guige + QLatin1Char('\\') + line.unit);
        Msg_Detail->setTextMatrix(row, 3, line.noTaxPrice);
        Msg_Detail->setTextMatrix(row, 4, line.qty);
        Msg_Detail->setTextMatrix(row, 5, line.discount);
        Msg_Detail->setTextMatrix(row, 6, line.ssub);
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
}

// Finds the order by its number within the login's year and period. The grid is emptied before the
// read, because loadOrder appends to it.
void FrmSaleOrder::Getpur(qint64 numid)
{
    emptyDetailGrid();
    try {
        loadOrder(loadSalesOrderByNumber(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// Finds the order by its id alone, so unlike Getpur it is not tied to the login's period.
void FrmSaleOrder::Getorder(qint64 id)
{
    // Viewing only: the buttons stay off until the form is closed, whatever is loaded meanwhile.
    for (int i = 1; i <= 6; ++i)
        actionByIndex(i)->setEnabled(false);
    emptyDetailGrid();
    try {
        loadOrder(loadSalesOrderById(PubVar.ConnString, id));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

// Turns an order code into the id and loads the order for viewing; the stock-out note calls it for
// its order. A code that names no order leaves the form unchanged, with its buttons still on.
void FrmSaleOrder::GetOrdercode(const QString &orderCode)
{
    std::optional<qint64> id;
    try {
        id = salesOrderIdByCode(PubVar.ConnString, orderCode);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (id)
        Getorder(*id);
}

// The number at the start of the key goes into the box first and is then read back from it, so the
// box always names the order that is asked for.
void FrmSaleOrder::loadPickedRow(const QString &key)
{
    TxtID->setText(plainNumber(leadingNumber(key)));
    Getpur(numberBoxValue(TxtID->text()));
}

bool FrmSaleOrder::refusesIncompleteEntry()
{
    const int rows = Msg_Detail->Rows();
    const bool filled = !DataCombo3->currentText().isEmpty() && !DataCombo1->currentText().isEmpty() &&
                        !TxtID->text().isEmpty() && !CstmID->text().isEmpty() && !SaleCode->text().isEmpty() &&
                        !TransCost->text().isEmpty();
    // Two rows are the heading and the empty last row, so an order needs at least three. The total
    // and the rate must not be zero, while a freight of 0.00 passes because that box just has to
    // be filled.
    if (!filled || rows <= 2 || leadingNumber(TTotalSub->text()) == 0 || leadingNumber(SaleRate->text()) == 0) {
        tell(QStringLiteral("信息不全不能保存！"));
        return true;
    }
    // The line messages carry the program's title, not the form's.
    return refusesDuplicateOrEmptyLines({});
}

// Collects the header from the boxes and changes nothing on the form. If one of the five amounts
// is not a number, it returns no header at all, and Save then stops.
std::optional<SalesOrderHeader> FrmSaleOrder::readHeader() const
{
    // Stricter than leadingNumber in refusesIncompleteEntry, which looks just at the start of the
    // text; an entry can therefore pass that check and still be refused here.
    const std::optional<double> rate = strictNumber(SaleRate->text());
    const std::optional<double> jiaE = strictNumber(JiaE->text());
    const std::optional<double> shuiE = strictNumber(ShuiE->text());
    const std::optional<double> freight = strictNumber(TransCost->text());
    const std::optional<double> total = strictNumber(TTotalSub->text());
    if (!rate || !jiaE || !shuiE || !freight || !total)
        return std::nullopt;
    SalesOrderHeader h;
    // The order is booked in the login's year and period, whatever its two dates say.
    h.iyear = PubVar.CurYear;
    h.iperiod = PubVar.CurPeriod;
    h.orderId = SaleCode->text();
    h.cstmId = CstmID->text();
    // The combo holds code, bar and name; field 1 is the part before the bar, so the code is what
    // gets stored. The sending type below is read the same way.
    h.sellerCode = shell::SplitField(DataCombo3->currentText(), QStringLiteral("|"), 1);
    h.taxRate = *rate;
    h.dDate = dateText(D_Date->date());
    h.sDate = dateText(S_Date->date());
    h.sendType = shell::SplitField(DataCombo1->currentText(), QStringLiteral("|"), 1);
    h.jiaE = *jiaE;
    h.shuiE = *shuiE;
    h.tranCost = *freight;
    h.totleSub = *total;
    return h;
}

// Reads the rows that have a product code. A single cell without a number gives up the whole list,
// so an order is not stored with some of its lines left out.
std::optional<QList<SalesOrderLine>> FrmSaleOrder::readLines() const
{
    QList<SalesOrderLine> lines;
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, 0).isEmpty())
            continue;
        SalesOrderLine line;
        line.prdCode = Msg_Detail->TextMatrix(r, 0);
        // Column c belongs to values[c - 3], so column 5 fills the discount. The pointers lead
        // into this row's line object, which is why the array is built anew for each row.
        double *values[] = {&line.noTaxPrice, &line.qty, &line.discount, &line.ssub};
        for (int c = 3; c <= 6; ++c) {
            const std::optional<double> v = strictNumber(Msg_Detail->TextMatrix(r, c));
            if (!v)
                return std::nullopt;
            *values[c - 3] = *v;
        }
        // Appended only after all four figures are in, since the list takes a copy.
        lines.append(line);
    }
    return lines;
}

void FrmSaleOrder::Save()
{
    if (refusesIncompleteEntry())
        return;
    const std::optional<SalesOrderHeader> header = readHeader();
    // Read together with the header before anything is written, so a bad cell in the last row
    // still stops the whole order.
    const std::optional<QList<SalesOrderLine>> lines = readLines();
    if (!header || !lines) {
        // A box or cell holding no number: the toolbar's trap, nothing written.
        tell(member().trapText);
        return;
    }
    // There is no catch here: a database failure leaves Save at once, so neither the success
    // message nor the clearing below runs. A code already in use keeps the entry, so the clerk can
    // give it another one.
    if (saveSalesOrder(PubVar.ConnString, *header, *lines, shippingExchange()) == SaveSalesOrder::DuplicateCode) {
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
        return;
    }
    tell(QStringLiteral("信息成功保存！"));
    clearface();
}

// LabID is filled by loadOrder alone, so an order that was never stored cannot be voided.
bool FrmSaleOrder::deleteAllowed()
{
    return !LabID->text().isEmpty();
}

void FrmSaleOrder::del()
{
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    // An empty or unreadable id becomes 0, and the database is then left alone.
    const qint64 id = strictDocumentNumber(LabID->text()).value_or(0);
    if (id > 0) {
        OrderChange result = OrderChange::Missing;
        try {
            result = voidSalesOrder(PubVar.ConnString, id);
        } catch (const DbError &e) {
            // After a failure the order stays on the form, so voiding can be tried again. In the
            // other cases it is cleared below.
            tell(e.description());
            return;
        }
        tellOrderChange(result, QStringLiteral("作废成功！"));
    }
    clearface();
}

// Shared by voiding and approving, which have the same two refusals and differ just in the text
// for success.
void FrmSaleOrder::tellOrderChange(OrderChange change, const QString &doneText)
{
    switch (change) {
    case OrderChange::Missing:
        tell(QStringLiteral("该单据不存在！"));
        break;
    case OrderChange::VoidOrApproved:
        tell(QStringLiteral("该单据被作废或者已经记帐！"));
        break;
    case OrderChange::Done:
        tell(doneText);
        break;
    }
}

void FrmSaleOrder::extraButton(QAction *button)
{
    // The button is recognised by its caption, so renaming it on the toolbar would cut it off from
    // approve.
    if (button->text() == QStringLiteral("记账"))
        approve();
}

void FrmSaleOrder::approve()
{
    // Asks no period guard and no question; the form is cleared in every case, an unsaved order too.
    const qint64 id = strictDocumentNumber(LabID->text()).value_or(0);
    if (id > 0) {
        tellOrderChange(approveSalesOrder(PubVar.ConnString, id, PubVar.OperatorName), QStringLiteral("记账成功！"));
    }
    clearface();
}

void FrmSaleOrder::NavorelButton1_Click()
{
    // isHidden looks at the panel's own state. isVisible would also be false whenever a parent is
    // not on screen, and the switch would then go wrong.
    if (part5->isHidden())
        part5->showPanel();
    else
        part5->hide();
    D_Date->setDate(parseDate(PubVar.BusinessDate));
    S_Date->setDate(parseDate(PubVar.BusinessDate));
}

void FrmSaleOrder::TreeView1_DblClick()
{
    // There may be no current node. Just nodes with a bracket in their text close the panel, so a
    // double-click on another one leaves it open for further choosing.
    const QTreeWidgetItem *node = part5->TreeView1->currentItem();
    if (node && node->text(0).trimmed().contains(QLatin1Char('[')))
        part5->hide();
}

void FrmSaleOrder::Command1_Click()
{
    // For a stored order its shipping data is put into the exchange first. For a new one the
    // exchange is left alone, so data already entered there is shown again and not lost.
    if (!LabID->text().isEmpty()) {
        try {
            if (const std::optional<ShippingInfo> stored =
                    loadShipping(PubVar.ConnString, strictDocumentNumber(LabID->text()).value_or(0)))
                setShippingExchange(*stored);
        } catch (const DbError &e) {
            // Returns before the shipping form opens, as the exchange may not hold this order's
            // data.
            tell(e.description());
            return;
        }
    }
    // This form is not handed the data directly; it goes through the exchange that was filled
    // above, so that step has to come first.
    FormRegistry::instance().show(QStringLiteral("FrmSGInfor"));
}

// A click on the order code starts a new order, and a double-click on the sending type, the seller
// or the tax rate opens the form where those entries are kept. SaleCode, SaleRate and the two line
// edits have this filter installed in createControls; a further box would need the same.
bool FrmSaleOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == SaleCode)
        startNewDocument();
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == DataCombo1->lineEdit())
            masterdata::showMasterDataForm(QStringLiteral("FrmSendType"));
        else if (watched == DataCombo3->lineEdit())
            masterdata::showMasterDataForm(QStringLiteral("FrmSeller"));
        else if (watched == SaleRate)
            masterdata::showMasterDataForm(QStringLiteral("FrmCompany"));
    }
    // The event goes on to the base in every case, so the boxes still react to the mouse as usual.
    return document::DocumentForm::eventFilter(watched, event);
}

} // namespace sales
