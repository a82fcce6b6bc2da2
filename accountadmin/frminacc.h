#pragma once

#include "accountadmin/account_set_form.h"
#include "accountadmin/local_store.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace accountadmin {

// "引入帐套": a logged backup file made into a new account set and registered.
class FrmInAcc : public QDialog, public AccountSetForm {
    Q_OBJECT
public:
    explicit FrmInAcc(QWidget *parent = nullptr);

    void openFor(const AccountSetRow &row) override;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label4 = nullptr; // the picked backup's account-set name
    QLabel *Label5 = nullptr; // its database name, never shown
    QLineEdit *TxtFilePath = nullptr;
    QPushButton *Command1 = nullptr; // "浏览..." for the backup file
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame2 = nullptr;     // "设置"
    QLineEdit *Text7 = nullptr;      // new account-set name
    QLineEdit *Text6 = nullptr;      // server, not typed into
    QLineEdit *Text2 = nullptr;      // login
    QLineEdit *Text1 = nullptr;      // password
    QLineEdit *Text4 = nullptr;      // folder, set by Command3 only
    QLineEdit *Text5 = nullptr;      // database name, set by Command3 only
    QLineEdit *Text3 = nullptr;      // remark
    QPushButton *Command3 = nullptr; // "浏览..." for the data file
    QPushButton *Command2 = nullptr; // "引入帐套..."
    QProgressBar *ProgressBar1 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
    void Check1_Click();
    void Command3_Click();
    void Command2_Click();

    // The server and login logged with the last backup found; what the check box fills in.
    ServerLogin m_backupServer;
};

} // namespace accountadmin
