/*
 * Values the period's provisional stock receipts in a grid, lets the clerk correct them and stores
 * them as the period's entry. Choosing a price source runs the valuation, which fills Msg_Detail;
 * typed cells come back through cellCommitted, which recalculates the row and the total. The grid
 * is the only place where the lines live: SaveData checks them there, reads them back as numbers
 * and passes them to saveEntry. An entry number must have been fetched by clicking Text2 before
 * saving. The function keys switch between this grid and the list MsgFind, which share the same
 * window.
 */
#include "client/periodclose/frmprovisionalentry.h"

#include "client/periodclose/provisional_entry_store.h"
#include "client/periodclose/provisional_valuation.h"
#include "client/document/floatingcelleditor.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using shell::PubVar;

namespace periodclose {

namespace {

const QString kCaption = QStringLiteral("暂估入帐");
// Shown until a valuation returns rows. These twelve headings are not the layout the column
// constants below index; that one comes from valuationFormatString and reaches at least column 12.
const QString kLoadHeadings =
    QStringLiteral("客户编码|客户名称|产品编码|名称|规格|单位|上期暂估|本期入库|本期发票|本期暂估|暂估单价|暂估金额");
const QString kReturn = QStringLiteral("返回");
const QString kClose = QStringLiteral("退出");
const QString kPrompt = QStringLiteral("操作提示");

// The columns of the valuation's layout that this form reads or edits.
constexpr int kVendor = 0;
constexpr int kProduct = 2;
// Also the column of the first figure valuationFigures returns, so subtracting it turns a grid
// column into an index in that list.
constexpr int kPreviousRemainder = 6;
constexpr int kRemainder = 7;
constexpr int kReceived = 8;
constexpr int kInvoiced = 9;
constexpr int kQuantity = 10;
constexpr int kPrice = 11;
constexpr int kAmount = 12;

constexpr int kFormWidth = 11715;
constexpr int kFormHeight = 7440;
const QColor kBlue(0, 0, 255);

// A cell as the clerk or the valuation wrote it: with digit grouping ("1,234.50"), else its leading
// number ("abc" 0).
double cellValue(const QString &text)
{
    return strictNumber(text).value_or(leadingNumber(text));
}

QLabel *label(const QString &name, const QString &text, QWidget *parent, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(twips(left), twips(top));
    l->adjustSize();
    return l;
}

QLineEdit *box(const QString &name, QWidget *parent, int left, int top, int width, int height)
{
    return placeTwips(new QLineEdit(parent), name, left, top, width, height);
}

// For boxes that only the program fills. Read-only stops typing but still allows selecting and
// copying, and the blue text sets them apart from input fields.
void lockBlue(QLineEdit *b)
{
    b->setReadOnly(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Text, kBlue);
    b->setPalette(p);
}

} // namespace

FrmProvisionalEntry::FrmProvisionalEntry(QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(QStringLiteral("月末暂估入帐")), parent)
{
    setNoControlBox(this);
    createControls();
    connectSignals();
    // FormRegistry::show fixes the size and the frame of the sub-window.
    resize(twips(kFormWidth), twips(kFormHeight));
    Form_Load();
}

// This body runs before Qt deletes the child widgets, so the grid and its floating editor still
// exist when the editor is released.
FrmProvisionalEntry::~FrmProvisionalEntry()
{
    if (gridEditor)
        gridEditor->release();
}

void FrmProvisionalEntry::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twips(600), twips(11685), twips(1455));
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("日    期:"), Picture1, 600, 360);
    DTP1 = new QDateEdit(Picture1);
    DTP1->setObjectName(QStringLiteral("DTP1"));
    DTP1->setCalendarPopup(true);
    DTP1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP1->setGeometry(twips(1440), twips(360), twips(2175), twips(315));
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("暂估单:"), Picture1, 3840, 360);
    Text2 = box(QStringLiteral("Text2"), Picture1, 4680, 360, 2025, 285);
    lockBlue(Text2);
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("备    注:"), Picture1, 600, 840);
    Text1 = box(QStringLiteral("Text1"), Picture1, 1440, 840, 5295, 315);
    Frame1 =
        placeTwips(new QGroupBox(QStringLiteral("暂估方式"), Picture1), QStringLiteral("Frame1"), 7920, 120, 3495, 615);
    Option1 = new QRadioButton(QStringLiteral("合同单价"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->move(twips(480), twips(240));
    Option2 = new QRadioButton(QStringLiteral("平均单价"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->move(twips(1920), twips(240));
    Label12 = label(QStringLiteral("Label12"), QStringLiteral("合计金额"), Picture1, 7920, 960);
    Text3 = box(QStringLiteral("Text3"), Picture1, 8880, 960, 2505, 285);
    lockBlue(Text3);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, twips(2040), twips(11685), twips(5385));
    Msg_Detail = new FlexGrid(Picture2);
    Msg_Detail->setObjectName(QStringLiteral("Msg_Detail"));
    // No fixed columns and one fixed row: row 0 is the heading and data starts at row 1, which the
    // loops below rely on.
    Msg_Detail->setFixedCols(0);
    Msg_Detail->setFixedRows(1);
    Msg_Detail->setGeometry(0, 0, twips(11625), twips(5325));
    txtedit = new document::FloatingCellEditor(QStringLiteral("txtedit"), Picture2);
    ProgressBar1 = new QProgressBar(Picture2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(0, twips(5160), twips(11655), twips(255));

    // Only Enter writes a typed value; Esc, Space, the arrows and leaving the cell forget it.
    gridEditor = new stock::TypedKeyGridEditor(Msg_Detail);
    // The provisional quantity gets no editor because it is calculated from the other columns. The
    // constructor's Msg_Detail must exist before this point, as must txtedit.
    for (int column : {kInvoiced, kPrice, kAmount})
        gridEditor->setColumnEditor(column, txtedit);
    gridEditor->setLeaveCommits(false);
    // A widget created later stacks above its earlier siblings, so the list is raised once the
    // panels exist.
    MsgFind->raise();
}

void FrmProvisionalEntry::connectSignals()
{
    // The clicked signal fires once for the button pressed, where toggled would also fire for the
    // one being switched off. Clicking the option already chosen values the period again, which
    // discards hand edits in the grid once rows are reloaded.
    connect(Option1, &QRadioButton::clicked, this, &FrmProvisionalEntry::valuate);
    connect(Option2, &QRadioButton::clicked, this, &FrmProvisionalEntry::valuate);
    connect(txtedit, &document::FloatingCellEditor::KeyPress, this, &FrmProvisionalEntry::txtedit_KeyPress);
    connect(Msg_Detail, &FlexGrid::KeyDown, this, &FrmProvisionalEntry::Msg_Detail_KeyDown);
    connect(MsgFind, &FlexGrid::KeyDown, this, &FrmProvisionalEntry::MsgFind_KeyDown);
    gridEditor->setCommit([this](int row, int column, const QString &text) { cellCommitted(row, column, text); });
}

void FrmProvisionalEntry::Form_Load()
{
    // The search state lives outside the form, so it is reset here to keep an earlier search from
    // carrying over.
    query::SearchWhere.clear();
    query::SearchAccepted = 0;
    ProgressBar1->hide();
    DTP1->setDate(parseDate(PubVar.BusinessDate));
    Msg_Detail->show();
    MsgFind->hide();
    emptyDetailGrid();
    Msg_Detail->setFormatString(kLoadHeadings);
}

// Leaves the heading and one blank row. Going down to one row first is what discards the old data;
// setting two rows directly would keep the text of row 1. The open editor is dropped beforehand so
// that it does not point at a row that is gone.
void FrmProvisionalEntry::emptyDetailGrid()
{
    gridEditor->drop();
    Msg_Detail->setRows(1);
    Msg_Detail->setRows(2);
}

void FrmProvisionalEntry::AccountBus()
{
    emptyDetailGrid();
    // Average is also what applies when neither option is checked, as can happen when extraButton
    // calls this first.
    const PriceSource source = Option1->isChecked() ? PriceSource::Contract : PriceSource::Average;
    const auto progress = [this](int done, int total) {
        if (total <= 0)
            return;
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(done);
        ProgressBar1->show();
    };
    // The qualifier is needed: inside the class, plain valuate would find the member function,
    // which takes no arguments.
    const Valuation v = periodclose::valuate(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, source, progress);
    if (!v.rows.isEmpty()) {
        // Without rows the grid keeps the heading it had.
        Msg_Detail->setFormatString(valuationFormatString());
        // One row for the heading and one blank row at the end. Three valued lines give five grid
        // rows: heading 0, data 1 to 3, blank 4. That is why other methods take two rows or fewer
        // to mean that there are no lines.
        Msg_Detail->setRows(int(v.rows.size()) + 2);
        for (int r = 0; r < v.rows.size(); ++r)
            for (int c = 0; c < v.rows[r].size() && c < Msg_Detail->Cols(); ++c)
                Msg_Detail->setTextMatrix(r + 1, c, v.rows[r][c]);
    }
    Text3->setText(v.total);
    ProgressBar1->hide();
}

void FrmProvisionalEntry::valuate()
{
    trapped([this] {
        AccountBus();
        shell::FormatGridHeader(Msg_Detail, this);
    });
}

void FrmProvisionalEntry::extraButton(QAction *button)
{
    if (button->objectName() != QStringLiteral("zg"))
        return;
    // Uses the price source currently selected, then takes the total from the grid's own amount
    // column instead of the figure the valuation supplied.
    AccountBus();
    shell::FormatGridHeader(Msg_Detail, this);
    showTotal();
}

// Sums the cells as they stand, so amounts typed by hand count as well. cellCommitted calls it
// after each accepted edit.
void FrmProvisionalEntry::showTotal()
{
    Text3->setText(Format(shell::SumColumn(*Msg_Detail, kAmount), QStringLiteral("#,#0.00")));
}

// Reached from eventFilter, since QLineEdit has no click signal. The box is read-only, so this is
// how it gets the number SaveData insists on.
void FrmProvisionalEntry::Text2_Click()
{
    Text2->setText(provisionalEntryNumber(PubVar.CurYear, PubVar.CurPeriod));
}

void FrmProvisionalEntry::txtedit_KeyPress(int &keyAscii)
{
    // A sign can only start the editor; inside it, "+" and "-" are dropped.
    if (keyAscii == '+' || keyAscii == '-') {
        // keyAscii is a reference; setting it to 0 tells the editor to ignore the key.
        keyAscii = 0;
    } else if (keyAscii == ' ') {
        keyAscii = 0;
        gridEditor->drop();
    }
}

// Receives the text of an accepted edit and brings the row and the total into line with it. A new
// price or invoiced quantity recalculates the amount and so replaces one typed earlier in that
// row; a typed amount leaves quantity and price alone.
void FrmProvisionalEntry::cellCommitted(int row, int column, const QString &text)
{
    // The heading and rows that no longer exist are refused.
    if (row < Msg_Detail->FixedRows() || row >= Msg_Detail->Rows())
        return;
    const double value = cellValue(text);
    if (column == kPrice) {
        Msg_Detail->setTextMatrix(row, kPrice, plainNumber(value));
    } else {
        Msg_Detail->setTextMatrix(row, column, Format(value, QStringLiteral("0.00000000")));
    }
    // The rest of the row follows the valuation's rules: the invoiced quantity decides the provisional
    // one, which times the price gives the amount; a typed amount stands alone.
    if (column != kAmount) {
        // Reads from the grid after the new value has been written above, so the calculation
        // already includes the edit.
        const auto at = [this, row](int c) { return cellValue(Msg_Detail->TextMatrix(row, c)); };
        const QStringList figures =
            valuationFigures(at(kPreviousRemainder), at(kRemainder), at(kReceived), at(kInvoiced), at(kPrice));
        // The list starts at column 6, so quantity (column 10) is figures[4] and amount (column
        // 12) is figures[6].
        Msg_Detail->setTextMatrix(row, kQuantity, figures[kQuantity - kPreviousRemainder]);
        Msg_Detail->setTextMatrix(row, kAmount, figures[kAmount - kPreviousRemainder]);
    }
    txtedit->clear();
    showTotal();
}

void FrmProvisionalEntry::Msg_Detail_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // An empty current cell blocks deletion, which protects the blank row at the end. Fewer than
    // three rows means there is no line to delete.
    if (keyCode != vbKey::Delete || Msg_Detail->Text().isEmpty() || Msg_Detail->Rows() < 3)
        return;
    if (MsgBox(QStringLiteral("您确信删除该行信息?"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) !=
        MsgBoxResult::Ok)
        return;
    // Dropped before the rows shift, or an open editor could end up over a different line.
    gridEditor->drop();
    // Three rows are the heading, one line and the blank row, so deleting that line is the same as
    // emptying the grid.
    if (Msg_Detail->Rows() == 3)
        emptyDetailGrid();
    else
        Msg_Detail->RemoveItem(Msg_Detail->Row());
}

void FrmProvisionalEntry::MsgFind_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != vbKey::Delete || MsgFind->TextMatrix(MsgFind->Row(), 0).trimmed().isEmpty())
        return;
    // Saved entries are replaced by saving again, never deleted: OK only shows the lines again.
    if (MsgBox(QStringLiteral("确信要删除吗？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) == MsgBoxResult::Ok)
        trapped([this] { ShowList(); });
}

// Returns the first row that cannot be saved, or 0 if there is none. Row 0 is the heading and is
// not examined, so SaveData can use the result directly as a condition. Rows without a vendor are
// skipped here and in SaveData; the two tests must stay alike, or unchecked rows would be saved.
int FrmProvisionalEntry::incompleteRow() const
{
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, kVendor).isEmpty())
            continue;
        // The strict test is needed because cellValue accepts anything: a cell holding "abc" would
        // quietly be saved as 0.
        for (int c : {kQuantity, kPrice, kAmount})
            if (!strictNumber(Msg_Detail->TextMatrix(r, c)))
                return r;
        // A zero amount is refused, while a zero quantity or price passes as long as it is a
        // number. Negative amounts pass too.
        if (cellValue(Msg_Detail->TextMatrix(r, kAmount)) == 0)
            return r;
    }
    return 0;
}

void FrmProvisionalEntry::SaveData()
{
    // Text still in the editor has not been accepted with Enter, so it is discarded and the grid's
    // value is what gets saved.
    gridEditor->drop();
    if (Text2->text().isEmpty() || Msg_Detail->Rows() <= 2) {
        MsgBox(QStringLiteral("信息不全!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, kCaption);
        return;
    }
    if (const int row = incompleteRow()) {
        MsgBox(QStringLiteral("第%1行 供应商：%2 产品：%3 有不完整信息!")
                   .arg(row)
                   .arg(Msg_Detail->TextMatrix(row, kVendor), Msg_Detail->TextMatrix(row, kProduct)),
               MsgBoxButtons::Ok, MsgBoxIcon::Information, kCaption);
        // Puts the cursor on the row just named. It goes to the amount whichever of the three
        // columns failed.
        Msg_Detail->setRow(row);
        Msg_Detail->setCol(kAmount);
        Msg_Detail->setFocus();
        return;
    }
    if (MsgBox(QStringLiteral("确定要保存该信息！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, kPrompt) !=
        MsgBoxResult::Ok)
        return;
    // Collected once, before the loop below, so a repeated attempt saves the same lines.
    QList<ProvisionalLine> lines;
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        if (Msg_Detail->TextMatrix(r, kVendor).isEmpty())
            continue;
        lines.append({Msg_Detail->TextMatrix(r, kVendor), Msg_Detail->TextMatrix(r, kProduct),
                      cellValue(Msg_Detail->TextMatrix(r, kQuantity)), cellValue(Msg_Detail->TextMatrix(r, kPrice)),
                      cellValue(Msg_Detail->TextMatrix(r, kAmount))});
    }
    // The question is asked with the database unlocked; the save checks that its answer still fits
    // the stored entry and asks anew when another desk saved or replaced it meanwhile.
    for (;;) {
        // Say no entry is stored: no question is asked and saveEntry gets nullopt. If another desk
        // saves entry 17 in between, the result is not Saved, the loop reads 17, asks about
        // overwriting and passes 17 as the expected id. Declining ends the save and leaves the
        // grid as it was.
        const std::optional<ProvisionalEntry> stored = periodEntry(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod);
        if (stored && MsgBox(QStringLiteral("本期已经估算结束是否确信覆盖原有记录？"), MsgBoxButtons::OkCancel,
                             MsgBoxIcon::None, {}) != MsgBoxResult::Ok)
            return;
        if (saveEntry(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, Text2->text(), PubVar.BusinessDate, lines,
                      stored ? std::optional<qint64>(stored->id) : std::nullopt) == SaveProvisional::Saved)
            break;
    }
    MsgBox(QStringLiteral("数据保存成功！！！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, kPrompt);
    // With the grid back to two rows, saving again straight away stops at the check for missing
    // data.
    emptyDetailGrid();
    DTP1->setFocus();
}

void FrmProvisionalEntry::afterReturn()
{
    // F6 hid the detail grid; leaving the list shows it again.
    Msg_Detail->show();
}

// F5 goes to the base form, F6 opens the list, F8 goes back or closes, and other keys do nothing
// here.
void FrmProvisionalEntry::functionKey(int key)
{
    if (key == Qt::Key_F5) {
        query::ToolbarForm::functionKey(key);
        return;
    }
    trapped([this, key] {
        QAction *close = closeAction();
        if (key == Qt::Key_F6) {
            // The list's view without a search; "存盘" stays as it was.
            Msg_Detail->hide();
            // Leaves a margin of 100 twips in width and 1000 in height: at the form's initial size
            // the list is about 11615 by 6440 twips. qMax keeps a very small window from giving a
            // negative size.
            MsgFind->resize(qMax(0, width() - twips(100)), qMax(0, height() - twips(1000)));
            MsgFind->show();
            MsgFind->raise();
            close->setText(kReturn);
            emptyList();
        } else if (key == Qt::Key_F8) {
            // The caption of the close action doubles as the state: "返回" means the list is open,
            // so F8 only leaves the list. With any other caption F8 closes the form, and the early
            // return keeps the code from touching its widgets afterwards.
            if (close->text() != kReturn) {
                unloadForm();
                return;
            }
            // Back to the detail grid; unlike "返回", "存盘" is left as the list set it.
            close->setText(kClose);
            Msg_Detail->show();
            MsgFind->hide();
        }
    });
}

bool FrmProvisionalEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The frame previews every event of the application for the function keys, these included.
    if (watched == Text2 && event->type() == QEvent::MouseButtonPress) {
        Text2_Click();
    } else if (watched == DTP1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true swallows Enter, so it has no effect in the date field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        // Plus moves on to the grid and minus to the remark. Comparing the typed text rather than
        // a key code covers both the main keys and the number pad, and consuming the event keeps
        // the sign out of the date.
        if (key->text() == QStringLiteral("+")) {
            Msg_Detail->setFocus();
            return true;
        }
        if (key->text() == QStringLiteral("-")) {
            Text1->setFocus();
            return true;
        }
    }
    // Everything not consumed above must still reach the base class, which handles the function
    // keys from here.
    return query::ToolbarForm::eventFilter(watched, event);
}

} // namespace periodclose
