#pragma once

#include "client/query/toolbarform.h"
#include "platform/ui/msgbox.h"

namespace document {
class FloatingCellEditor;
}
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace stock {

class TypedKeyGridEditor;

// "[库房盘点]": one count of one warehouse in the current period against its book quantities. A pick
// of the warehouse numbers the document and lists the products the warehouse holds; the clerk types
// the counts over the book quantities; the save stores the count, replacing an earlier count of the
// same warehouse and period.
class Frm_PrdPd : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit Frm_PrdPd(QWidget *parent = nullptr);
    ~Frm_PrdPd() override;

    // Stores the document; the toolbar asks the period guard first, as F5 does.
    void SaveData();
    // Fills the warehouse list.
    void RetrieveInv();

    QWidget *Pic_Master = nullptr;
    QDateEdit *DTP_Date = nullptr;
    QLineEdit *TxtID = nullptr;
    QComboBox *Combo1 = nullptr;
    QLineEdit *Txt_Responsor = nullptr;
    QPlainTextEdit *Txt_Remark = nullptr;
    QWidget *Pic_Detail = nullptr;
    FlexGrid *Msg_Detail = nullptr;
    document::FloatingCellEditor *Txt_Edit = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    TypedKeyGridEditor *gridEditor = nullptr;

protected:
    void Save() override { SaveData(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void emptyDetailGrid();
    void Combo1_Click();
    // The "." that removes the current row; true when it consumed the key.
    bool Msg_Detail_KeyPress(int keyAscii);
    void countCommitted(int row, int column, const QString &text);
    // "第<j>行和第<i>行重复！" for the first duplicate pair of rows, or empty.
    QString duplicateRows() const;
    void tell(const QString &text, MsgBoxIcon icon, const QString &title) const;
};

} // namespace stock
