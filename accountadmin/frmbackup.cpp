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
const QString kSettingKey = QStringLiteral("databasepath");
constexpr int kShortHeight = 2850;
constexpr int kLongHeight = 4780;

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
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(60), twips(0), twips(5625), twips(2505));
    auto *warning = colouredLabel(QStringLiteral("* 备份数据期间请勿断开网络或者停止备份进程!"), Qt::red, Frame1);
    warning->setGeometry(twips(240), twips(180), twips(5200), twips(255));
    auto *which = new QLabel(QStringLiteral("您备份的帐套为:"), Frame1);
    which->setGeometry(twips(240), twips(540), twips(1500), twips(255));
    Label4 = colouredLabel({}, Qt::blue, Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twips(1800), twips(540), twips(3600), twips(255));
    Label5 = new QLabel(Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();

    auto *folderLabel = new QLabel(QStringLiteral("备份路径"), Frame1);
    folderLabel->setGeometry(twips(240), twips(930), twips(960), twips(255));
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips(1200), twips(900), twips(3240), twips(315));
    command3 = new QPushButton(QStringLiteral("浏览..."), Frame1);
    command3->setObjectName(QStringLiteral("command3"));
    command3->setGeometry(twips(4560), twips(900), twips(900), twips(315));
    auto *fileLabel = new QLabel(QStringLiteral("文件名称"), Frame1);
    fileLabel->setGeometry(twips(240), twips(1410), twips(960), twips(255));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twips(1200), twips(1380), twips(3240), twips(315));

    Command1 = new QPushButton(QStringLiteral("备份数据"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(1200), twips(1860), twips(1335), twips(375));
    Check1 = new QCheckBox(QStringLiteral("备份日志"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twips(2760), twips(1860), twips(1335), twips(375));
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120), twips(2280), twips(5385), twips(195));
    ProgressBar1->setTextVisible(false);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(60), twips(2580), twips(5625), twips(kLongHeight - 2580 - 60));
    DataGrid1 = new QTableView(Picture1);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(Picture1->rect());
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(255));
    m_log = new QStandardItemModel(this);
    DataGrid1->setModel(m_log);
}

void FrmBackup::connectSignals()
{
    connect(Check1, &QCheckBox::clicked, this, &FrmBackup::Check1_Click);
    connect(command3, &QPushButton::clicked, this, &FrmBackup::command3_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmBackup::Command1_Click);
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
        log = readBackupLog(LocalConnString);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    m_log->clear();
    m_log->setHorizontalHeaderLabels(log.headings);
    for (const QStringList &row : std::as_const(log.rows)) {
        QList<QStandardItem *> items;
        for (const QString &cell : row)
            items.append(new QStandardItem(cell));
        m_log->appendRow(items);
    }
}

void FrmBackup::openFor(const AccountSetRow &row)
{
    m_id = row.id;
    Label4->setText(row.accname);
    Label5->setText(row.databasename);
}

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
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/')) + 1;
    Text2->setText(file.mid(slash));
    Text1->setText(file.left(slash));
}

void FrmBackup::Command1_Click()
{
    const QString folder = Text1->text();
    const QString file = Text2->text();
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
        ProgressBar1->setValue(10);
        backupAccountSet(LocalConnString, m_id, Label4->text(), folder, file);
        ProgressBar1->setValue(80);
    } catch (const DbError &e) {
        informIn(this, e.description());
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setValue(100);
    SaveSetting(kSettingApp, kSettingKey, kSettingKey, folder.trimmed());
    loadLog();
    informIn(this, QStringLiteral("数据成功备份"));
    ProgressBar1->hide();
}

} // namespace accountadmin
