/*
 * Lets a clerk take stock of one warehouse and stores the result as a document. Picking a
 * warehouse in Combo1 forms the document code and fills the grid with the book quantities; a typed
 * count comes back through gridEditor to countCommitted, which rewrites the difference. The grid
 * is the only holder of the lines until SaveData reads, checks and saves them. It keeps one blank
 * row below the last line, so two rows mean an empty document, and the loading, deleting and
 * saving code all count on that.
 */
#include "client/stock/frm_prdpd.h"

#include "client/document/floatingcelleditor.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/stocktaking_store.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>

using shell::PubVar;

namespace stock {

namespace {

const QString kCaption = QStringLiteral("[库房盘点]");
// The grid takes its headings from the parts between the bars, so their number has to match
// kColumns, and their order the column constants below.
const QString kHeadings = QStringLiteral(
    "产品编码 |名称               |规格                  |单位  |账面数量   | 盘点数量    | 盈亏值     ");
constexpr int kColumns = 7;
constexpr int kBookColumn = 4;
constexpr int kCountColumn = 5;
constexpr int kDifferenceColumn = 6;
constexpr int kRemarkLength = 200;
constexpr int kFormWidth = 11100;
constexpr int kFormHeight = 7800;
constexpr int kMasterTop = 600;
constexpr int kMasterHeight = 1560;
const QColor kBlue(0, 0, 255);

// A count as the clerk types it: a whole number with group separators ("1,250") is that number;
// anything else reads as its leading number ("12.50" 12.5, "abc" 0, "-3" -3).
double countValue(const QString &text)
{
    // Only full groups of three count as grouping, so "1,25" and "1,250.5" do not match and go to
    // leadingNumber.
    static const QRegularExpression grouped(QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})+\\s*$"));
    if (grouped.match(text).hasMatch())
        return strictNumber(text).value_or(0);
    return leadingNumber(text);
}

// A figure the system wrote into the grid, such as the book quantity.
double cellNumber(const FlexGrid *grid, int row, int column)
{
    return strictFigure(grid->TextMatrix(row, column)).value_or(0);
}

QLabel *label(const QString &text, QWidget *parent, int left, int top)
{
    return placeTwips(new QLabel(text, parent), left, top, 900, 300);
}

void paintBlue(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, kBlue);
    p.setColor(QPalette::ButtonText, kBlue);
    w->setPalette(p);
}

} // namespace

Frm_PrdPd::Frm_PrdPd(QWidget *parent) : query::ToolbarForm(query::toolbarMember(QStringLiteral("Frm_PrdPd")), parent)
{
    openAtTopLeft();
    // The controls have to exist before the other steps: resizeEvent and Form_Load use them
    // without a null check.
    createControls();
    connectSignals();
    // FormRegistry::show fixes the size and the frame of the sub-window.
    resize(twips(kFormWidth), twips(kFormHeight));
    Form_Load();
}

Frm_PrdPd::~Frm_PrdPd()
{
    if (gridEditor)
        gridEditor->release();
}

void Frm_PrdPd::createControls()
{
    Pic_Master = new QWidget(this);
    Pic_Master->setObjectName(QStringLiteral("Pic_Master"));
    label(QStringLiteral("盘点日期:"), Pic_Master, 240, 180);
    DTP_Date = new QDateEdit(Pic_Master);
    DTP_Date->setObjectName(QStringLiteral("DTP_Date"));
    DTP_Date->setCalendarPopup(true);
    DTP_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP_Date->setGeometry(twips(1140), twips(180), twips(2160), twips(300));
    label(QStringLiteral("单据编码"), Pic_Master, 3600, 180);
    TxtID = new QLineEdit(Pic_Master);
    TxtID->setObjectName(QStringLiteral("TxtID"));
    TxtID->setReadOnly(true);
    TxtID->setGeometry(twips(4500), twips(180), twips(2160), twips(300));
    paintBlue(TxtID);
    label(QStringLiteral("盘点库房:"), Pic_Master, 6960, 180);
    Combo1 = placeTwips(new QComboBox(Pic_Master), QStringLiteral("Combo1"), 7860, 180, 2880, 300);
    paintBlue(Combo1);
    label(QStringLiteral("责 任 人:"), Pic_Master, 240, 660);
    Txt_Responsor = new QLineEdit(Pic_Master);
    Txt_Responsor->setObjectName(QStringLiteral("Txt_Responsor"));
    Txt_Responsor->setReadOnly(true);
    Txt_Responsor->setEnabled(false);
    Txt_Responsor->setGeometry(twips(1140), twips(660), twips(2160), twips(300));
    paintBlue(Txt_Responsor);
    label(QStringLiteral("备    注:"), Pic_Master, 3600, 660);
    Txt_Remark = placeTwips(new QPlainTextEdit(Pic_Master), QStringLiteral("Txt_Remark"), 4500, 660, 6240, 780);
    for (QWidget *input :
         {static_cast<QWidget *>(DTP_Date), static_cast<QWidget *>(Combo1), static_cast<QWidget *>(Txt_Remark)})
        enableFocusColour(input);
    enableEnterMovesNext(DTP_Date);
    enableEnterMovesNext(Combo1);
    limitLength(Txt_Remark, kRemarkLength);

    Pic_Detail = new QWidget(this);
    Pic_Detail->setObjectName(QStringLiteral("Pic_Detail"));
    Msg_Detail = new FlexGrid(Pic_Detail);
    Msg_Detail->setObjectName(QStringLiteral("Msg_Detail"));
    Msg_Detail->setFixedCols(0);
    Msg_Detail->setFixedRows(1);
    Txt_Edit = new document::FloatingCellEditor(QStringLiteral("Txt_Edit"), Pic_Detail);
    QFont editFont(QStringLiteral("宋体"));
    editFont.setPointSizeF(10.5);
    Txt_Edit->setFont(editFont);
    Txt_Edit->resize(Txt_Edit->width(), twips(255));
    ProgressBar1 = new QProgressBar(Pic_Detail);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    // A count can be typed only on a row with a product and a book quantity.
    gridEditor = new TypedKeyGridEditor(Msg_Detail);
    gridEditor->setColumnEditor(kCountColumn, Txt_Edit, {0, kBookColumn});
    // Widgets created later lie above earlier siblings, so the panels made here would cover
    // MsgFind without this.
    MsgFind->raise();
}

void Frm_PrdPd::connectSignals()
{
    // activated comes only from a choice by the user, so filling the list in RetrieveInv loads no
    // warehouse. Choosing the same entry again also sends it, which reloads the grid and drops
    // typed counts.
    connect(Combo1, &QComboBox::activated, this, &Frm_PrdPd::Combo1_Click);
    gridEditor->setGridKey([this](int keyAscii) { return Msg_Detail_KeyPress(keyAscii); });
    gridEditor->setCommit([this](int row, int column, const QString &text) { countCommitted(row, column, text); });
}

void Frm_PrdPd::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    const int w = width();
    Pic_Master->setGeometry(0, twips(kMasterTop), w, twips(kMasterHeight));
    const int detailTop = twips(kMasterTop + kMasterHeight);
    Pic_Detail->setGeometry(0, detailTop, w, qMax(0, height() - detailTop));
    const int barHeight = twips(240);
    Msg_Detail->setGeometry(twips(60), 0, w - twips(120), qMax(0, Pic_Detail->height() - barHeight - twips(30)));
    ProgressBar1->setGeometry(0, Pic_Detail->height() - barHeight, w, barHeight);
    if (listShown())
        MsgFind->resize(qMax(0, w - twips(100)), qMax(0, height() - twips(1000)));
}

void Frm_PrdPd::Form_Load()
{
    Txt_Responsor->setText(PubVar.OperatorName);
    ProgressBar1->hide();
    MsgFind->hide();
    query::SearchWhere.clear();
    DTP_Date->setDate(parseDate(PubVar.BusinessDate));
    Msg_Detail->setCols(kColumns);
    emptyDetailGrid();
    Msg_Detail->setFormatString(kHeadings);
    RetrieveInv();
}

// Going down to one row first throws away the old cells; setting two rows at once would keep the
// first line. The row then added is the blank one. The open editor is dropped before its row goes.
void Frm_PrdPd::emptyDetailGrid()
{
    gridEditor->drop();
    Msg_Detail->setRows(1);
    Msg_Detail->setRows(2);
}

void Frm_PrdPd::tell(const QString &text, MsgBoxIcon icon, const QString &title) const
{
    MsgBox(text, MsgBoxButtons::Ok, icon, title);
}

// On a database error the list stays empty, since the call fails before the first addItem. The
// form still opens, and SaveData refuses a document without a warehouse.
void Frm_PrdPd::RetrieveInv()
{
    Combo1->clear();
    try {
        for (const StocktakingWarehouse &w : stocktakingWarehouses(PubVar.ConnString))
            Combo1->addItem(w.text, w.id);
    } catch (const DbError &e) {
        tell(e.description(), MsgBoxIcon::Information, kCaption);
    }
    // A combo box selects its first entry when it is filled; -1 undoes that, so the clerk has to
    // choose, and the choice loads the book.
    Combo1->setCurrentIndex(-1);
}

void Frm_PrdPd::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    const qint64 warehouse = Combo1->currentData().toLongLong();
    TxtID->setText(stocktakingCode(PubVar.CurYear, PubVar.CurPeriod, warehouse));
    // The old lines go before the load, so after an error the new code stands over an empty grid,
    // which SaveData refuses.
    emptyDetailGrid();
    WarehouseBook book;
    try {
        book = loadWarehouseBook(PubVar.ConnString, warehouse);
    } catch (const DbError &e) {
        tell(e.description(), MsgBoxIcon::Information, kCaption);
        return;
    }
    if (book.productFileEmpty) {
        tell(QStringLiteral("系统没有初始化该库房的信息"), MsgBoxIcon::None, {});
    } else {
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1.
        ProgressBar1->setRange(0, int(qMax<qsizetype>(1, book.lines.size())));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // One row for the headings and one blank row at the end: 3 lines give 5 rows, with data in
        // rows 1 to 3.
        Msg_Detail->setRows(int(book.lines.size()) + 2);
        int row = 1;
        for (const BookLine &line : book.lines) {
            ProgressBar1->setValue(row);
            const QString qty = plainNumber(line.qty);
            // The count starts as the book quantity and the difference as 0, so a line the clerk
            // leaves alone is saved as counted without a difference.
            const QString cells[kColumns] = {line.prdCode, line.prdName, line.guige,         line.unit,
                                             qty,          qty,          QStringLiteral("0")};
            for (int c = 0; c < kColumns; ++c)
                Msg_Detail->setTextMatrix(row, c, cells[c]);
            ++row;
        }
        for (int c = 0; c <= 3; ++c)
            Msg_Detail->setMergeCol(c, true);
    }
    ProgressBar1->hide();
    shell::FormatGridHeader(Msg_Detail, this);
}

// A full stop deletes the current line, and true reports the key as used. The blank last row has
// no cell text, so the key does not delete it.
bool Frm_PrdPd::Msg_Detail_KeyPress(int keyAscii)
{
    const int rows = Msg_Detail->Rows();
    if (keyAscii != '.' || Msg_Detail->Text().isEmpty() || rows < 3)
        return false;
    // Three rows are the headings, one line and the blank row. Removing the last line this way
    // leaves the same single blank row as emptyDetailGrid.
    if (rows == 3) {
        Msg_Detail->setRows(1);
        Msg_Detail->setRows(2);
    } else {
        Msg_Detail->RemoveItem(Msg_Detail->Row());
    }
    return true;
}

// Turns the typed text into the two figures of the row. With 1200.5 in the book, "1,250" is read
// as 1250 and gives a difference of 49.50. Text such as "abc" counts as 0, so the difference
// becomes the whole book quantity with a minus sign.
void Frm_PrdPd::countCommitted(int row, int column, const QString &text)
{
    if (column != kCountColumn || row >= Msg_Detail->Rows())
        return;
    const double count = countValue(text);
    Msg_Detail->setTextMatrix(row, kCountColumn, plainNumber(count));
    Msg_Detail->setTextMatrix(row, kDifferenceColumn,
                              Format(count - cellNumber(Msg_Detail, row, kBookColumn), QStringLiteral("##,##0.00")));
    Msg_Detail->setFocus();
}

QString Frm_PrdPd::duplicateRows() const
{
    // The first pair in the order of a scan of every row i against every other row j: i is the first
    // row whose code, unit and book quantity occur again, j the next row holding them.
    QHash<QString, int> first;
    int bestI = -1;
    int bestJ = -1;
    for (int r = 1; r < Msg_Detail->Rows(); ++r) {
        // The zero character keeps the parts apart: without it, code "A1" with unit "2" and code
        // "A" with unit "12" would give the same key.
        const QString key = Msg_Detail->TextMatrix(r, 0).trimmed() + QChar(0) + Msg_Detail->TextMatrix(r, 3).trimmed() +
                            QChar(0) + Msg_Detail->TextMatrix(r, kBookColumn).trimmed();
        const auto it = first.constFind(key);
        if (it == first.cend())
            first.insert(key, r);
        else if (bestI < 0 || *it < bestI) {
            // Only a pair with an earlier first row replaces the one found. For rows X, Y, Y, X
            // the pair 2 and 3 comes first, then row 4 finds X in row 1, and the message names
            // rows 4 and 1.
            bestI = *it;
            bestJ = r;
        }
    }
    if (bestI < 0)
        return {};
    return QStringLiteral("第%1行和第%2行重复！").arg(bestJ).arg(bestI);
}

void Frm_PrdPd::SaveData()
{
    // A count still in the editor belongs to the document.
    gridEditor->commit();
    if (!DTP_Date->date().isValid() || Combo1->currentText().trimmed().isEmpty() || Txt_Responsor->text().isEmpty() ||
        Msg_Detail->Rows() < 3) {
        tell(QStringLiteral("数据不全"), MsgBoxIcon::None, {});
        return;
    }
    if (TxtID->text().isEmpty()) {
        tell(QStringLiteral("单据号不能为空!"), MsgBoxIcon::Information, kCaption);
        return;
    }
    QList<StocktakingLine> lines;
    for (int r = 1; r < Msg_Detail->Rows() - 1; ++r) {
        if (Msg_Detail->TextMatrix(r, 0).trimmed().isEmpty())
            continue;
        // The count is typed, so it keeps within the typed bound; the book quantity and the
        // difference are figures the system wrote, bounded only by the stock itself.
        const std::optional<double> count = strictNumber(Msg_Detail->TextMatrix(r, kCountColumn));
        const std::optional<double> book = strictFigure(Msg_Detail->TextMatrix(r, kBookColumn));
        const std::optional<double> difference = strictFigure(Msg_Detail->TextMatrix(r, kDifferenceColumn));
        // One unreadable figure stops the whole save, with the cursor put on the count of that
        // row; nothing has been stored yet.
        if (!count || !book || !difference) {
            tell(QStringLiteral("数据不全"), MsgBoxIcon::None, {});
            Msg_Detail->setFocus();
            Msg_Detail->setRow(r);
            Msg_Detail->setCol(kCountColumn);
            return;
        }
        lines.append({Msg_Detail->TextMatrix(r, 0), *count, *book, *difference});
    }
    StocktakingHeader header;
    header.code = TxtID->text();
    if (MsgBox(QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
               QStringLiteral("操作提示")) != MsgBoxResult::Ok)
        return;
    const QString duplicate = duplicateRows();
    if (!duplicate.isEmpty()) {
        tell(duplicate, MsgBoxIcon::Information, {});
        return;
    }
    header.pddate = dateText(DTP_Date->date());
    header.invId = Combo1->currentData().toLongLong();
    header.resp = Txt_Responsor->text();
    header.remarks = Txt_Remark->toPlainText();
    header.iyear = PubVar.CurYear;
    header.iperiod = PubVar.CurPeriod;
    // The question is asked with the database unlocked; the save checks again that its answer still
    // fits the stored document and asks anew when another desk saved or replaced it meanwhile.
    for (;;) {
        // exists is the state the clerk has agreed to. If it is false and another desk saves the
        // same code first, the result is not Saved, and the next pass finds the document and asks
        // before replacing it.
        const bool exists = stocktakingExists(PubVar.ConnString, header.code);
        if (exists && MsgBox(QStringLiteral("该库房已经盘点过，是否重新盘点？"), MsgBoxButtons::OkCancel,
                             MsgBoxIcon::None, kCaption) != MsgBoxResult::Ok)
            return;
        if (saveStocktaking(PubVar.ConnString, header, lines, exists) == SaveStocktaking::Saved)
            break;
    }
    tell(QStringLiteral(" 数据保存完毕！"), MsgBoxIcon::Information, QStringLiteral("操作提示"));
    // The warehouse and code stay on the form, but the emptied grid keeps a second press from
    // saving again; the warehouse has to be picked once more.
    emptyDetailGrid();
    Txt_Remark->clear();
}

bool Frm_PrdPd::eventFilter(QObject *watched, QEvent *event)
{
    // Decided before the base class handles the key, so watched is not touched afterwards.
    // isAncestorOf is false for the form itself, hence the separate test for it. F8 counts like
    // other keys only together with Shift, Ctrl or Alt.
    bool rewrite = false;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plainF8 = key->key() == Qt::Key_F8 &&
                             !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        rewrite = !plainF8 && (w == this || isAncestorOf(w));
    }
    const bool handled = query::ToolbarForm::eventFilter(watched, event);
    // The person responsible is always the operator, whatever a key did.
    if (rewrite)
        Txt_Responsor->setText(PubVar.OperatorName);
    return handled;
}

} // namespace stock
