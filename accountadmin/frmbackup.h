#pragma once

#include "accountadmin/account_set_form.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace accountadmin {

// "备份帐套": a backup of the list's current set into a new file, and the log of every backup.
class FrmBackup : public QDialog, public AccountSetForm {
    Q_OBJECT
public:
    explicit FrmBackup(QWidget *parent = nullptr);

    void openFor(const AccountSetRow &row) override;

    // The clock of the proposed file name.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    QGroupBox *Frame1 = nullptr;
    QLabel *Label4 = nullptr;   // the account-set name
    QLabel *Label5 = nullptr;   // the database name, never shown
    QLineEdit *Text1 = nullptr; // folder
    QLineEdit *Text2 = nullptr; // file name
    QPushButton *command3 = nullptr;
    QPushButton *Command1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QWidget *Picture1 = nullptr;
    QTableView *DataGrid1 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void loadLog();
    void Check1_Click();
    void command3_Click();
    void Command1_Click();

    QStandardItemModel *m_log = nullptr;
    qint64 m_id = 0;
};

} // namespace accountadmin
