/*
 * Builds the form in which a clerk registers groups of blank invoice numbers and changes the state
 * of numbers already registered. Entry happens in fg2: a row begins with an edition picked from
 * FpDetai, the other cells are typed through Text3 or chosen in Combo1, and SaveData sends the
 * leading complete rows to the store one group at a time. Queries fill MsgFind, whose current row
 * supplies the group, number and state that the menu and delete actions work on. After each state
 * change or deletion the list is run again with the condition kept in m_where and m_order.
 */
#include "client/salesinvoice/frminvoiceregister.h"

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/salesinvoice/invoice_register_numbers.h"
#include "client/salesinvoice/invoice_register_store.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

using shell::PubVar;

namespace salesinvoice {

namespace {

const QString kForm = QStringLiteral("Frm_发票登记");
// The headings stand in the column order that entryOf and the column constants below rely on; a
// heading added or moved here has to be followed there and in kEntryColumns.
const QString kEntryHeadings = QStringLiteral("版别代码|版别名称|发票组|发票类别|份数|起始号|终止号|备注");
const QString kEditionHeadings = QStringLiteral("版别代码|版别名称|备注");
const QString kRegistered = QStringLiteral("登记");
const QString kIssued = QStringLiteral("领用");
const QString kGroupTooLarge = QStringLiteral("每组发票不能超过100000张！");
constexpr int kFormWidth = 9495;
constexpr int kFormHeight = 7080;
constexpr int kEntryColumns = 8;
constexpr int kLastRequiredColumn = 6; // the remark may stay empty
constexpr int kTypeColumn = 3;
constexpr int kCopiesColumn = 4;
constexpr int kStartColumn = 5;
constexpr int kEndColumn = 6;
// Zero-based columns of the query result in MsgFind, not of the entry grid; they depend on the
// order in which the list's query returns its fields.
constexpr int kListNumber = 2;
constexpr int kListGroup = 3;
constexpr int kListState = 6;

// Equal widths, centred: (grid width - 100) / columns twips each.
void spreadColumns(FlexGrid *grid, int gridWidthTwips)
{
    // For the entry grid this gives (9375 - 100) / 8 = 1159 twips, the fraction being cut off. The
    // qMax keeps a grid without columns from causing a division by zero.
    const int each = (gridWidthTwips - 100) / qMax(1, grid->Cols());
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->setColWidth(c, each);
        grid->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    }
}

// The box for a text wider than its column holds; empty for any other result.
QString tooWideMessage(RegisterGroupResult refusal)
{
    // Both place markers are filled by one arg call, so a percent sign followed by a digit inside
    // the first text would not be taken for a marker.
    const auto message = [](const QString &what, int width) {
        return QStringLiteral("%1不能超过%2个字符！").arg(what, QString::number(width));
    };
    switch (refusal) {
    case RegisterGroupResult::NumberTooWide:
        return message(QStringLiteral("发票组、起始号和终止号"), kMaxInvoiceNumberWidth);
    case RegisterGroupResult::RemarkTooLong:
        return message(QStringLiteral("备注"), kMaxRegisterRemarkLength);
    case RegisterGroupResult::EditionCodeTooWide:
        return message(QStringLiteral("版别代码"), kMaxEditionCodeWidth);
    case RegisterGroupResult::EditionNameTooWide:
        return message(QStringLiteral("版别名称"), kMaxRegisterNameWidth);
    case RegisterGroupResult::TypeTooWide:
        return message(QStringLiteral("发票类别"), kMaxInvoiceTypeWidth);
    case RegisterGroupResult::ClerkTooWide:
        return message(QStringLiteral("登记人"), kMaxRegisterNameWidth);
    case RegisterGroupResult::DateTooWide:
        return message(QStringLiteral("登记时间"), kMaxRegisterDateWidth);
    // Results that have nothing to do with a text width end here; SaveData gives those their own
    // messages.
    default:
        return {};
    }
}

} // namespace

FrmInvoiceRegister::FrmInvoiceRegister(QWidget *parent) : query::ToolbarForm(query::toolbarMember(kForm), parent)
{
    // The order matters: the signals need existing controls, and Form_Load sizes the list from the
    // form's width and height, so the resize has to come before it.
    createControls();
    connectSignals();
    // FormRegistry::show fixes the size and the frame of the sub-window.
    resize(twips(kFormWidth), twips(kFormHeight));
    Form_Load();
}

FrmInvoiceRegister::~FrmInvoiceRegister() = default;

void FrmInvoiceRegister::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twips(840), twips(9375), twips(5415));
    Label1 = new QLabel(QStringLiteral("发票登记"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(QFont(QStringLiteral("宋体"), 15, QFont::Bold));
    Label1->setGeometry(0, 0, twips(9375), twips(480));
    fg2 = new FlexGrid(Picture1);
    fg2->setObjectName(QStringLiteral("fg2"));
    fg2->setFixedCols(0);
    fg2->setFixedRows(1);
    fg2->setGeometry(0, twips(480), twips(9375), twips(5415 - 480));
    Text3 = new document::FloatingCellEditor(QStringLiteral("Text3"), Picture1);
    // The edit ends through the grid's cell change or Enter, which write it; losing the focus to the
    // grid must not drop it.
    Text3->setHidesOnFocusOut(false);
    Text3->resize(Text3->width(), twips(285));
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    Picture2 = placeTwips(new document::LookupPanel(QStringLiteral("Picture2"), QStringLiteral("Label6"),
                                                    QStringLiteral("发票版别"), QStringLiteral("FpDetai"), this),
                          1200, 1320, 5175, 2895);
    Picture2->setServedWidget(fg2);
    Label6 = Picture2->caption();
    FpDetai = Picture2->grid();
    Label5 = new QLabel(Picture2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAutoFillBackground(true);
    // The palette is a copy, so the changed colour takes effect only when it is set back on the
    // label. The band is the panel colour made darker.
    QPalette band = Label5->palette();
    band.setColor(QPalette::Window, document::kLookupPanelColour.darker(120));
    Label5->setPalette(band);
    Label5->setGeometry(0, 0, twips(5175), twips(330));
    // Moves the band to the bottom of the panel's stack, so that the caption Label6 is drawn over
    // it instead of being covered.
    Label5->lower();

    // The list shares the form's area with the entry grid and the edition panel; being on top of
    // its siblings, it covers them while it is shown.
    MsgFind->raise();
}

void FrmInvoiceRegister::connectSignals()
{
    connect(fg2, &FlexGrid::KeyPress, this, &FrmInvoiceRegister::fg2_KeyPress);
    connect(fg2, &FlexGrid::DblClick, this, &FrmInvoiceRegister::fg2_DblClick);
    connect(fg2, &FlexGrid::KeyDown, this, &FrmInvoiceRegister::fg2_KeyDown);
    connect(fg2, &FlexGrid::LeaveCell, this, &FrmInvoiceRegister::fg2_LeaveCell);
    connect(Text3, &document::FloatingCellEditor::KeyPress, this, &FrmInvoiceRegister::Text3_KeyPress);
    // The activated signal comes from a choice by the user, also when the entry chosen is the
    // current one. Setting the index in openPicker therefore writes nothing into the grid, while
    // picking the preselected first entry still does.
    connect(Combo1, &QComboBox::activated, this, &FrmInvoiceRegister::Combo1_Click);
    connect(FpDetai, &FlexGrid::Click, this, &FrmInvoiceRegister::FpDetai_Click);
}

void FrmInvoiceRegister::Form_Load()
{
    // The search exchange is shared between forms, so a condition, an order or an accepted flag
    // left there is dropped before this form uses it.
    query::SearchWhere.clear();
    query::SearchOrderBy = {};
    query::SearchAccepted = 0;
    MsgFind->hide();

    fg2->setCols(kEntryColumns);
    emptyEntryGrid();
    fg2->setFormatString(kEntryHeadings);
    spreadColumns(fg2, 9375);

    MsgFind->setGeometry(0, twips(600), width() - twips(100), height() - twips(1000));
    spreadColumns(MsgFind, kFormWidth - 100);

    Text3->hide();
    Picture2->hide();

    FpDetai->setFormatString(kEditionHeadings);
    spreadColumns(FpDetai, 5175 - 60);
    loadEditions();

    Combo1->hide();
    Combo1->addItems({QStringLiteral("普通发票"), QStringLiteral("专用发票")});

    // Nothing to delete or change before a list has been asked for.
    for (const char *key : {"kill", "Modi"})
        actionByKey(QString::fromLatin1(key))->setEnabled(false);
}

void FrmInvoiceRegister::loadEditions()
{
    QList<InvoiceEdition> editions;
    try {
        // A failed read or an empty edition table ends the method before the picker is touched,
        // and the rest of Form_Load still runs.
        editions = invoiceEditions(PubVar.ConnString);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
        return;
    }
    if (editions.isEmpty()) {
        tell(QStringLiteral("没有初始化发票版别信息！"));
        return;
    }
    // Going down to the heading row first discards the old rows; the second call then adds one
    // blank row for the loop to fill.
    FpDetai->setRows(1);
    FpDetai->setRows(2);
    for (const InvoiceEdition &e : editions) {
        // The last row is the blank one. With 2 rows the first edition goes into row 1 and the
        // count becomes 3, so the next goes into row 2. One blank row is left at the end, which
        // FpDetai_Click ignores.
        const int row = FpDetai->Rows() - 1;
        FpDetai->setTextMatrix(row, 0, e.code);
        FpDetai->setTextMatrix(row, 1, e.name);
        FpDetai->setTextMatrix(row, 2, e.remark);
        FpDetai->setRows(row + 2);
    }
}

void FrmInvoiceRegister::emptyEntryGrid()
{
    // Shrinking to the heading before growing again is what clears the cells; setting 2 rows
    // directly would keep the text of row 1.
    fg2->setRows(1);
    fg2->setRows(2);
}

void FrmInvoiceRegister::tell(const QString &text) const
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
}

bool FrmInvoiceRegister::confirmed(const QString &question) const
{
    return MsgBox(question, MsgBoxButtons::OkCancel, MsgBoxIcon::None, QStringLiteral("发票管理")) == MsgBoxResult::Ok;
}

// Takes the cells by position, untrimmed, so the order here has to match both kEntryHeadings and
// the member order of InvoiceGroupEntry.
InvoiceGroupEntry FrmInvoiceRegister::entryOf(int row) const
{
    auto cell = [this, row](int c) { return fg2->TextMatrix(row, c); };
    return InvoiceGroupEntry{cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7)};
}

// Counts from the top and stops at the first row with a blank among its required cells, so a
// complete row below a gap is not counted. With rows 1 and 2 complete and row 3 blank the loop
// stops at 3 and returns 2; if row 1 is incomplete the result is 0.
int FrmInvoiceRegister::completeRows() const
{
    int r = 1;
    for (; r < fg2->Rows(); ++r)
        for (int c = 0; c <= kLastRequiredColumn; ++c)
            if (fg2->TextMatrix(r, c).trimmed().isEmpty())
                return r - 1;
    return r - 1;
}

void FrmInvoiceRegister::SaveData()
{
    const int complete = completeRows();
    // An oversized group, or a text wider than it may be, is refused before any group of the grid is
    // written, so the clerk corrects it and saves the grid again as it stands.
    for (int r = 1; r <= complete; ++r) {
        const InvoiceGroupEntry entry = entryOf(r);
        if (const std::optional<RegisterGroupResult> refusal =
                textTooWide(entry, PubVar.OperatorName, PubVar.BusinessDate)) {
            tell(tooWideMessage(*refusal));
            return;
        }
        // A pair of numbers that gives no range is let through here; registerInvoiceGroup judges
        // it in the second pass, and its result selects the message.
        const std::optional<InvoiceNumberRange> range = invoiceNumberRange(entry.start, entry.end);
        if (range && range->tooLarge()) {
            tell(kGroupTooLarge + entry.group.trimmed());
            return;
        }
    }
    QList<int> registered;
    bool failed = false;
    // A break inside the switch below leaves just the switch, so it is the failed flag in this
    // condition that ends the loop. Groups stored before a failure remain stored.
    for (int r = 1; r <= complete && !failed; ++r) {
        const InvoiceGroupEntry entry = entryOf(r);
        RegisterGroupResult result = RegisterGroupResult::Registered;
        try {
            result = registerInvoiceGroup(PubVar.ConnString, entry, PubVar.OperatorName, PubVar.BusinessDate);
        } catch (const DbError &e) {
            MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
            failed = true;
            break;
        }
        switch (result) {
        case RegisterGroupResult::Registered:
            registered << r;
            break;
        // A group that is already registered does not stop the save: the clerk is told, the row
        // stays in the grid and the next row is tried.
        case RegisterGroupResult::GroupTaken:
            tell(QStringLiteral("改组发票已经添加！") + entry.group.trimmed());
            break;
        // Nothing was registered for this row and no message is shown; it is not added to the
        // list, so it stays in the grid.
        case RegisterGroupResult::EmptyRange:
            break;
        case RegisterGroupResult::CopiesNotNumber:
            MsgBox(QStringLiteral("类型不匹配"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
            failed = true;
            break;
        case RegisterGroupResult::NumberOutOfRange:
            MsgBox(QStringLiteral("溢出"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
            failed = true;
            break;
        case RegisterGroupResult::TooManyNumbers:
            tell(kGroupTooLarge + entry.group.trimmed());
            failed = true;
            break;
        case RegisterGroupResult::NumberTooWide:
        case RegisterGroupResult::RemarkTooLong:
        case RegisterGroupResult::EditionCodeTooWide:
        case RegisterGroupResult::EditionNameTooWide:
        case RegisterGroupResult::TypeTooWide:
        case RegisterGroupResult::ClerkTooWide:
        case RegisterGroupResult::DateTooWide:
            tell(tooWideMessage(result));
            failed = true;
            break;
        }
    }
    if (!failed)
        MsgBox(QStringLiteral("保存成功！"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
    // Runs after a failure too. Otherwise the rows stored before it would still be in the grid and
    // would be sent again by the next save.
    keepUnregisteredRows(registered);
}

void FrmInvoiceRegister::keepUnregisteredRows(const QList<int> &registered)
{
    if (registered.isEmpty())
        return;
    // Both editors are hidden before the rows move. A visible Text3 would make fg2_LeaveCell write
    // its text into whatever cell is current while the grid is rebuilt.
    Text3->hide();
    Combo1->hide();
    QList<QStringList> kept;
    for (int r = 1; r < fg2->Rows(); ++r) {
        if (registered.contains(r))
            continue;
        QStringList row;
        for (int c = 0; c < kEntryColumns; ++c)
            row << fg2->TextMatrix(r, c);
        kept << row;
    }
    // The grid ends with the empty row the next group is typed into.
    const auto blank = [](const QStringList &row) {
        return std::all_of(row.begin(), row.end(), [](const QString &t) { return t.isEmpty(); });
    };
    // With rows 1 and 2 filled, row 3 blank and row 1 registered, row 2 and the blank row are kept
    // and nothing is added. If no row is left, or the last one holds text, a blank row is
    // appended. Spaces count as text here.
    if (kept.isEmpty() || !blank(kept.last()))
        kept << QStringList(kEntryColumns, QString());
    fg2->setRows(1);
    // One more than the rows kept, for the heading in row 0; the loop below shifts by the same
    // one.
    fg2->setRows(int(kept.size()) + 1);
    for (int r = 0; r < kept.size(); ++r)
        for (int c = 0; c < kEntryColumns; ++c)
            fg2->setTextMatrix(r + 1, c, kept[r][c]);
    fg2->setRow(1);
    fg2->setCol(0);
}

void FrmInvoiceRegister::FindData()
{
    query::setSearchFields(member().searchFields);
    // The flag is reset before the dialog opens, so a value of -1 afterwards can come only from
    // this run of it.
    query::SearchAccepted = 0;
    {
        query::frmsearch dialog(this);
        dialog.exec();
    }
    // The condition is copied into the form's own members before the query runs, because later
    // list refreshes read those. ShowList runs the query, while the base class's showList,
    // different only in its first letter, brings up the list.
    if (query::SearchAccepted == -1) {
        m_where = query::SearchWhere;
        m_order = query::SearchOrderBy;
        ShowList();
        query::SearchAccepted = 0;
    }
    // A cancelled dialog shows the list as it was.
    showList();
    shell::FormatGridHeader(MsgFind, this);
}

void FrmInvoiceRegister::ShowList()
{
    // The form's own condition: the shared exchange may hold one that another form set since.
    runList(m_where, m_order);
}

void FrmInvoiceRegister::afterReturn()
{
    query::SearchAccepted = 0;
}

// The trimming matters for the state column, whose text extraButton compares exactly with
// kRegistered and kIssued.
QString FrmInvoiceRegister::listCell(int column) const
{
    return MsgFind->TextMatrix(MsgFind->Row(), column).trimmed();
}

// Removal works on the whole group of the current row, not on the single number the row shows.
void FrmInvoiceRegister::del()
{
    DelRecord(listCell(kListGroup));
}

// The menu entries are told apart by their caption, so a changed caption in the toolbar definition
// needs the same change here. The state is read from the list before the question is asked and may
// be out of date by the time the store is called.
void FrmInvoiceRegister::extraButton(QAction *button)
{
    const QString entry = button->text();
    const QString state = listCell(kListState);
    if (entry == QStringLiteral("挂失")) {
        if (state != kRegistered && state != kIssued) {
            tell(QStringLiteral("你不能挂失该张发票！"));
            return;
        }
        if (confirmed(QStringLiteral("你是否确认挂失该发票？")))
            Fpgs(listCell(kListNumber));
    } else if (entry == QStringLiteral("作废")) {
        if (state != kRegistered && state != kIssued) {
            tell(QStringLiteral("你不能作废该张发票！"));
            return;
        }
        if (confirmed(QStringLiteral("你是否确认作废该发票？")))
            Fpzf(listCell(kListNumber));
    } else if (entry == QStringLiteral("领用")) {
        // The question is asked before the state is looked at; a group already issued then ends
        // without a message.
        if (!confirmed(QStringLiteral("你是否确认领用该组发票？")) || state == kIssued)
            return;
        Fply(listCell(kListGroup));
    } else if (entry == QStringLiteral("重开")) {
        if (!confirmed(QStringLiteral("你是否确认重开该发票？")))
            return;
        // Just the registered state is refused from the list. Any other state goes to the store,
        // and a change count of 0 brings up the same refusal from changeState.
        if (state == kRegistered) {
            tell(QStringLiteral("不能对该发票重开!"));
            return;
        }
        Fpck(listCell(kListNumber));
    }
}

void FrmInvoiceRegister::changeState(RegisterChange change, const QString &number, const QString &refusal)
{
    // The number comes from the caller but the group from the list's current row, so both must
    // belong to the same row. The list is run again afterwards, since that may move the current
    // row.
    const int changed = changeInvoiceState(PubVar.ConnString, change, number, listCell(kListGroup));
    if (changed == 0 && !refusal.isEmpty())
        tell(refusal);
    ShowList();
}

void FrmInvoiceRegister::Fpgs(const QString &number)
{
    changeState(RegisterChange::ReportLost, number, QStringLiteral("你不能挂失该张发票！"));
}

void FrmInvoiceRegister::Fpzf(const QString &number)
{
    changeState(RegisterChange::Void, number, QStringLiteral("你不能作废该张发票！"));
}

void FrmInvoiceRegister::Fply(const QString &group)
{
    // Issuing concerns the group as a whole, so the number is left empty and no count of changed
    // numbers is checked.
    changeInvoiceState(PubVar.ConnString, RegisterChange::Issue, {}, group);
    ShowList();
}

void FrmInvoiceRegister::Fpck(const QString &number)
{
    changeState(RegisterChange::Reopen, number, QStringLiteral("不能对该发票重开!"));
}

void FrmInvoiceRegister::DelRecord(const QString &group)
{
    deleteInvoiceGroup(PubVar.ConnString, group);
    ShowList();
}

// An edition is picked once per row: columns 0 and 1 open the panel while the code is blank, and
// the type list needs a code to be there. False tells fg2_KeyPress to go on to the text editor,
// which is also how a filled code or name is edited.
bool FrmInvoiceRegister::openPicker()
{
    const int col = fg2->Col();
    const bool hasEdition = !fg2->TextMatrix(fg2->Row(), 0).trimmed().isEmpty();
    if ((col == 0 || col == 1) && !hasEdition) {
        Picture2->show();
        Picture2->raise();
        return true;
    }
    if (col == kTypeColumn && hasEdition) {
        shell::PlaceCellControl(fg2, Combo1);
        Combo1->setCurrentIndex(0);
        return true;
    }
    return false;
}

void FrmInvoiceRegister::fg2_KeyPress(int &keyAscii)
{
    if (keyAscii == vbKey::Escape || fg2->Rows() < 2)
        return;
    if (openPicker())
        return;
    // In a row without an edition, typing in the later columns does nothing, so the edition has to
    // be picked first.
    if (!fg2->TextMatrix(fg2->Row(), 0).trimmed().isEmpty())
        shell::PlaceCellEditor(fg2, Text3, keyAscii);
}

void FrmInvoiceRegister::fg2_DblClick()
{
    if (fg2->Rows() >= 2)
        openPicker();
}

void FrmInvoiceRegister::Combo1_Click()
{
    if (fg2->TextMatrix(fg2->Row(), 0).isEmpty())
        return;
    fg2->setTextMatrix(fg2->Row(), kTypeColumn, Combo1->currentText());
    Combo1->hide();
}

void FrmInvoiceRegister::FpDetai_Click()
{
    const int picked = FpDetai->Row();
    // Skips the heading row and the blank row that loadEditions leaves at the end.
    if (picked < 1 || FpDetai->TextMatrix(picked, 1).trimmed().isEmpty())
        return;
    const int row = fg2->Row();
    fg2->setTextMatrix(row, 0, FpDetai->TextMatrix(picked, 0));
    fg2->setTextMatrix(row, 1, FpDetai->TextMatrix(picked, 1));
    // Adds the next entry row when the row above has an edition name. For row 1 that is the
    // heading, which holds text, so a grid of 2 rows grows to 3; picking in row 2 then makes it 4.
    if (!fg2->TextMatrix(row - 1, 1).isEmpty())
        fg2->setRows(fg2->Rows() + 1);
    Picture2->hide();
}

void FrmInvoiceRegister::fg2_KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != vbKey::Delete || fg2->Text().isEmpty())
        return;
    // Three rows are the heading, one group and the blank row, so the grid is reset to its
    // starting shape. With more rows the current one is removed, and with two there is no group to
    // delete.
    if (fg2->Rows() == 3) {
        emptyEntryGrid();
        keyCode = 0;
    } else if (fg2->Rows() > 3) {
        fg2->RemoveItem(fg2->Row());
        keyCode = 0;
    }
}

// Relies on the grid still standing on the edited cell, because the text goes into the current
// cell. The check runs when the end number is left: from 1001 to 1100 the range is 1100 - 1001 + 1
// = 100, which the copies cell must equal.
void FrmInvoiceRegister::endCellEdit()
{
    fg2->setText(Text3->text());
    Text3->hide();
    const int row = fg2->Row();
    if (fg2->Col() == kEndColumn) {
        const double copies = leadingNumber(fg2->TextMatrix(row, kCopiesColumn));
        const double range =
            leadingNumber(fg2->TextMatrix(row, kEndColumn)) - leadingNumber(fg2->TextMatrix(row, kStartColumn)) + 1;
        if (copies != range) {
            Text3->show();
            tell(QStringLiteral("份数不符，请重新输入！"));
        }
    }
    Text3->clear();
    m_editCol = fg2->Col();
    m_editRow = row;
}

void FrmInvoiceRegister::fg2_LeaveCell()
{
    // Without this test each move through the grid would overwrite the cell being left with the
    // content of an editor that is not in use.
    if (Text3->isVisible())
        endCellEdit();
}

void FrmInvoiceRegister::Text3_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    // Zeroing the code uses up the Return before the edit ends; the row and column recorded by
    // endCellEdit then put the selection back on the edited cell.
    keyAscii = 0;
    endCellEdit();
    fg2->setRow(m_editRow);
    fg2->setCol(m_editCol);
    fg2->setFocus();
}

} // namespace salesinvoice
