#pragma once

#include <QWidget>

class FlexGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace shell {

class ListView;

// 权限管理: the module rights of each account, granted from the module catalogue, and the
// catalogue itself, imported from a workbook.
class RightsManagementForm : public QWidget {
    Q_OBJECT
public:
    explicit RightsManagementForm(QWidget *parent = nullptr);

    // Chooses the catalogue workbook and imports it.
    void ExportSheet();
    // The import of one workbook; public so that it can run without the open dialog.
    void ImportSheet(const QString &fileName);

private:
    void createControls();
    void createPanel();
    void connectSignals();
    void Form_Load();
    QString currentAccount() const;
    void showAccountRights();
    void MsgFind_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void ListView1_KeyDown(int &KeyCode, int Shift);
    void closePanel();

    QLabel *Label1 = nullptr;
    FlexGrid *MsgFind = nullptr;
    QLabel *Label2 = nullptr;
    ListView *ListView2 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *Combo3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command2 = nullptr;

    QFrame *Picture1 = nullptr;
    QFrame *Picture2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *Combo2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    ListView *ListView1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command5 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};

// The form's own name; moc reads only ASCII class names.
using 权限管理 = RightsManagementForm;

} // namespace shell
