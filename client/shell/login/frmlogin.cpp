/*
 * Collects server, database, account, password, date and accounting period, and hands them as a
 * LoginInput to runLoginSequence, which does the checking. Form_Load fills in the saved settings
 * and today's date, and the date in turn selects the year and period, which the user can still
 * change by hand. Enter in the account box moves on to the password, and Enter there acts as the
 * login button. A refused login leaves the form open with its entries; an accepted one emits
 * loggedIn, and the form closes and deletes itself.
 */
#include "client/shell/login/frmlogin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/shell/login/login_sequence.h"
#include "client/shell/login/login_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/settings/settings.h"
#include "platform/ui/keys.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"

namespace shell {

namespace {

constexpr int kFirstYear = 2004;

QLabel *addLabel(QWidget *form, const QString &name, const QString &caption, int left, int top, int width)
{
    return placeTwips(new QLabel(caption, form), name, left, top, width, 285);
}

// The entry a drop-down list shows, or empty when it shows none.
QString shownEntry(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

// findText gives -1 for a value the list lacks, and setCurrentIndex(-1) clears the choice. A date
// in 2003, before kFirstYear, therefore leaves no year shown, and runLoginSequence refuses the
// login for want of a period.
void showEntry(QComboBox *list, int value)
{
    list->setCurrentIndex(list->findText(QString::number(value)));
}

} // namespace

frmLogin::frmLogin(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    // Set before Form_Load, which reads the title back as PubVar.SystemName.
    setWindowTitle(kLoginCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(8535), twips(5505));
    centreOnScreen(this);
    createControls();
    connectSignals();
    Form_Load();
}

void frmLogin::createControls()
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(222, 232, 246));
    setPalette(background);

    QLabel *title = addLabel(this, QStringLiteral("Label1"), QStringLiteral("Quorvel进销存管理系统"), 0, 360, 8535);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // addLabel makes labels 285 twips high, but an 18 point font alone needs 360, so the title
    // gets a taller box.
    title->setGeometry(0, twips(360), twips(8535), twips(600));

    constexpr int labelLeft = 1800;
    constexpr int inputLeft = 3300;
    constexpr int inputWidth = 3300;
    constexpr int rowHeight = 450;
    constexpr int firstTop = 1320;
    // Top edge of an input row in twips; row 2, the account, lies at 1320 + 2 * 450 = 2220.
    const auto rowTop = [](int row) { return firstTop + row * rowHeight; };

    addLabel(this, QStringLiteral("Label2"), QStringLiteral("Quorvel服务器"), labelLeft, rowTop(0), 1500);
    Text2 = placeTwips(new QLineEdit(this), QStringLiteral("Text2"), inputLeft, rowTop(0), inputWidth, 315);

    addLabel(this, QStringLiteral("Label3"), QStringLiteral("Quorvel数据库"), labelLeft, rowTop(1), 1500);
    Text3 = placeTwips(new QLineEdit(this), QStringLiteral("Text3"), inputLeft, rowTop(1), inputWidth, 315);

    addLabel(this, QStringLiteral("Label4"), QStringLiteral("用   户   名"), labelLeft, rowTop(2), 1500);
    addLabel(this, QStringLiteral("Label5"), QStringLiteral("密  码"), labelLeft, rowTop(3), 1500);
    for (int i = 0; i < 2; ++i) {
        // The position in Text1 carries meaning: 0 is the account on row 2 and 1 the password on
        // row 3, and Text1_KeyPress goes by that index.
        auto *box = placeTwips(new QLineEdit(this), QStringLiteral("Text1(%1)").arg(i), inputLeft, rowTop(2 + i),
                               inputWidth, 315);
        // Enter is caught for these two boxes only; the server and database boxes have no filter.
        box->installEventFilter(this);
        Text1.append(box);
    }
    Text1[1]->setEchoMode(QLineEdit::Password);
    Text1[1]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*'

    addLabel(this, QStringLiteral("Label6"), QStringLiteral("帐 务 日 期"), labelLeft, rowTop(4), 1500);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setGeometry(twips(inputLeft), twips(rowTop(4)), twips(inputWidth), twips(315));

    addLabel(this, QStringLiteral("Label7"), QStringLiteral("年         度"), labelLeft, rowTop(5), 1500);
    Combo2 = placeTwips(new QComboBox(this), QStringLiteral("Combo2"), inputLeft, rowTop(5), 1500, 315);
    // Up to next year, so that a new year's first period can be opened.
    for (int year = kFirstYear; year <= QDate::currentDate().year() + 1; ++year)
        Combo2->addItem(QString::number(year));

    addLabel(this, QStringLiteral("Label8"), QStringLiteral("期"), inputLeft + 1620, rowTop(5), 300);
    Combo3 =
        placeTwips(new QComboBox(this), QStringLiteral("Combo3"), inputLeft + 1920, rowTop(5), inputWidth - 1920, 315);
    // The entries are plain month numbers, so that DTPicker1_Change can find the picked month by
    // its text.
    for (int period = 1; period <= 12; ++period)
        Combo3->addItem(QString::number(period));

    const QStringList captions{QStringLiteral("登录系统"), QStringLiteral("退出系统")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        button->setAutoDefault(false);
        button->setGeometry(twips(inputLeft - 600 + i * 2100), twips(rowTop(6) + 150), twips(1500), twips(420));
        Command1.append(button);
    }

    QLabel *hint =
        addLabel(this, QStringLiteral("Label9"), QStringLiteral("系统建议使用768*1024分辨率"), 0, 5055, 8535);
    hint->setAlignment(Qt::AlignCenter);
}

void frmLogin::connectSignals()
{
    connect(DTPicker1, &QDateEdit::dateChanged, this, &frmLogin::DTPicker1_Change);
    // Capturing i by value gives each button its own index after the loop has ended.
    for (int i = 0; i < Command1.size(); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void frmLogin::Form_Load()
{
    PubVar.SystemName = windowTitle().trimmed();
    const QString app = loginSettingsApplication();
    // Reads back what saveLoginSettings stored after an accepted login; application, section and
    // key must be the same on both sides.
    Text2->setText(GetSetting(app, QStringLiteral("SERVER"), QStringLiteral("SERVER")));
    Text3->setText(GetSetting(app, QStringLiteral("DATABASE"), QStringLiteral("DATABASE")));
    Text1[0]->setText(GetSetting(app, QStringLiteral("USER"), QStringLiteral("USER")));
    DTPicker1->setDate(QDate::currentDate());
    // setDate emits dateChanged only when the date really changes, so this call makes sure the
    // lists match the date in either case.
    DTPicker1_Change();
}

// Takes the calendar month as the period: 2024-03-15 selects "2024" and "3". Each change of date
// replaces a year or period picked by hand.
void frmLogin::DTPicker1_Change()
{
    const QDate picked = DTPicker1->date();
    showEntry(Combo2, picked.year());
    showEntry(Combo3, picked.month());
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // For an object that is not a line edit the cast gives null, which the list does not hold,
        // so the index is -1 and the event takes the normal path.
        const int index = Text1.indexOf(qobject_cast<QLineEdit *>(watched));
        if (index >= 0) {
            const int keyAscii = vbKeyAscii(static_cast<QKeyEvent *>(event));
            if (keyAscii == vbKey::Return) {
                Text1_KeyPress(index, keyAscii);
                // Returning true uses up the key, so the line edit never sees this Enter.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::Text1_KeyPress(int index, int keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    if (index == 0)
        Text1[1]->setFocus();
    else
        Command1_Click(0);
}

void frmLogin::Command1_Click(int index)
{
    // Exit comes first, so it works whatever the boxes hold.
    if (index == 1) {
        emit exitRequested();
        return;
    }
    LoginInput input;
    input.server = Text2->text();
    input.database = Text3->text();
    input.connString = loginConnString(input.server, input.database);
    input.account = Text1[0]->text();
    input.password = Text1[1]->text();
    input.date = DTPicker1->date();
    input.year = shownEntry(Combo2);
    input.period = shownEntry(Combo3);
    if (!runLoginSequence(input))
        return;
    // Sent before close(), so that a directly connected receiver can show the next window first;
    // by default Qt quits when the last visible window closes.
    emit loggedIn();
    close();
    // This runs inside the button's own click signal, so the form is not deleted on the spot but
    // once the event loop has control again.
    deleteLater();
}

} // namespace shell
