#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace shell {

// "修改密码": the logged-in operator gives the own account a new password.
class FrmFixPwd : public QWidget {
    Q_OBJECT
public:
    explicit FrmFixPwd(QWidget *parent = nullptr);

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QGroupBox *Frame1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
};

} // namespace shell
