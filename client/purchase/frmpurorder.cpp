/*
 * Drives the purchase contract form: new contracts are numbered, entered, checked and saved,
 * stored ones shown or voided. ContractLineEntry does the arithmetic in the grid and writes the
 * total into Text7, taking the freight from Text8; Save then reads these boxes and cells strictly
 * and stores what they show, without calculating again. A contract is loaded by number within the
 * period or by code from the receipt form, and both ways end in showContract, which expects an
 * emptied grid. This form and FrminvOrder open each other through the contract code.
 */
#include "client/purchase/frmpurorder.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/purchase/contractlineentry.h"
#include "client/document/detailgridediting.h"
#include "client/document/document_numbering.h"
#include "client/document/floatingcelleditor.h"
#include "client/purchase/frminvorder.h"
#include "client/document/navbuttons.h"
#include "client/document/partytreepicker.h"
#include "client/purchase/purchase_contract_store.h"
#include "client/query/toolbarmember.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using shell::PubVar;

namespace purchase {

namespace {

const QString kCaption = QStringLiteral("采购合同");
const QString kDetailHeadings = QStringLiteral(
    "产品编码 |名称             |规格/单位         |含税价      |数量          |金额            | 运杂费     ");
constexpr int kColumns = 7;

} // namespace

FrmPurOrder::FrmPurOrder(QWidget *parent)
    : document::DocumentForm(query::toolbarMember(QStringLiteral("FrmPurOrder")), parent)
{
    // The order matters: connectSignals and Form_Load both use the controls, among them the vendor
    // picker, that createControls makes.
    createControls();
    connectSignals();
    Form_Load();
}

void FrmPurOrder::createControls()
{
    PurCode = addBox(QStringLiteral("PurCode"));
    setCodeBox(PurCode);
    VencherName = addBox(QStringLiteral("VencherName"));
    VencherID = addBox(QStringLiteral("VencherID"));
    buyseller = addBox(QStringLiteral("buyseller"));
    venderseller = addBox(QStringLiteral("venderseller"));
    Text7 = addBox(QStringLiteral("Text7"));
    Text8 = addBox(QStringLiteral("Text8"));
    TxtRate = addBox(QStringLiteral("TxtRate"));
    // QLineEdit has no signal for a double click, so eventFilter watches for it.
    TxtRate->installEventFilter(this);
    Remark = new QPlainTextEdit(Frame1);
    Remark->setObjectName(QStringLiteral("Remark"));
    Remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    placeField(DTPicker1, QStringLiteral("制单日期"), 0, 0);
    placeField(ID, QStringLiteral("单据编号"), 0, 1, true);
    placeField(PurCode, QStringLiteral("合同号"), 0, 2, true);
    placeField(TUserName, QStringLiteral("制单人"), 1, 0);
    placeField(VencherName, QStringLiteral("供应商名称"), 1, 1, true);
    placeField(VencherID, QStringLiteral("供应商编码"), 1, 2);
    placeField(buyseller, QStringLiteral("采购代表"), 2, 0);
    placeField(venderseller, QStringLiteral("供应代表"), 2, 1);
    placeField(Text7, QStringLiteral("合同金额"), 2, 2);
    placeField(Text8, QStringLiteral("运费"), 3, 0);
    placeField(TxtRate, QStringLiteral("合同税率"), 3, 1);
    auto *percent = new QLabel(QStringLiteral("%"), Frame1);
    percent->setGeometry(TxtRate->geometry().right() + twips(45), TxtRate->y(), twips(200), TxtRate->height());
    placeField(Remark, QStringLiteral("备注"), 4, 0);
    Remark->resize(twips(9000), twips(720));

    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), Frame1);
    NavorelButton1->move(VencherID->geometry().right() - NavorelButton1->width(), VencherID->y());
    // The margin keeps a long vendor code from running under the button that sits inside the box.
    VencherID->setTextMargins(0, 0, NavorelButton1->width(), 0);

    // The picker gets both vendor boxes, so code and name can be filled from one choice.
    part5 = new document::PartyTreePicker(masterdata::PartyKind::Vendor, QStringLiteral("Label7"), VencherID,
                                          VencherName, Picture1);
    // Under the vendor code box, kept inside the form's right edge.
    part5->setGeometry(twips(11520 - 3780), Frame1->y() + VencherID->y() + VencherID->height(), twips(3600),
                       twips(4200));

    setDetailHeadings(kDetailHeadings, kColumns);
    // Product code, price and quantity are typed; the amount and freight columns get no editor
    // here because ContractLineEntry calculates them. Price and quantity share one editor, and the
    // current column tells them apart.
    detailEditing->setColumnEditor(0, Txt_Edit);
    detailEditing->setColumnEditor(3, Tqty_Edit);
    detailEditing->setColumnEditor(4, Tqty_Edit);
    // Must come after the boxes and editors it is given. Text7 receives the total and Text8
    // supplies the freight to share out.
    lineEntry = new ContractLineEntry(Msg_Detail, Txt_Edit, Tqty_Edit, P_Vendor, Text7, Text8, kCaption, this);

    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("入库单"), 240);
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("供应商"), 1560);
}

void FrmPurOrder::connectSignals()
{
    connect(NavorelButton1, &Navorel::NavorelButton::Click, part5, &document::PartyTreePicker::showPanel);
    connect(Command1, &QPushButton::clicked, this, &FrmPurOrder::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmPurOrder::Command2_Click);
}

void FrmPurOrder::Form_Load()
{
    query::SearchWhere.clear();
    DTPicker1->setDate(parseDate(PubVar.BusinessDate));
    MsgFind->hide();
    emptyDetailGrid();
    TUserName->setText(PubVar.OperatorName);
    part5->loadvend();
    // A readable freight from the start: shares come out as 0.00, whereas a text that is no number
    // would leave the freight cells unchanged.
    Text8->setText(QStringLiteral("0"));
    showVoidStamp(false);
    // The setting is a fraction and the box shows a percentage: 0.13 appears as 13.
    TxtRate->setText(plainNumber(PubVar.PurTaxRate * 100));
}

bool FrmPurOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtRate && event->type() == QEvent::MouseButtonDblClick)
        TxtRate_DblClick();
    // The double click is passed on after it has been handled, so the box still reacts to it in
    // its usual way.
    return document::DocumentForm::eventFilter(watched, event);
}

void FrmPurOrder::Getcode()
{
    try {
        // Number and code come from the same value, so they agree. When it cannot be read, both
        // boxes keep their texts. The number is not reserved for this form: Save can still find it
        // taken.
        const qint64 next = document::nextDocumentNumber(
            PubVar.ConnString, document::NumberedDocument::PurchaseContract, PubVar.CurYear, PubVar.CurPeriod);
        ID->setText(QString::number(next));
        PurCode->setText(document::documentCode(QStringLiteral("P"), PubVar.CurYear, PubVar.CurPeriod, next));
    } catch (const DbError &e) {
        tell(e.description());
    }
    // The contract is saved under the operator's name: the box shows it, not a viewed contract's maker.
    TUserName->setText(PubVar.OperatorName);
}

// Prepares the form for the next entry. Number, contract code, date and tax rate are left as they
// are, and the two amounts become 0 instead of blank.
void FrmPurOrder::clearface()
{
    VencherName->clear();
    venderseller->clear();
    buyseller->clear();
    Remark->clear();
    VencherID->clear();
    emptyDetailGrid();
    Text7->setText(QStringLiteral("0"));
    Text8->setText(QStringLiteral("0"));
}

// Used when a looked-up contract does not exist. Unlike clearface it also blanks the contract
// code, the maker and both amounts, so nothing of a contract viewed before can be taken for the
// one asked for.
void FrmPurOrder::emptyHeader()
{
    PurCode->clear();
    TUserName->clear();
    VencherID->clear();
    buyseller->clear();
    venderseller->clear();
    Text7->clear();
    Text8->clear();
    Remark->clear();
    VencherName->clear();
}

void FrmPurOrder::showContract(const LoadedContract &c, bool setRate)
{
    DTPicker1->setDate(parseDate(c.pctime));
    PurCode->setText(c.purCode);
    TUserName->setText(c.tUserName);
    VencherID->setText(c.vencherId);
    buyseller->setText(c.buyseller);
    venderseller->setText(c.venderseller);
    // Total, freight and line amounts are shown as stored; refreshTotals is not called here, so
    // viewing a contract does not recalculate it.
    Text7->setText(c.sub);
    Text8->setText(c.runfee);
    Remark->setPlainText(c.remark);
    // Getpur asks for the stored rate; GetpurOrder does not, and the box then keeps the rate it
    // had.
    if (setRate)
        TxtRate->setText(c.rate);
    VencherName->setText(c.vencherName);
    showVoidStamp(c.flag == QLatin1String("N"));
    for (const LoadedContractLine &line : c.lines) {
        // Each line goes into the last row, and a new row is then added below it, so the entry row
        // stays last. Starting from the headings and one blank row, three lines end with five
        // rows.
        const int row = Msg_Detail->Rows() - 1;
        Msg_Detail->setTextMatrix(row, 0, line.prdCode);
        Msg_Detail->setTextMatrix(row, 1, line.prdName);
        // Size (guige) and unit joined by a backslash here, as stored contracts have always shown them.
        Msg_Detail->setTextMatrix(row, 2, line.guige + QLatin1Char('\\') + line.unit);
        Msg_Detail->setTextMatrix(row, 3, line.price);
        Msg_Detail->setTextMatrix(row, 4, line.num);
        Msg_Detail->setTextMatrix(row, 5, line.sub);
        Msg_Detail->setTextMatrix(row, 6, line.runfee);
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
}

void FrmPurOrder::Getpur(qint64 numid)
{
    // showContract adds to the rows it finds, so the grid must be empty first, or the lines of two
    // contracts would mix.
    emptyDetailGrid();
    try {
        const std::optional<LoadedContract> c =
            loadContractByNumber(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid);
        if (c)
            showContract(*c, true);
        else
            emptyHeader();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmPurOrder::GetpurOrder(const QString &purCode)
{
    emptyDetailGrid();
    // Opened from a receipt, the contract is for viewing. Both actions go off before the load and
    // are not switched on again here, whether or not the contract is found.
    actionByIndex(1)->setEnabled(false);
    actionByIndex(2)->setEnabled(false);
    try {
        // The code is enough to find the contract, so it may come from another year or period than
        // the current one.
        const std::optional<LoadedContract> c = loadContractByCode(PubVar.ConnString, purCode);
        if (c)
            showContract(*c, false);
        else
            emptyHeader();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

bool FrmPurOrder::refusesIncompleteEntry()
{
    // The headings and the entry row are two rows; a contract with at least one line has three.
    const int rows = Msg_Detail->Rows();
    if (ID->text().isEmpty() || VencherID->text().isEmpty() || rows <= 2) {
        tell(QStringLiteral("信息不全不能保存！"));
        return true;
    }
    return refusesDuplicateOrEmptyLines(member().caption);
}

std::optional<ContractHeader> FrmPurOrder::readHeader() const
{
    const std::optional<qint64> numid = strictDocumentNumber(ID->text());
    const std::optional<double> runfee = strictNumber(Text8->text());
    const std::optional<double> sub = strictNumber(Text7->text());
    const std::optional<double> rate = strictNumber(TxtRate->text());
    // One unreadable number rejects the whole header, so Save never has to deal with a partly
    // filled one.
    if (!numid || !runfee || !sub || !rate)
        return std::nullopt;
    ContractHeader h;
    h.iyear = PubVar.CurYear;
    h.iperiod = PubVar.CurPeriod;
    h.numid = *numid;
    h.purCode = PurCode->text();
    h.vencherId = VencherID->text();
    h.tUserName = PubVar.OperatorName; // the operator who saves, whatever the maker box shows
    h.pctime = dateText(DTPicker1->date());
    h.venderseller = venderseller->text();
    h.buyseller = buyseller->text();
    h.runfee = *runfee;
    h.sub = *sub;
    h.remark = Remark->toPlainText();
    // Stored as the percentage shown, 13 and not 0.13; showContract puts it back into the box
    // without converting it.
    h.rate = *rate;
    return h;
}

std::optional<QList<ContractLine>> FrmPurOrder::readLines() const
{
    QList<ContractLine> lines;
    // Includes the entry row, which is skipped for its empty product code. The total that
    // refreshTotals writes there is therefore not taken for a line.
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, 0).isEmpty())
            continue;
        const std::optional<double> price = strictNumber(Msg_Detail->TextMatrix(r, 3));
        const std::optional<double> num = strictNumber(Msg_Detail->TextMatrix(r, 4));
        const std::optional<double> sub = strictNumber(Msg_Detail->TextMatrix(r, 5));
        const std::optional<double> runfee = strictNumber(Msg_Detail->TextMatrix(r, 6));
        // No result means that a figure could not be read, which differs from an empty list. A
        // single bad cell rejects all lines, so none is dropped silently.
        if (!price || !num || !sub || !runfee)
            return std::nullopt;
        lines.append({Msg_Detail->TextMatrix(r, 0), *price, *num, *sub, *runfee});
    }
    return lines;
}

void FrmPurOrder::Save()
{
    if (refusesIncompleteEntry())
        return;
    // Header and lines are both read in full before anything is stored.
    const std::optional<ContractHeader> header = readHeader();
    const std::optional<QList<ContractLine>> lines = readLines();
    try {
        if (!header || !lines) {
            // A taken number is named as such even when a value is no number as well.
            refuseUnreadable(document::NumberedDocument::PurchaseContract, QStringLiteral("请正确输入信息！"));
            return;
        }
        // A taken number leaves the entry on the form, so the clerk can choose another number and
        // save again.
        if (savePurchaseContract(PubVar.ConnString, *header, *lines) == SaveContract::DuplicateNumber) {
            tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
            return;
        }
    } catch (const DbError &) {
        // A database failure gives the same message as an unreadable value, and the form stays
        // filled.
        tell(QStringLiteral("请正确输入信息！"));
        return;
    }
    tell(QStringLiteral("信息成功保存！"));
    clearface();
}

bool FrmPurOrder::deleteAllowed()
{
    return !ID->text().isEmpty();
}

void FrmPurOrder::del()
{
    // The contract code is tested as well as the number because the voiding below is given both.
    if (PurCode->text().isEmpty()) {
        tell(QStringLiteral("没有可删除的单据!"));
        return;
    }
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    // A number box that holds no document number names no contract: nothing to void.
    const std::optional<qint64> numid = strictDocumentNumber(ID->text());
    // A DbError is not caught here: it leaves the method for the caller, and the form is then not
    // cleared.
    if (voidPurchaseContract(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, numid.value_or(0), PurCode->text()) ==
        VoidContract::NamedByReceipt) {
        tell(QStringLiteral("该单据已经产生帐务信息不能删除！"));
        return;
    }
    // Reached on any other outcome, without a message of its own.
    clearface();
}

void FrmPurOrder::Command1_Click()
{
    // The right is checked before the receipt form is asked for, so a user without it never causes
    // that form to load.
    if (PurCode->text().isEmpty() || !shell::HasRight(QStringLiteral("FrminvOrder")))
        return;
    // The other form loads on our click: a failure there is reported here, not left to end the program.
    try {
        FormRegistry &registry = FormRegistry::instance();
        auto *receipt = registry.form<FrminvOrder>(QStringLiteral("FrminvOrder"));
        if (!receipt)
            return;
        registry.show(QStringLiteral("FrminvOrder"));
        // The receipt is loaded after its form is shown. Command3, the posting button, is switched
        // off last, so it ends up off whatever the load did to it.
        receipt->Getinvid(PurCode->text());
        receipt->Command3->setEnabled(false);
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmPurOrder::Command2_Click()
{
    if (VencherID->text().isEmpty())
        return;
    try {
        // Reading the vendor may fail in the database; the click reports that itself and leaves
        // the contract as it is.
        masterdata::showVendorCard(VencherID->text());
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void FrmPurOrder::TxtRate_DblClick()
{
    // Without the right to that form the double click does nothing and gives no message.
    if (shell::HasRight(QStringLiteral("FrmCompany")))
        FormRegistry::instance().show(QStringLiteral("FrmCompany"));
}

} // namespace purchase
