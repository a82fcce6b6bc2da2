/*
 * Lays out the common window of the business documents and turns focus, clicks and Enter in its
 * number and code boxes into calls of virtual steps that a derived form supplies. The constructor
 * makes the shared controls; the derived form then adds its fields and buttons, which resizeEvent
 * takes into account. eventFilter leads to startNewDocument, numberBoxEnter and the other box
 * hooks, while event and showEvent lead to Form_Activate. Positions are kept in twips and
 * converted to pixels where they are used.
 */
#include "client/document/documentform.h"

#include "client/document/detailgridediting.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cmath>
#include <limits>

using shell::PubVar;

namespace document {

namespace {

constexpr int kFormWidth = 11520;
constexpr int kFormHeight = 8100;
constexpr int kBodyTop = 600;
constexpr int kHeaderHeight = 2640;
constexpr int kButtonRowHeight = 600;
constexpr int kRowTop = 300;
constexpr int kRowStep = 420;
// A label of 1020 and a box of 2280 take 3300 twips, which leaves 420 before the next column for
// the red mark and a gap.
constexpr int kColumnStep = 3720;
constexpr int kLabelWidth = 1020;
constexpr int kBoxWidth = 2280;
constexpr int kBoxHeight = 300;

} // namespace

DocumentForm::DocumentForm(const query::ToolbarMember &member, QWidget *parent, const DocumentLayout &layout)
    : query::ToolbarForm(member, parent)
{
    // Only focus the clerk moves into the number or code box starts a new document.
    watchClerkFocus();
    // The controls must exist before the form gets its size, because resizeEvent uses most of them
    // without a null test.
    createControls(layout);
    resize(twips(kFormWidth), twips(kFormHeight));
}

void DocumentForm::createControls(const DocumentLayout &layout)
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    Frame1 = new QGroupBox(Picture1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ID = addBox(layout.numberBox);
    // The filter brings the box's focus, click and key events to eventFilter, so a plain QLineEdit
    // is enough.
    ID->installEventFilter(this);
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(layout.datePicker);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Without maker and stamp both pointers stay null, so code that touches Label14 has to test it
    // first.
    if (layout.makerAndStamp) {
        TUserName = addBox(QStringLiteral("TUserName"));
        Label14 = new QLabel(QStringLiteral("废"), Frame1);
        Label14->setObjectName(QStringLiteral("Label14"));
        QFont stamp = Label14->font();
        stamp.setPointSize(24);
        stamp.setBold(true);
        Label14->setFont(stamp);
        QPalette sp = Label14->palette();
        sp.setColor(QPalette::WindowText, Qt::red);
        Label14->setPalette(sp);
        Label14->setAttribute(Qt::WA_TranslucentBackground);
        Label14->hide();
    }

    Frame2 = new QGroupBox(Picture1);
    Frame2->setObjectName(layout.detailFrame);
    Msg_Detail = new FlexGrid(Frame2);
    Msg_Detail->setObjectName(QStringLiteral("Msg_Detail"));
    Msg_Detail->setFixedCols(0);
    Txt_Edit = new FloatingCellEditor(QStringLiteral("Txt_Edit"), Frame2);
    Tqty_Edit = new FloatingCellEditor(QStringLiteral("Tqty_Edit"), Frame2);
    Txt_Edit->resize(Txt_Edit->width(), twips(255));
    Tqty_Edit->resize(Tqty_Edit->width(), twips(255));
    detailEditing = new DetailGridEditing(Msg_Detail);

    // Created after Frame2 under the same parent, so it stacks above the detail frame that it
    // overlaps.
    P_Vendor = new LookupPanel(QStringLiteral("P_Vendor"), layout.lookupCaption, QStringLiteral("[产品助选栏]"),
                               QStringLiteral("MtrlHelp"), Picture1);
    P_Vendor->setServedWidget(Msg_Detail);
    Label11 = P_Vendor->caption();
    MtrlHelp = P_Vendor->grid();
}

void DocumentForm::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    const int w = width();
    const int h = height();
    Picture1->setGeometry(0, twips(kBodyTop), w, qMax(0, h - twips(kBodyTop)));
    // The header frame grows to hold a member's last row (the contract's remark box sits below the
    // usual three rows).
    const int headerHeight = qMax(twips(kHeaderHeight), Frame1->childrenRect().bottom() + 1 + twips(90));
    Frame1->setGeometry(twips(60), 0, w - twips(120), headerHeight);
    const int detailTop = headerHeight + twips(60);
    // At the starting height of 8100 with the smallest header, the body is 7500 high, the details
    // start at 2700 and get 7500 - 2700 - 600 = 4200 twips. The floor of 1200 applies when the
    // window is too low for that.
    const int detailHeight = qMax(twips(1200), Picture1->height() - detailTop - twips(kButtonRowHeight));
    Frame2->setGeometry(twips(60), detailTop, w - twips(120), detailHeight);
    Msg_Detail->setGeometry(twips(90), twips(240), Frame2->width() - twips(180), Frame2->height() - twips(330));
    if (Label14)
        Label14->setGeometry(Frame1->width() - twips(900), twips(1500), twips(720), twips(720));
    P_Vendor->setGeometry(Frame2->x() + twips(1200), Frame2->y() + twips(600), twips(5400), twips(2880));
    // Member buttons keep their left edge and follow the lower edge of the body.
    for (const auto &[button, left] : m_memberButtons)
        button->move(twips(left), Picture1->height() - twips(480));
    // isHidden() asks for the list's own state, not the form's, so an open list is sized even
    // while the form is not on screen.
    if (!MsgFind->isHidden())
        MsgFind->resize(qMax(0, w - twips(100)), qMax(0, h - twips(1000)));
}

QLabel *DocumentForm::placeField(QWidget *input, const QString &caption, int row, int column, bool required)
{
    // Row and column count from 0: row 2, column 1 puts the label at 3840 across and 1140 down,
    // and the box at 4860 across.
    const int left = twips(120 + column * kColumnStep);
    const int top = twips(kRowTop + row * kRowStep);
    auto *label = new QLabel(caption, Frame1);
    label->setGeometry(left, top, twips(kLabelWidth), twips(kBoxHeight));
    input->setParent(Frame1);
    input->setGeometry(left + twips(kLabelWidth), top, twips(kBoxWidth), twips(kBoxHeight));
    // Tab walks the header in the order the fields are laid out, then goes on to the grid.
    if (m_lastField)
        setTabOrder(m_lastField, input);
    // Each call links the newest field to the grid, and the next call puts its field between the
    // two: after A and then B the order is A, B, Msg_Detail. The order of the calls is therefore
    // the tab order.
    setTabOrder(input, Msg_Detail);
    m_lastField = input;
    if (required) {
        auto *mark = new QLabel(QStringLiteral("*"), Frame1);
        QPalette p = mark->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        mark->setPalette(p);
        mark->setGeometry(left + twips(kLabelWidth + kBoxWidth + 30), top, twips(150), twips(kBoxHeight));
    }
    return label;
}

QLineEdit *DocumentForm::addBox(const QString &name)
{
    auto *box = new QLineEdit(Frame1);
    box->setObjectName(name);
    return box;
}

QPushButton *DocumentForm::addButton(const QString &name, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, Picture1);
    button->setObjectName(name);
    button->resize(twips(1200), twips(360));
    button->move(twips(left), Picture1->height() - twips(480));
    // The left edge is kept in twips because resizeEvent moves the button again whenever the
    // height of Picture1 changes.
    m_memberButtons.append({button, left});
    return button;
}

void DocumentForm::setCodeBox(QLineEdit *box)
{
    // Until this is called m_codeBox is null and matches no watched object, so a form without a
    // code box needs no special case in eventFilter.
    m_codeBox = box;
    box->installEventFilter(this);
}

QString DocumentForm::numberBoxText() const
{
    return ID->text();
}

std::optional<qint64> DocumentForm::strictDocumentNumber(const QString &text)
{
    return readDocumentNumber(text);
}

void DocumentForm::refuseUnreadable(NumberedDocument document, const QString &refusal) const
{
    const double lead = leadingNumber(ID->text());
    // "12abc" has the leading number 12, so document 12 is looked up although the strict reading
    // refuses the text. 0 and 12.5 fail the tests before the query runs, and the upper bound keeps
    // the cast within qint64, whose largest value is about 9.22e18.
    if (lead >= 1 && lead < 9.0e18 && lead == std::floor(lead) &&
        documentNumberTaken(PubVar.ConnString, document, PubVar.CurYear, PubVar.CurPeriod, qint64(lead)))
        tell(QStringLiteral("该单据已经存在请选择其他单据号!"));
    else
        tell(refusal);
}

qint64 DocumentForm::numberBoxValue(const QString &text)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double value = std::nearbyint(leadingNumber(text));
    // Numbers beyond the range of a document number name no document.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return 0;
    // The range test has to come before this cast, because converting a double that does not fit
    // in qint64 is undefined behaviour.
    return static_cast<qint64>(value);
}

void DocumentForm::setDetailHeadings(const QString &format, int columns)
{
    Msg_Detail->setCols(columns);
    Msg_Detail->setFormatString(format);
}

void DocumentForm::emptyDetailGrid()
{
    // Going down to the heading row first drops the old lines; setting 2 rows alone would keep the
    // text of row 1.
    Msg_Detail->setRows(1);
    Msg_Detail->setRows(2);
}

void DocumentForm::showVoidStamp(bool shown)
{
    if (Label14)
        Label14->setVisible(shown);
}

void DocumentForm::tell(const QString &text, MsgBoxIcon icon) const
{
    MsgBox(text, MsgBoxButtons::Ok, icon, member().caption);
}

bool DocumentForm::refusesDuplicateOrEmptyLines(const QString &title)
{
    const int rows = Msg_Detail->Rows();
    // Compares the trimmed first column of every pair of rows below the headings and stops at the
    // first match. If rows 2 and 4 hold the same code, i is 2 and j is 4, and the message names
    // row 4 and then row 2.
    for (int i = 1; i < rows; ++i) {
        for (int j = 1; j < rows; ++j) {
            if (j != i && Msg_Detail->TextMatrix(i, 0).trimmed() == Msg_Detail->TextMatrix(j, 0).trimmed()) {
                MsgBox(QStringLiteral("第%1行和第%2行重复！").arg(j).arg(i), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                       title);
                return true;
            }
        }
    }
    // Runs only when no code is repeated. The last row is the entry row and is left out; row 0,
    // the headings, is read too. The message gives the grid's own row and column indexes.
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < Msg_Detail->Cols(); ++j) {
            if (Msg_Detail->TextMatrix(i, j).trimmed().isEmpty()) {
                MsgBox(QStringLiteral("第%1行,第%2列输入不完整！").arg(i).arg(j), MsgBoxButtons::Ok,
                       MsgBoxIcon::Information, title);
                Msg_Detail->setFocus();
                Msg_Detail->setCol(j);
                Msg_Detail->setRow(i);
                return true;
            }
        }
    }
    return false;
}

void DocumentForm::startNewDocument()
{
    showVoidStamp(false);
    // Clearing comes before numbering, since clearface empties header boxes and could wipe a
    // number and code that Getcode had just filled in.
    clearface();
    Getcode();
}

bool DocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ID) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Starting a new document empties the form, so both tests must pass: the member allows
            // it on focus, and the clerk moved the focus.
            if (focusStartsNewDocument() && isClerkFocus(static_cast<QFocusEvent *>(event), ID))
                startNewDocument();
            break;
        case QEvent::MouseButtonRelease:
            numberBoxClicked();
            break;
        case QEvent::KeyPress: {
            const int ascii = vbKeyAscii(static_cast<QKeyEvent *>(event));
            // Returning true swallows the key, so the line edit never sees it.
            if (ascii == '\'' && numberBoxRefusesApostrophe())
                return true;
            // Return is swallowed for an empty box as well, but then no document is loaded.
            if (ascii == vbKey::Return) {
                if (!ID->text().isEmpty())
                    numberBoxEnter();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == m_codeBox && event->type() == QEvent::FocusIn && focusStartsNewDocument() &&
               isClerkFocus(static_cast<QFocusEvent *>(event), m_codeBox)) {
        codeBoxGotFocus();
    }
    // Focus and click events reach this point even after a step has run, so the box still handles
    // them in its usual way.
    return query::ToolbarForm::eventFilter(watched, event);
}

bool DocumentForm::event(QEvent *event)
{
    // A window of its own (outside the main window) is told of its activation directly.
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return query::ToolbarForm::event(event);
}

void DocumentForm::showEvent(QShowEvent *event)
{
    query::ToolbarForm::showEvent(event);
    if (m_activationWatched)
        return;
    // The flag allows one connection however often the form is shown again. The connection waits
    // for the first showing because the constructor runs before the form can be put into a
    // sub-window.
    m_activationWatched = true;
    // Inside the main window the form is activated through its sub-window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &DocumentForm::Form_Activate);
    // Covers the first showing. It cannot be called from the constructor, where the call would not
    // reach a derived form's override.
    Form_Activate();
}

} // namespace document
