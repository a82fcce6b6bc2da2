/*
 * Lists the accounts in a read-only grid and edits one at a time in the boxes below it. Clicking a
 * row copies its cells into the boxes, the change and add buttons unlock some of them, and the OK
 * button gathers them into a UserInput for saveUser and then reads the grid again. Two typed flags
 * travel beside the password boxes, so that a box still showing its placeholder sends no password.
 * A DbError from a store call becomes a message box, and the form stays open.
 */
#include "client/shell/accounts/usermaintenanceform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "client/shell/accounts/account_forms_common.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/accounts/user_store.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

namespace shell {

using namespace accountforms;

namespace {

// What the password boxes show instead of a stored password; masked, it reads as eight stars.
const QString kPasswordPlaceholder(8, QLatin1Char(' '));
// Asked before both saving and deleting; any answer but OK leaves the database untouched.
const QString kContinue = QStringLiteral("是否继续该操作！");

// Columns are filled by position, so this order must match the header labels in createControls and
// the text list in fillList. ColumnCount stays last so that it equals the number of columns, 5.
enum ListColumn { ColUserId, ColUserName, ColAccount, ColDept, ColEnabled, ColumnCount };

} // namespace

// The controls must exist before connectSignals uses their pointers, and Form_Load fills them, so
// the three calls at the end keep this order.
UserMaintenanceForm::UserMaintenanceForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("用户维护"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(twips(8760), twips(6720));
    createControls();
    connectSignals();
    Form_Load();
}

void UserMaintenanceForm::createControls()
{
    Frame1 = placeTwips(new QGroupBox(QStringLiteral("用户管理"), this), QStringLiteral("Frame1"), 120, 60, 8520, 6540);

    DataGrid1 = placeTwips(new QTableView(Frame1), QStringLiteral("DataGrid1"), 120, 300, 8280, 3240);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(285));
    // The grid is the model's parent, so Qt deletes the model together with it.
    m_list = new QStandardItemModel(0, ColumnCount, DataGrid1);
    m_list->setHorizontalHeaderLabels({QStringLiteral("用户ID"), QStringLiteral("用户名称"), QStringLiteral("账号名"),
                                       QStringLiteral("部门编码"), QStringLiteral("是否启用")});
    DataGrid1->setModel(m_list);

    // Top edges of the three input rows in twips. Labels start 30 lower than their boxes to line
    // up with the text, such as 3750 beside a box at 3720.
    constexpr int row1 = 3720, row2 = 4260, row3 = 4800;
    addLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("用户代码："), 240, row1 + 30, 1020);
    Text1 = addBox(Frame1, QStringLiteral("Text1"), 1260, row1, 2700);
    addLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("用户别名："), 4320, row1 + 30, 1020);
    Text2 = addBox(Frame1, QStringLiteral("Text2"), 5340, row1, 2940);
    addLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("账 号 名："), 240, row2 + 30, 1020);
    Text4 = addBox(Frame1, QStringLiteral("Text4"), 1260, row2, 2700);
    addLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("密    码："), 4320, row2 + 30, 1020);
    Text5 = addBox(Frame1, QStringLiteral("Text5"), 5340, row2, 2940);
    addLabel(Frame1, QStringLiteral("Label6"), QStringLiteral("部门名称："), 240, row3 + 30, 1020);
    DataCombo1 = new QComboBox(Frame1);
    DataCombo1->setObjectName(QStringLiteral("DataCombo1"));
    // Editable so that setEditText can show an entry or blank text without choosing from the list;
    // NoInsert keeps Enter from adding typed text to it.
    DataCombo1->setEditable(true);
    DataCombo1->setInsertPolicy(QComboBox::NoInsert);
    DataCombo1->setGeometry(twips(1260), twips(row3), twips(2700), twips(315));
    addLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("解锁密码："), 4320, row3 + 30, 1020);
    Text3 = addBox(Frame1, QStringLiteral("Text3"), 5340, row3, 1620);
    Check1 =
        placeTwips(new QCheckBox(QStringLiteral("是否启用"), Frame1), QStringLiteral("Check1"), 7080, row3, 1260, 315);
    maskWithStars(Text5);
    maskWithStars(Text3);
    Text5->setText(kPasswordPlaceholder);
    Text3->setText(kPasswordPlaceholder);

    // This list and the names below run in parallel, and their order sets the place in the row:
    // the left edges come out as 600, 2160, 3720, 5280 and 6840, with Command5 third. The pointer
    // to each member lets the loop store the new button in it.
    const QList<std::pair<QPushButton **, QString>> buttons{{&Command1, QStringLiteral("修改")},
                                                            {&Command2, QStringLiteral("增加")},
                                                            {&Command5, QStringLiteral("删除")},
                                                            {&Command3, QStringLiteral("确定")},
                                                            {&Command4, QStringLiteral("取消")}};
    const QStringList names{QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command5"),
                            QStringLiteral("Command3"), QStringLiteral("Command4")};
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button =
            placeTwips(new QPushButton(buttons[i].second, Frame1), names[i], 600 + i * 1560, 5640, 1215, 405);
        *buttons[i].first = button;
    }
}

void UserMaintenanceForm::connectSignals()
{
    connect(DataGrid1, &QTableView::clicked, this, &UserMaintenanceForm::DataGrid1_Click);
    connect(Command1, &QPushButton::clicked, this, &UserMaintenanceForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &UserMaintenanceForm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &UserMaintenanceForm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &UserMaintenanceForm::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &UserMaintenanceForm::Command5_Click);
    // textEdited fires for the user's typing but not for setText or clear, so putting the
    // placeholder in a box does not count as a new password.
    connect(Text5, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    connect(Text3, &QLineEdit::textEdited, this, [this] { m_unlockTyped = true; });
}

void UserMaintenanceForm::Form_Load()
{
    m_adding = false;
    fillList();
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    Text4->setReadOnly(true);
    Text5->setReadOnly(true);
    setEditing(false);
    // Each column takes a fifth of the grid.
    DataGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    try {
        DataCombo1->addItems(departmentEntries(PubVar.ConnString));
    } catch (const DbError &e) {
        showFailure(e.description());
    }
    // Filling an empty combo box selects its first entry; blanking the text keeps that department
    // from looking chosen.
    DataCombo1->setEditText(QString());
}

// The grid is emptied before the read, so a failed read leaves it empty rather than out of date.
// removeRows keeps the header labels, which clear() would drop.
void UserMaintenanceForm::fillList()
{
    m_list->removeRows(0, m_list->rowCount());
    QList<UserRow> users;
    try {
        users = listUsers(PubVar.ConnString);
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    for (const UserRow &user : users) {
        QList<QStandardItem *> row;
        for (const QString &text : {user.userid, user.username, user.useri, user.deptid, user.pause})
            row.append(new QStandardItem(text));
        // The model takes over the items, and removeRows deletes them at the next fill.
        m_list->appendRow(row);
    }
}

// Loading a row also ends an edit under way: the boxes are refilled and locked, and OK and Cancel
// are switched off.
void UserMaintenanceForm::DataGrid1_Click()
{
    const int row = DataGrid1->currentIndex().row();
    if (row < 0 || row >= m_list->rowCount())
        return;
    const auto cell = [this, row](int column) { return m_list->item(row, column)->text(); };
    Text1->setText(cell(ColUserId));
    Text2->setText(cell(ColUserName));
    Text4->setText(cell(ColAccount));
    m_adding = false;
    Check1->setChecked(cell(ColEnabled).trimmed() == QLatin1String("Y"));
    lockBoxes();
    // Blanked before the lookup, so that a DbError cannot leave the previous row's department
    // beside this account.
    DataCombo1->setEditText(QString());
    Text5->setText(kPasswordPlaceholder);
    Text3->setText(kPasswordPlaceholder);
    // The flags fall together with the fresh placeholders; otherwise a password typed for the row
    // before would count as typed for this one.
    m_passwordTyped = false;
    m_unlockTyped = false;
    try {
        DataCombo1->setEditText(departmentEntry(PubVar.ConnString, cell(ColDept)));
    } catch (const DbError &e) {
        showFailure(e.description());
    }
    setEditing(false);
}

// Unlocks the name and password only. The account name is not unlocked, because saveUser finds the
// row to change by it.
void UserMaintenanceForm::Command1_Click()
{
    Text2->setReadOnly(false);
    Text5->setReadOnly(false);
    // clear() does not raise the typed flag, so a box left empty keeps the stored password, while
    // typing something and erasing it sends an empty one.
    Text5->clear();
    m_passwordTyped = false;
    Text2->selectAll();
    Text2->setFocus();
    setEditing(true);
}

// Starts from empty boxes and lowered flags. Text1 is missing from the unlock list because its
// code comes from nextUserCode, not from the user.
void UserMaintenanceForm::Command2_Click()
{
    m_adding = true;
    for (QLineEdit *box : {Text1, Text2, Text3, Text4, Text5})
        box->clear();
    m_passwordTyped = false;
    m_unlockTyped = false;
    for (QLineEdit *box : {Text2, Text4, Text3, Text5})
        box->setReadOnly(false);
    setEditing(true);
    try {
        // If this throws, the code box stays empty and a later save is answered with Incomplete.
        Text1->setText(nextUserCode(PubVar.ConnString));
    } catch (const DbError &e) {
        showFailure(e.description());
    }
}

// Incomplete, AdminStaysEnabled and a DbError return before the refresh, so the entered text stays
// in the boxes and OK and Cancel stay enabled.
void UserMaintenanceForm::Command3_Click()
{
    if (MsgBox(kContinue, MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) != MsgBoxResult::Ok)
        return;
    lockBoxes();
    m_adding = false;

    UserInput user;
    user.userid = Text1->text();
    user.username = Text2->text();
    user.useri = Text4->text();
    // Left unset unless typed, so the eight spaces of the placeholder never reach the store as a
    // password.
    if (m_passwordTyped)
        user.password = Text5->text();
    if (m_unlockTyped)
        user.unlockPassword = Text3->text();
    // The box shows an entry as "code  |  name" while the account keeps the department code, so
    // the text is split at the bar.
    user.deptid = SplitField(DataCombo1->currentText(), QStringLiteral("|"), 1);
    user.enabled = Check1->isChecked();
    try {
        switch (saveUser(PubVar.ConnString, user)) {
        case SaveUser::Incomplete:
            MsgBox(QStringLiteral("数据不全！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
            return;
        case SaveUser::AdminStaysEnabled:
            MsgBox(QStringLiteral("不能停用系统管理员admin！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
            // The account is still enabled in the database, so the tick is put back to match.
            Check1->setChecked(true);
            return;
        case SaveUser::Inserted:
        case SaveUser::Updated:
            break;
        }
    } catch (const DbError &e) {
        showFailure(e.description());
        return;
    }
    MsgBox(QStringLiteral("数据更新成功！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
    fillList();
    setEditing(false);
}

// The row is not loaded again: typed text stays visible until a row is clicked or an add begins.
void UserMaintenanceForm::Command4_Click()
{
    lockBoxes();
    setEditing(false);
    m_adding = false;
}

// Works on the grid's current row, not on the boxes. Having no row gets the same refusal as the
// protected account, and both are refused before the question is asked.
void UserMaintenanceForm::Command5_Click()
{
    const int row = DataGrid1->currentIndex().row();
    const bool hasRow = row >= 0 && row < m_list->rowCount();
    const QString account = hasRow ? m_list->item(row, ColAccount)->text() : QString();
    if (!hasRow || isUndeletableAccount(account)) {
        MsgBox(QStringLiteral("没有权利删除这个用户！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, {});
        return;
    }
    if (MsgBox(kContinue, MsgBoxButtons::OkCancel, MsgBoxIcon::None, {}) != MsgBoxResult::Ok)
        return;
    try {
        deleteUser(PubVar.ConnString, account);
    } catch (const DbError &e) {
        showFailure(e.description());
    }
    // Runs after a failed delete too, so the grid shows what the table really holds.
    fillList();
}

void UserMaintenanceForm::lockBoxes()
{
    for (QLineEdit *box : {Text1, Text2, Text4, Text5})
        box->setReadOnly(true);
}

// Only OK and Cancel follow the editing state; the change, add and delete buttons stay clickable
// throughout.
void UserMaintenanceForm::setEditing(bool on)
{
    Command3->setEnabled(on);
    Command4->setEnabled(on);
}

void UserMaintenanceForm::showFailure(const QString &description)
{
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
}

} // namespace shell
