#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace accountadmin {

// "帐套创建...": a new account set from the template, registered in the local store.
class FrmDatabaseInstall : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatabaseInstall(QWidget *parent = nullptr);

    // Makes the client's database login an ordinary login with its set password, on the server of
    // AccountConnString.
    void creatlogin();

    QLineEdit *Text7 = nullptr;      // account-set name
    QLineEdit *Text1 = nullptr;      // server
    QLineEdit *Text2 = nullptr;      // login
    QLineEdit *Text3 = nullptr;      // password
    QLineEdit *Text4 = nullptr;      // folder, set by Command3 only
    QLineEdit *Text5 = nullptr;      // database name, set by Command3 only
    QLineEdit *Text6 = nullptr;      // remark
    QPushButton *Command3 = nullptr; // "浏览..."
    QPushButton *Command1 = nullptr; // "创建帐套"
    QPushButton *Command2 = nullptr; // "取 消"
    QWidget *Picture1 = nullptr;     // the progress strip
    QLabel *Label3 = nullptr;        // its red bar

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command3_Click();
    void Command1_Click();
};

} // namespace accountadmin
