/*
 * Collects the name, server, login, folder and database of a new account set and creates it from
 * the template. Command3_Click fills the folder and database boxes from one choice, and
 * Command1_Click checks the input, points AccountConnString at the chosen server, makes sure the
 * client login exists there and then calls createAccountSetFromTemplate. The strip along the
 * bottom edge shows progress and is visible only while that work runs. Errors from the database
 * layer arrive as DbError and end in a message with the form still open.
 */
#include "accountadmin/frmdatabaseinstall.h"

#include "accountadmin/admin_dialogs.h"
#include "accountadmin/account_set_server.h"
#include "accountadmin/install_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace accountadmin {

namespace {

constexpr int kWidth = 5640;
// Used both to place the strip at the bottom of the window and to size the bar inside it, so the
// two stay in step.
constexpr int kStripHeight = 255;

} // namespace

FrmDatabaseInstall::FrmDatabaseInstall(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("FrmDatabaseInstall"));
    setWindowTitle(QStringLiteral("帐套创建..."));
    setFixedSize(twips(kWidth), twips(4500));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmDatabaseInstall::createControls()
{
    const struct {
        const char *label;
        const char *name;
        QLineEdit **box;
    } fields[] = {{"帐套名称", "Text7", &Text7},   {"服务器名称", "Text1", &Text1}, {"数据库账户", "Text2", &Text2},
                  {"数据库密码", "Text3", &Text3}, {"安装路径", "Text4", &Text4},   {"数据库名称", "Text5", &Text5},
                  {"备       注", "Text6", &Text6}};
    // Rows start at 300 twips and advance by 480; the order of the table is the order on screen
    // and, since the boxes are created in it, the default tab order.
    int top = 300;
    for (const auto &f : fields) {
        placeTwips(new QLabel(QString::fromUtf8(f.label), this), 360, top + 30, 1080, 255);
        auto *box = placeTwips(new QLineEdit(this), QString::fromLatin1(f.name), 1560, top, 2760, 315);
        *f.box = box;
        top += 480;
    }
    Text3->setEchoMode(QLineEdit::Password);
    // Folder and database name belong together as one result of chooseDataFile, so neither can be
    // typed into.
    Text4->setEnabled(false);
    Text5->setEnabled(false);

    // 300 + 4 * 480 = 2220 is the top of the fifth row, which lines the button up with the folder
    // box Text4. Moving a row in the table above means changing the 4.
    Command3 = placeTwips(new QPushButton(QStringLiteral("浏览..."), this), QStringLiteral("Command3"), 4440,
                          300 + 4 * 480, 900, 315);
    Command1 = placeTwips(new QPushButton(QStringLiteral("创建帐套"), this), QStringLiteral("Command1"), 2280, 3720,
                          1335, 375);
    Command2 =
        placeTwips(new QPushButton(QStringLiteral("取 消"), this), QStringLiteral("Command2"), 3840, 3720, 1335, 375);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twips(4500 - kStripHeight), twips(kWidth), twips(kStripHeight));
    Label3 = new QLabel(Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAutoFillBackground(true);
    QPalette red = Label3->palette();
    red.setColor(QPalette::Window, Qt::red);
    Label3->setPalette(red);
    Label3->setGeometry(0, 0, twips(615), twips(kStripHeight));
}

void FrmDatabaseInstall::connectSignals()
{
    connect(Command3, &QPushButton::clicked, this, &FrmDatabaseInstall::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmDatabaseInstall::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmDatabaseInstall::Form_Load()
{
    // The embedded account-set folder; a host name here would mean a PostgreSQL server.
    Text1->setText(QStringLiteral("(local)"));
    Text2->setText(QStringLiteral("sa"));
    Picture1->hide();
}

void FrmDatabaseInstall::Command3_Click()
{
    // When nothing is chosen, both boxes keep what they had, so folder and database never come
    // from different choices.
    if (const std::optional<DataFileChoice> choice = chooseDataFile(this, Text1->text())) {
        Text5->setText(choice->database);
        Text4->setText(choice->folder);
    }
}

// Works on whatever AccountConnString holds at the time, so Command1_Click must assign it first. A
// string that cannot be parsed is raised as DbError, which lets the caller handle it in the same
// catch as a server failure.
void FrmDatabaseInstall::creatlogin()
{
    const std::optional<ConnInfo> server = parseConnString(AccountConnString);
    if (!server)
        throw DbError(QStringLiteral("服务器连接无效"));
    accountSetServer(*server)->ensureClientLogin();
}

void FrmDatabaseInstall::Command1_Click()
{
    if (MsgBox(QStringLiteral("您确信创建帐套?"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, windowTitle()) !=
        MsgBoxResult::Ok)
        return;
    const QString database = Text5->text().trimmed();
    // Either a folder or a login is enough: an empty folder passes if Text2 is filled, and an
    // empty login passes if Text4 is filled. The set name and the database name are required in
    // both cases.
    if (Text7->text().trimmed().isEmpty() || database.isEmpty() ||
        (Text4->text().trimmed().isEmpty() && Text2->text().trimmed().isEmpty())) {
        informIn(this, QStringLiteral("信息不全不能创建帐套！"));
        return;
    }
    if (!checkNewDatabase(database, windowTitle()))
        return;
    try {
        // On SQLite a folder of its own is where the file goes, and what the client is told.
        const QString server = serverForFolder(Text1->text(), Text4->text());
        // The box is updated to the resolved server, so the form shows the same value that goes
        // into the record below.
        Text1->setText(server);
        AccountConnString = maintenanceConnString(server, Text2->text(), Text3->text());
        Picture1->show();
        creatlogin();
        AccountSetRecord record;
        record.serverIP = server;
        record.userID = Text2->text();
        record.pwd = Text3->text();
        record.path = Text4->text();
        record.databasename = database;
        record.remark = Text6->text();
        record.accname = Text7->text();
        // Multiplying before dividing matters in integer arithmetic: a strip 376 pixels wide at 50
        // percent gives 376 * 50 / 100 = 188, while 50 / 100 first would give 0. The callback
        // captures this, so it must not be called after the dialog is gone.
        createAccountSetFromTemplate(LocalConnString, record, [this](int percent) {
            Label3->resize(Picture1->width() * percent / 100, Label3->height());
        });
    } catch (const DbError &e) {
        // The strip is hidden here as well as after success, so a failed attempt does not leave a
        // half-filled bar on the form.
        Picture1->hide();
        informIn(this, e.description());
        return;
    }
    informIn(this, QStringLiteral("创建帐套成功！"));
    Picture1->hide();
}

} // namespace accountadmin
