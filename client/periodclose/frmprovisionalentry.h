#pragma once

#include "client/query/toolbarform.h"

namespace document {
class FloatingCellEditor;
}
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
namespace stock {
class TypedKeyGridEditor;
}

namespace periodclose {

// "暂估入帐": the period's provisional entry. A valuation fills the detail grid with the goods still
// awaiting invoice per vendor and product; the clerk corrects cells in the floating editor and saves
// the grid as the period's one entry, replacing an earlier one after a question.
class FrmProvisionalEntry : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit FrmProvisionalEntry(QWidget *parent = nullptr);
    ~FrmProvisionalEntry() override;

    // Values the goods awaiting invoice into Msg_Detail and writes their total into Text3.
    void AccountBus();
    // Stores the grid as the period's entry; "存盘" and F5 ask the period guards first.
    void SaveData();

    QWidget *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *DTP1 = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Text1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLabel *Label12 = nullptr;
    QLineEdit *Text3 = nullptr;
    QWidget *Picture2 = nullptr;
    FlexGrid *Msg_Detail = nullptr;
    document::FloatingCellEditor *txtedit = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    stock::TypedKeyGridEditor *gridEditor = nullptr;

protected:
    void Save() override { SaveData(); }
    void extraButton(QAction *button) override;
    void afterReturn() override;
    FlexGrid *detailGrid() const override { return Msg_Detail; }
    void functionKey(int key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void emptyDetailGrid();
    void valuate();
    void Text2_Click();
    void txtedit_KeyPress(int &keyAscii);
    void cellCommitted(int row, int column, const QString &text);
    void showTotal();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void MsgFind_KeyDown(int &keyCode, int shift);
    // The first saved row that lacks a figure, or 0.
    int incompleteRow() const;
};

using 月末暂估入帐 = FrmProvisionalEntry;

} // namespace periodclose
