#pragma once

#include "accountadmin/account_set_form.h"
#include "accountadmin/backup_store.h"

#include <QDialog>

class FlexGrid;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace accountadmin {

// "还原帐套": the logged backups of one registered account set, and the restore of one of them.
class FrmResDB : public QDialog, public AccountSetForm {
    Q_OBJECT
public:
    explicit FrmResDB(QWidget *parent = nullptr);

    void openFor(const AccountSetRow &row) override;
    // Lists the backups of that registration, one row each, and a trailing empty row.
    void Loaddbinfor(const AccountSetRow &set);

    QGroupBox *Frame1 = nullptr;
    FlexGrid *Msg_Detail = nullptr;
    QPushButton *Command2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command2_Click();

    QList<LoggedBackup> m_rows; // data row r is m_rows[r - 1], its password included
};

} // namespace accountadmin
