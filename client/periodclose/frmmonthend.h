#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace periodclose {

enum class SnapshotKind;

// The month-end dialog: seven snapshot buttons, each freezing one kind of balance for the period,
// the costing and the invoice reversal. It keeps no state; everything lies in the database.
class FrmMonthEnd : public QDialog {
    Q_OBJECT
public:
    explicit FrmMonthEnd(QWidget *parent = nullptr);

    QFrame *Picture1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void snapshot_Click(SnapshotKind kind);
    void Command8_Click();
    void Command9_Click();
    void showProgress(int done, int total);
};

using Frm月末处理 = FrmMonthEnd;

} // namespace periodclose
