/*
 * Builds and runs the sales invoice form: a header, a grid of lines, pickers for seller, customer
 * and product, and a print panel. The widgets themselves hold the working document, with the codes
 * of the picked customer and seller in hidden labels; entry() collects them, checkSalesInvoice
 * judges them and saveSalesInvoice stores the result. A click in TxtID starts a new document with
 * a fresh number, while a key in it calls up an existing one with the controls locked. The enabled
 * state of fg2 serves as the lock that Save looks at, so lockctr and unlockctr decide whether a
 * document can be stored. Much of the keyboard and mouse handling goes through eventFilter, for
 * the widgets that createHeader, createPanels and connectSignals register there.
 */
#include "client/salesinvoice/frmsalesinvoice.h"

#include "client/document/document_numbering.h"
#include "client/document/documentform.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/document/partytreepicker.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/salesinvoice/invoice_lines.h"
#include "client/salesinvoice/sales_invoice_store.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using shell::PubVar;

namespace salesinvoice {

namespace {

constexpr int kFormWidth = 11325;
constexpr int kFormHeight = 7485;
// The header's position and height, in twips. resizeEvent puts the grid below it, and createPanels
// places the pickers relative to it, so a change here moves them together.
constexpr int kHeaderTop = 600;
constexpr int kHeaderHeight = 3120;
// Form_Load reads one heading for each index below InvoiceColumn::Count, so the list must follow
// that column order and be at least as long.
const QStringList kHeadings = {QStringLiteral("产品编码"), QStringLiteral("名称"), QStringLiteral("规格/单位"),
                               QStringLiteral("数量"),     QStringLiteral("单价"), QStringLiteral("金额"),
                               QStringLiteral("税率%"),    QStringLiteral("税额"), QStringLiteral("价额")};
const QColor kStampRed(255, 0, 0);

QLabel *caption(const QString &text, QWidget *parent, int left, int top, int width = 960)
{
    return placeTwips(new QLabel(text, parent), left, top, width, 285);
}

QLineEdit *box(const QString &name, QWidget *parent, int left, int top, int width)
{
    return placeTwips(new QLineEdit(parent), name, left, top, width, 285);
}

// These labels are not shown to the clerk; they carry values, such as the codes of the picked
// customer and seller, next to the names in the visible boxes.
QLabel *hiddenLabel(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->hide();
    return l;
}

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::Box);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, document::kLookupPanelColour);
    p->setPalette(pal);
    // A child widget does not paint its own background by default; without this the palette colour
    // would not show and the controls beneath would be seen through the panel.
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

QLabel *panelCaption(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    l->setGeometry(twips(60), twips(45), twips(2400), twips(255));
    return l;
}

void paintRed(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kStampRed);
    label->setPalette(p);
}

bool isEnter(const QKeyEvent *key)
{
    // Qt reports the main Enter key and the one on the number pad as two different keys.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

FrmSalesInvoice::FrmSalesInvoice(QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(QStringLiteral("frm_销售发票")), parent)
{
    // The controls must exist before the form is resized, because resizeEvent uses Picture1,
    // Picture2 and fg2 without testing them. Form_Load comes last, since it fills the controls and
    // starts from connected signals.
    createControls();
    connectSignals();
    resize(twips(kFormWidth), twips(kFormHeight));
    Form_Load();
}

FrmSalesInvoice::~FrmSalesInvoice()
{
    // This runs before the base class destructor deletes the child widgets, so fg2 and txtedit
    // still exist when the editor lets go.
    if (gridEditor)
        gridEditor->release();
}

void FrmSalesInvoice::createControls()
{
    createHeader();

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    fg2 = new FlexGrid(Picture2);
    fg2->setObjectName(QStringLiteral("fg2"));
    fg2->setFixedCols(0);
    fg2->setFixedRows(1);
    fg2->setToolTip(QStringLiteral("[按Del或Delete键删除明细]"));
    txtedit = new document::FloatingCellEditor(QStringLiteral("txtedit"), Picture2);
    gridEditor = new stock::TypedKeyGridEditor(fg2);
    // These four columns share the one floating editor. The remaining columns are given none here.
    for (int column : {InvoiceColumn::Code, InvoiceColumn::Quantity, InvoiceColumn::Price, InvoiceColumn::Amount})
        gridEditor->setColumnEditor(column, txtedit);
    gridEditor->setNavigationKeys(false);

    createPanels();
    createPrintPanel();
    // Raised after the pickers and the print panel have been created, since a later sibling would
    // otherwise lie above the list.
    MsgFind->raise();
}

// The positions are twips within Picture1, not within the form. The header keeps this fixed layout
// when the form grows; resizeEvent changes the size of Picture1 alone.
void FrmSalesInvoice::createHeader()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    QWidget *p = Picture1;

    caption(QStringLiteral("开票日期:"), p, 120, 100);
    DTP1 = new QDateEdit(p);
    DTP1->setObjectName(QStringLiteral("DTP1"));
    DTP1->setCalendarPopup(true);
    DTP1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP1->setGeometry(twips(1080), twips(100), twips(1815), twips(285));
    Check3 = placeTwips(new QCheckBox(QStringLiteral("录入红票"), p), QStringLiteral("Check3"), 3000, 100, 1200, 285);
    LabFlag = new QLabel(QStringLiteral("废"), p);
    LabFlag->setObjectName(QStringLiteral("LabFlag"));
    QFont stamp = LabFlag->font();
    stamp.setPointSize(18);
    stamp.setBold(true);
    LabFlag->setFont(stamp);
    paintRed(LabFlag);
    LabFlag->setGeometry(twips(4260), twips(20), twips(500), twips(440));
    caption(QStringLiteral("单据ID"), p, 4900, 100, 700);
    TxtID = box(QStringLiteral("TxtID"), p, 5600, 100, 1900);

    caption(QStringLiteral("发票组:"), p, 120, 480);
    Combo1 = new QComboBox(p);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setGeometry(twips(1080), twips(480), twips(1815), twips(300));
    caption(QStringLiteral("发票号:"), p, 3000, 480, 900);
    Text1 = new QComboBox(p);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEditable(true);
    Text1->setGeometry(twips(3900), twips(480), twips(3600), twips(300));

    caption(QStringLiteral("业务员:"), p, 120, 860);
    Text2 = box(QStringLiteral("Text2"), p, 1080, 860, 1500);
    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), p);
    NavorelButton1->move(twips(2600), twips(860));
    caption(QStringLiteral("开票人:"), p, 3000, 860, 900);
    txtEmp = box(QStringLiteral("txtEmp"), p, 3900, 860, 1500);
    caption(QStringLiteral("记账人"), p, 5500, 860, 700);
    Label38 = new QLabel(p);
    Label38->setObjectName(QStringLiteral("Label38"));
    paintRed(Label38);
    Label38->setGeometry(twips(6200), twips(860), twips(1300), twips(285));

    caption(QStringLiteral("客户名称:"), p, 120, 1240);
    Text4 = box(QStringLiteral("Text4"), p, 1080, 1240, 6100);
    NavorelButton2 = document::makePickerButton(QStringLiteral("NavorelButton2"), p);
    NavorelButton2->move(twips(7200), twips(1240));
    caption(QStringLiteral("地址:"), p, 120, 1620);
    Text3 = box(QStringLiteral("Text3"), p, 1080, 1620, 6420);
    caption(QStringLiteral("备注:"), p, 120, 2000);
    txtRemark = placeTwips(new QPlainTextEdit(p), QStringLiteral("txtRemark"), 1080, 2000, 6420, 1020);

    // Label9 holds the customer code and Label17 the seller code. entry() reads them for the save,
    // so whatever changes the names in Text4 or Text2 by picking has to change these too.
    Label9 = hiddenLabel(QStringLiteral("Label9"), p);
    Label17 = hiddenLabel(QStringLiteral("Label17"), p);
    LabID = hiddenLabel(QStringLiteral("LabID"), p);
    lblInvoiceID = hiddenLabel(QStringLiteral("lblInvoiceID"), p);

    Frame5 = placeTwips(new QGroupBox(p), QStringLiteral("Frame5"), 7700, 20, 3480, 3000);
    caption(QStringLiteral("企业营业税"), Frame5, 120, 300, 1100);
    TxtTaxRate = box(QStringLiteral("TxtTaxRate"), Frame5, 1260, 300, 1700);
    caption(QStringLiteral("%"), Frame5, 3000, 300, 300);
    caption(QStringLiteral("运费"), Frame5, 120, 820, 1100);
    TxtYZFee = box(QStringLiteral("TxtYZFee"), Frame5, 1260, 820, 1700);
    caption(QStringLiteral("价额合计"), Frame5, 120, 1340, 1100);
    // The three totals go by the names entry() gives them: text6 is the net amount, Text5 the tax
    // and daxie the total including tax.
    text6 = box(QStringLiteral("text6"), Frame5, 1260, 1340, 1700);
    caption(QStringLiteral("税额"), Frame5, 120, 1860, 1100);
    Text5 = box(QStringLiteral("Text5"), Frame5, 1260, 1860, 1700);
    caption(QStringLiteral("价税合计"), Frame5, 120, 2380, 1100);
    daxie = box(QStringLiteral("daxie"), Frame5, 1260, 2380, 1700);

    // The casts give the braces one common pointer type, without which the compiler could not
    // deduce the type of the list.
    for (QWidget *input :
         {static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3), static_cast<QWidget *>(txtEmp)})
        enableFocusColour(input);
    for (QObject *watched :
         {static_cast<QObject *>(TxtID), static_cast<QObject *>(Text1), static_cast<QObject *>(txtEmp),
          static_cast<QObject *>(txtRemark), static_cast<QObject *>(DTP1), static_cast<QObject *>(TxtTaxRate),
          static_cast<QObject *>(TxtYZFee)})
        watched->installEventFilter(this);
    // An editable combo box contains a line edit of its own, and events delivered to that do not
    // pass a filter set on the box. eventFilter treats both objects alike.
    if (Text1->lineEdit())
        Text1->lineEdit()->installEventFilter(this);
}

// The pickers are children of the form rather than of the header, so they can extend over the line
// grid. Their tops add the header's offset: the customer box ends at 1240 + 285 = 1525 within the
// header, and its picker starts at 1560, just below it.
void FrmSalesInvoice::createPanels()
{
    part5 = new document::PartyTreePicker(masterdata::PartyKind::Customer, QStringLiteral("Label21"), nullptr, nullptr,
                                          this);
    // The address nodes are what TreeView1_DblClick reads an address from.
    part5->setAddressNodes(true);
    part5->setGeometry(twips(1080), twips(kHeaderTop + 1560), twips(4200), twips(3600));
    part5->caption->installEventFilter(this);

    Pseller = panel(QStringLiteral("Pseller"), this);
    // The same arithmetic as for the customers: the seller box ends at 860 + 285 = 1145 and the
    // panel starts at 1180.
    Pseller->setGeometry(twips(1080), twips(kHeaderTop + 1180), twips(3000), twips(3200));
    Label2 = panelCaption(QStringLiteral("Label2"), QStringLiteral("[业务员助选栏]"), Pseller);
    // The caption is watched because a click on it closes the panel, by way of toggleSellerPanel.
    Label2->installEventFilter(this);
    TreeView2 = new QTreeWidget(Pseller);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setGeometry(0, twips(330), twips(3000), twips(3200 - 330));
    TreeView2->installEventFilter(this);

    P_Vendor = placeTwips(new document::LookupPanel(QStringLiteral("P_Vendor"), QStringLiteral("Labe100"),
                                                    QStringLiteral("[产品助选栏]"), QStringLiteral("MtrlHelp"), this),
                          240, kHeaderTop + kHeaderHeight + 600, 6600, 2700);
    P_Vendor->setServedWidget(fg2);
    MtrlHelp = P_Vendor->grid();

    part6 = panel(QStringLiteral("part6"), this);
    part6->setGeometry(twips(240), twips(kHeaderTop + kHeaderHeight + 300), twips(3600), twips(3000));
    Label6 = panelCaption(QStringLiteral("Label6"), QStringLiteral("物品编码助选栏"), part6);
    NavorelButton7 = document::makeCloseButton(QStringLiteral("NavorelButton7"), part6);
    NavorelButton7->move(twips(3600) - NavorelButton7->width() - twips(45), twips(30));
    tvwdb = new QTreeWidget(part6);
    tvwdb->setObjectName(QStringLiteral("tvwdb"));
    tvwdb->setHeaderHidden(true);
    tvwdb->setGeometry(0, twips(330), twips(3600), twips(3000 - 330));
}

void FrmSalesInvoice::createPrintPanel()
{
    Picture3 = new QFrame(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setFrameShape(QFrame::Panel);
    Picture3->setFrameShadow(QFrame::Raised);
    // The panel lies over the header and the grid, so it has to paint its own background.
    Picture3->setAutoFillBackground(true);
    Picture3->setGeometry(twips(1200), twips(1300), twips(8400), twips(5200));
    QFrame *p = Picture3;
    placeTwips(new QLabel(QStringLiteral("发票打印"), p), QStringLiteral("Label18"), 120, 60, 2000, 300);

    auto *frame3 = placeTwips(new QGroupBox(p), QStringLiteral("Frame3"), 120, 420, 3900, 700);
    caption(QStringLiteral("发票日期"), frame3, 120, 260, 900);
    DTPicker1 = new QDateEdit(frame3);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setGeometry(twips(1020), twips(240), twips(1700), twips(300));
    Command3 =
        placeTwips(new QPushButton(QStringLiteral("查询"), frame3), QStringLiteral("Command3"), 2850, 220, 900, 340);

    auto *frame4 = placeTwips(new QGroupBox(p), QStringLiteral("Frame4"), 120, 1180, 3900, 1080);
    caption(QStringLiteral("开始发票号"), frame4, 120, 240, 1100);
    txtFrom = box(QStringLiteral("txtFrom"), frame4, 1260, 240, 2400);
    caption(QStringLiteral("终止发票号"), frame4, 120, 640, 1100);
    txtTo = box(QStringLiteral("txtTo"), frame4, 1260, 640, 2400);

    auto *frame1 =
        placeTwips(new QGroupBox(QStringLiteral("打印设置"), p), QStringLiteral("Frame1"), 120, 2320, 3900, 700);
    optPrintAll = placeTwips(new QRadioButton(QStringLiteral("全部打印"), frame1), QStringLiteral("optPrintAll"), 240,
                             280, 1500, 300);
    Option2 = placeTwips(new QRadioButton(QStringLiteral("指定打印"), frame1), QStringLiteral("Option2"), 2040, 280,
                         1500, 300);
    // The two radio buttons share the parent frame1, which makes them exclusive: checking one
    // clears the other.
    Option2->setChecked(true);

    auto *frm = placeTwips(new QGroupBox(QStringLiteral("参数设置"), p), QStringLiteral("frm"), 4200, 420, 4080, 1840);
    caption(QStringLiteral("开户行"), frm, 120, 280, 900);
    // Combo2 and Combo3 are parallel lists: the bank name and the account number of one account
    // have the same index. Form_Load fills them in pairs and connectSignals keeps their selection
    // in step.
    Combo2 = placeTwips(new QComboBox(frm), QStringLiteral("Combo2"), 1020, 260, 2900, 300);
    caption(QStringLiteral("账     号"), frm, 120, 660, 900);
    Combo3 = placeTwips(new QComboBox(frm), QStringLiteral("Combo3"), 1020, 640, 2900, 300);
    caption(QStringLiteral("左边距"), frm, 120, 1060, 700);
    Text7 = box(QStringLiteral("Text7"), frm, 820, 1060, 700);
    caption(QStringLiteral("CM"), frm, 1540, 1060, 360);
    caption(QStringLiteral("上边距"), frm, 2000, 1060, 700);
    Text8 = box(QStringLiteral("Text8"), frm, 2700, 1060, 700);
    caption(QStringLiteral("CM"), frm, 3420, 1060, 360);
    caption(QStringLiteral("字号"), frm, 120, 1440, 700);
    Text9 = box(QStringLiteral("Text9"), frm, 820, 1440, 700);

    auto *frame2 =
        placeTwips(new QGroupBox(QStringLiteral("其它参数"), p), QStringLiteral("Frame2"), 4200, 2320, 4080, 1200);
    Check1 = placeTwips(new QCheckBox(QStringLiteral("打印"), frame2), QStringLiteral("Check1"), 120, 300, 800, 300);
    caption(QStringLiteral("说     明"), frame2, 920, 300, 900);
    TxtDoc1 = box(QStringLiteral("TxtDoc1"), frame2, 1820, 300, 2100);
    Check2 = placeTwips(new QCheckBox(QStringLiteral("打印"), frame2), QStringLiteral("Check2"), 120, 720, 800, 300);
    caption(QStringLiteral("说     明"), frame2, 920, 720, 900);
    TxtDoc = box(QStringLiteral("TxtDoc"), frame2, 1820, 720, 2100);

    Command2 =
        placeTwips(new QPushButton(QStringLiteral("账号设置"), p), QStringLiteral("Command2"), 120, 3700, 1200, 400);
    Command1 =
        placeTwips(new QPushButton(QStringLiteral("终止"), p), QStringLiteral("Command1"), 4200, 3700, 1200, 400);
    cmdPrint =
        placeTwips(new QPushButton(QStringLiteral("打印"), p), QStringLiteral("cmdPrint"), 5580, 3700, 1200, 400);
    c = placeTwips(new QPushButton(QStringLiteral("取消"), p), QStringLiteral("c"), 6960, 3700, 1200, 400);
    caption(QStringLiteral("打印状态："), p, 120, 4400, 1100);
    LabStatus = placeTwips(new QLabel(p), QStringLiteral("LabStatus"), 1260, 4400, 6900, 300);
}

void FrmSalesInvoice::connectSignals()
{
    // The activated signal is not sent when code sets the index, so resetting the selection in
    // Form_Load does not start a read of invoice numbers.
    connect(Combo1, &QComboBox::activated, this, &FrmSalesInvoice::Combo1_Click);
    // Unlike activated, toggled is sent for changes made by code as well: when ClearInvoice
    // unchecks a checked box, Check3_Click runs too.
    connect(Check3, &QCheckBox::toggled, this, &FrmSalesInvoice::Check3_Click);
    connect(NavorelButton1, &Navorel::NavorelButton::Click, this, &FrmSalesInvoice::toggleSellerPanel);
    // isHidden tells whether the panel itself is hidden, so passing it to setVisible turns the
    // state round at each click.
    connect(NavorelButton2, &Navorel::NavorelButton::Click, this, [this] { part5->setVisible(part5->isHidden()); });
    connect(NavorelButton7, &Navorel::NavorelButton::Click, part6, &QWidget::hide);
    connect(part5, &document::PartyTreePicker::picked, this,
            [this](const QString &code, const QString &name, const QString &address) {
                // Code, name and address are set together here and cleared together below, so that
                // no code of an earlier customer is left behind an empty name.
                Label9->setText(code);
                Text4->setText(name);
                Text3->setText(address);
            });
    connect(part5, &document::PartyTreePicker::unpicked, this, [this] {
        Label9->clear();
        Text4->clear();
        Text3->clear();
    });
    connect(part5->TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { TreeView1_DblClick(node); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView2_NodeClick(node); });

    // The editor reports back through three callbacks: a key typed on the grid, a finished cell
    // with its row, column and text, and the step to take on Enter.
    gridEditor->setGridKey([this](int keyAscii) { return fg2_KeyPress(keyAscii); });
    gridEditor->setCommit([this](int row, int column, const QString &text) { lineCommitted(row, column, text); });
    gridEditor->setEnterStep([this] { txteditEnter(); });
    connect(fg2, &FlexGrid::KeyDown, this, [this](int &keyCode, int) { fg2_KeyDown(keyCode); });
    // Mouse presses on the cells go to the grid's viewport and not to the grid widget, so the
    // filter for the right click has to sit there.
    fg2->viewport()->installEventFilter(this);
    connect(txtedit, &QLineEdit::textChanged, this, &FrmSalesInvoice::txtedit_Change);
    connect(txtedit, &document::FloatingCellEditor::KeyPress, this, &FrmSalesInvoice::txtedit_KeyPress);
    connect(MtrlHelp, &FlexGrid::Click, this, &FrmSalesInvoice::MtrlHelp_Click);

    // Each box passes its index on to the other. As setCurrentIndex does not send activated, the
    // two connections do not set each other off in a loop.
    connect(Combo2, &QComboBox::activated, this, [this](int index) { Combo3->setCurrentIndex(index); });
    connect(Combo3, &QComboBox::activated, this, [this](int index) { Combo2->setCurrentIndex(index); });
    connect(Command2, &QPushButton::clicked, this,
            [] { FormRegistry::instance().show(QStringLiteral("Frm_套打公司信息设置")); });
    connect(Command3, &QPushButton::clicked, this, &FrmSalesInvoice::Command3_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmSalesInvoice::cmdPrint_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmSalesInvoice::Command1_Click);
    connect(c, &QPushButton::clicked, this, &FrmSalesInvoice::c_Click);
}

void FrmSalesInvoice::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    const int w = width();
    Picture1->setGeometry(twips(15), twips(kHeaderTop), w - twips(30), twips(kHeaderHeight));
    // The grid starts at 600 + 3120 + 60 = 3780 twips and takes the rest of the height. The qMax
    // keeps the height at 0 or above when the form is lower than that.
    const int top = twips(kHeaderTop + kHeaderHeight + 60);
    Picture2->setGeometry(twips(15), top, w - twips(30), qMax(0, height() - top - twips(30)));
    fg2->setGeometry(0, 0, Picture2->width(), Picture2->height());
    // The list is resized just while it is shown; at other times its old size is left alone.
    if (listShown())
        MsgFind->resize(qMax(0, w - twips(100)), qMax(0, height() - twips(1000)));
}

void FrmSalesInvoice::tell(const QString &text, MsgBoxIcon icon) const
{
    MsgBox(text, MsgBoxButtons::Ok, icon, member().caption);
}

void FrmSalesInvoice::showError(const QString &description) const
{
    tell(description, MsgBoxIcon::Critical);
}

void FrmSalesInvoice::Form_Load()
{
    LabFlag->hide();
    txtEmp->setText(PubVar.OperatorName);
    DTPicker1->setDate(parseDate(PubVar.BusinessDate));
    part5->hide();
    // The rate is kept as a fraction and shown as a percentage: 0.13 appears as 13. ClearInvoice
    // does not touch this box, so a rate the clerk types survives into the next document.
    TxtTaxRate->setText(plainNumber(PubVar.SaleTaxRate * 100));
    query::SearchWhere.clear();
    query::SearchOrderBy = {};
    DTP1->setDate(parseDate(PubVar.BusinessDate));
    query::SearchAccepted = 0;

    fg2->setCols(InvoiceColumn::Count);
    fg2->setRows(2);
    // For nine columns this is (11325 - 30) / 9 = 1255, less 20, so 1235 twips each.
    const int columnWidth = int(std::lround(double(kFormWidth - 30) / InvoiceColumn::Count)) - 20;
    for (int col = 0; col < InvoiceColumn::Count; ++col) {
        fg2->setColWidth(col, columnWidth);
        fg2->setTextMatrix(0, col, kHeadings[col]);
    }
    LabStatus->setText(QStringLiteral("就绪"));

    ClearInvoice();
    Picture3->hide();
    txtEmp->setText(PubVar.OperatorName);
    PrintGoOn = -1;

    // Must run before part5->loadvend(), because loadSellers also clears the customer tree that
    // loadvend fills.
    loadSellers();
    try {
        Combo1->clear();
        Combo1->addItems(invoiceGroups(PubVar.ConnString));
        // Adding entries to an empty combo box selects the first one, so the selection is taken
        // back and the clerk has to choose a group. A failed read is reported and the rest of the
        // form still loads.
        Combo1->setCurrentIndex(-1);
    } catch (const DbError &e) {
        showError(e.description());
    }
    part5->loadvend();

    P_Vendor->hide();
    MtrlHelp->setCols(3);
    MtrlHelp->setFormatString(QStringLiteral("产品编码|  名称  | 规格   /单位  "));
    // The width in pixels is turned into twips at 15 per pixel. A panel 440 pixels wide gives
    // (6600 - 100) / 3, rounded to 2167.
    for (int col = 0; col < 3; ++col)
        MtrlHelp->setColWidth(col, int(std::lround((P_Vendor->width() * 15 - 100) / 3.0)));

    try {
        // Both boxes get their entry in the same pass, which keeps the indexes of name and number
        // equal.
        for (const BankAccount &bank : companyBankAccounts(PubVar.ConnString)) {
            Combo2->addItem(bank.name);
            Combo3->addItem(bank.number);
        }
    } catch (const DbError &e) {
        showError(e.description());
    }
    // Filled only: the clerk chooses the bank the invoices are printed with.
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
    readPrintSettings();
    if (QAction *err = actionByKey(QStringLiteral("err")))
        err->setEnabled(false);
}

void FrmSalesInvoice::loadSellers()
{
    part5->TreeView1->clear();
    TreeView2->clear();
    try {
        for (const SellerEntry &seller : invoiceSellers(PubVar.ConnString)) {
            auto *node = new QTreeWidgetItem(TreeView2);
            // TreeView2_NodeClick takes this text apart again at the hyphen, so the form
            // "code-name" is a contract between the two methods. The node belongs to the tree,
            // which deletes it on clear.
            node->setText(0, seller.code + QLatin1Char('-') + seller.name);
            node->setData(0, Qt::UserRole, seller.id);
        }
    } catch (const DbError &e) {
        showError(e.description());
    }
}

void FrmSalesInvoice::fillNumbers()
{
    // The old numbers go first, so after a failed read the box is empty rather than offering
    // numbers of another group.
    Text1->clear();
    Text1->setEditText({});
    try {
        Text1->addItems(availableInvoiceNumbers(PubVar.ConnString, Combo1->currentText()));
        // Filling the empty box would select its first number. Index and text are reset so that no
        // number gets into the document unless the clerk chooses or types it.
        Text1->setCurrentIndex(-1);
        Text1->setEditText({});
    } catch (const DbError &e) {
        showError(e.description());
    }
}

void FrmSalesInvoice::Combo1_Click()
{
    fillNumbers();
}

void FrmSalesInvoice::Check3_Click()
{
    // Clears the number in the edit field but leaves the list of numbers as it is, so the clerk
    // chooses again after switching the kind of invoice.
    Text1->setEditText({});
}

void FrmSalesInvoice::Getcode()
{
    // The number is asked for within the current year and period. There is no catch here: a
    // database error goes up to TxtID_Click, which shows it.
    const qint64 next = document::nextDocumentNumber(PubVar.ConnString, document::NumberedDocument::SalesInvoice,
                                                     PubVar.CurYear, PubVar.CurPeriod);
    TxtID->setText(QString::number(next));
}

// Empties the document but leaves the invoice date, the group, the document number, the drawer's
// name and the tax rate, which carry over to the next one. It neither locks nor unlocks the
// controls.
void FrmSalesInvoice::ClearInvoice()
{
    Check3->setChecked(false);
    Label38->clear();
    LabID->clear();
    emptyLines();
    TxtYZFee->setText(QStringLiteral("0.00"));
    LabFlag->hide();
    // This removes the offered numbers along with the typed one, so a caller that goes on to a new
    // entry has to call fillNumbers afterwards, as TxtID_Click does.
    Text1->clear();
    Text1->setEditText({});
    for (QLineEdit *b : {Text2, Text3, Text4, Text5, text6, daxie})
        b->clear();
    txtRemark->clear();
    // The codes go together with the names cleared above; a code left here would be read by
    // entry() for the next invoice.
    Label9->clear();
    Label17->clear();
    lblInvoiceID->clear();
}

// Disabling fg2 is more than a matter of display: Save refuses to store while the grid is
// disabled.
void FrmSalesInvoice::lockctr()
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{Check3, Text1, Text2, Text3, Text4, Text5, text6, daxie, TxtTaxRate, TxtYZFee,
                                          txtRemark, Text7, Text8, Text9, fg2, NavorelButton1, NavorelButton2})
        w->setEnabled(false);
    // The document number stays usable, so the clerk can call up another document or start a new
    // one from the locked state.
    TxtID->setEnabled(true);
}

// The list has to name the same widgets as the one in lockctr; one missing here would stay
// disabled after a document has been viewed.
void FrmSalesInvoice::unlockctr()
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{Check3, Text1, Text2, Text3, Text4, Text5, text6, daxie, TxtTaxRate, TxtYZFee,
                                          txtRemark, Text7, Text8, Text9, fg2, NavorelButton1, NavorelButton2})
        w->setEnabled(true);
}

void FrmSalesInvoice::TxtID_Click()
{
    try {
        // The order counts: ClearInvoice empties the list of numbers, and fillNumbers at the end
        // fills it again for the group still chosen in Combo1.
        ClearInvoice();
        unlockctr();
        // Back to the buttons the form opened with, also after a view for the sales settlement.
        for (int index = 1; index <= 7; ++index)
            actionByIndex(index)->setEnabled(true);
        Getcode();
        fillNumbers();
    } catch (const DbError &e) {
        showError(e.description());
    }
}

void FrmSalesInvoice::TxtID_KeyPress()
{
    // A box without a positive number leaves the form untouched. Otherwise the controls are locked
    // and the previous document is cleared before GetInvocieFile is called, so nothing of the old
    // one remains beside the new.
    const qint64 numid = document::DocumentForm::numberBoxValue(TxtID->text());
    if (numid <= 0)
        return;
    lockctr();
    ClearInvoice();
    GetInvocieFile(numid);
}

void FrmSalesInvoice::toggleSellerPanel()
{
    if (!Pseller->isHidden()) {
        Pseller->hide();
        return;
    }
    Pseller->show();
    Pseller->raise();
    // The tree needs the focus for Escape to reach it, which is the key eventFilter closes the
    // panel on.
    TreeView2->setFocus();
}

void FrmSalesInvoice::TreeView1_DblClick(QTreeWidgetItem *node)
{
    // Customer nodes are left alone here, since the picked signal already handles them; what
    // follows concerns the other nodes.
    if (!node || document::PartyTreePicker::tagOf(node) == QLatin1String(document::PartyTreePicker::kPartyTag))
        return;
    const QString text = node->text(0).trimmed();
    // The address is the part in front of the bracket: "Long Street 5[x]" gives "Long Street 5". A
    // node without a bracket holds no address, so the box is cleared and the picker stays open.
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    if (bracket >= 0) {
        Text3->setText(text.left(bracket));
        part5->hide();
    } else {
        Text3->clear();
    }
}

void FrmSalesInvoice::TreeView2_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString text = node->text(0);
    // Seller nodes are recognised by a capital S at the start of their code. "S01-Li" puts S01
    // into Label17 and Li into Text2; a node of any other form clears both, so code and name stay
    // a pair.
    if (text.startsWith(QLatin1Char('S'))) {
        Label17->setText(shell::SplitField(text, QStringLiteral("-"), 1));
        Text2->setText(shell::SplitField(text, QStringLiteral("-"), 2));
        Pseller->hide();
    } else {
        Text2->clear();
        Label17->clear();
    }
}

// The checks run from the general to the particular: sales closed, the clerk's confirmation, the
// accounting period, the lock on the controls. Any of them ends the save with the entered data
// still in the form.
void FrmSalesInvoice::Save()
{
    if (shell::IsSaleClosed())
        return;
    if (MsgBox(QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
               kInvoiceNoticeTitle) != MsgBoxResult::Ok) {
        actionByKey(QStringLiteral("add"))->setEnabled(true);
        return;
    }
    // The date tested is the one in the invoice date box, which the clerk can change, together
    // with the current year and period.
    if (shell::IsPeriodLocked(2, PubVar.CurYear, PubVar.CurPeriod, dateText(DTP1->date()))) {
        MsgBox(QStringLiteral(" 不能对该期的数据进行操作！"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
               QStringLiteral("提示"));
        return;
    }
    // A document called up by its number has the grid disabled by lockctr, so it cannot be stored
    // again as a new one.
    if (!fg2->isEnabled()) {
        tell(QStringLiteral("锁定状态无法保存数据！"), MsgBoxIcon::Critical);
        return;
    }
    SaveInvoice();
    // Reached whether or not SaveInvoice stored the document, since that method returns nothing to
    // tell the two apart.
    actionByKey(QStringLiteral("kill"))->setEnabled(false);
}

// Hands over the texts just as they stand in the boxes, amounts included; turning them into
// numbers and refusing bad ones is left to checkSalesInvoice.
SalesInvoiceEntry FrmSalesInvoice::entry() const
{
    SalesInvoiceEntry e;
    e.red = Check3->isChecked();
    e.sellerCode = Label17->text();
    e.customerCode = Label9->text();
    e.invoiceCode = Text1->currentText();
    e.group = Combo1->currentText();
    e.numberBox = TxtID->text();
    e.sellerName = Text2->text();
    e.address = Text3->text();
    e.freight = TxtYZFee->text();
    e.taxRate = TxtTaxRate->text();
    e.net = text6->text();
    e.tax = Text5->text();
    e.total = daxie->text();
    e.rows = lineRows();
    return e;
}

void FrmSalesInvoice::SaveInvoice()
{
    SalesInvoice invoice;
    // Year, period, business date and operator come from the session and not from the boxes, so
    // they are set before the check receives the invoice.
    invoice.iyear = PubVar.CurYear;
    invoice.iperiod = PubVar.CurPeriod;
    invoice.pctime = PubVar.BusinessDate;
    invoice.lrMan = PubVar.OperatorName;
    const InvoiceCheck check = checkSalesInvoice(entry(), &invoice);
    // The switch just places the cursor for the correction; the message follows below in one place
    // for every refusal. A row of 0 or more names the grid cell at fault, and a negative row means
    // that the refusal has no cell.
    switch (check.refusal) {
    case InvoiceRefusal::None:
        break;
    case InvoiceRefusal::NoNumber:
        // The number box is enabled in case it was locked, so that the missing number can be
        // entered.
        Text1->setEnabled(true);
        DTP1->setFocus();
        break;
    case InvoiceRefusal::Incomplete:
        DTP1->setFocus();
        break;
    default:
        if (check.row >= 0) {
            fg2->setRow(check.row);
            fg2->setCol(check.column);
        }
        break;
    }
    if (check.refusal != InvoiceRefusal::None) {
        MsgBox(check.text, MsgBoxButtons::Ok, MsgBoxIcon::Information, check.title);
        return;
    }
    try {
        // A taken number is an ordinary result and not an exception. The form keeps its content,
        // so the clerk can choose another number and save again.
        if (saveSalesInvoice(PubVar.ConnString, invoice) == SaveInvoiceResult::NumberTaken) {
            MsgBox(invoiceNumberTakenText(Text1->currentText()), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                   kInvoiceNoticeTitle);
            return;
        }
    } catch (const DbError &) {
        // Shows a fixed text instead of the database's own description; here too the entry stays
        // in the form.
        MsgBox(kInvoiceTrapText, MsgBoxButtons::Ok, MsgBoxIcon::Information, kInvoiceNoticeTitle);
        return;
    }
    tell(QStringLiteral("保存成功！"));
    // Clearing waits until the store has succeeded, which is why each failure above returns before
    // this line.
    ClearInvoice();
    DTP1->setFocus();
}

void FrmSalesInvoice::loadPickedRow(const QString &key)
{
    ClearInvoice();
    // The key is reduced to its plain leading number and put into the box, so a row picked from
    // the list takes the same way as a number typed there, lock included. ClearInvoice does not
    // touch TxtID, so its order with this line does no harm.
    TxtID->setText(plainNumber(leadingNumber(key)));
    TxtID_KeyPress();
    actionByKey(QStringLiteral("add"))->setEnabled(true);
}

void FrmSalesInvoice::afterReturn()
{
    // Coming back from the list leaves an empty document, so there is nothing to change or delete
    // and both buttons are switched off.
    ClearInvoice();
    actionByKey(QStringLiteral("add"))->setEnabled(true);
    actionByKey(QStringLiteral("Mod"))->setEnabled(false);
    actionByKey(QStringLiteral("kill"))->setEnabled(false);
}

void FrmSalesInvoice::extraButton(QAction *button)
{
    // The buttons are told apart by their object name, so their captions may change without any
    // effect here.
    const QString key = button->objectName();
    if (key == QStringLiteral("printers")) {
        Picture3->show();
        Picture3->raise();
    } else if (key == QStringLiteral("Mod")) {
        if (!shell::IsSaleClosed())
            ModifyInvoice();
    } else if (key == QStringLiteral("Check")) {
        postFromToolbar();
    }
}

double FrmSalesInvoice::notaxsub(double amount, double rate)
{
    // The namespace is needed: an unqualified call would find this member function first and call
    // itself without end.
    return salesinvoice::notaxsub(amount, rate);
}

// Returning true uses up an event, which is done for the Enter keys that move the focus. The other
// branches act and then let the event go on to the base class, so the widget still receives it.
bool FrmSalesInvoice::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The pointer is null for anything but a key press, so the branches test it before they use
    // the key.
    const auto *key = type == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    if (watched == TxtID) {
        if (type == QEvent::MouseButtonPress && TxtID->isEnabled())
            TxtID_Click();
        else if (key && !key->text().isEmpty())
            TxtID_KeyPress();
    } else if (watched == Text1 || (Text1->lineEdit() && watched == Text1->lineEdit())) {
        if (key && isEnter(key)) {
            Text2->setFocus();
            return true;
        }
        if (type == QEvent::FocusOut)
            Text1->setPalette(QPalette());
    } else if (watched == txtEmp) {
        if (key && isEnter(key)) {
            // Enter is used up even when the name is blank; the focus then stays in the box until
            // a name is entered.
            if (!txtEmp->text().trimmed().isEmpty())
                txtRemark->setFocus();
            return true;
        }
    } else if (watched == txtRemark) {
        if (key && isEnter(key)) {
            // Enter leaves the remark for the first cell of the first line. As the key is used up,
            // it does not put a line break into the text.
            fg2->setRow(1);
            fg2->setCol(0);
            fg2->setFocus();
            return true;
        }
    } else if (watched == DTP1) {
        if (key && isEnter(key)) {
            Combo1->setFocus();
            return true;
        }
    } else if (watched == TxtTaxRate) {
        // Leaving the box counts only when isClerkFocusOut accepts the event, so a loss of focus
        // it rejects does not run TxtTaxRate_LostFocus. The freight box below follows the same
        // rule.
        if (type == QEvent::FocusOut && isClerkFocusOut(static_cast<QFocusEvent *>(event), TxtTaxRate))
            TxtTaxRate_LostFocus();
    } else if (watched == TxtYZFee) {
        if (type == QEvent::FocusOut && isClerkFocusOut(static_cast<QFocusEvent *>(event), TxtYZFee))
            TxtYZFee_LostFocus();
    } else if (watched == TreeView2) {
        if (key && vbKeyCode(key) == vbKey::Escape)
            Pseller->hide();
    } else if (watched == Label2) {
        if (type == QEvent::MouseButtonRelease)
            toggleSellerPanel();
    } else if (watched == part5->caption) {
        if (type == QEvent::MouseButtonRelease)
            part5->setVisible(part5->isHidden());
    } else if (watched == fg2->viewport()) {
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton &&
            fg2->Col() == InvoiceColumn::Code) {
            part6->show();
            part6->raise();
        }
    }
    return query::ToolbarForm::eventFilter(watched, event);
}

} // namespace salesinvoice
