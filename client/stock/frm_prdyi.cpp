/*
 * Runs a stock transfer from the choice of two warehouses to the stored document. The source's
 * stock is listed in a pick panel, a click copies a product into the grid, a quantity is typed
 * over the proposed one, and the save hands header and lines to the transfer store. The grid keeps
 * one empty entry row at its end, which a pick extends and the save leaves out. A choice of source
 * empties the lines. Database failures while reading warehouses, numbers or stock are shown here;
 * those of the save pass to the caller.
 */
#include "client/stock/frm_prdyi.h"

#include "client/document/detailgridediting.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/transfer_store.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using shell::PubVar;

namespace stock {

namespace {

const QString kDetailHeadings =
    QStringLiteral("产品编码    |名称                |规格        |单位    |数量            ");
const QString kStockHeadings = QStringLiteral("产品编码|    产品名称     |规格    |单位    |数量    ");
// Shared by the line grid and the stock list, so a pick can copy a row cell by cell; both heading
// strings have to keep the same five columns in the same order.
constexpr int kColumns = 5;
constexpr int kQtyColumn = 4;
constexpr int kRemarkLength = 200;
constexpr int kPickerWidth = 2580;

// NoInsert keeps Enter from turning typed text into a new entry, which would carry no warehouse
// id.
QComboBox *warehousePicker(const QString &name)
{
    auto *picker = new QComboBox;
    picker->setObjectName(name);
    picker->setEditable(true);
    picker->setInsertPolicy(QComboBox::NoInsert);
    return picker;
}

// Refills a picker with the warehouses read now. The chosen warehouse stays chosen while it exists;
// a typed text that names none stays as typed.
void refill(QComboBox *picker, const QList<TransferWarehouse> &warehouses)
{
    // Clearing and refilling moves the current index several times; listeners hear of none of
    // these steps.
    const QSignalBlocker blocker(picker);
    const QString text = picker->currentText();
    const int chosen = picker->findText(text, Qt::MatchExactly);
    // The id is remembered rather than the index or the text, so a warehouse whose name or place
    // in the list has changed is found again.
    const QVariant id = chosen >= 0 ? picker->itemData(chosen) : QVariant();
    picker->clear();
    for (const TransferWarehouse &w : warehouses)
        picker->addItem(w.text, w.id);
    const int again = id.isValid() ? picker->findData(id) : -1;
    picker->setCurrentIndex(again);
    // A chosen warehouse that no longer exists leaves the box empty; text that never matched an
    // entry is put back, since clear() removed it too.
    if (again < 0)
        picker->setEditText(id.isValid() ? QString() : text);
}

} // namespace

// The order matters: signals need the controls to exist, and Form_Load blocks the date's signal
// because it is already connected by then.
Frm_PrdYi::Frm_PrdYi(QWidget *parent)
    : document::DocumentForm(query::toolbarMember(QStringLiteral("Frm_PrdYi")), parent)
{
    openAtTopLeft();
    createControls();
    connectSignals();
    Form_Load();
}

// The editor is released in this body because the base class destructors, which delete the child
// widgets, run only afterwards.
Frm_PrdYi::~Frm_PrdYi()
{
    if (gridEditor)
        gridEditor->release();
}

void Frm_PrdYi::createControls()
{
    // The frame's number box, date, quantity editor and panel caption under this form's own names.
    Txt_FileNum = ID;
    Txt_FileNum->setObjectName(QStringLiteral("Txt_FileNum"));
    Txt_FileNum->setReadOnly(true);
    QPalette blue = Txt_FileNum->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    blue.setColor(QPalette::Base, Qt::white);
    Txt_FileNum->setPalette(blue);
    DTP_Date = DTPicker1;
    DTP_Date->setObjectName(QStringLiteral("DTP_Date"));
    TOther = Tqty_Edit;
    TOther->setObjectName(QStringLiteral("TOther"));
    Label8 = Label11;
    Label8->setObjectName(QStringLiteral("Label8"));
    TUserName->hide();

    DataCombo1 = warehousePicker(QStringLiteral("DataCombo1"));
    DataCombo2 = warehousePicker(QStringLiteral("DataCombo2"));
    Txt_Remark = new QPlainTextEdit;
    Txt_Remark->setObjectName(QStringLiteral("Txt_Remark"));
    limitLength(Txt_Remark, kRemarkLength);

    placeField(DTP_Date, QStringLiteral("移库日期:"), 0, 0);
    placeField(Txt_FileNum, QStringLiteral("移库单号:"), 0, 1);
    placeField(DataCombo1, QStringLiteral("移出库房:"), 1, 0);
    placeField(DataCombo2, QStringLiteral("移入库房:"), 1, 1);
    placeField(Txt_Remark, QStringLiteral("备    注:"), 2, 0);
    // The pickers' entries carry id, code and name; the remark runs across the header.
    for (QComboBox *picker : {DataCombo1, DataCombo2})
        picker->resize(twips(kPickerWidth), picker->height());
    Txt_Remark->resize(twips(6300), twips(600));
    enableFocusColour(Txt_FileNum);
    enableFocusColour(Txt_Remark);

    setDetailHeadings(kDetailHeadings, kColumns);
    MtrlHelp->setCols(kColumns);
    QFont helpFont(QStringLiteral("宋体"));
    helpFont.setPointSizeF(10.5);
    MtrlHelp->setFont(helpFont);

    // Quantities are typed on lines only; Enter writes them, leaving the cell forgets them.
    gridEditor = new TypedKeyGridEditor(Msg_Detail);
    gridEditor->setColumnEditor(kQtyColumn, TOther, {0});
    gridEditor->setUsesEditKeyCode(false);
    gridEditor->setLeaveCommits(false);
    // Enter goes through TOther_Enter, which trims the text and ignores an empty box before
    // anything is committed.
    gridEditor->setEnterStep([this] { TOther_Enter(); });
    detailEditing->setDeleteKey([this] { removeLine(); });
    MsgFind->raise();
}

void Frm_PrdYi::connectSignals()
{
    connect(DTP_Date, &QDateEdit::dateChanged, this, &Frm_PrdYi::DTP_Date_Change);
    // activated comes only from the user's choice, so a refill of the pickers does not empty the
    // lines. The target picker needs no handler because the lines do not depend on it.
    connect(DataCombo1, &QComboBox::activated, this, &Frm_PrdYi::DataCombo1_Click);
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &Frm_PrdYi::Msg_Detail_KeyDown);
    connect(MtrlHelp, &FlexGrid::Click, this, &Frm_PrdYi::MtrlHelp_Click);
}

void Frm_PrdYi::resizeEvent(QResizeEvent *event)
{
    document::DocumentForm::resizeEvent(event);
    // 200 twips are held back and the rest is split evenly: a grid 10200 twips wide gives (10200 -
    // 200) / 5 = 2000 for each column. A grid narrower than 200 twips would give a negative width,
    // which the loop turns into 0.
    const int each = qRound((toTwips(Msg_Detail->width()) - 200) / double(kColumns));
    for (int c = 0; c < kColumns; ++c)
        Msg_Detail->setColWidth(c, qMax(0, each));
    // The pick panel lies over the detail area, below the header.
    P_Vendor->setGeometry(twips(2160), twips(2280) - Picture1->y(), twips(6900), twips(4245));
}

void Frm_PrdYi::Form_Load()
{
    query::SearchAccepted = 0;
    {
        // Setting the login's date is no change of the date: the number box starts empty.
        const QSignalBlocker blocker(DTP_Date);
        DTP_Date->setDate(parseDate(PubVar.BusinessDate));
    }
    MsgFind->hide();
    P_Vendor->hide();
    showVoidStamp(false);
    emptyDetailGrid();
}

// The warehouses are read once, before either picker is touched, so a failed read leaves both with
// their former entries and choices.
void Frm_PrdYi::Form_Activate()
{
    try {
        const QList<TransferWarehouse> warehouses = transferWarehouses(PubVar.ConnString);
        refill(DataCombo1, warehouses);
        refill(DataCombo2, warehouses);
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void Frm_PrdYi::afterReturn()
{
    DTP_Date->setFocus();
}

// The box is written only after the number has been read; on a failure it keeps its previous text.
void Frm_PrdYi::Getcode()
{
    try {
        Txt_FileNum->setText(nextTransferCode(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void Frm_PrdYi::DTP_Date_Change()
{
    // The server's date numbers it, whatever day was picked; a failure has been shown and empties it.
    QString prefix = QStringLiteral("YK");
    Txt_FileNum->setText(shell::NextDocNumber(QStringLiteral("fileid"), QStringLiteral("Inv_YkFile"), prefix));
}

// The open editor goes first, so that it does not stand over a row the next step removes.
void Frm_PrdYi::clearface()
{
    gridEditor->drop();
    emptyDetailGrid();
    Txt_Remark->clear();
}

// Picking the entry that is already chosen also emits activated, so it empties the lines as well.
void Frm_PrdYi::DataCombo1_Click()
{
    // The lines came from the old source's stock.
    gridEditor->drop();
    emptyDetailGrid();
}

// Looks the shown text up instead of using the current index, which in an editable box can still
// point to an entry after the text was changed. If two entries have the same text, the first one's
// id is returned.
std::optional<qint64> Frm_PrdYi::chosenWarehouse(const QComboBox *picker)
{
    const QString text = picker->currentText();
    const int index = text.trimmed().isEmpty() ? -1 : picker->findText(text, Qt::MatchExactly);
    if (index < 0)
        return std::nullopt;
    return picker->itemData(index).toLongLong();
}

void Frm_PrdYi::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode == vbKey::F1 || keyCode == vbKey::Apps) {
        showStockList();
        keyCode = 0;
    }
}

void Frm_PrdYi::removeLine()
{
    // No question: only a cell holding text removes its line, and the entry row stays last.
    if (Msg_Detail->Text().isEmpty())
        return;
    gridEditor->drop();
    detailEditing->deleteCurrentLine();
}

void Frm_PrdYi::showStockList()
{
    // Shrinking to the heading row throws away the previous list; the second call gives back one
    // empty row.
    MtrlHelp->setRows(1);
    MtrlHelp->setRows(2);
    MtrlHelp->setFormatString(kStockHeadings);
    const std::optional<qint64> source = chosenWarehouse(DataCombo1);
    if (!source)
        return;
    QList<StockPick> picks;
    try {
        picks = sourceStock(PubVar.ConnString, *source);
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    // Heading, picks and one empty row at the end: 3 picks make 5 rows, with row 4 empty. A source
    // without stock still opens the panel, with 2 rows.
    MtrlHelp->setRows(int(picks.size()) + 2);
    int row = 1;
    for (const StockPick &p : picks) {
        const QString cells[kColumns] = {p.prdCode, p.prdName, p.guige, p.unit, plainNumber(p.qty)};
        for (int c = 0; c < kColumns; ++c)
            MtrlHelp->setTextMatrix(row, c, cells[c]);
        ++row;
    }
    P_Vendor->show();
    P_Vendor->raise();
}

// The pick overwrites the grid's current row, so on a filled line it replaces product and
// quantity, and on the entry row it adds a line. A click on the heading or an empty row only
// closes the panel.
void Frm_PrdYi::MtrlHelp_Click()
{
    const int picked = MtrlHelp->Row();
    if (picked >= 1 && !MtrlHelp->TextMatrix(picked, 0).trimmed().isEmpty()) {
        const int row = Msg_Detail->Row();
        for (int c = 0; c < kColumns; ++c)
            Msg_Detail->setTextMatrix(row, c, MtrlHelp->TextMatrix(picked, c).trimmed());
        const int last = Msg_Detail->Rows() - 1;
        // Only a filled last row needs a new entry row: if row 1 was the last and is now filled,
        // the grid grows to 3 rows. Replacing a line further up leaves the count alone.
        if (!Msg_Detail->TextMatrix(last, 0).isEmpty())
            Msg_Detail->setRows(last + 2);
    }
    P_Vendor->hide();
}

// An empty box is not committed, so Enter on it leaves the quantity in the cell as it was.
void Frm_PrdYi::TOther_Enter()
{
    const QString text = TOther->text().trimmed();
    if (text.isEmpty())
        return;
    TOther->setText(text);
    gridEditor->commit();
}

void Frm_PrdYi::SaveData()
{
    const std::optional<qint64> source = chosenWarehouse(DataCombo1);
    const std::optional<qint64> target = chosenWarehouse(DataCombo2);
    if (Txt_FileNum->text().trimmed().isEmpty() || !source || !target) {
        tell(QStringLiteral("信息不全!"));
        return;
    }
    if (*source == *target) {
        tell(QStringLiteral("移入和移出库房不能相同！"));
        return;
    }
    QList<QStringList> cells;
    // The last row is the entry row and is left out: with 4 rows, only rows 1 and 2 are collected.
    for (int r = 1; r < Msg_Detail->Rows() - 1; ++r) {
        QStringList line;
        for (int c = 0; c < kColumns; ++c)
            line << Msg_Detail->TextMatrix(r, c);
        cells << line;
    }
    const TransferLinesCheck check = checkTransferLines(cells);
    if (!check.text.isEmpty()) {
        MsgBox(check.text, MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        if (check.emptyCell) {
            Msg_Detail->setFocus();
            Msg_Detail->setCol(check.column);
            Msg_Detail->setRow(check.row);
        }
        return;
    }
    TransferHeader header;
    header.fileid = Txt_FileNum->text();
    header.outInvId = *source;
    header.inInvId = *target;
    header.man = PubVar.OperatorName;
    // The header takes the login's date; the day shown in DTP_Date is not passed on.
    header.pctime = PubVar.BusinessDate;
    header.remark = Txt_Remark->toPlainText();
    QList<TransferLine> lines;
    // Only the product code and the quantity go to the store; the other cells are for display.
    for (const QStringList &line : cells)
        lines.append({line.at(0), strictNumber(line.at(kQtyColumn)).value_or(0)});
    // Both refusals return with the form untouched, so the lines are still there after the
    // message.
    switch (saveTransfer(PubVar.ConnString, header, lines)) {
    case SaveTransfer::NumberTaken:
        tell(QStringLiteral("该单据已经存在请重新生成单据号！"));
        return;
    case SaveTransfer::StockShort:
        tell(QStringLiteral("库存由于多人操作造成不足请重新生成移库单据！"));
        return;
    case SaveTransfer::Saved:
        break;
    }
    tell(QStringLiteral("移库成功！"));
    clearface();
    // The saved number is now taken, so the next transfer needs its own before it can be stored.
    Getcode();
}

} // namespace stock
