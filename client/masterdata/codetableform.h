#pragma once

#include "client/masterdata/code_tables.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace masterdata {

class CodeTableModel;

// The frame of the ten code-table editors: a grid over one table, a status label and the buttons
// 确定 (lock), 编辑 (unlock) and 删除. The grid writes the rows itself; the editor has no close button
// of its own and goes with the window's close box.
class CodeTableForm : public QWidget {
    Q_OBJECT
public:
    explicit CodeTableForm(const CodeTableSetup &setup, QWidget *parent = nullptr);

    const CodeTableSetup &setup() const { return m_setup; }

    QGroupBox *Frame3 = nullptr;
    QTableView *DataGrid1 = nullptr;
    CodeTableModel *Adodc1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr; // the period editor's note
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command5 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void setStatus(const QString &text, const QColor &colour);
    void showFailure(const QString &description);
    void deleteSelectedRows();

    const CodeTableSetup m_setup;
};

} // namespace masterdata
