/*
 * Restores a logged backup file as a new account set and registers it. Command1_Click picks the
 * file and looks up its log row, Check1_Click copies the server and login remembered from that row
 * into the settings, and Command3_Click chooses the target folder and database. Command2_Click
 * then validates the form, looks the backup up again and hands file, server and record to
 * importBackup. The log is searched by file name alone, so a backup without a log row cannot be
 * imported.
 */
#include "accountadmin/frminacc.h"

#include "accountadmin/account_set_server.h"
#include "accountadmin/admin_dialogs.h"
#include "accountadmin/backup_store.h"
#include "accountadmin/install_store.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace accountadmin {

namespace {

// Shared by the two places that look a backup up, when it is picked and when it is imported.
const QString kNotLogged = QStringLiteral("文件备份信息没有找到，不能正确还原！");

} // namespace

FrmInAcc::FrmInAcc(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("FrmInAcc"));
    setWindowTitle(QStringLiteral("引入帐套"));
    setFixedSize(twips(6000), twips(6300));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmInAcc::createControls()
{
    Frame1 = placeTwips(new QGroupBox(this), QStringLiteral("Frame1"), 120, 60, 5760, 1200);
    placeTwips(new QLabel(QStringLiteral("您备份的帐套为:"), Frame1), 240, 240, 1500, 255);
    Label4 = new QLabel(Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(blue);
    Label4->setGeometry(twips(1800), twips(240), twips(3700), twips(255));
    Label5 = new QLabel(Frame1);
    // Label5 only carries the database name alongside the visible Label4, so it is hidden at once.
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();
    placeTwips(new QLabel(QStringLiteral("文件路径"), Frame1), 240, 690, 960, 255);
    TxtFilePath = placeTwips(new QLineEdit(Frame1), QStringLiteral("TxtFilePath"), 1200, 660, 3420, 315);
    Command1 =
        placeTwips(new QPushButton(QStringLiteral("浏览..."), Frame1), QStringLiteral("Command1"), 4740, 660, 900, 315);

    Check1 = placeTwips(new QCheckBox(QStringLiteral("引入并创建新的帐套"), this), QStringLiteral("Check1"), 240, 1380,
                        3000, 315);

    Frame2 = placeTwips(new QGroupBox(QStringLiteral("设置"), this), QStringLiteral("Frame2"), 120, 1800, 5760, 3600);
    const struct {
        const char *label;
        const char *name;
        QLineEdit **box;
    } fields[] = {{"新帐套名称", "Text7", &Text7}, {"服务器名称", "Text6", &Text6}, {"数据库账户", "Text2", &Text2},
                  {"数据库密码", "Text1", &Text1}, {"安装路径", "Text4", &Text4},   {"数据库名称", "Text5", &Text5},
                  {"备       注", "Text3", &Text3}};
    int top = 300;
    for (const auto &f : fields) {
        placeTwips(new QLabel(QString::fromUtf8(f.label), Frame2), 240, top + 30, 1080, 255);
        auto *box = placeTwips(new QLineEdit(Frame2), QString::fromLatin1(f.name), 1440, top, 3180, 315);
        *f.box = box;
        top += 450;
    }
    Text6->setReadOnly(true);
    Text1->setEchoMode(QLineEdit::Password);
    Text4->setEnabled(false);
    Text5->setEnabled(false);
    // 300 + 4 * 450 = 2100 is the top of the fifth row, level with the folder box Text4; it
    // depends on the order of the table above.
    Command3 = placeTwips(new QPushButton(QStringLiteral("浏览..."), Frame2), QStringLiteral("Command3"), 4740,
                          300 + 4 * 450, 900, 315);

    Command2 = placeTwips(new QPushButton(QStringLiteral("引入帐套..."), this), QStringLiteral("Command2"), 4320, 5520,
                          1560, 375);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, twips(6060), twips(6000), twips(240));
    ProgressBar1->setTextVisible(false);
}

void FrmInAcc::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FrmInAcc::Command1_Click);
    // clicked fires on user action and not on setChecked, so code that changes the tick must call
    // Check1_Click itself to have the boxes filled.
    connect(Check1, &QCheckBox::clicked, this, &FrmInAcc::Check1_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmInAcc::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmInAcc::Command2_Click);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmInAcc::Form_Load()
{
    Text2->setText(QStringLiteral("sa"));
    ProgressBar1->hide();
}

// Only the two labels are taken from the row; the file path and m_backupServer are set when a
// backup is picked in Command1_Click.
void FrmInAcc::openFor(const AccountSetRow &row)
{
    Label4->setText(row.accname);
    Label5->setText(row.databasename);
}

void FrmInAcc::Command1_Click()
{
    // The old names go before the file dialog opens, so they are never shown next to a newly
    // chosen file that turns out to have no log row. Cancelling leaves them empty.
    Label4->clear();
    Label5->clear();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = QStringLiteral("引入帐套文件...");
    request.folder = backupFolder();
    request.filter = QStringLiteral("*.bak");
    const QString chosen = askFileName(this, request);
    if (chosen.isEmpty())
        return;
    TxtFilePath->setText(chosen);
    std::optional<LoggedBackup> backup;
    try {
        // Only the last part of the path is compared: for D:/copy/a.bak the log is searched for
        // a.bak, so a backup moved to another folder is still found.
        backup = backupByFileName(LocalConnString, QFileInfo(chosen.trimmed()).fileName());
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    if (!backup) {
        informIn(this, kNotLogged);
        // Emptying the path makes the completeness check in Command2_Click refuse the import until
        // another file is picked.
        TxtFilePath->clear();
        return;
    }
    Label5->setText(backup->databasename);
    // Kept apart from the visible boxes, because it reaches them only when Check1 is clicked.
    m_backupServer = {backup->serverIP, backup->userID, backup->pwd};
    Label4->setText(backup->accdata);
}

// Ticking fills server, login and password from the last backup found, and unticking empties them.
// Either way the folder, database and remark are cleared, so Command3 has to be used again after
// each click.
void FrmInAcc::Check1_Click()
{
    const bool ticked = Check1->isChecked();
    Text1->setText(ticked ? m_backupServer.pwd : QString());
    Text2->setText(ticked ? m_backupServer.userID : QString());
    Text3->clear();
    Text4->clear();
    Text5->clear();
    Text6->setText(ticked ? m_backupServer.serverIP : QString());
    Text7->setText(ticked ? QStringLiteral("velmoro1") : QString());
}

void FrmInAcc::Command3_Click()
{
    // The server in Text6 is passed to the chooser, so that box should be filled, by ticking
    // Check1, before browsing.
    if (const std::optional<DataFileChoice> choice = chooseDataFile(this, Text6->text())) {
        Text5->setText(choice->database);
        Text4->setText(choice->folder);
    }
}

void FrmInAcc::Command2_Click()
{
    if (MsgBox(QStringLiteral("您确信引入帐套?"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, windowTitle()) !=
        MsgBoxResult::Ok)
        return;
    const QString file = TxtFilePath->text().trimmed();
    const QString database = Text5->text().trimmed();
    // Text6 is read-only and starts empty, so this test also requires Check1 to have been ticked
    // after a backup was picked. As for the target, either a folder or a login is enough.
    if (file.isEmpty() || Text7->text().trimmed().isEmpty() || Text6->text().trimmed().isEmpty() ||
        database.isEmpty() || (Text4->text().trimmed().isEmpty() && Text2->text().trimmed().isEmpty())) {
        informIn(this, QStringLiteral("信息不全不能引入帐套！"));
        return;
    }
    if (!checkNewDatabase(database, windowTitle()))
        return;
    try {
        // The file and the server it goes to come from one log row, looked up now.
        const std::optional<LoggedBackup> backup = backupByFileName(LocalConnString, QFileInfo(file).fileName());
        if (!backup) {
            informIn(this, kNotLogged);
            return;
        }
        // The set is registered where it is made, whatever the server box showed.
        const QString server = serverForFolder(backup->serverIP, Text4->text());
        // Must precede the filling of the record, which reads the server back from Text6.
        Text6->setText(server);
        ProgressBar1->setRange(0, 100);
        // The values are fixed marks, not measured progress: 10 before the import, 80 once
        // importBackup has returned and 100 at the end.
        ProgressBar1->setValue(10);
        ProgressBar1->show();
        AccountSetRecord record;
        record.serverIP = Text6->text();
        record.userID = Text2->text();
        record.pwd = Text1->text();
        record.path = Text4->text();
        record.databasename = database;
        record.remark = Text3->text();
        record.accname = Text7->text();
        // Two logins are in play: the server argument uses the one logged with the backup, while
        // the record carries the one typed in the form.
        importBackup(LocalConnString, {server, backup->userID, backup->pwd}, file, record);
        ProgressBar1->setValue(80);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    ProgressBar1->setValue(100);
    ProgressBar1->hide();
    informIn(this, QStringLiteral("引入帐套成功！"));
}

} // namespace accountadmin
