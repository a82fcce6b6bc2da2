#pragma once

#include "client/query/toolbarform.h"

namespace document {
class FloatingCellEditor;
class LookupPanel;
} // namespace document
class QComboBox;
class QLabel;

namespace salesinvoice {

struct InvoiceGroupEntry;

enum class RegisterChange;

// "发票登记": the register of blank invoice numbers. The clerk types groups of numbers into the entry
// grid and saves them; "查询" lists the registered numbers, whose states the "修改" menu changes and
// whose groups "删除" removes.
class FrmInvoiceRegister : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit FrmInvoiceRegister(QWidget *parent = nullptr);
    ~FrmInvoiceRegister() override;

    // Registers every complete group of the entry grid; the rows registered leave the grid.
    void SaveData();
    // Lists the register with the form's last accepted condition and order.
    void ShowList() override;
    // The query dialog; the list shows afterwards whatever the dialog answered.
    void FindData() override;
    // The state changes of a number, or of the group, of the list's current row.
    void Fpgs(const QString &number);
    void Fpzf(const QString &number);
    void Fply(const QString &group);
    void Fpck(const QString &number);
    void DelRecord(const QString &group);

    QWidget *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    FlexGrid *fg2 = nullptr;
    document::FloatingCellEditor *Text3 = nullptr;
    QComboBox *Combo1 = nullptr;
    document::LookupPanel *Picture2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    FlexGrid *FpDetai = nullptr;

protected:
    void Save() override { SaveData(); }
    void del() override;
    void extraButton(QAction *button) override;
    void afterReturn() override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void loadEditions();
    void emptyEntryGrid();
    InvoiceGroupEntry entryOf(int row) const;
    // The rows from 1 on whose first seven cells all hold text: the groups a save registers.
    int completeRows() const;
    void keepUnregisteredRows(const QList<int> &registered);
    // Runs a state change of the list's current row; a number another desk changed meanwhile shows
    // the refusal. The list runs again in either case.
    void changeState(RegisterChange change, const QString &number, const QString &refusal);
    QString listCell(int column) const;
    void tell(const QString &text) const;
    bool confirmed(const QString &question) const;

    void fg2_KeyPress(int &keyAscii);
    void fg2_DblClick();
    void fg2_KeyDown(int &keyCode, int shift);
    void fg2_LeaveCell();
    void Text3_KeyPress(int &keyAscii);
    void Combo1_Click();
    void FpDetai_Click();
    // The steps that end a cell edit: the text into the cell left, the 份数 check, the cell kept.
    void endCellEdit();
    // The edition picker or the type list for a key or double click; true when one opened.
    bool openPicker();

    query::SearchCondition m_where;
    query::SearchOrder m_order;
    int m_editCol = 0;
    int m_editRow = 1;
};

using Frm_发票登记 = FrmInvoiceRegister;

} // namespace salesinvoice
