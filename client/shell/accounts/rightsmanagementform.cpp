/*
 * Shows the accounts in a grid and, for the current one, its granted modules in ListView2; the
 * panel Picture1, laid over both, offers the catalogue modules of a subsystem for granting. The
 * grid row is the shared state: currentAccount reads it whenever rights are shown, granted or
 * withdrawn. Handlers collect keys from the widgets, call the functions of rights_store, and after
 * a grant or withdrawal read the rights again instead of editing the list. A DbError is caught in
 * the handler that made the call and shown as a message. The panel also starts the import of a
 * catalogue workbook.
 */
#include "client/shell/accounts/rightsmanagementform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <cmath>

#include "client/shell/accounts/account_forms_common.h"
#include "client/shell/procedures/listview.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/accounts/rights_store.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/workbook/xls_reader.h"

namespace shell {

using namespace accountforms;

namespace {

const QString kContinue = QStringLiteral("是否继续该操作！");
const QString kImportFailed = QStringLiteral("模板数据导入失败！原因：");
// The position in this list is cast to ListView::View, so the order has to follow that
// enumeration; the third caption, for instance, selects the view with value 2.
const QStringList kViews{QStringLiteral("图表格式"), QStringLiteral("小图表格式"), QStringLiteral("列表格式"),
                         QStringLiteral("报表格式")};

QComboBox *addDropDown(QWidget *parent, const QString &name, int left, int top, int width)
{
    return placeTwips(new QComboBox(parent), name, left, top, width, 315);
}

QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    return placeTwips(new QPushButton(caption, parent), name, left, top, 1095, 375);
}

void setViewByChoice(ListView *list, const QComboBox *choice)
{
    const int view = kViews.indexOf(choice->currentText().trimmed());
    // indexOf gives -1 for a text that is not in the list, such as the empty text of a box with no
    // choice; the view then stays as it is.
    if (view >= 0)
        list->setView(static_cast<ListView::View>(view));
}

void showFailure(const QString &description)
{
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
}

} // namespace

// The order matters: createPanel also fills Combo3 and gives ListView2 its icon, both made by
// createControls, and connectSignals and Form_Load use widgets of both.
RightsManagementForm::RightsManagementForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("权限管理"));
    setWindowTitle(QStringLiteral("权限管理"));
    resize(twips(9120), twips(7440));
    createControls();
    createPanel();
    connectSignals();
    Form_Load();
}

void RightsManagementForm::createControls()
{
    Label1 = addLabel(this, QStringLiteral("Label1"), QStringLiteral("用户名："), 120, 120, 1200);
    MsgFind = placeTwips(new FlexGrid(this), QStringLiteral("MsgFind"), 120, 420, 8880, 2700);
    MsgFind->setFixedCols(0);
    MsgFind->setFixedRows(1);

    Label2 = addLabel(this, QStringLiteral("Label2"), QStringLiteral("可操作模块："), 120, 3240, 1500);
    Label6 = addLabel(this, QStringLiteral("Label6"), QStringLiteral("显示方式："), 5880, 3240, 1020);
    Combo3 = addDropDown(this, QStringLiteral("Combo3"), 6900, 3210, 2100);
    ListView2 = placeTwips(new ListView(this), QStringLiteral("ListView2"), 120, 3600, 8880, 3000);
    ListView2->setColumnHeaders({QStringLiteral("模块名称"), QStringLiteral("系统名称"), QStringLiteral("备注")});

    Command1 = addButton(this, QStringLiteral("Command1"), QStringLiteral("添加"), 4560, 6840);
    Command8 = addButton(this, QStringLiteral("Command8"), QStringLiteral("修改"), 5940, 6840);
    Command2 = addButton(this, QStringLiteral("Command2"), QStringLiteral("删除"), 7320, 6840);
}

void RightsManagementForm::createPanel()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    // A child widget does not paint its own background by default, so without this the grid and
    // list beneath would show through the panel.
    Picture1->setAutoFillBackground(true);
    Picture1->setGeometry(twips(600), twips(600), twips(7920), twips(6000));

    Picture2 = new QFrame(Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, 0, twips(7920), twips(375));
    Picture2->setAutoFillBackground(true);
    QPalette strip = Picture2->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    Picture2->setPalette(strip);
    Label3 = addLabel(Picture2, QStringLiteral("Label3"), QStringLiteral("【用户权限分配助选窗】"), 120, 45, 4000);

    Label4 = addLabel(Picture1, QStringLiteral("Label4"), QStringLiteral("操作子系统："), 120, 555, 1200);
    Combo1 = addDropDown(Picture1, QStringLiteral("Combo1"), 1320, 525, 2640);
    Label5 = addLabel(Picture1, QStringLiteral("Label5"), QStringLiteral("显示方式："), 4320, 555, 1020);
    Combo2 = addDropDown(Picture1, QStringLiteral("Combo2"), 5340, 525, 2400);

    Frame1 =
        placeTwips(new QGroupBox(QStringLiteral("可选模块"), Picture1), QStringLiteral("Frame1"), 120, 960, 7680, 4320);
    ListView1 = placeTwips(new ListView(Frame1), QStringLiteral("ListView1"), 120, 300, 7440, 3900);
    ListView1->setColumnHeaders({QStringLiteral("模块名称"), QStringLiteral("备注")});
    ListView1->setMultiSelect(true);
    ListView1->setColumnWidth(0, 3000);
    ListView1->setColumnWidth(1, 4000);

    // Lies over the lower edge of the list: Frame1 spans 960 to 5280 twips and the bar 4980 to
    // 5235. Being created after Frame1, it is stacked above it.
    ProgressBar1 = placeTwips(new QProgressBar(Picture1), QStringLiteral("ProgressBar1"), 240, 4980, 7440, 255);
    ProgressBar1->setTextVisible(false);

    Command3 = addButton(Picture1, QStringLiteral("Command3"), QStringLiteral("确  定"), 240, 5460);
    Command4 = addButton(Picture1, QStringLiteral("Command4"), QStringLiteral("取  消"), 1740, 5460);
    Command6 = addButton(Picture1, QStringLiteral("Command6"), QStringLiteral("全  选"), 3240, 5460);
    Command7 = addButton(Picture1, QStringLiteral("Command7"), QStringLiteral("全不选"), 4740, 5460);
    Command5 = addButton(Picture1, QStringLiteral("Command5"), QStringLiteral("权限表导入"), 6240, 5460);
    // Replaces the 1095 twips that addButton gives, as this caption is longer than the others.
    Command5->setFixedWidth(twips(1440));

    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon); // the image "S1"
    for (ListView *list : {ListView1, ListView2})
        list->setIcon(icon);
    for (QComboBox *choice : {Combo2, Combo3}) {
        choice->addItems(kViews);
        // A QComboBox selects its first item when filled from empty. Clearing the choice keeps the
        // box from naming a view that nobody has set.
        choice->setCurrentIndex(-1);
    }
}

void RightsManagementForm::connectSignals()
{
    connect(MsgFind, &FlexGrid::Click, this, &RightsManagementForm::MsgFind_Click);
    // QComboBox emits activated only for a choice by the user, so clearing and refilling Combo1 in
    // Command1_Click does not run Combo1_Click. Choosing the same entry again does emit it and
    // reloads the list.
    connect(Combo1, &QComboBox::activated, this, &RightsManagementForm::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &RightsManagementForm::Combo2_Click);
    connect(Combo3, &QComboBox::activated, this, &RightsManagementForm::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &RightsManagementForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &RightsManagementForm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &RightsManagementForm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &RightsManagementForm::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &RightsManagementForm::ExportSheet);
    connect(Command6, &QPushButton::clicked, this, &RightsManagementForm::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &RightsManagementForm::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &RightsManagementForm::Command8_Click);
    connect(ListView1, &ListView::KeyDown, this, &RightsManagementForm::ListView1_KeyDown);
}

void RightsManagementForm::Form_Load()
{
    // With the list at its laid-out 8880 twips, each column gets (8880 - 1350) / 3 = 2510.
    const int columnWidth = (toTwips(ListView2->width()) - 1350) / 3;
    for (int c = 0; c < 3; ++c)
        ListView2->setColumnWidth(c, columnWidth);
    // Hidden explicitly, since a child that was never hidden would appear together with the panel
    // when Command1_Click shows it.
    ProgressBar1->hide();
    Picture1->hide();

    MsgFind->setFormatString(
        QStringLiteral("用户名                   |账号名                |备注                      "));
    // One heading row and one empty row, which the loop below fills with the first account.
    MsgFind->setRows(2);
    // Halves go to the even twip, as the grid's own rounding does.
    const int gridColumn = int(std::nearbyint((toTwips(MsgFind->width()) - 100) / 3.0));
    for (int c = 0; c < 3; ++c)
        MsgFind->setColWidth(c, gridColumn);
    MsgFind->setRow(1);

    QList<AccountEntry> accounts;
    try {
        accounts = listAccounts(PubVar.ConnString);
    } catch (const DbError &e) {
        showFailure(e.description());
        // The grid keeps its single empty row, for which currentAccount gives an empty text.
        return;
    }
    for (const AccountEntry &account : accounts) {
        const int last = MsgFind->Rows() - 1;
        MsgFind->setTextMatrix(last, 0, account.username);
        MsgFind->setTextMatrix(last, 1, account.useri);
        // Adds the next empty row, so the grid always ends with one: two accounts fill rows 1 and
        // 2, the row count grows from 2 to 4, and row 3 stays empty.
        MsgFind->setRows(last + 2);
    }
}

// Column 1 holds the account name, not the user name. Form_Load makes row 1 current, so an account
// can be current before any click.
QString RightsManagementForm::currentAccount() const
{
    return MsgFind->TextMatrix(MsgFind->Row(), 1).trimmed();
}

void RightsManagementForm::showAccountRights()
{
    // Cleared before the query, so after a failure the list is empty and does not show the rights
    // of the account chosen before.
    ListView2->clear();
    QList<GrantedRight> rights;
    try {
        rights = grantedRights(PubVar.ConnString, currentAccount());
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    for (int i = 0; i < rights.size(); ++i) {
        const GrantedRight &right = rights[i];
        const QString n = QString::number(i + 1);
        // The keys A1, B1, C1 and so on number the entry and its two further columns.
        // Command2_Click reads the module from the text and the subsystem from the first further
        // column, so this order must match there.
        ListView2->addItem(QStringLiteral("A") + n, right.alias, {QStringLiteral("B") + n, QStringLiteral("C") + n},
                           {right.sysName, right.remark}, right.className,
                           right.sysName + QLatin1Char(':') + right.alias);
    }
}

void RightsManagementForm::MsgFind_Click()
{
    showAccountRights();
}

void RightsManagementForm::Combo1_Click()
{
    ListView1->clear();
    QList<CatalogueModule> modules;
    try {
        // The aliases listed here are what Command3_Click hands to grantRights, which looks them
        // up again under the same subsystem.
        modules = catalogueModules(PubVar.ConnString, Combo1->currentText().trimmed());
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    for (int i = 0; i < modules.size(); ++i) {
        const QString n = QString::number(i + 1);
        ListView1->addItem(QStringLiteral("A") + n, modules[i].alias, {QStringLiteral("B") + n}, {modules[i].remark});
    }
}

void RightsManagementForm::Combo2_Click()
{
    setViewByChoice(ListView1, Combo2);
}

void RightsManagementForm::Combo3_Click()
{
    setViewByChoice(ListView2, Combo3);
}

// Opens the panel afresh, dropping the subsystem and modules of the last use. The panel is shown
// before the query, so it stays open and empty if the database fails.
void RightsManagementForm::Command1_Click()
{
    Picture1->show();
    Picture1->raise();
    Combo1->clear();
    ListView1->clear();
    QStringList systems;
    try {
        systems = catalogueSystems(PubVar.ConnString);
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    Combo1->addItems(systems);
    // With no subsystem chosen currentText is empty, and Command3_Click does nothing until the
    // user picks one.
    Combo1->setCurrentIndex(-1);
}

void RightsManagementForm::Command3_Click()
{
    const QString subsystem = Combo1->currentText().trimmed();
    if (subsystem.isEmpty())
        return;
    // The empty row below the last account names nobody; rights stored for it would serve no login.
    const QString account = currentAccount();
    if (account.isEmpty())
        return;
    if (MsgBox(kContinue, MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) != MsgBoxResult::Ok)
        return;
    QStringList modules;
    for (int i = 0; i < ListView1->count(); ++i) {
        // With nothing selected the list stays empty; grantRights then stores nothing, answers
        // Granted, and the panel closes as usual.
        if (ListView1->isSelected(i))
            modules.append(ListView1->text(i).trimmed());
    }
    // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator, hence at
    // least 1. Three modules give a maximum of 3 and one step for each.
    ProgressBar1->setMaximum(qMax(1, int(modules.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QString missing;
    try {
        if (grantRights(
                PubVar.ConnString, account, subsystem, modules, [this](int done) { ProgressBar1->setValue(done); },
                &missing) == GrantResult::MissingModule) {
            // Every outcome of grantRights closes the panel, and here that happens before the
            // message. Nothing was stored, so the rights shown are still right and are not read
            // again.
            closePanel();
            showFailure(QStringLiteral("模块目录中没有该模块：") + subsystem + QLatin1Char(':') + missing);
            return;
        }
    } catch (const DbError &e) {
        closePanel();
        showFailure(e.description());
        return;
    }
    closePanel();
    showAccountRights();
}

void RightsManagementForm::Command4_Click()
{
    // Selections are only hidden, not stored; the next Command1_Click clears them.
    Picture1->hide();
}

void RightsManagementForm::Command6_Click()
{
    for (int i = 0; i < ListView1->count(); ++i)
        ListView1->setSelected(i, true);
}

void RightsManagementForm::Command7_Click()
{
    for (int i = 0; i < ListView1->count(); ++i)
        ListView1->setSelected(i, false);
}

// Prepares a withdrawal: the rights are read again and each entry ticked, so the user unticks what
// the account is to keep and then presses Command2, which removes whatever is still ticked.
void RightsManagementForm::Command8_Click()
{
    ListView2->setCheckboxes(true);
    showAccountRights();
    for (int i = 0; i < ListView2->count(); ++i)
        ListView2->setChecked(i, true);
}

void RightsManagementForm::Command2_Click()
{
    if (MsgBox(kContinue, MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) != MsgBoxResult::Ok)
        return;
    // Gathered after the confirmation. With no entry ticked, withdrawRights deletes nothing.
    QList<ModuleKey> ticked;
    for (int i = 0; i < ListView2->count(); ++i) {
        if (ListView2->isChecked(i))
            ticked.append({ListView2->subItem(i, 1).trimmed(), ListView2->text(i).trimmed()});
    }
    try {
        withdrawRights(PubVar.ConnString, currentAccount(), ticked);
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    showAccountRights();
}

// Delete removes the module from the catalogue itself, not from an account; other keys pass
// through untouched.
void RightsManagementForm::ListView1_KeyDown(int &KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != vbKey::Delete)
        return;
    const int entry = ListView1->selectedItem();
    // A negative index means that no entry is selected.
    if (entry < 0)
        return;
    if (MsgBox(QStringLiteral("您确信要删除该模块吗？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) !=
        MsgBoxResult::Ok)
        return;
    try {
        // The entry carries only the alias and remark, so the subsystem has to come from Combo1,
        // whose choice filled the list.
        deleteModule(PubVar.ConnString, {Combo1->currentText().trimmed(), ListView1->text(entry).trimmed()});
    } catch (const DbError &e) {
        showFailure(e.description());
    }
}

// Picks a workbook to read, despite the name. A cancelled dialog returns an empty name, which
// isImportFile refuses, so it ends without a message.
void RightsManagementForm::ExportSheet()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("[Quorvel软件]-打开模板文件......"),
                                                          QString(), QStringLiteral("(*.xls)"));
    if (!isImportFile(fileName))
        return;
    ImportSheet(fileName);
}

void RightsManagementForm::ImportSheet(const QString &fileName)
{
    QString error;
    const std::optional<Sheet> sheet = XlsReader::readFirstSheet(fileName, &error);
    if (!sheet) {
        // The reader's own text in error gives the reason; the database has not been touched yet.
        showFailure(kImportFailed + error);
        return;
    }
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const auto advance = [this](int) {
        // The row count is ignored: the bar gains one per row and falls back to 0 after 100,
        // showing activity rather than a share. After 250 rows it has wrapped twice and stands at
        // 48.
        ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 0 : ProgressBar1->value() + 1);
    };
    try {
        importCatalogue(PubVar.ConnString, catalogueRows(*sheet), advance);
    } catch (const DbError &e) {
        // The import is one transaction, so a failure at a late row leaves the former catalogue in
        // place. The panel stays open for another try.
        ProgressBar1->hide();
        showFailure(kImportFailed + e.description());
        return;
    }
    MsgBox(QStringLiteral("您成功导入模板数据！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
    ProgressBar1->setValue(100);
    ProgressBar1->hide();
}

void RightsManagementForm::closePanel()
{
    Picture1->hide();
    // Hiding the panel alone would leave the bar marked as visible, and it would come back when
    // the panel is next shown.
    ProgressBar1->hide();
}

} // namespace shell
