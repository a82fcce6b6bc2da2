/*
 * Declares the password dialog, whose widget pointers stay null until the constructor has run
 * createControls, which must therefore come before connectSignals dereferences the two buttons.
 */
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace accountadmin {

// "修改密码": the administrator's new password, typed twice.
class FrmFixPWD : public QDialog {
    Q_OBJECT
public:
    explicit FrmFixPWD(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *command1 = nullptr;
    QPushButton *command2 = nullptr;

private:
    void createControls();
    void connectSignals();
    void command1_Click();
};

} // namespace accountadmin
