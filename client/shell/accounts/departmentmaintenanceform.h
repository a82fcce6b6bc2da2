#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace shell {

// 其他部门维护, "部门维护": lists the departments and adds or changes one at a time; there is no delete.
class DepartmentMaintenanceForm : public QWidget {
    Q_OBJECT
public:
    explicit DepartmentMaintenanceForm(QWidget *parent = nullptr);

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void fillList();
    void DataGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void setEditing(bool on);

    QGroupBox *Frame1 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QStandardItemModel *m_list = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
};

// The form's own name; moc reads only ASCII class names.
using 其他部门维护 = DepartmentMaintenanceForm;

} // namespace shell
