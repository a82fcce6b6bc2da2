#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace accountadmin {

// "基本信息": the own company and the twelve accounting periods of a year, written into the account
// set of AccountConnString.
class FrmBasicInfo : public QDialog {
    Q_OBJECT
public:
    explicit FrmBasicInfo(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QLineEdit *TxtCompany = nullptr;
    QLineEdit *TxtAddr = nullptr;
    QLineEdit *Txtpost = nullptr;
    QLineEdit *TxtTel = nullptr;
    QLineEdit *TxtMobile = nullptr;
    QLineEdit *TxtSale = nullptr;
    QLineEdit *TxtPurTax = nullptr;
    QComboBox *Combo1 = nullptr;
    QRadioButton *Option1 = nullptr; // calendar months
    QRadioButton *Option2 = nullptr; // periods ending on TxtAccDate
    QLineEdit *TxtAccDate = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
};
using Frm_基本信息 = FrmBasicInfo;

} // namespace accountadmin
