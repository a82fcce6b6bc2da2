/*
 * Runs the purchase invoice form. The constructor builds the controls, connects them and then
 * loads the defaults, in that order. Editing the vendor, date, type, rate or class empties the
 * detail lines. A value typed into a cell goes through a key handler that recomputes its row,
 * after which refreshTotals rewrites the last grid row and the total box. Loading fills the form
 * by id, or by a number looked up within the current period; saving checks the grid, reads the
 * values and then adds or replaces an invoice. The hidden invoiceid label carries the loaded id to
 * posting and deletion.
 */
#include "client/purchaseinvoice/frmpurinvoice.h"

#include "client/document/detailgridediting.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/invoice_posting_boxes.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/document/partytreepicker.h"
#include "client/document/productlookupentry.h"
#include "client/purchaseinvoice/buyerpanel.h"
#include "client/purchaseinvoice/frmprdleavereport.h"
#include "client/purchaseinvoice/purchase_invoice_posting.h"
#include "client/purchaseinvoice/purchase_invoice_store.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/text/format.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using shell::PubVar;

namespace purchaseinvoice {

namespace {

const QString kCaption = QStringLiteral("采购发票管理");
// The two blank headings at the end stand over the freight and discount columns. The order of the
// headings has to match the cell order that GetFile passes to setRowCells.
const QString kHeadings = QStringLiteral("商品编码        |名称                |规格 /单位         |开票数量 |不含税价 "
                                         "|税率      |价额       |   税额    | 价税合计    | | ");
const QString kLookupHeadings = QStringLiteral("产品编码 |产品名称              |规格  /单位");
const QString kFailure = QStringLiteral(" 数据输入有错误或网络忙，请梢后...");
const QString kFailureTitle = QStringLiteral("操作提示");
constexpr int kFormWidth = 11745;
constexpr int kFormHeight = 7830;
constexpr int kClassFrameWidth = 2900;
// The hexadecimal form lists blue, green and red from left to right: 80, FF, FF is blue 128, green
// 255, red 255, hence the reversed order of the arguments.
const QColor kEditorColour(255, 255, 128); // &H0080FFFF&

// The base constructor needs these names before the form's own body runs, so they come from a free
// function. They match the pointers the constructor sets right after the base is built.
document::DocumentLayout invoiceLayout()
{
    document::DocumentLayout layout;
    layout.numberBox = QStringLiteral("TxtID");
    layout.datePicker = QStringLiteral("DTP1");
    layout.detailFrame = QStringLiteral("Picture2");
    layout.lookupCaption = QStringLiteral("Label9");
    layout.makerAndStamp = false;
    return layout;
}

QLabel *borderedLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

FrmPurInvoice::FrmPurInvoice(QWidget *parent)
    : document::DocumentForm(query::toolbarMember(QStringLiteral("FrmPurInvoice")), parent, invoiceLayout())
{
    setObjectName(QStringLiteral("FrmPurInvoice"));
    setWindowTitle(kCaption);
    // The aliases have to be set before createControls, which places TxtID and DTP1 and uses
    // Picture2 as a parent.
    TxtID = ID;
    DTP1 = DTPicker1;
    Picture2 = Frame2;
    Label9 = Label11;
    createControls();
    connectSignals();
    resize(twips(kFormWidth), twips(kFormHeight));
    // The signals are already connected at this point, so whatever Form_Load sets can reach the
    // handlers unless it is blocked or uses a setter that raises no connected signal.
    Form_Load();
}

// Runs while the child widgets still exist: the base class destroys them after this body. The
// callbacks given to the grid editor capture this form.
FrmPurInvoice::~FrmPurInvoice()
{
    if (gridEditor)
        gridEditor->release();
}

// placeField sets the first geometry from a row and a column of the header area. Several controls
// are then moved or widened relative to that result, so the adjustments must follow the placement.
void FrmPurInvoice::createControls()
{
    placeField(DTP1, QStringLiteral("开票日期:"), 0, 0);
    DTP1->resize(twips(1560), DTP1->height());
    Check1 = new QCheckBox(QStringLiteral("录入红票"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(DTP1->x() + twips(1620), DTP1->y(), twips(1200), DTP1->height());
    placeField(TxtID, QStringLiteral("单据编码:"), 0, 1, true);
    Text8 = addBox(QStringLiteral("Text8"));
    placeField(Text8, QStringLiteral("凭证号"), 0, 2, true);

    Text3 = addBox(QStringLiteral("Text3"));
    placeField(Text3, QStringLiteral("供  应  商:"), 1, 0, true);
    Label3 = addBox(QStringLiteral("Label3"));
    Label3->setReadOnly(true);
    Label3->setFocusPolicy(Qt::NoFocus);
    placeField(Label3, QString(), 1, 1);
    // The box has no caption, so it takes over that space: it moves left by 1020 twips and grows
    // by the same amount, which leaves its right edge where it was. Button1 is placed from that
    // edge.
    Label3->setGeometry(Label3->x() - twips(1020), Label3->y(), Label3->width() + twips(1020), Label3->height());
    Button1 = document::makePickerButton(QStringLiteral("Button1"), Frame1);
    Button1->move(Label3->geometry().right() + twips(30), Label3->y());
    Text1 = addBox(QStringLiteral("Text1"));
    placeField(Text1, QStringLiteral("发  票  号:"), 1, 2, true);

    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    placeField(Combo2, QStringLiteral("发票类型:"), 2, 0);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    placeField(Combo1, QStringLiteral("税  率:"), 2, 1);
    auto *classFrame = new QWidget;
    classFrame->setObjectName(QStringLiteral("invoiceClassFrame"));
    auto *classLayout = new QHBoxLayout(classFrame);
    classLayout->setContentsMargins(0, 0, 0, 0);
    Option1 = new QRadioButton(QStringLiteral("企业收购"), classFrame);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("供应商供货"), classFrame);
    Option2->setObjectName(QStringLiteral("Option2"));
    classLayout->addWidget(Option1);
    classLayout->addWidget(Option2);
    // The two options need more room than a box: they start under the end of their caption.
    QLabel *classCaption = placeField(classFrame, QStringLiteral("发票选择"), 2, 2);
    classFrame->setGeometry(classCaption->x() + twips(900), classFrame->y(), twips(kClassFrameWidth),
                            classFrame->height());
    auto *required = new QLabel(QStringLiteral("*"), Frame1);
    QPalette redMark = required->palette();
    redMark.setColor(QPalette::WindowText, Qt::red);
    required->setPalette(redMark);
    required->setGeometry(classFrame->geometry().right() + twips(30), classFrame->y(), twips(150),
                          classFrame->height());

    Text4 = addBox(QStringLiteral("Text4"));
    placeField(Text4, QStringLiteral("合计金额:"), 3, 0);
    text6 = addBox(QStringLiteral("text6"));
    placeField(text6, QStringLiteral("运   费:"), 3, 1);
    Label13 = borderedLabel(QStringLiteral("Label13"), Frame1);
    placeField(Label13, QStringLiteral("登记人"), 3, 2);

    Text5 = addBox(QStringLiteral("Text5"));
    placeField(Text5, QStringLiteral("备         注:"), 4, 0);
    Text5->resize(Text5->width() + twips(3720), Text5->height());
    Label16 = borderedLabel(QStringLiteral("Label16"), Frame1);
    QPalette red = Label16->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label16->setPalette(red);
    placeField(Label16, QStringLiteral("记账人"), 4, 2);

    // Holds the id of the loaded invoice as text. GetFile fills it, ClearInvoice empties it, and
    // aduit and del read it; empty means that no stored invoice is on the form.
    invoiceid = new QLabel(Frame1);
    invoiceid->setObjectName(QStringLiteral("invoiceid"));
    invoiceid->hide();
    // Placed beyond the header area's right edge, where no mouse reaches it.
    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), Picture1);
    NavorelButton1->move(twips(12390), Frame1->y() + Text1->y());

    Text7 = new document::FloatingCellEditor(QStringLiteral("Text7"), Picture2);
    Text7->resize(Text7->width(), twips(255));
    // Its column is hidden: the editor still shows wide enough to type in.
    Text7->setMinimumWidth(twips(900));
    for (document::FloatingCellEditor *editor : {Txt_Edit, Tqty_Edit, Text7}) {
        QPalette p = editor->palette();
        p.setColor(QPalette::Base, kEditorColour);
        editor->setPalette(p);
    }
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("查看应付货物"), 240);
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("查看供应商信息"), 1620);
    Command2->resize(twips(1500), Command2->height());

    part5 = new document::PartyTreePicker(masterdata::PartyKind::Vendor, QStringLiteral("part5Caption"), Text3, Label3,
                                          Picture1);
    part5->setOtherNodesClear(false);
    part5->setGeometry(twips(1200), twips(900), twips(3600), twips(3600));
    Pseller = placeTwips(new BuyerPanel(kCaption, Picture1), 5000, 900, 3600, 3600);

    detailEditing->setFullStopDeletes(true);
    gridEditor = new stock::TypedKeyGridEditor(Msg_Detail);
    const QList<int> product{InvoiceColumn::Code};
    gridEditor->setColumnEditor(InvoiceColumn::Code, Txt_Edit);
    // Quantity, price and total share one editor. Tqty_Edit_KeyPress tells them apart by the
    // grid's current column.
    gridEditor->setColumnEditor(InvoiceColumn::Quantity, Tqty_Edit, product);
    gridEditor->setColumnEditor(InvoiceColumn::Price, Tqty_Edit, product);
    gridEditor->setColumnEditor(InvoiceColumn::Total, Tqty_Edit, product);
    gridEditor->setColumnEditor(InvoiceColumn::Discount, Text7, product);
    productEntry = new document::ProductLookupEntry(
        Msg_Detail, Txt_Edit, P_Vendor, kCaption,
        [this](const document::ProductPick &pick) {
            // A pick writes the three product cells of the current row and no others, so a
            // quantity or price already there stays when the product is exchanged.
            const int row = Msg_Detail->Row();
            Msg_Detail->setTextMatrix(row, InvoiceColumn::Code, pick.code);
            Msg_Detail->setTextMatrix(row, InvoiceColumn::Name, pick.name);
            Msg_Detail->setTextMatrix(row, InvoiceColumn::SizeUnit, pick.sizeUnit);
        },
        this);

    for (QWidget *input :
         {static_cast<QWidget *>(TxtID), static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text3),
          static_cast<QWidget *>(Text5), static_cast<QWidget *>(Text8), static_cast<QWidget *>(Combo2)})
        enableFocusColour(input);
    // Later siblings stack above earlier ones in Qt. MsgFind comes from the base form, so it is
    // raised after this form has added its own controls.
    MsgFind->raise();
}

// The choice of signal matters. activated and clicked come from the clerk, so GetFile and
// Form_Load can set the combo boxes and options without losing lines. textChanged and dateChanged
// also follow a change made by code, so those setters need blocking or must run before the lines
// are filled.
void FrmPurInvoice::connectSignals()
{
    connect(Text3, &QLineEdit::textChanged, this, &FrmPurInvoice::dropLines);
    connect(DTP1, &QDateEdit::dateChanged, this, &FrmPurInvoice::dropLines);
    connect(Combo2, &QComboBox::activated, this, &FrmPurInvoice::Combo2_Click);
    connect(Combo1, &QComboBox::activated, this, &FrmPurInvoice::dropLines);
    connect(Option1, &QRadioButton::clicked, this, &FrmPurInvoice::dropLines);
    connect(Option2, &QRadioButton::clicked, this, &FrmPurInvoice::dropLines);
    // The lines go as soon as the panel is asked for, before another vendor is picked. Hiding the
    // buyers may move the focus to Combo2 through eventFilter, so it comes before the vendor panel
    // opens.
    connect(Button1, &Navorel::NavorelButton::Click, this, [this] {
        dropLines();
        Pseller->hide();
        showVendorPanel(false);
    });
    connect(NavorelButton1, &Navorel::NavorelButton::Click, Pseller, &BuyerPanel::open);
    connect(Pseller, &BuyerPanel::finished, this, [this] { Combo2->setFocus(); });
    connect(part5->TreeView1, &QTreeWidget::itemDoubleClicked, this, &FrmPurInvoice::TreeView1_DblClick);
    connect(part5, &document::PartyTreePicker::picked, this, [this] { Text5->setFocus(); });
    connect(Tqty_Edit, &document::FloatingCellEditor::KeyPress, this, &FrmPurInvoice::Tqty_Edit_KeyPress);
    connect(Text7, &document::FloatingCellEditor::KeyPress, this, &FrmPurInvoice::Text7_KeyPress);
    connect(Command1, &QPushButton::clicked, this, &FrmPurInvoice::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmPurInvoice::Command2_Click);
    // The editors write their cells themselves: leaving one writes nothing.
    gridEditor->setCommit([](int, int, const QString &) {});
    // Enter reaches the open editor's own key press, as every other key does.
    gridEditor->setEnterStep([this] {
        if (document::FloatingCellEditor *editor = gridEditor->activeEditor()) {
            // KeyPress passes its key by reference so that a handler can set it to zero; that
            // takes a variable, not the constant.
            int key = vbKey::Return;
            emit editor->KeyPress(key);
        }
    });
    // A key the delete request swallowed removed a line: the sums follow the lines.
    gridEditor->setGridKey([this](int keyAscii) {
        if (keyAscii != 0)
            return false;
        refreshTotals();
        return true;
    });
    // Text1, Text3 and Combo2 are watched for keys, text6 for losing the focus and the two panels
    // for hiding. Another watched control needs an entry here as well as a branch in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text3), static_cast<QWidget *>(Combo2),
                       static_cast<QWidget *>(text6), static_cast<QWidget *>(part5), static_cast<QWidget *>(Pseller)})
        w->installEventFilter(this);
}

void FrmPurInvoice::Form_Load()
{
    // The search condition lives outside the form, so one left behind by another window would
    // otherwise narrow this form's list.
    query::SearchWhere.clear();
    MtrlHelp->setCols(3);
    MtrlHelp->setFormatString(kLookupHeadings);
    // A changed date would run dropLines, which would empty the grid before its headings and
    // columns are set below.
    DTP1->blockSignals(true);
    DTP1->setDate(parseDate(PubVar.BusinessDate));
    DTP1->blockSignals(false);
    setDetailHeadings(kHeadings, InvoiceColumn::Count);
    emptyDetailGrid();
    Msg_Detail->setRow(0);
    // Zero width hides the two columns but keeps their text. refreshTotals writes the freight
    // shares there, Text7_KeyPress writes the discount, and rowCells reads both back for saving.
    Msg_Detail->setColWidth(InvoiceColumn::Freight, 0);
    Msg_Detail->setColWidth(InvoiceColumn::Discount, 0);
    MsgFind->hide();
    P_Vendor->hide();
    Option2->setChecked(true);
    loadvend();
    try {
        // The code is later cut off again at the first dash: "01-----name" gives "01". A type code
        // must therefore contain no dash itself.
        for (const InvoiceType &t : invoiceTypes(PubVar.ConnString))
            Combo2->addItem(t.code + QStringLiteral("-----") + t.name);
    } catch (const DbError &e) {
        tell(e.description());
    }
    // Qt selects the first item added to an empty combo box, so the choice is taken back and the
    // clerk has to make it.
    Combo2->setCurrentIndex(-1);
    text6->setText(QStringLiteral("0.00"));
    Text4->setText(QStringLiteral("0.00"));
}

void FrmPurInvoice::loadvend()
{
    part5->loadvend();
}

// The number is for display. readHeader does not read TxtID, and SaveInvoice takes the final
// number from what saveInvoice returns. On a database failure the box keeps its old text.
void FrmPurInvoice::Getcode()
{
    try {
        TxtID->setText(QString::number(nextInvoiceNumber(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod)));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmPurInvoice::Getpur(qint64 numid)
{
    GetPurInvoiceInfor(numid);
}

// Turns the number, which counts within the current year and period, into the invoice id that
// GetFile needs. With no match or a database failure the form stays as it is.
void FrmPurInvoice::GetPurInvoiceInfor(qint64 numid)
{
    std::optional<qint64> id;
    try {
        id = invoiceIdOfNumber(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (id)
        GetFile(*id);
}

// Reads the whole invoice before touching a control, so a failure or an unknown id leaves the form
// unchanged. It does not lock the inputs: numberBoxEnter does that beforehand, whereas
// loadPickedRow leaves them as they are.
void FrmPurInvoice::GetFile(qint64 id)
{
    std::optional<LoadedInvoice> inv;
    try {
        inv = loadInvoice(PubVar.ConnString, id);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (!inv)
        return;
    MsgFind->hide();
    // A database null becomes an empty box rather than a zero.
    const auto plain = [](const QVariant &v) { return v.isNull() ? QString() : plainNumber(doubleValue(v)); };
    invoiceid->setText(QString::number(id));
    {
        // The invoice's own date, type and rate, without the handlers that drop the lines.
        const QSignalBlocker dateBlocker(DTP1);
        DTP1->setDate(parseDate(inv->purInvoiceDate));
    }
    // Looks for the item whose text before the first dash equals the stored type. If none does,
    // type stays -1: the type box shows nothing and the rate list stays empty.
    int type = -1;
    for (int i = 0; i < Combo2->count() && type < 0; ++i)
        if (Combo2->itemText(i).section(QLatin1Char('-'), 0, 0).trimmed() == inv->fpType.trimmed())
            type = i;
    // setCurrentIndex does not raise activated, so Combo2_Click does not run and the rates have to
    // be filled here.
    Combo2->setCurrentIndex(type);
    Combo1->clear();
    if (type >= 0)
        fillRates(inv->fpType.trimmed());
    // The text is built the way fillRates builds its items, so a stored 13 finds "13%". A rate
    // that is null or no longer offered gives -1, which leaves none chosen.
    Combo1->setCurrentIndex(Combo1->findText(plain(inv->taxRatio) + QLatin1Char('%')));
    // Changing this text runs dropLines, so the vendor has to be set before the lines are filled
    // in below.
    Text3->setText(inv->vendorId);
    Label3->setText(inv->vendorName);
    Text1->setText(inv->purInvoiceIdTrue);
    Label13->setText(inv->emp);
    Label16->setText(inv->aduemp);
    Text8->setText(plain(inv->vouchid));
    TxtID->setText(plain(inv->numid));
    (inv->fpClass == 1 ? Option1 : Option2)->setChecked(true);
    Text4->setText(plain(inv->fptotal));
    text6->setText(plain(inv->yunzafee));
    Text5->setText(inv->remark);

    // Needed even after the vendor was set above: with the same vendor as before the text does not
    // change, no signal comes and the old lines would still be there.
    emptyDetailGrid();
    for (const LoadedInvoiceLine &line : inv->lines) {
        // Each line goes into the last row, and a new row is then added beneath it. Starting from
        // two rows, three lines fill rows 1 to 3 and leave row 4 blank as the totals and entry
        // row.
        const int row = Msg_Detail->Rows() - 1;
        setRowCells(row, {line.prdCode, line.prdName, line.guige + QLatin1Char('/') + line.unit, plain(line.fpQty),
                          plain(line.noTaxPrice), plain(line.taxRatio), plain(line.costSub), plain(line.taxSub),
                          plain(line.totalSub), plain(line.yzfee), plain(line.discount)});
        Msg_Detail->setRows(row + 2);
    }

    actionByKey(QStringLiteral("print"))->setEnabled(false);
    actionByKey(QStringLiteral("Export"))->setEnabled(false);
    // A posted invoice switches these three off, so it cannot be posted again from here.
    for (const char *key : {"add", "aduit", "kill"})
        actionByKey(QString::fromLatin1(key))->setEnabled(!inv->posted);
}

// The key is the invoice id as text. A key that is not a whole number is ignored and the form
// stays as it is.
void FrmPurInvoice::loadPickedRow(const QString &key)
{
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    if (ok)
        GetFile(id);
}

void FrmPurInvoice::FindData()
{
    query::setSearchFields(member().searchFields);
    {
        // The inner block destroys the dialog before the list runs.
        query::frmsearch dialog(this);
        dialog.exec();
    }
    ShowList();
}

// Starts a new invoice. ClearInvoice empties Text8, so it has to run before the voucher number is
// preset to the document number shown in TxtID.
void FrmPurInvoice::numberBoxClicked()
{
    ClearInvoice();
    unlockctr();
    Getcode();
    Text8->setText(plainNumber(leadingNumber(TxtID->text())));
}

// Opens a stored invoice for viewing. ClearInvoice leaves TxtID alone, which is why the typed
// number can still be read after it. An unknown number leaves an empty, locked form.
void FrmPurInvoice::numberBoxEnter()
{
    ClearInvoice();
    lockctr();
    Getpur(numberBoxValue(TxtID->text()));
}

// The open editor goes first, because the row it stands on is about to disappear.
void FrmPurInvoice::dropLines()
{
    gridEditor->drop();
    emptyDetailGrid();
}

// Leaves the number, date, red invoice mark, type, rate and class as they are, so they carry over
// to the next invoice. It does not change which inputs are locked either.
void FrmPurInvoice::ClearInvoice()
{
    // Clearing Text3 below drops the lines only if it held text, so they are dropped here in any
    // case.
    dropLines();
    // These buttons are addressed by toolbar position, unlike those in GetFile, so reordering the
    // toolbar changes which ones are meant.
    actionByIndex(1)->setEnabled(true);
    Text1->clear();
    actionByIndex(2)->setEnabled(false);
    actionByIndex(3)->setEnabled(false);
    Text3->clear();
    Text4->setText(QStringLiteral("0.00"));
    text6->setText(QStringLiteral("0.00"));
    Text8->clear();
    for (QLabel *label : {invoiceid, Label13, Label16})
        label->clear();
    Label3->clear();
    Text5->clear();
}

// TxtID is left out on purpose of use: it stays enabled in view mode, so the clerk can enter
// another number. The date, the remark and the red invoice mark stay enabled too.
QList<QWidget *> FrmPurInvoice::lockedInputs() const
{
    return {Msg_Detail, Text3, Text4, text6, Text8, Text1, Combo2, Combo1, Option1, Option2, Button1};
}

void FrmPurInvoice::lockctr()
{
    for (QWidget *w : lockedInputs())
        w->setEnabled(false);
}

void FrmPurInvoice::unlockctr()
{
    for (QWidget *w : lockedInputs())
        w->setEnabled(true);
}

// A new type offers other rates, so both the lines and the old rate list go. The code is the text
// before the first dash, or the whole text if there is none. No rate is chosen afterwards, and
// Tqty_Edit_KeyPress does nothing until one is.
void FrmPurInvoice::Combo2_Click()
{
    dropLines();
    Combo1->clear();
    const QString text = Combo2->currentText();
    const int dash = text.trimmed().indexOf(QLatin1Char('-'));
    fillRates(dash < 0 ? text : text.left(dash));
}

// Appends to the list, so the caller clears Combo1 first. The choice is reset at the end because
// Qt selects the first item added to an empty box.
void FrmPurInvoice::fillRates(const QString &typeCode)
{
    try {
        for (double rate : invoiceRates(PubVar.ConnString, typeCode))
            Combo1->addItem(plainNumber(rate) + QLatin1Char('%'));
    } catch (const DbError &e) {
        tell(e.description());
    }
    Combo1->setCurrentIndex(-1);
}

// Rewrites the freight with separators and two decimals, so 1234.5 becomes 1,234.50. Text that is
// not a number becomes 0.00.
void FrmPurInvoice::text6_LostFocus()
{
    const std::optional<double> freight = strictNumber(text6->text());
    text6->setText(freight ? Format(*freight, QStringLiteral("#,##0.00")) : QStringLiteral("0.00"));
}

void FrmPurInvoice::showVendorPanel(bool focusTree)
{
    part5->showPanel();
    part5->raise();
    if (focusTree)
        part5->TreeView1->setFocus();
}

// F1 opens the vendor tree. Enter looks the typed text up; a match puts the vendor's code in place
// of what was typed and moves on to the remark. Without a match the box is cleared and the tree
// opens. A blank box ignores Enter, and a database failure keeps the typed text.
void FrmPurInvoice::Text3_KeyDown(int keyCode)
{
    if (keyCode == vbKey::F1) {
        showVendorPanel(true);
        return;
    }
    if (keyCode != vbKey::Return || Text3->text().trimmed().isEmpty())
        return;
    std::optional<VendorFound> found;
    try {
        found = findVendorByTyped(PubVar.ConnString, Text3->text());
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (!found || !found->byMnemonic)
        Label13->clear();
    if (found) {
        Text3->setText(found->code);
        Label3->setText(found->name);
        Text5->setFocus();
        return;
    }
    Text3->clear();
    showVendorPanel(true);
}

// A vendor node carries its code before a bracket: "1001[name]" puts 1001 into Text3 and closes
// the panel. A node without a bracket is a group: it clears the box and the panel stays open for
// another choice.
void FrmPurInvoice::TreeView1_DblClick()
{
    QTreeWidgetItem *node = part5->TreeView1->currentItem();
    if (!node)
        return;
    const QString text = node->text(0).trimmed();
    if (text.contains(QLatin1Char('['))) {
        Text3->setText(text.section(QLatin1Char('['), 0, 0).trimmed());
        part5->hide();
    } else {
        Text3->clear();
    }
}

// The list is indexed by InvoiceColumn, hidden columns included, which is the form the line
// calculations and storedLine take.
LineCells FrmPurInvoice::rowCells(int row) const
{
    LineCells cells;
    for (int c = 0; c < InvoiceColumn::Count; ++c)
        cells.append(Msg_Detail->TextMatrix(row, c));
    return cells;
}

// Writes the cells that differ and skips the rest. A list shorter than the column count blanks the
// remaining cells, since value() gives an empty string past the end.
void FrmPurInvoice::setRowCells(int row, const LineCells &cells)
{
    for (int c = 0; c < InvoiceColumn::Count; ++c)
        if (Msg_Detail->TextMatrix(row, c) != cells.value(c))
            Msg_Detail->setTextMatrix(row, c, cells.value(c));
}

InvoiceClass FrmPurInvoice::invoiceClass() const
{
    return Option1->isChecked() ? InvoiceClass::EnterprisePurchase : InvoiceClass::VendorSupply;
}

// The last row holds the totals and the rows between it and the headings are the lines. With five
// rows, rows 1 to 3 are summed and row 4 receives the sums. Adding rows below the totals would
// break this split.
void FrmPurInvoice::refreshTotals()
{
    const int last = Msg_Detail->Rows() - 1;
    QList<LineCells> lines;
    for (int r = 1; r < last; ++r)
        lines.append(rowCells(r));
    const InvoiceTotals totals = invoiceTotals(lines, text6->text());
    Msg_Detail->setTextMatrix(last, InvoiceColumn::Total, totals.total);
    Text4->setText(totals.totalBox);
    Msg_Detail->setTextMatrix(last, InvoiceColumn::Tax, totals.tax);
    Msg_Detail->setTextMatrix(last, InvoiceColumn::Amount, totals.amount);
    // The shares follow the order of the lines, starting at 0, so row 3 takes share 2. A line
    // without a share keeps the freight it has.
    for (int r = 1; r < last; ++r)
        if (const std::optional<QString> &share = totals.freightShares[r - 1])
            Msg_Detail->setTextMatrix(r, InvoiceColumn::Freight, *share);
}

// Without a rate there is nothing to compute with, so the key passes through untouched. Enter
// computes the current row from the typed text and then refreshes the sums; other keys refresh
// them from the cells as they stand, without the text still in the editor.
void FrmPurInvoice::Tqty_Edit_KeyPress(int &keyAscii)
{
    if (Combo1->currentText().trimmed().isEmpty())
        return;
    const int row = Msg_Detail->Row();
    const int column = Msg_Detail->Col();
    if (keyAscii == vbKey::Return) {
        // Setting the key to zero marks it as used up.
        keyAscii = 0;
        if (!Msg_Detail->TextMatrix(row, InvoiceColumn::Code).trimmed().isEmpty()) {
            LineCells cells = rowCells(row);
            // A typed total goes to computeFromTotal, which derives the row from the gross amount.
            // Quantity and price share the other function, which gets the column to know which of
            // the two was typed.
            const LineResult result =
                column == InvoiceColumn::Total
                    ? computeFromTotal(cells, Tqty_Edit->text(), Combo1->currentText(), invoiceClass())
                    : computeFromQuantityOrPrice(cells, column, Tqty_Edit->text(), Combo1->currentText(),
                                                 invoiceClass());
            setRowCells(row, cells);
            if (result == LineResult::RateIs100)
                MsgBox(QStringLiteral("比率不能为100%！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
            // The editor stays open with its text for correction, and the sums are not refreshed.
            if (result != LineResult::Computed)
                return;
            // The focus moves before the editor hides, because Qt would otherwise pass it to
            // whichever control comes next.
            Msg_Detail->setFocus();
            Tqty_Edit->hide();
        }
    }
    refreshTotals();
}

// Enter stores the discount once discountAllowed has compared it with the row's quantity. An empty
// or refused value leaves the editor open and the cell unchanged.
void FrmPurInvoice::Text7_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    keyAscii = 0;
    if (Text7->text().trimmed().isEmpty())
        return;
    const int row = Msg_Detail->Row();
    if (!discountAllowed(Text7->text(), Msg_Detail->TextMatrix(row, InvoiceColumn::Quantity))) {
        MsgBox(QStringLiteral("折扣值不能大于发票数！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
        return;
    }
    Msg_Detail->setTextMatrix(row, InvoiceColumn::Discount, plainNumber(leadingNumber(Text7->text())));
    Msg_Detail->setFocus();
    Text7->hide();
}

void FrmPurInvoice::Command1_Click()
{
    if (Text3->text().isEmpty())
        return;
    FormRegistry &registry = FormRegistry::instance();
    auto *report = registry.form<FrmPrdLeaveReport>(QStringLiteral("FrmPrdLeaveReport"));
    if (!report)
        return;
    registry.show(QStringLiteral("FrmPrdLeaveReport"));
    report->GetVendLeaveGoods(Text3->text());
}

void FrmPurInvoice::Command2_Click()
{
    if (!Text3->text().isEmpty())
        masterdata::showVendorCard(Text3->text());
}

void FrmPurInvoice::extraButton(QAction *button)
{
    // "凭证合成" has no window to hand the invoice to: it leaves the invoice as it is.
    if (button->objectName() == QLatin1String("aduit"))
        aduit();
}

// Posts the loaded invoice, not what is typed on the form: the id from invoiceid is all that is
// handed over besides the operator. A closed purchase period, a declined question or a missing id
// ends it before anything is written.
void FrmPurInvoice::aduit()
{
    if (shell::IsPurClosed())
        return;
    if (MsgBox(QStringLiteral("您确信要记账该过程不可逆转？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    const std::optional<qint64> id = strictDocumentNumber(invoiceid->text());
    if (leadingNumber(invoiceid->text()) <= 0 || !id)
        return;
    // A database failure reaches the toolbar's trap and leaves the form as it is.
    const InvoicePostingResult result = postPurchaseInvoice(PubVar.ConnString, *id, PubVar.OperatorName);
    document::tellInvoicePosting(result.outcome, member().caption, shell::ClosedSide::Purchase);
    if (result.outcome == PostInvoice::Posted) {
        actionByKey(QStringLiteral("aduit"))->setEnabled(false);
        actionByKey(QStringLiteral("kill"))->setEnabled(false);
    }
    // Reached for every outcome that postPurchaseInvoice returns, refusals included; an exception
    // skips it.
    ClearInvoice();
}

void FrmPurInvoice::del()
{
    if (shell::IsPurClosed())
        return;
    if (MsgBox(QStringLiteral("确信要删除吗？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) == MsgBoxResult::Ok) {
        // A posted invoice, or an empty form, deletes nothing and says nothing.
        if (const std::optional<qint64> id = strictDocumentNumber(invoiceid->text()))
            deleteInvoice(PubVar.ConnString, *id);
    }
    // The form is emptied after Cancel as well. A closed purchase period returns earlier and keeps
    // it.
    ClearInvoice();
}

// Returns true to stop the save. The question comes before the checks on missing data, and
// declining it counts as a refusal without a further message.
bool FrmPurInvoice::refusesEntry()
{
    // A red invoice may not carry a positive total or freight. A total of -100 with freight 0.00
    // passes; the same total with freight 5 is refused.
    if (Check1->isChecked() && (leadingNumber(Text4->text()) > 0 || leadingNumber(text6->text()) > 0)) {
        tell(QStringLiteral("您输入的不是红票！"), MsgBoxIcon::Exclamation);
        return true;
    }
    if (MsgBox(QStringLiteral("是否确信保存？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return true;
    const int rows = Msg_Detail->Rows();
    // Two rows are the headings and the last row, so this means that there are no lines.
    if (rows <= 2 || Text4->text().isEmpty() || Text1->text().isEmpty() || Text8->text().isEmpty() ||
        TxtID->text().isEmpty()) {
        MsgBox(QStringLiteral("数据信息不全!"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
        return true;
    }
    // Every row against every other, the entry row included.
    for (int i = 1; i < rows; ++i) {
        for (int j = 1; j < rows; ++j) {
            if (i != j && Msg_Detail->TextMatrix(i, 0).trimmed() == Msg_Detail->TextMatrix(j, 0).trimmed()) {
                MsgBox(QStringLiteral("第%1行和第%2行重复！").arg(j).arg(i), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                       {});
                return true;
            }
        }
    }
    // Stops before the last row, which holds the totals. The check ends at the total column, so
    // freight and discount may be blank.
    for (int i = 0; i < rows - 1; ++i) {
        for (int c = 0; c <= InvoiceColumn::Total; ++c) {
            if (Msg_Detail->TextMatrix(i, c).trimmed().isEmpty()) {
                MsgBox(QStringLiteral("第%1行,第%2列输入不完整！").arg(i).arg(c), MsgBoxButtons::Ok,
                       MsgBoxIcon::Information, {});
                Msg_Detail->setFocus();
                Msg_Detail->setCol(c);
                Msg_Detail->setRow(i);
                return true;
            }
        }
    }
    return false;
}

// Gives no header if the type or rate is not chosen, or if the rate, total or freight cannot be
// read as a number. An empty freight box therefore fails too.
std::optional<InvoiceHeader> FrmPurInvoice::readHeader() const
{
    const QString type = Combo2->currentText().section(QLatin1Char('-'), 0, 0).trimmed();
    const std::optional<double> rate = ratePercent(Combo1->currentText());
    const std::optional<double> total = strictNumber(Text4->text());
    const std::optional<double> freight = strictNumber(text6->text());
    if (type.isEmpty() || Combo1->currentText().trimmed().isEmpty() || !rate || !total || !freight)
        return std::nullopt;
    InvoiceHeader h;
    // The period comes from the session and not from the invoice date, so a date in another month
    // does not move the invoice there.
    h.iyear = PubVar.CurYear;
    h.iperiod = PubVar.CurPeriod;
    h.purInvoiceIdTrue = Text1->text().trimmed();
    h.purInvoiceDate = dateText(DTP1->date());
    h.vendorId = Text3->text().trimmed();
    h.fpType = type;
    h.remark = Text5->text();
    // GetFile reads this coding back: 1 selects Option1 and any other value Option2. Both places
    // have to change together.
    h.fpClass = Option1->isChecked() ? 1 : 2;
    h.taxRatio = *rate;
    h.fptotal = *total;
    h.yunzafee = *freight;
    // This is the operator saving now, not the name shown in Label13.
    h.emp = PubVar.OperatorName;
    h.vouchid = numberBoxValue(Text8->text());
    return h;
}

// Runs through the last row too, which is skipped as long as it has no product code. A single
// unreadable line voids the whole result; no value is thus different from an empty list.
std::optional<QList<InvoiceLine>> FrmPurInvoice::readLines() const
{
    QList<InvoiceLine> lines;
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, InvoiceColumn::Code).isEmpty())
            continue;
        const std::optional<InvoiceLine> line = storedLine(rowCells(r));
        if (!line)
            return std::nullopt;
        lines.append(*line);
    }
    return lines;
}

// Gives one message for an unreadable value, a refused save and a database failure. It clears
// nothing, so the clerk can correct the input and save again.
void FrmPurInvoice::saveFailed()
{
    MsgBox(kFailure, MsgBoxButtons::Ok, MsgBoxIcon::Information, kFailureTitle);
}

// An invoice is recognised by vendor and invoice number, not by the id loaded on the form.
// Changing either on a loaded invoice therefore makes the save look for a different stored one,
// and without a match replaceId stays empty.
void FrmPurInvoice::SaveInvoice()
{
    if (refusesEntry())
        return;
    // Every value is read before anything is written; a value that is not one keeps the input.
    const std::optional<InvoiceHeader> header = readHeader();
    const std::optional<QList<InvoiceLine>> lines = readLines();
    if (!header || !lines) {
        saveFailed();
        return;
    }
    try {
        std::optional<qint64> replaceId;
        if (const std::optional<StoredInvoice> stored =
                findInvoice(PubVar.ConnString, header->vendorId, header->purInvoiceIdTrue)) {
            // A posted invoice is never replaced. The clerk is told and the input stays.
            if (stored->posted) {
                tell(QStringLiteral("该单据被作废或者已经记帐！"));
                return;
            }
            if (MsgBox(QStringLiteral("该发票已经存在是否修改该发票？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
                       {}) != MsgBoxResult::Ok)
                return;
            replaceId = stored->id;
        }
        qint64 numid = 0;
        if (saveInvoice(PubVar.ConnString, *header, *lines, replaceId, nullptr, &numid) !=
            purchaseinvoice::SaveInvoice::Saved) {
            saveFailed();
            return;
        }
        // Getcode below replaces this with the next number; if that query fails, the number just
        // saved stays visible.
        TxtID->setText(QString::number(numid));
    } catch (const DbError &) {
        saveFailed();
        return;
    }
    ClearInvoice();
    Getcode();
    MsgBox(QStringLiteral("数据保存完毕！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, kFailureTitle);
}

// Enter in the vendor box is used up here after the lookup, as it is in Text1 and Combo2, where it
// steps to the type and then to the rate. Leaving the freight box and hiding a panel are acted on
// but not used up.
bool FrmPurInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int code = vbKeyCode(static_cast<QKeyEvent *>(event));
        if (watched == Text3) {
            Text3_KeyDown(code);
            if (code == vbKey::Return)
                return true;
        } else if (code == vbKey::Return && (watched == Text1 || watched == Combo2)) {
            (watched == Text1 ? static_cast<QWidget *>(Combo2) : static_cast<QWidget *>(Combo1))->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == text6 &&
               isClerkFocusOut(static_cast<QFocusEvent *>(event), text6)) {
        text6_LostFocus();
    } else if (event->type() == QEvent::Hide && (watched == part5 || watched == Pseller)) {
        // A panel hiding with the focus inside hands it to the input the clerk goes on with: the
        // remark after a vendor, the type list after the buyers.
        auto *panel = static_cast<QWidget *>(watched);
        if (panel->isAncestorOf(QApplication::focusWidget()))
            (watched == part5 ? static_cast<QWidget *>(Text5) : static_cast<QWidget *>(Combo2))->setFocus();
    }
    // Whatever was not used up above still has to reach the base form's own filter.
    return document::DocumentForm::eventFilter(watched, event);
}

} // namespace purchaseinvoice
