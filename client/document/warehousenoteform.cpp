/*
 * Builds and drives the part of the form that both warehouse notes use. A derived form creates the
 * widgets in two steps and then calls loadNote for the first state. From there a note is either
 * new, through startNewDocument and Getcode, or stored, through numberBoxEnter or loadPickedRow,
 * which lock the inputs and reach the derived showStored by way of Getpur and showLoaded.
 * m_shownId ties the screen to a stored note and is 0 while none is shown. Both grids are filled
 * into their last row, which is kept empty for the next line.
 */
#include "client/document/warehousenoteform.h"

#include "client/document/detailgridediting.h"
#include "client/document/document_numbering.h"
#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/document/warehouse_note_store.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using shell::PubVar;

namespace document {

namespace {

// The order of the headings fixes the column numbers used below: code 0, name 1, specification 2,
// unit 3, and quantity 4, which is kQtyColumn.
const QString kDetailHeadings =
    QStringLiteral("产品编码       |名称               |规格                   |单位       |数量             ");

} // namespace

// Only keeps the layout. The derived form must call createNoteFields before createNoteButtons,
// because the latter connects the picker button and picker grid made by the former, and loadNote
// after both, since it touches widgets of each.
WarehouseNoteForm::WarehouseNoteForm(const query::ToolbarMember &member, const WarehouseNoteLayout &layout,
                                     QWidget *parent)
    : DocumentForm(member, parent), m_layout(layout)
{
}

void WarehouseNoteForm::createNoteFields()
{
    INVID = addBox(QStringLiteral("INVID"));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    RKMan = addBox(QStringLiteral("RKMan"));
    PurCode = addBox(QStringLiteral("PurCode"));
    VencherID = addBox(QStringLiteral("VencherID"));
    VencherID->hide();
    m_remark = new QPlainTextEdit(Frame1);
    m_remark->setObjectName(m_layout.remarkName);

    placeField(DTPicker1, QStringLiteral("制单日期"), 0, 0);
    placeField(ID, QStringLiteral("单据编号"), 0, 1, true);
    placeField(INVID, m_layout.codeCaption, 0, 2, true);
    placeField(Combo1, QStringLiteral("选择库房"), 1, 0, true);
    placeField(Combo2, m_layout.typeCaption, 1, 1, true);
    placeField(TUserName, QStringLiteral("制单人"), 1, 2, true);
    placeField(RKMan, m_layout.manCaption, 2, 0);
    placeField(PurCode, m_layout.sourceCaption, 2, 1);
    placeField(m_remark, QStringLiteral("备注"), 3, 0);
    m_remark->resize(twips(9000), twips(900));

    NavorelButton1 = makePickerButton(QStringLiteral("NavorelButton1"), Frame1);
    // The button lies over the right end of the code box, so PurCode must already be placed. The
    // text margin, as wide as the button, keeps a long code from running underneath it.
    NavorelButton1->move(PurCode->geometry().right() - NavorelButton1->width(), PurCode->y());
    PurCode->setTextMargins(0, 0, NavorelButton1->width(), 0);

    Picture2 = new LookupPanel(QStringLiteral("Picture2"), QStringLiteral("Label2"), m_layout.pickerCaption,
                               QStringLiteral("MSFlexGrid1"), Picture1);
    Label2 = Picture2->caption();
    MSFlexGrid1 = Picture2->grid();
}

void WarehouseNoteForm::createNoteButtons()
{
    setDetailHeadings(kDetailHeadings, kColumns);

    Command1 = addButton(QStringLiteral("Command1"), m_layout.sourceButton, 240);
    Command2 = addButton(QStringLiteral("Command2"), m_layout.partyButton, 1560);
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("记账"), 9960);
    Label3 = new QLabel(QStringLiteral("记账人"), Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label10 = new QLabel(Picture1);
    Label10->setObjectName(QStringLiteral("Label10"));

    connect(NavorelButton1, &Navorel::NavorelButton::Click, this, &WarehouseNoteForm::NavorelButton1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &WarehouseNoteForm::MSFlexGrid1_Click);
}

void WarehouseNoteForm::loadNote()
{
    query::SearchWhere.clear();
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

void WarehouseNoteForm::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first, because the positions below are read from Command3,
    // Frame1 and PurCode.
    DocumentForm::resizeEvent(event);
    // The poster's name sits beside the post button, at the bottom right.
    const int y = Command3->y() + twips(60);
    Label3->setGeometry(twips(7200), y, twips(720), twips(255));
    Label10->setGeometry(twips(7980), y, twips(1800), twips(255));
    // The source picker opens under the source code box.
    Picture2->setGeometry(Frame1->x() + PurCode->x(), Frame1->y() + PurCode->geometry().bottom(), twips(6600),
                          twips(3000));
}

void WarehouseNoteForm::loadclass()
{
    Combo1->clear();
    Combo2->clear();
    try {
        // The types are loaded before the warehouses, so a failure in the second query still
        // leaves the types to choose from, with the warehouse list empty.
        Combo2->addItems(noteTypes());
        for (const WarehouseEntry &w : warehouseEntries(PubVar.ConnString))
            Combo1->addItem(w.text, w.id);
    } catch (const DbError &e) {
        tell(e.description());
    }
    // Qt selects the first entry added to an empty combo box. Resetting both to -1 makes the clerk
    // choose a warehouse and a type instead of taking the first by default.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

// The number box and the date are left out, so another number can still be entered while a stored
// note is locked.
void WarehouseNoteForm::setInputsEnabled(bool enabled)
{
    NavorelButton1->setEnabled(enabled);
    TUserName->setEnabled(enabled);
    Combo1->setEnabled(enabled);
    Combo2->setEnabled(enabled);
    INVID->setEnabled(enabled);
    RKMan->setEnabled(enabled);
    PurCode->setEnabled(enabled);
    m_remark->setEnabled(enabled);
    VencherID->setEnabled(enabled);
    Msg_Detail->setEnabled(enabled);
}

void WarehouseNoteForm::lockctr()
{
    setInputsEnabled(false);
}

void WarehouseNoteForm::unlockctr()
{
    setInputsEnabled(true);
}

void WarehouseNoteForm::startNewDocument()
{
    showVoidStamp(false);
    unlockctr();
    Getcode();
}

void WarehouseNoteForm::numberBoxEnter()
{
    // The inputs stay locked even when the number finds no note; startNewDocument is what unlocks
    // them.
    lockctr();
    Getpur(numberBoxValue(numberBoxText()));
}

void WarehouseNoteForm::Getcode()
{
    // If the next number cannot be read, the failure is told and the rest of the form is still
    // emptied below. The warehouse and type chosen before are not reset here.
    try {
        const qint64 next = nextDocumentNumber(PubVar.ConnString, m_layout.document, PubVar.CurYear, PubVar.CurPeriod);
        ID->setText(QString::number(next));
        INVID->setText(documentCode(QStringLiteral("D"), PubVar.CurYear, PubVar.CurPeriod, next));
    } catch (const DbError &e) {
        tell(e.description());
    }
    Label10->clear();
    clearEntry();
    Command3->hide();
    m_shownId = 0;
}

// Leaves INVID alone, because Getcode writes the new code there before calling this. clearface and
// emptyShownNote clear that box themselves.
void WarehouseNoteForm::clearEntry()
{
    RKMan->clear();
    PurCode->clear();
    m_remark->clear();
    VencherID->clear();
    emptyDetailGrid();
}

void WarehouseNoteForm::clearface()
{
    INVID->clear();
    clearEntry();
}

// Unlike Getcode, this keeps the entered number in the ID box and assigns no new one.
void WarehouseNoteForm::emptyShownNote()
{
    Label10->clear();
    INVID->clear();
    clearEntry();
    // A number that names no note leaves nothing to post.
    Command3->hide();
    m_shownId = 0;
}

void WarehouseNoteForm::showNoteHeader(const ShownWarehouseNote &n)
{
    m_shownId = n.id;
    INVID->setText(n.invId);
    DTPicker1->setDate(parseDate(n.pctime));
    PurCode->setText(n.sourceCode);
    TUserName->setText(n.tUserName);
    VencherID->setText(n.partyId);
    RKMan->setText(n.rkMan);
    m_remark->setPlainText(n.remark);
    // A warehouse renamed or removed since the note was saved selects nothing, so posting can never
    // move goods in or out of whatever warehouse happened to be selected.
    Combo1->setCurrentIndex(Combo1->findText(n.invName, Qt::MatchExactly));
    Combo2->setCurrentIndex(Combo2->findText(n.typeName, Qt::MatchExactly));
    const bool isVoid = n.flag == QLatin1String("N");
    showVoidStamp(isVoid);
    // The two flags read in opposite ways: N in flag means void, while N in checkFlag means not
    // yet posted. A note with flag Y and checkFlag N gets the post button; flag N or checkFlag Y
    // hides it.
    Command3->setVisible(!isVoid && n.checkFlag != QLatin1String("Y"));
    Label10->setText(n.checkMan);
}

void WarehouseNoteForm::appendShownLine(const QString &prdCode, const QString &prdName, const QString &guige,
                                        const QString &unit, double qty)
{
    // The last row is the empty one. With Rows() at 2, the line goes into row 1 and the grid grows
    // to 3, leaving row 2 empty for the next line.
    const int row = Msg_Detail->Rows() - 1;
    Msg_Detail->setTextMatrix(row, 0, prdCode);
    Msg_Detail->setTextMatrix(row, 1, prdName);
    Msg_Detail->setTextMatrix(row, 2, guige);
    Msg_Detail->setTextMatrix(row, 3, unit);
    Msg_Detail->setTextMatrix(row, 4, plainNumber(qty));
    Msg_Detail->setRows(Msg_Detail->Rows() + 1);
}

void WarehouseNoteForm::showLoaded(const std::function<bool()> &showFound)
{
    // Lines are appended to whatever the grid holds, so it must be emptied before showFound runs,
    // or the lines of two notes would mix.
    emptyDetailGrid();
    Label10->clear();
    try {
        if (!showFound())
            emptyShownNote();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void WarehouseNoteForm::Getpur(qint64 numid)
{
    showLoaded([this, numid] { return showStored(numid); });
}

void WarehouseNoteForm::loadPickedRow(const QString &key)
{
    const qint64 numid = numberBoxValue(key);
    // The box shows the converted number, not the key's own text, so it agrees with the number
    // loaded below.
    ID->setText(QString::number(numid));
    lockctr();
    Getpur(numid);
}

bool WarehouseNoteForm::deleteAllowed()
{
    // Asks only for a number in the box, not whether the note exists or may still be voided.
    return !ID->text().isEmpty();
}

bool WarehouseNoteForm::confirmsVoid() const
{
    return MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, m_layout.caption) ==
           MsgBoxResult::Ok;
}

void WarehouseNoteForm::refuseQuantity(int row)
{
    tell(member().trapText);
    Msg_Detail->setFocus();
    Msg_Detail->setRow(row);
    Msg_Detail->setCol(kQtyColumn);
}

void WarehouseNoteForm::NavorelButton1_Click()
{
    Picture2->show();
    Picture2->raise();
    // The list is read again on each opening, so it follows changes to the source documents.
    LoadPur();
}

void WarehouseNoteForm::startPickerGrid(const QString &headings)
{
    // Going down to the heading row first drops the old rows. Setting 2 rows directly could leave
    // the former first row's texts in place.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setCols(4);
    MSFlexGrid1->setFormatString(headings);
}

void WarehouseNoteForm::appendPickerRow(const QString &date, const QString &code, const QString &partyId,
                                        const QString &partyName)
{
    const int row = MSFlexGrid1->Rows() - 1;
    MSFlexGrid1->setTextMatrix(row, 0, date);
    MSFlexGrid1->setTextMatrix(row, 1, code);
    MSFlexGrid1->setTextMatrix(row, 2, partyId);
    MSFlexGrid1->setTextMatrix(row, 3, partyName);
    // The spare row at the end has no code, so MSFlexGrid1_Click ignores a click on it.
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
}

void WarehouseNoteForm::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->Row();
    if (row < 1 || MSFlexGrid1->TextMatrix(row, 1).isEmpty())
        return;
    // Code and party are stored before sourcePicked runs, so that an override can read them from
    // the boxes.
    PurCode->setText(MSFlexGrid1->TextMatrix(row, 1));
    VencherID->setText(MSFlexGrid1->TextMatrix(row, 2));
    Picture2->hide();
    sourcePicked();
}

// The first five columns of the given grid must stand in the order of the detail grid, since they
// are copied by position. A current row that is already filled is overwritten.
bool WarehouseNoteForm::takePickedLine(FlexGrid *lines)
{
    const int row = lines->Row();
    if (row < 1 || lines->TextMatrix(row, 0).trimmed().isEmpty())
        return false;
    const int target = Msg_Detail->Row();
    for (int c = 0; c < kColumns; ++c)
        Msg_Detail->setTextMatrix(target, c, lines->TextMatrix(row, c).trimmed());
    // With 3 rows and row 2 current, filling row 2 uses up the last row and the grid grows to 4.
    // Overwriting row 1 leaves row 2 empty, and nothing is added.
    if (!Msg_Detail->TextMatrix(Msg_Detail->Rows() - 1, 0).isEmpty())
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    return true;
}

} // namespace document
