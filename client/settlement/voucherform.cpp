/*
 * Drives one form for several kinds of voucher, with captions, positions and rules taken from a
 * VoucherDescriptor. The constructor builds the controls, connects them and then sets the starting
 * state. After that the number box leads: entering it starts a new voucher under the next number,
 * and Return in it loads a stored one through GetID, which locks the inputs and sets the stamps
 * and the posting button from the stored flags. m_loaded carries the key from GetID to
 * Command3_Click, and clearface drops it.
 */
#include "client/settlement/voucherform.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/document/documentform.h"
#include "client/document/navbuttons.h"
#include "client/document/partytreepicker.h"
#include "client/query/searchexchange.h"
#include "client/settlement/voucher_posting.h"
#include "client/settlement/voucher_posting_dialogue.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using shell::PubVar;

namespace settlement {

namespace {

// Positions and sizes are in twips and go through twips() or placeTwips before they reach Qt. The
// columns give the left edge of the input, not of its caption.
constexpr int kBodyTop = 600;
constexpr int kLabelWidth = 1380;
constexpr int kBoxHeight = 315;
constexpr int kLeftColumn = 1560;
constexpr int kRightColumn = 5880;
constexpr int kWideBox = 2895;
constexpr int kNarrowBox = 2535;

// The label is sized to its text while the large font is already set, and starts hidden. GetID
// later shows it according to the stored flags.
QLabel *stamp(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(24);
    font.setBold(true);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    label->adjustSize();
    label->hide();
    return label;
}

QLineEdit *box(const QString &name, QWidget *parent)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

} // namespace

VoucherForm::VoucherForm(const query::ToolbarMember &member, const VoucherDescriptor &descriptor, QWidget *parent)
    : query::ToolbarForm(member, parent), m_descriptor(descriptor)
{
    // Only focus the clerk moves into the number box starts a new voucher.
    watchClerkFocus();
    // The order matters: connectSignals installs filters and connections on the controls made
    // here, and Form_Load fills and hides them.
    createControls();
    connectSignals();
    Form_Load();
}

void VoucherForm::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twips(kBodyTop), twips(9855), twips(5895));
    // Puts the panel beneath the form's other child widgets, so that it does not cover them.
    Picture1->lower();

    DTPicker1 = new QDateEdit(Picture1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    TxtID = box(QStringLiteral("TxtID"), Picture1);
    AccCode = box(QStringLiteral("AccCode"), Picture1);
    VencherID = box(QStringLiteral("VencherID"), Picture1);
    VencherName = box(QStringLiteral("VencherName"), Picture1);
    TxtSum = box(QStringLiteral("TxtSum"), Picture1);
    balanceBox = box(m_descriptor.balanceBox, Picture1);
    // Without a type caption the combo box is never made, so later uses test the pointer first.
    if (!m_descriptor.typeCaption.isEmpty()) {
        DataCombo1 = new QComboBox(Picture1);
        DataCombo1->setObjectName(QStringLiteral("DataCombo1"));
        DataCombo1->setEditable(true);
        // The clerk may type a text of their own; NoInsert keeps Return from adding it to the
        // list.
        DataCombo1->setInsertPolicy(QComboBox::NoInsert);
    }
    DrawMan = box(QStringLiteral("DrawMan"), Picture1);
    DrawMan->setEnabled(false);
    amountBox = box(m_descriptor.amountBox, Picture1);
    for (QLineEdit *b : {TxtSum, balanceBox, amountBox})
        b->setAlignment(Qt::AlignRight);
    // These boxes are filled by code only. Party code and name come from the picker or a loaded
    // voucher, and the voucher code from Getcode or GetID.
    TxtSum->setReadOnly(true);
    balanceBox->setReadOnly(true);
    VencherID->setReadOnly(true);
    VencherName->setReadOnly(true);
    AccCode->setReadOnly(true);

    place(DTPicker1, m_descriptor.dateCaption, kLeftColumn, 360, kWideBox);
    place(TxtID, QStringLiteral("单据编码"), 7920, 360, 1575, true);
    place(AccCode, m_descriptor.codeCaption, kLeftColumn, 840, kWideBox, true);
    place(VencherID, m_descriptor.partyCodeCaption, kRightColumn, 840, kNarrowBox);
    place(VencherName, m_descriptor.partyNameCaption, kLeftColumn, 1320, kWideBox, true);
    place(TxtSum, m_descriptor.sumCaption, kLeftColumn, 1800, kWideBox);
    if (DataCombo1)
        place(DataCombo1, m_descriptor.typeCaption, kRightColumn, 1800, kNarrowBox, true);
    // The width follows the column: at 1560 the balance box gets 2895 like the others on the left,
    // elsewhere 2535.
    place(balanceBox, m_descriptor.balanceCaption, m_descriptor.balanceLeft, m_descriptor.balanceTop,
          m_descriptor.balanceLeft == kLeftColumn ? kWideBox : kNarrowBox);
    place(DrawMan, QStringLiteral("制单人"), kRightColumn, m_descriptor.drawManTop, kNarrowBox);

    NavorelButton1 = document::makePickerButton(QStringLiteral("NavorelButton1"), Picture1);
    // Reads the geometry of VencherID, so it must come after that box has been placed.
    NavorelButton1->move(VencherID->geometry().right() + twips(30), VencherID->y());

    auto *line = new QFrame(Picture1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twips(360), twips(m_descriptor.lineTop), twips(8880), twips(30));

    place(amountBox, m_descriptor.amountCaption, 6600, m_descriptor.amountTop, 1935, true);
    Label19 = new QLabel(QStringLiteral("记账人"), Picture1);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setGeometry(twips(6600 - kLabelWidth), twips(m_descriptor.posterTop), twips(kLabelWidth - 60),
                         twips(kBoxHeight));
    Label20 = new QLabel(Picture1);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setFrameShape(QFrame::Box);
    Label20->setGeometry(twips(6600), twips(m_descriptor.posterTop), twips(1935), twips(kBoxHeight));

    Label14 = stamp(QStringLiteral("废"), Picture1, QStringLiteral("Label14"));
    Label14->move(twips(kRightColumn), twips(120));
    Label21 = stamp(QStringLiteral("该单据已记帐"), Picture1, QStringLiteral("Label21"));
    Label21->move(twips(1080), twips(3840));

    Command3 = placeTwips(new QPushButton(QStringLiteral("记账"), Picture1), QStringLiteral("Command3"), 7440, 5040,
                          1095, 375);

    // The picker is a child of the form, not of Picture1, so its position counts from the form's
    // corner and the panel does not clip it.
    part5 = placeTwips(
        new document::PartyTreePicker(m_descriptor.party, QStringLiteral("Label10"), VencherID, VencherName, this),
        4560, 1800, 5160, 3195);

    // The list lies over the inputs.
    MsgFind->raise();
}

// Lays out one row: the caption goes left of the input and a required input gets a red star on its
// right. For left 1560 and width 2895 the caption runs from 180 to 1500, the input starts at 1560
// and the star at 4485.
QLabel *VoucherForm::place(QWidget *input, const QString &caption, int left, int top, int width, bool required)
{
    auto *label = placeTwips(new QLabel(caption, Picture1), left - kLabelWidth, top, kLabelWidth - 60, kBoxHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    input->setParent(Picture1);
    input->setGeometry(twips(left), twips(top), twips(width), twips(kBoxHeight));
    if (required) {
        auto *mark = new QLabel(QStringLiteral("*"), Picture1);
        QPalette p = mark->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        mark->setPalette(p);
        mark->setGeometry(twips(left + width + 30), twips(top), twips(150), twips(kBoxHeight));
    }
    return label;
}

void VoucherForm::connectSignals()
{
    // The filter sees the box's focus, mouse and key events before the box does, which lets
    // eventFilter swallow a key.
    TxtID->installEventFilter(this);
    if (DataCombo1)
        DataCombo1->lineEdit()->installEventFilter(this);
    connect(NavorelButton1, &Navorel::NavorelButton::Click, this, &VoucherForm::NavorelButton1_Click);
    connect(Command3, &QPushButton::clicked, this, &VoucherForm::Command3_Click);
    connect(part5, &document::PartyTreePicker::picked, this, [this](const QString &code) { showPickedBalances(code); });
}

void VoucherForm::Form_Load()
{
    Command3->hide();
    DTPicker1->setDate(parseDate(PubVar.BusinessDate));
    MsgFind->hide();
    // The search condition lives in the query namespace and not in this form, so one left from
    // before would otherwise carry over.
    query::SearchWhere.clear();
    DrawMan->setText(PubVar.OperatorName);
    loadvend();
    Label14->hide();
    Label21->hide();
}

void VoucherForm::showEvent(QShowEvent *event)
{
    query::ToolbarForm::showEvent(event);
    // Inside the main window the form is activated through its sub-window.
    if (!m_activationHooked) {
        // A form shown without a sub-window leaves the flag false, and the next show tries again.
        // Once connected, the flag prevents a second connection, which would run Form_Activate
        // twice for each activation.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &VoucherForm::Form_Activate);
            m_activationHooked = true;
        }
    }
    Form_Activate();
}

void VoucherForm::Form_Activate()
{
    // The list is read anew, so types edited meanwhile show; the chosen entry stays chosen.
    if (!DataCombo1)
        return;
    const QString shown = DataCombo1->currentText();
    QList<TypeEntry> entries;
    try {
        // The entries are read before the combo box is touched, so after a failure the old list
        // and the chosen text are still there.
        entries = typeEntries();
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    DataCombo1->clear();
    for (const TypeEntry &entry : entries)
        DataCombo1->addItem(entry.text, entry.id);
    // Clearing the list also emptied the edit text. A text that matches no entry gives index -1,
    // and the next line puts it back, so a clerk's own wording survives the reload.
    DataCombo1->setCurrentIndex(DataCombo1->findText(shown));
    DataCombo1->setEditText(shown);
}

void VoucherForm::loadvend()
{
    part5->loadvend();
}

void VoucherForm::NavorelButton1_Click()
{
    if (part5->isVisible())
        part5->hide();
    else
        part5->showPanel();
}

void VoucherForm::DataCombo1_DblClick()
{
    masterdata::showMasterDataForm(typeEditor());
}

void VoucherForm::Getcode()
{
    try {
        // After a database failure the number box keeps what it held, since it is set only once
        // the new number is known.
        const qint64 numid =
            document::nextDocumentNumber(PubVar.ConnString, m_descriptor.document, PubVar.CurYear, PubVar.CurPeriod);
        TxtID->setText(QString::number(numid));
        AccCode->setText(document::documentCode(m_descriptor.letter, PubVar.CurYear, PubVar.CurPeriod, numid));
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void VoucherForm::startNewVoucher()
{
    // A voucher loaded earlier has locked the inputs, so they are opened first. Getcode must
    // follow clearface, which would otherwise wipe the new voucher code.
    unlockctl();
    Label14->hide();
    clearface();
    Getcode();
}

void VoucherForm::clearface()
{
    AccCode->clear();
    VencherID->clear();
    VencherName->clear();
    Command3->hide();
    Label14->hide();
    Label20->clear();
    Label21->hide();
    // The key goes together with the posting button, so a cleared form has nothing left to post.
    // The number box is not cleared here.
    m_loaded.reset();
}

void VoucherForm::setInputsEnabled(bool enabled)
{
    if (QAction *save = actionByIndex(1))
        save->setEnabled(enabled);
    // DataCombo1 is not in this list; setMemberInputsEnabled is called last for inputs beyond the
    // common ones.
    for (QWidget *w : std::initializer_list<QWidget *>{AccCode, VencherID, VencherName, TxtSum, NavorelButton1})
        w->setEnabled(enabled);
    // A box the clerk never types into is only ever locked.
    if (m_descriptor.amountTyped || !enabled)
        amountBox->setEnabled(enabled);
    setMemberInputsEnabled(enabled);
}

void VoucherForm::lockctl()
{
    setInputsEnabled(false);
}

void VoucherForm::unlockctl()
{
    setInputsEnabled(true);
}

VoucherKey VoucherForm::keyOf(qint64 numid) const
{
    // Year and period are the current ones, so a typed number reaches only vouchers of the current
    // period.
    return {m_descriptor.document, PubVar.CurYear, PubVar.CurPeriod, numid};
}

std::optional<qint64> VoucherForm::numberForSave() const
{
    return document::DocumentForm::strictDocumentNumber(TxtID->text());
}

// Loads a voucher of the current period and shows it locked. A database failure leaves the screen
// as it was, while an unknown number clears it.
void VoucherForm::GetID(qint64 numid)
{
    std::optional<StoredVoucher> voucher;
    try {
        voucher = loadVoucher(PubVar.ConnString, keyOf(numid));
    } catch (const DbError &e) {
        tell(e.description());
        return;
    }
    if (!voucher) {
        clearface();
        return;
    }
    lockctl();
    AccCode->setText(voucher->code);
    VencherID->setText(voucher->partyCode);
    VencherName->setText(voucher->partyName);
    amountBox->setText(Format(voucher->amount, QStringLiteral("#,##0.00")));
    showStored(*voucher);
    const bool valid = voucher->flag == QLatin1String("Y");
    const bool posted = voucher->checkFlag == QLatin1String("Y");
    // Each flag is compared with its exact letter. Flag Y with checkFlag N shows the posting
    // button, Y with Y the posted stamp, and flag N the void stamp. The button's state below then
    // decides whether the key is kept; isVisibleTo answers for the button itself even while the
    // form is not on screen.
    Command3->setVisible(valid && voucher->checkFlag == QLatin1String("N"));
    Label14->setVisible(voucher->flag == QLatin1String("N"));
    Label21->setVisible(posted);
    Label20->setText(voucher->checkman);
    // The posting takes this voucher, whatever the number box holds by then.
    if (Command3->isVisibleTo(this))
        m_loaded = keyOf(numid);
    else
        m_loaded.reset();
}

void VoucherForm::loadPickedRow(const QString &key)
{
    TxtID->setText(key);
    GetID(document::DocumentForm::numberBoxValue(key));
}

bool VoucherForm::deleteAllowed()
{
    if (TxtID->text().isEmpty())
        return false;
    // The poster's name stands in Label20 only when the loaded voucher had one, so a filled label
    // refuses the delete. This looks at the screen only; voidVoucher tests the stored flags again.
    if (!Label20->text().isEmpty() || (m_descriptor.deleteRefusesVoid && Label14->isVisibleTo(this))) {
        tell(m_descriptor.deleteRefusal);
        return false;
    }
    return true;
}

void VoucherForm::del()
{
    if (MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, member().caption) !=
        MsgBoxResult::Ok)
        return;
    try {
        const std::optional<qint64> numid = numberForSave();
        // A box without a usable number gives key number 0, which serves only the voidAllowed
        // call.
        const VoucherKey key = keyOf(numid.value_or(0));
        if (!voidAllowed(key))
            return;
        // Without a number the right side never runs, so number 0 is not sent to the database. The
        // result goes to voided, whose answer decides whether the form is cleared.
        const bool changed = numid && voidVoucher(PubVar.ConnString, key);
        if (voided(changed))
            clearface();
    } catch (const DbError &e) {
        tell(e.description());
    }
}

void VoucherForm::Command3_Click()
{
    if (!m_loaded)
        return;
    // After a refusal, a cancelled question or a failure the voucher stays on screen with its key,
    // and the clerk can try again.
    if (postLoaded(*m_loaded))
        clearface();
}

bool VoucherForm::postLoaded(const VoucherKey &key)
{
    return askAndPostVoucher(key, member().caption, [this] { beforePostingQuestion(); });
}

void VoucherForm::tell(const QString &text, MsgBoxIcon icon) const
{
    MsgBox(text, MsgBoxButtons::Ok, icon, member().caption);
}

void VoucherForm::saved(SaveVoucher result)
{
    // The inputs are kept, so the clerk can change the number and save again without retyping.
    if (result == SaveVoucher::NumberTaken) {
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
        return;
    }
    tell(QStringLiteral("信息成功保存！"));
    clearface();
}

QString VoucherForm::amountText(const std::optional<double> &value)
{
    // A missing balance is shown as zero, so on screen it looks the same as a balance of 0.
    return Format(value.value_or(0), QStringLiteral("#,##0.00"));
}

bool VoucherForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtID) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (isClerkFocus(static_cast<QFocusEvent *>(event), TxtID))
                startNewVoucher();
            break;
        // A click starts a new voucher even when the box already has the focus and no FocusIn
        // arrives. It also takes a loaded voucher off the screen.
        case QEvent::MouseButtonRelease:
            startNewVoucher();
            break;
        case QEvent::KeyPress: {
            const int ascii = vbKeyAscii(static_cast<QKeyEvent *>(event));
            // Returning true stops the key before it reaches the box, so an apostrophe cannot be
            // typed there.
            if (ascii == '\'')
                return true;
            // Return is swallowed with an empty box too, but then nothing is loaded.
            if (ascii == vbKey::Return) {
                if (!TxtID->text().isEmpty())
                    GetID(document::DocumentForm::numberBoxValue(TxtID->text()));
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (DataCombo1 && watched == DataCombo1->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        DataCombo1_DblClick();
    }
    // Events not swallowed above go on to the base class, including the focus, mouse and
    // double-click events already acted on.
    return query::ToolbarForm::eventFilter(watched, event);
}

} // namespace settlement
