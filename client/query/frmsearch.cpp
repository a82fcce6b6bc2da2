/*
 * Lets the user build a search condition clause by clause: pick a field, a relation and a value,
 * then join it with AND or OR. The field arrays SearchFieldNames, SearchFieldCaptions and
 * SearchFieldTypes must be filled before construction, since the constructor loads the combos from
 * them. Clauses collect in m_condition, and OK copies it to the shared SearchWhere and sets
 * SearchAccepted to -1, while cancelling sets it to 0. Several value editors lie on top of each
 * other, and the kind of the chosen field decides which one is shown.
 */
#include "client/query/frmsearch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "client/query/search_store.h"
#include "client/query/searchbuilder.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace query {

namespace {

// The quoted characters are literals, and M and d carry no leading zero: 5 March 2026 reads
// 2026年3月5日, against 2026-03-05 in the short form. The short one is for the narrow pickers of a
// date range.
const QString kLongDate = QStringLiteral("yyyy'年'M'月'd'日'");
const QString kShortDate = QStringLiteral("yyyy-MM-dd");

// Measures are in twips, relative to the parent the widget was created with, which also owns it.
// Returning the concrete type lets creation and placement be one expression.
template <class W> W *place(W *w, const char *name, int left, int top, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

bool isEnter(const QKeyEvent *key)
{
    // Key_Return is the main key, Key_Enter the one on the keypad.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Top and height are passed on unconverted because they are read back from the widget and are
// already in pixels.
void setLeftWidth(QWidget *w, int left, int width)
{
    w->setGeometry(twips(left), w->y(), twips(width), w->height());
}

} // namespace

// The order matters: the connections need the controls, and Form_Load fills combos that are
// already connected, so it has to block their signals.
frmsearch::frmsearch(QWidget *parent) : QDialog(parent)
{
    createControls();
    connectSignals();
    Form_Load();
}

void frmsearch::createControls()
{
    setObjectName(QStringLiteral("frmsearch"));
    setWindowTitle(QStringLiteral("查询条件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(6855), twips(3870));

    Frame1 = place(new QGroupBox(QStringLiteral("条件"), this), "Frame1", 30, 0, 6825, 1545);
    Label2 = place(new QLabel(QStringLiteral("查询字段"), Frame1), "Label2", 360, 270, 945, 330);
    Combo1 = place(new QComboBox(Frame1), "Combo1", 450, 540, 1575, 315);
    Label3 = place(new QLabel(QStringLiteral("关系"), Frame1), "Label3", 1980, 270, 495, 330);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo2 = place(new QComboBox(Frame1), "Combo2", 2100, 540, 1545, 315);
    DTPLabel1 = place(new QLabel(QStringLiteral("值"), Frame1), "DTPLabel1", 3810, 270, 255, 330);
    // From here on the value editors share the same spot in the frame. Text4 and DTP2 sit further
    // right, as the upper end of a range.
    DjId = place(new QLineEdit(Frame1), "DjId", 3840, 540, 2685, 330);
    Text4 = place(new QLineEdit(Frame1), "Text4", 5280, 540, 1185, 315);
    Text4->hide();
    DTP1 = place(new QDateEdit(Frame1), "DTP1", 3840, 540, 2685, 315);
    DTP2 = place(new QDateEdit(Frame1), "DTP2", 5310, 540, 1185, 315);
    for (QDateEdit *dtp : {DTP1, DTP2}) {
        dtp->setCalendarPopup(true);
        dtp->setDisplayFormat(kShortDate);
        dtp->hide();
    }
    DCVendor = place(new QComboBox(Frame1), "DCVendor", 3840, 540, 2655, 315);
    DCCstm = place(new QComboBox(Frame1), "DCCstm", 3840, 540, 2655, 315);
    DCPrd = place(new QComboBox(Frame1), "DCPrd", 3840, 540, 2655, 315);
    for (QComboBox *lookup : {DCVendor, DCCstm, DCPrd}) {
        lookup->setEditable(true);
        // Keeps Enter from adding the typed mnemonic to the list as if it were an entry.
        lookup->setInsertPolicy(QComboBox::NoInsert);
        lookup->setCompleter(nullptr); // the typed text is the mnemonic to search for, kept as typed
    }
    Combo4 = place(new QComboBox(Frame1), "Combo4", 4380, 540, 2130, 315);
    Combo4->hide();

    Command1 = place(new QPushButton(QStringLiteral("(AND)并且"), this), "Command1", 1140, 990, 2085, 315);
    Command2 = place(new QPushButton(QStringLiteral("(OR)或者"), this), "Command2", 3750, 990, 2085, 315);
    Label1 = place(new QLabel(this), "Label1", 5640, 1140, 1155, 255);
    Label1->setAutoFillBackground(true);
    QPalette green = Label1->palette();
    green.setColor(QPalette::Window, QColor(0, 255, 0));
    Label1->setPalette(green);

    Frame3 = place(new QGroupBox(QStringLiteral("已定义条件"), this), "Frame3", 30, 1590, 6825, 1125);
    // Text1 shows the readable condition; the hidden Text3 below holds the matching SQL text.
    Text1 = place(new QPlainTextEdit(Frame3), "Text1", 90, 240, 6675, 825);
    Text1->setReadOnly(true);
    QPalette cyan = Text1->palette();
    cyan.setColor(QPalette::Base, QColor(192, 255, 255));
    Text1->setPalette(cyan);
    Text3 = place(new QPlainTextEdit(this), "Text3", 360, 2010, 5925, 555);
    Text3->setReadOnly(true);
    Text3->hide();
    Text2 = place(new QLineEdit(QStringLiteral("Text2"), this), "Text2", 990, 2160, 1755, 375);
    Text2->hide();

    Frame2 = place(new QGroupBox(QStringLiteral("排序"), this), "Frame2", 0, 2790, 6825, 615);
    Combo3 = place(new QComboBox(Frame2), "Combo3", 630, 210, 2325, 315);
    Option1 = place(new QRadioButton(QStringLiteral("升序"), Frame2), "Option1", 4230, 270, 915, 225);
    Option2 = place(new QRadioButton(QStringLiteral("降序"), Frame2), "Option2", 5220, 270, 945, 225);

    Command5 = place(new QPushButton(QStringLiteral("重置(D)"), this), "Command5", 1020, 3510, 1155, 330);
    Command3 = place(new QPushButton(QStringLiteral("确定(&O)"), this), "Command3", 3000, 3510, 1155, 315);
    Command4 = place(new QPushButton(QStringLiteral("取消(&C)"), this), "Command4", 4920, 3510, 1155, 330);
    // Enter moves between the inputs; it never presses a button of this dialog.
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command5}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    for (QWidget *w : std::initializer_list<QWidget *>{Combo1, Combo2, Combo3, DjId, Text4})
        enableFocusColour(w);
    // The filter serves three purposes: moving on with Enter, dropping apostrophes in DjId and
    // refreshing DCPrd before its list opens.
    for (QObject *o : std::initializer_list<QObject *>{Combo1, Combo2, DTP1, DTP2, DjId, DCPrd})
        o->installEventFilter(this);
}

void frmsearch::connectSignals()
{
    // Index -1 means that no field is chosen, so there is no editor to switch to. The same guard
    // applies to the other two combos.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Combo1_Click();
    });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Combo2_Click();
    });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Combo3_Click();
    });
    // clicked also fires when the button is already checked, so pressing the same direction again
    // applies a newly picked sort field.
    connect(Option1, &QRadioButton::clicked, this, [this] { Option_Click(false); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option_Click(true); });
    // textEdited reports typing by the user but not changes made by code, so refreshLookup can put
    // the text back without calling itself again. DCPrd is not connected here; it is refreshed on
    // a mouse press in eventFilter.
    connect(DCVendor->lineEdit(), &QLineEdit::textEdited, this,
            [this] { refreshLookup(DCVendor, SearchFieldKind::Vendor); });
    connect(DCCstm->lineEdit(), &QLineEdit::textEdited, this,
            [this] { refreshLookup(DCCstm, SearchFieldKind::Customer); });
    connect(Command1, &QPushButton::clicked, this, [this] { addClause(SearchJoin::And); });
    connect(Command2, &QPushButton::clicked, this, [this] { addClause(SearchJoin::Or); });
    connect(Command3, &QPushButton::clicked, this, &frmsearch::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmsearch::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmsearch::Command5_Click);
}

void frmsearch::Form_Load()
{
    for (QComboBox *lookup : {DCVendor, DCCstm, DCPrd})
        lookup->hide();
    Frame1->setTitle(QStringLiteral("★条件定义★"));
    QFont font = Frame1->font();
    font.setFamily(QStringLiteral("宋体"));
    Frame1->setFont(font);
    DjId->show();
    DTP1->setDate(QDate::currentDate());
    DTP2->setDate(QDate::currentDate());
    // The sort order is shared, so one left from an earlier search must not carry over into this
    // dialog.
    SearchOrderBy = SearchOrder();

    // Adding the first item to an empty combo selects it, which would run the click handlers while
    // the form is still loading. The blockers last until the end of the function and so cover the
    // resets to -1 as well.
    const QSignalBlocker b1(Combo1);
    const QSignalBlocker b2(Combo2);
    const QSignalBlocker b3(Combo3);
    Combo2->addItems(searchRelationTexts());
    Combo2->setCurrentIndex(-1);
    const int n = searchFieldCount();
    // Both combos take the captions in array order, so a combo index is also the index into the
    // field arrays. Sorting or filtering either list would break that.
    for (int k = 0; k < n; ++k) {
        Combo1->addItem(SearchFieldCaptions[k]);
        Combo3->addItem(SearchFieldCaptions[k]);
    }
    Combo1->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
}

void frmsearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The start-up work is done on the first show. Hiding and showing the dialog again keeps its
    // position and the chosen relation.
    if (m_activated)
        return;
    m_activated = true;
    centreOnScreen(this, twips(1000));
    Form_Activate();
}

void frmsearch::Form_Activate()
{
    Combo1->setFocus();
    // Signals are live by now, so moving from -1 to 0 runs Combo2_Click and lays out the value
    // editors for the first relation.
    Combo2->setCurrentIndex(0);
    Text2->clear();
}

// The kind follows from the caption, so it depends on the text shown in Combo1 and not on
// SearchFieldTypes.
SearchFieldKind frmsearch::chosenKind() const
{
    return searchFieldKind(Combo1->currentText());
}

void frmsearch::placeValueBox(int width)
{
    setLeftWidth(DjId, 3810, width);
}

// Format and width change together, since the long format needs the full width.
void frmsearch::placeDatePicker(int width, bool longFormat)
{
    DTP1->setDisplayFormat(longFormat ? kLongDate : kShortDate);
    setLeftWidth(DTP1, 3810, width);
}

// Goes back to a single editor for the new field. The second editors are hidden here and shown by
// Combo2_Click.
void frmsearch::Combo1_Click()
{
    Label1->clear();
    m_field = Combo1->currentIndex();
    const SearchFieldKind kind = chosenKind();
    if (kind == SearchFieldKind::Date) {
        DjId->hide();
        placeDatePicker(2685, true);
        Text4->hide();
        DTP2->hide();
        DTP1->show();
        Combo4->hide();
        for (QComboBox *lookup : {DCVendor, DCCstm, DCPrd})
            lookup->hide();
        return;
    }
    placeValueBox(2685);
    Text4->hide();
    placeDatePicker(2685, true);
    DTP2->hide();
    DTP1->hide();
    Combo4->hide();
    // A value typed for the previous field must not end up in a clause for this one.
    DjId->clear();
    // At most one of these four is visible afterwards, because each tests the same kind for a
    // different value.
    DjId->setVisible(kind == SearchFieldKind::Plain);
    DCVendor->setVisible(kind == SearchFieldKind::Vendor);
    DCCstm->setVisible(kind == SearchFieldKind::Customer);
    DCPrd->setVisible(kind == SearchFieldKind::Product);
}

void frmsearch::Combo2_Click()
{
    // Compares with the text from the same source that filled the combo, so a reworded relation
    // still matches.
    const bool between = Combo2->currentText() == searchRelationText(SearchRelation::Between);
    if (between && chosenKind() == SearchFieldKind::Date) {
        // 3810 + 1240 = 5050 keeps the first editor clear of the second, which starts at 5310
        // (5280 for Text4). The full width of 2685 reaches 6495 and would cover it.
        placeDatePicker(1240, false);
        DTP2->show();
    } else if (between) {
        placeValueBox(1240);
        Text4->show();
    } else {
        // Restores both kinds of editor, so it need not know which of them was narrowed before.
        placeValueBox(2685);
        Text4->hide();
        placeDatePicker(2685, true);
        DTP2->hide();
    }
}

void frmsearch::Combo3_Click()
{
    // Just remembers the field; the order itself is built in Option_Click.
    m_sortField = Combo3->currentIndex();
}

void frmsearch::Option_Click(bool descending)
{
    // Without a chosen sort field the first one is used.
    const int k = m_sortField < 0 ? 0 : m_sortField;
    // A position without a column name cannot be sorted by, and the earlier order stays in force.
    if (k >= SearchFieldNames.size() || SearchFieldNames[k].isEmpty())
        return;
    // The shared order is written at once, without waiting for OK.
    SearchOrderBy = SearchOrder{SearchFieldNames[k], descending};
    Text2->setText(SearchOrderBy.sql());
}

// Rebuilds the list from the typed text while the user goes on typing, so text and cursor have to
// survive the rebuild.
void frmsearch::refreshLookup(QComboBox *combo, SearchFieldKind kind)
{
    const QString typed = combo->currentText();
    const int cursor = combo->lineEdit()->cursorPosition();
    QStringList entries;
    try {
        entries = searchLookupEntries(PubVar.ConnString, kind, typed);
    } catch (const DbError &) {
        // A lookup that cannot be read offers nothing; the typed text stays usable as it is.
    }
    // Stops the combo from reporting the passing index changes; the list is empty for a moment and
    // then filled again.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(entries);
    // The index is cleared before the text is restored, because changing it rewrites the edit
    // field. The cursor comes last, as setting the text moves it to the end.
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
    combo->lineEdit()->setCursorPosition(cursor);
}

void frmsearch::addClause(SearchJoin join)
{
    // Takes a snapshot of all the editors, shown or not, and leaves it to addSearchClause to use
    // the one that fits the field.
    ClauseInput in;
    in.field = m_field;
    in.fieldListText = Combo1->currentText();
    in.relation = Combo2->currentText();
    in.date1 = DTP1->date();
    in.date2 = DTP2->date();
    in.vendorText = DCVendor->currentText();
    in.customerText = DCCstm->currentText();
    in.productText = DCPrd->currentText();
    in.value = DjId->text();
    // m_condition is handed over to be extended. Where the user can correct the input, the focus
    // moves to the control in question after the message.
    switch (addSearchClause(m_condition, join, in, SearchFieldNames, SearchFieldCaptions, SearchFieldTypes)) {
    case ClauseOutcome::Added:
        showTexts();
        break;
    // Nothing was added, so the shown texts are still right and no message is needed.
    case ClauseOutcome::Dropped:
        break;
    case ClauseOutcome::RelationError:
        MsgBox(QStringLiteral("关系错误！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
        break;
    case ClauseOutcome::UnsuitableRelation:
        MsgBox(QStringLiteral("请选择合适的比较关系!"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
               QStringLiteral("操作提示"));
        Combo2->setFocus();
        break;
    case ClauseOutcome::MissingValue:
        MsgBox(QStringLiteral("缺少查询内容!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("操作提示"));
        DjId->setFocus();
        break;
    case ClauseOutcome::NotANumber:
        MsgBox(QStringLiteral("请输入数字"), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("操作提示"));
        DjId->setFocus();
        break;
    case ClauseOutcome::Failed:
        MsgBox(QStringLiteral("操作错误!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        break;
    }
}

// Both texts are derived from m_condition, so call this after every change to it.
void frmsearch::showTexts()
{
    Text1->setPlainText(m_condition.displayText());
    Text3->setPlainText(m_condition.sql().text);
}

void frmsearch::Command3_Click()
{
    if (!m_condition.displayText().isEmpty() && !m_condition.isEmpty()) {
        // The results are stored before accept(), because that closes the dialog and its caller
        // may read them straight away.
        SearchWhere = m_condition;
        SearchAccepted = -1;
        accept();
        return;
    }
    // Drops any condition an earlier search left behind. The dialog stays open so that a clause
    // can still be added.
    SearchWhere.clear();
    MsgBox(QStringLiteral("查询条件为空不能查询信息！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
    SearchAccepted = 0;
}

void frmsearch::Command4_Click()
{
    // Goes through the override below, so the button resets the flag just as Esc does.
    reject();
}

void frmsearch::reject()
{
    // The close box and Esc answer as Cancel: a flag left at -1 would re-run another form's condition.
    SearchAccepted = 0;
    QDialog::reject();
}

// Discards the clauses collected here; the field, relation and value on screen stay, and
// SearchWhere is not touched.
void frmsearch::Command5_Click()
{
    Text2->clear();
    m_condition.clear();
    showTexts();
}

// Moves to whichever value editor the field uses. isHidden() asks about the widget's own hidden
// state, regardless of whether its parents are on screen.
bool frmsearch::Combo2_KeyDown()
{
    if (!DjId->isHidden())
        DjId->setFocus();
    else if (!DTP1->isHidden())
        DTP1->setFocus();
    else
        for (QComboBox *lookup : {DCVendor, DCCstm, DCPrd})
            if (!lookup->isHidden())
                lookup->setFocus();
    return true;
}

bool frmsearch::DTP1_KeyDown()
{
    // In a date range Enter visits the second date first; with one date it goes straight to the
    // AND button.
    if (!DTP2->isHidden())
        DTP2->setFocus();
    else
        Command1->setFocus();
    return true;
}

bool frmsearch::eventFilter(QObject *watched, QEvent *event)
{
    // The list is refreshed before the combo handles the press, and returning false lets the press
    // go on to open it.
    if (watched == DCPrd && event->type() == QEvent::MouseButtonPress) {
        refreshLookup(DCPrd, SearchFieldKind::Product);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Returning true swallows the key, so an apostrophe typed in the value box does not appear.
    // Other keys, Enter included, reach the box as usual.
    if (watched == DjId)
        return key->text() == QLatin1String("'");
    // Past this point just Enter matters. Returning true for it keeps the combo or date editor
    // from also acting on the key that moved the focus.
    if (!isEnter(key))
        return false;
    if (watched == Combo1) {
        Combo2->setFocus();
        return true;
    }
    if (watched == Combo2)
        return Combo2_KeyDown();
    if (watched == DTP1)
        return DTP1_KeyDown();
    if (watched == DTP2) {
        Command1->setFocus();
        return true;
    }
    // Enter in DCPrd ends up here and is left to the combo itself.
    return false;
}

} // namespace query
