#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The client's start-up form: server, account set, account and accounting period.
class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

signals:
    // Every test passed and the settings are saved; the form unloads itself right after.
    void loggedIn();
    // "退出系统": the program ends at once.
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void DTPicker1_Change();
    void Text1_KeyPress(int index, int keyAscii);
    void Command1_Click(int index);

    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QList<QLineEdit *> Text1; // "Text1(0)" account, "Text1(1)" password
    QDateEdit *DTPicker1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QList<QPushButton *> Command1; // "Command1(0)" OK, "Command1(1)" exit
};

} // namespace shell
