#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace accountadmin {

// "帐套管理": the program's first window; only the administrator "admin" gets past it.
class FrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);

    QLineEdit *Text1 = nullptr; // the account, never read: it is always "admin"
    QLineEdit *Text2 = nullptr;
    QPushButton *command1 = nullptr;
    QPushButton *command2 = nullptr;

signals:
    void loggedIn();
    void exitRequested();

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void command1_Click();
};

} // namespace accountadmin
