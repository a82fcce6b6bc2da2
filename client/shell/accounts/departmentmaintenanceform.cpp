/*
 * Shows the departments in a grid and edits one at a time through three boxes below it. A click
 * copies a row into the boxes, the change and add buttons unlock code and name, and confirming
 * writes the boxes through saveDepartment and reloads the grid. The form does not remember whether
 * change or add was pressed: the code in the box alone decides whether a row is overwritten or
 * inserted.
 */
#include "client/shell/accounts/departmentmaintenanceform.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "client/shell/accounts/account_forms_common.h"
#include "client/shell/accounts/department_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

namespace shell {

using namespace accountforms;

DepartmentMaintenanceForm::DepartmentMaintenanceForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("其他部门维护"));
    setWindowTitle(QStringLiteral("部门维护"));
    resize(twips(7560), twips(5760));
    // The order matters: connectSignals needs the widgets made here, and Form_Load fills the model
    // and switches the buttons.
    createControls();
    connectSignals();
    Form_Load();
}

void DepartmentMaintenanceForm::createControls()
{
    Frame1 = placeTwips(new QGroupBox(this), QStringLiteral("Frame1"), 120, 60, 7320, 5580);

    addLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("部门列表："), 120, 180, 1200);
    DataGrid1 = placeTwips(new QTableView(Frame1), QStringLiteral("DataGrid1"), 120, 480, 7080, 3480);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(285));
    // The columns follow the order id, name, remark, which fillList writes and DataGrid1_Click
    // reads by index.
    m_list = new QStandardItemModel(0, 3, DataGrid1);
    m_list->setHorizontalHeaderLabels({QStringLiteral("部门代码"), QStringLiteral("部门名称"), QStringLiteral("备注")});
    DataGrid1->setModel(m_list);

    constexpr int row = 4140;
    // Captions sit 30 twips below the top of their boxes to line up with the text inside.
    addLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("部门代码"), 120, row + 30, 840);
    Text1 = addBox(Frame1, QStringLiteral("Text1"), 960, row, 900);
    addLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("部门名称："), 2040, row + 30, 1020);
    Text2 = addBox(Frame1, QStringLiteral("Text2"), 3060, row, 1800);
    addLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("备注："), 5010, row + 30, 660);
    Text3 = addBox(Frame1, QStringLiteral("Text3"), 5670, row, 1530);

    const QStringList captions{QStringLiteral("修改"), QStringLiteral("增加"), QStringLiteral("确定"),
                               QStringLiteral("取消")};
    QList<QPushButton *> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        // The buttons step by 1620 twips, so with a width of 1215 they stand 405 apart: the first
        // starts at 720, the fourth at 5580.
        auto *button = placeTwips(new QPushButton(captions[i], Frame1), QStringLiteral("Command%1").arg(i + 1),
                                  720 + i * 1620, 4860, 1215, 405);
        buttons.append(button);
    }
    // The members take the buttons by position, so reordering the captions would attach them to
    // the wrong handlers.
    Command1 = buttons[0];
    Command2 = buttons[1];
    Command3 = buttons[2];
    Command4 = buttons[3];
}

void DepartmentMaintenanceForm::connectSignals()
{
    connect(DataGrid1, &QTableView::clicked, this, &DepartmentMaintenanceForm::DataGrid1_Click);
    connect(Command1, &QPushButton::clicked, this, &DepartmentMaintenanceForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DepartmentMaintenanceForm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &DepartmentMaintenanceForm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &DepartmentMaintenanceForm::Command4_Click);
}

void DepartmentMaintenanceForm::Form_Load()
{
    fillList();
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    setEditing(false);
}

void DepartmentMaintenanceForm::fillList()
{
    // Removing the rows keeps the column headers, which clear() would drop as well.
    m_list->removeRows(0, m_list->rowCount());
    QList<Department> departments;
    try {
        departments = listDepartments(PubVar.ConnString);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        // The old rows are already gone here, so a failed read leaves the grid empty.
        return;
    }
    for (const Department &department : departments) {
        m_list->appendRow({new QStandardItem(department.id), new QStandardItem(department.name),
                           new QStandardItem(department.remark)});
    }
}

void DepartmentMaintenanceForm::DataGrid1_Click()
{
    // Without a current cell the row is -1, and the boxes then keep their text.
    const int row = DataGrid1->currentIndex().row();
    if (row >= 0 && row < m_list->rowCount()) {
        Text1->setText(m_list->item(row, 0)->text());
        Text2->setText(m_list->item(row, 1)->text());
        Text3->setText(m_list->item(row, 2)->text());
    }
    setEditing(false);
}

// The code can be changed too. Turning 0101 into 0102 writes row 0102 and leaves 0101 in place,
// because saveDepartment matches on the code alone.
void DepartmentMaintenanceForm::Command1_Click()
{
    Text2->setReadOnly(false);
    Text1->setReadOnly(false);
    Text2->selectAll();
    Text2->setFocus();
    setEditing(true);
}

// Typing a code that already exists overwrites that department's name and remark when confirmed.
void DepartmentMaintenanceForm::Command2_Click()
{
    Text1->clear();
    Text2->clear();
    Text1->setReadOnly(false);
    Text2->setReadOnly(false);
    setEditing(true);
}

void DepartmentMaintenanceForm::Command3_Click()
{
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    try {
        if (saveDepartment(PubVar.ConnString, {Text1->text(), Text2->text(), Text3->text()}) ==
            SaveDepartment::BadCode) {
            MsgBox(QStringLiteral("其它部门编码为4位！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
            return;
        }
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, {});
        return;
    }
    // Reads the table again instead of patching the grid, so the list shows the trimmed values as
    // stored.
    fillList();
    setEditing(false);
}

// Writes nothing and leaves the typed text in the boxes; clicking a row replaces it.
void DepartmentMaintenanceForm::Command4_Click()
{
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    setEditing(false);
}

// Switches only the confirm and cancel buttons. The read-only state of the boxes is set separately
// by the callers.
void DepartmentMaintenanceForm::setEditing(bool on)
{
    Command3->setEnabled(on);
    Command4->setEnabled(on);
}

} // namespace shell
