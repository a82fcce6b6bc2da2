#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace accountadmin {

// "连接设置": the server and administering login that every registered set shares.
class FrmConnSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmConnSet(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr; // server
    QLineEdit *Text2 = nullptr; // login
    QLineEdit *Text3 = nullptr; // password
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
};

} // namespace accountadmin
