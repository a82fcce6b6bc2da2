/*
 * Backs up one account set into a new file and shows the log of backups. openFor supplies the
 * set's id and names, the browse button splits a chosen path into the folder and file boxes, and
 * Command1_Click checks these two before it runs the backup. After a success the folder is saved
 * as the setting that Form_Load puts into the box next time, and the log is read again.
 */
#include "accountadmin/frmbackup.h"

#include "accountadmin/admin_dialogs.h"
#include "accountadmin/backup_store.h"
#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace accountadmin {

namespace {

const QString kSettingApp = QStringLiteral("velmorodatabasebackup");
// Passed twice in both GetSetting and SaveSetting. The calls must stay alike, or the saved folder
// is not found again.
const QString kSettingKey = QStringLiteral("databasepath");
constexpr int kShortHeight = 2850;
constexpr int kLongHeight = 4780;

// Changes the text colour alone and leaves the rest of the palette as it was. The caller sets the
// position.
QLabel *colouredLabel(const QString &text, Qt::GlobalColor colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

} // namespace

FrmBackup::FrmBackup(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("备份帐套"));
    setFixedSize(twips(5745), twips(kShortHeight));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmBackup::createControls()
{
    Frame1 = placeTwips(new QGroupBox(this), QStringLiteral("Frame1"), 60, 0, 5625, 2505);
    auto *warning = colouredLabel(QStringLiteral("* 备份数据期间请勿断开网络或者停止备份进程!"), Qt::red, Frame1);
    warning->setGeometry(twips(240), twips(180), twips(5200), twips(255));
    placeTwips(new QLabel(QStringLiteral("您备份的帐套为:"), Frame1), 240, 540, 1500, 255);
    Label4 = colouredLabel({}, Qt::blue, Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twips(1800), twips(540), twips(3600), twips(255));
    // Holds the database name as data: openFor writes it and command3_Click builds the proposed
    // file name from it.
    Label5 = new QLabel(Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();

    placeTwips(new QLabel(QStringLiteral("备份路径"), Frame1), 240, 930, 960, 255);
    Text1 = placeTwips(new QLineEdit(Frame1), QStringLiteral("Text1"), 1200, 900, 3240, 315);
    command3 =
        placeTwips(new QPushButton(QStringLiteral("浏览..."), Frame1), QStringLiteral("command3"), 4560, 900, 900, 315);
    placeTwips(new QLabel(QStringLiteral("文件名称"), Frame1), 240, 1410, 960, 255);
    Text2 = placeTwips(new QLineEdit(Frame1), QStringLiteral("Text2"), 1200, 1380, 3240, 315);

    Command1 = placeTwips(new QPushButton(QStringLiteral("备份数据"), Frame1), QStringLiteral("Command1"), 1200, 1860,
                          1335, 375);
    Check1 =
        placeTwips(new QCheckBox(QStringLiteral("备份日志"), Frame1), QStringLiteral("Check1"), 2760, 1860, 1335, 375);
    ProgressBar1 = placeTwips(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"), 120, 2280, 5385, 195);
    ProgressBar1->setTextVisible(false);

    // Takes the space under Frame1 up to a margin of 60 twips at the long height: 4780 - 2580 - 60
    // = 2140.
    Picture1 = placeTwips(new QWidget(this), QStringLiteral("Picture1"), 60, 2580, 5625, kLongHeight - 2580 - 60);
    DataGrid1 = new QTableView(Picture1);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(Picture1->rect());
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(255));
    // A view does not own its model, so the dialog is made its parent and deletes it.
    m_log = new QStandardItemModel(this);
    DataGrid1->setModel(m_log);
}

void FrmBackup::connectSignals()
{
    connect(Check1, &QCheckBox::clicked, this, &FrmBackup::Check1_Click);
    connect(command3, &QPushButton::clicked, this, &FrmBackup::command3_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmBackup::Command1_Click);
    // The dialog deletes itself once finished, so it has to be created with new, and no pointer to
    // it may be used afterwards.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmBackup::Form_Load()
{
    ProgressBar1->hide();
    loadLog();
    Text1->setText(GetSetting(kSettingApp, kSettingKey, kSettingKey));
}

void FrmBackup::loadLog()
{
    BackupLog log;
    try {
        // Read before the model is cleared, so a failed read leaves the rows shown so far in
        // place.
        log = readBackupLog(LocalConnString);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    m_log->clear();
    // clear() removes the headings as well, so they are set again on each load.
    m_log->setHorizontalHeaderLabels(log.headings);
    for (const QStringList &row : std::as_const(log.rows)) {
        QList<QStandardItem *> items;
        for (const QString &cell : row)
            items.append(new QStandardItem(cell));
        m_log->appendRow(items);
    }
}

// Has to be called before a backup: until then m_id is 0 and both labels are empty.
void FrmBackup::openFor(const AccountSetRow &row)
{
    m_id = row.id;
    Label4->setText(row.accname);
    Label5->setText(row.databasename);
}

// Only the height of the window changes; the log is loaded whether or not it is in view.
void FrmBackup::Check1_Click()
{
    setFixedHeight(twips(Check1->isChecked() ? kLongHeight : kShortHeight));
}

void FrmBackup::command3_Click()
{
    const QString proposed = proposedBackupName(Label5->text(), clock());
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("输入数据库名称...");
    request.folder = backupFolder();
    request.filter = QStringLiteral("*.bak");
    request.preset = proposed;
    // A cancelled dialog still holds its proposed name, without a folder.
    const QString chosen = askFileName(this, request).trimmed();
    const QString file = chosen.isEmpty() ? proposed : chosen;
    // One past the last slash, so the folder keeps it: "/data/a.bak" gives 6, then "/data/" and
    // "a.bak". Without a slash, lastIndexOf gives -1 and the sum is 0, so the whole text is the
    // file name and the folder box is emptied.
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/')) + 1;
    Text2->setText(file.mid(slash));
    Text1->setText(file.left(slash));
}

void FrmBackup::Command1_Click()
{
    const QString folder = Text1->text();
    const QString file = Text2->text();
    // Any result but Ok ends here with its own message, before the progress bar appears or a
    // backup is started.
    switch (checkBackupTarget(folder, file)) {
    case BackupCheck::Ok:
        break;
    case BackupCheck::NoFolder:
        informIn(this, QStringLiteral("路径没有指定！"));
        return;
    case BackupCheck::NoFileName:
        informIn(this, QStringLiteral("文件名没有指定！"));
        return;
    case BackupCheck::FileExists:
        informIn(this, QStringLiteral("备份文件已经存在，请重新指定文件名！"));
        return;
    }
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    try {
        // The values 10, 80 and 100 are fixed marks around a single call, not measured progress.
        ProgressBar1->setValue(10);
        backupAccountSet(LocalConnString, m_id, Label4->text(), folder, file);
        ProgressBar1->setValue(80);
    } catch (const DbError &e) {
        informIn(this, e.description());
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setValue(100);
    // Saved only after a backup that worked, so a folder that failed does not become the next
    // default.
    SaveSetting(kSettingApp, kSettingKey, kSettingKey, folder.trimmed());
    // loadLog reports its own errors and does not throw DbError, so the success message still
    // follows when only the log cannot be read.
    loadLog();
    informIn(this, QStringLiteral("数据成功备份"));
    ProgressBar1->hide();
}

} // namespace accountadmin
