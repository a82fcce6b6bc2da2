/*
 * Opens the program with a login window that checks the administrator password against the local
 * store. Form_Load sets the shared LocalConnString, which command1_Click then uses to prepare the
 * store and test the password. The window neither closes itself nor opens another: it emits
 * loggedIn or exitRequested and leaves the next step to whoever is connected.
 */
#include "accountadmin/frmlogin.h"

#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace accountadmin {

namespace {

// Paints a left-to-right blue gradient. A new QPixmap has undefined content, so the fill has to
// cover the whole rectangle.
QPixmap bannerPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(33, 92, 160));
    gradient.setColorAt(1, QColor(98, 170, 220));
    p.fillRect(picture.rect(), gradient);
    return picture;
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width)
{
    return placeTwips(new QLabel(text, parent), name, left, top, width, 255);
}

} // namespace

FrmLogin::FrmLogin(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("帐套管理"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size must be fixed before createControls, which reads width() to stretch the banner
    // across the window.
    setFixedSize(twips(5400), twips(3300));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmLogin::createControls()
{
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(0, 0, width(), twips(1080));
    // The geometry is set first because the picture is painted at exactly the label's size.
    picture->setPixmap(bannerPicture(picture->size()));
    // A child of the banner label, so it is drawn on top of the picture and its position counts
    // from the banner's corner.
    auto *title =
        placeTwips(new QLabel(QStringLiteral("帐套管理"), picture), QStringLiteral("Label1"), 360, 240, 4200, 600);
    QFont f = title->font();
    f.setPointSize(18);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: white;"));
    addLabel(this, QStringLiteral("Label2"), QStringLiteral("请以系统管理员身份登录"), 360, 2760, 3000)
        ->setStyleSheet(QStringLiteral("color: grey;"));

    addLabel(this, QStringLiteral("Label3"), QStringLiteral("账号"), 840, 1380, 600);
    addLabel(this, QStringLiteral("Label4"), QStringLiteral("密码"), 840, 1860, 600);
    Text1 = placeTwips(new QLineEdit(this), QStringLiteral("Text1"), 1560, 1320, 2880, 315);
    Text2 = placeTwips(new QLineEdit(this), QStringLiteral("Text2"), 1560, 1800, 2880, 315);
    Text2->setEchoMode(QLineEdit::Password);

    command1 =
        placeTwips(new QPushButton(QStringLiteral("登  录"), this), QStringLiteral("command1"), 2040, 2400, 1095, 375);
    command1->setDefault(true);
    command2 =
        placeTwips(new QPushButton(QStringLiteral("取  消"), this), QStringLiteral("command2"), 3360, 2400, 1095, 375);
}

void FrmLogin::connectSignals()
{
    connect(command1, &QPushButton::clicked, this, &FrmLogin::command1_Click);
    connect(command2, &QPushButton::clicked, this, &FrmLogin::exitRequested);
    // Qt honours a default button only inside a QDialog, and this is a plain QWidget, so Enter in
    // the password box is wired to the button explicitly.
    connect(Text2, &QLineEdit::returnPressed, command1, &QPushButton::click);
}

void FrmLogin::Form_Load()
{
    Text1->setText(QStringLiteral("admin"));
    LocalConnString = localStoreConnString();
}

void FrmLogin::command1_Click()
{
    const QString caption = windowTitle();
    try {
        // Comes before the password check, which reads the same store; a DbError from either call
        // lands in the one catch below.
        prepareLocalStore(LocalConnString);
        if (!checkAdminPassword(LocalConnString, Text2->text())) {
            MsgBox(QStringLiteral("密码错误!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
            // A wrong password leaves the window open and the text in place, with no limit on
            // attempts here.
            return;
        }
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    // Reached only when the store was ready and the password matched, since both other paths
    // return. Being outside the try, it keeps errors thrown by connected slots out of the login's
    // handler.
    emit loggedIn();
}

} // namespace accountadmin
