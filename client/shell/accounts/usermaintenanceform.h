#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace shell {

// 用户维护, "用户管理": lists the accounts, adds one with the next user code, changes and deletes them.
class UserMaintenanceForm : public QWidget {
    Q_OBJECT
public:
    explicit UserMaintenanceForm(QWidget *parent = nullptr);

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
    void Command5_Click();
    void lockBoxes();
    void setEditing(bool on);
    void showFailure(const QString &description);

    QGroupBox *Frame1 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QStandardItemModel *m_list = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QComboBox *DataCombo1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;

    bool m_adding = false;
    // Whether the password boxes were typed into since they last showed the placeholder or were
    // emptied: a stored password is never shown, so an untouched box keeps it.
    bool m_passwordTyped = false;
    bool m_unlockTyped = false;
};

// The form's own name; moc reads only ASCII class names.
using 用户维护 = UserMaintenanceForm;

} // namespace shell
