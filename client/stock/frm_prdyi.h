#pragma once

#include "client/document/documentform.h"

#include <optional>

class QComboBox;
class QPlainTextEdit;

namespace stock {

class TypedKeyGridEditor;

// "产品移库管理": moves products from a source warehouse to a target warehouse the moment it is
// saved. Lines are picked from the source's stock (F1 or the Applications key on the grid), their
// quantities typed over the proposal; a saved transfer is only listed, never loaded back.
class Frm_PrdYi : public document::DocumentForm {
    Q_OBJECT
public:
    explicit Frm_PrdYi(QWidget *parent = nullptr);
    ~Frm_PrdYi() override;

    // The next "Y" number of the period into the number box.
    void Getcode() override;
    // No transfer is loaded back into the form.
    void Getpur(qint64 numid) override { Q_UNUSED(numid); }
    // Lines and remark emptied; date and warehouses stay for the next transfer.
    void clearface() override;
    // Checks and stores the transfer, moving its stock; a database failure is the caller's to show.
    void SaveData();

    QLineEdit *Txt_FileNum = nullptr; // the frame's number box
    QDateEdit *DTP_Date = nullptr;    // the frame's date
    QComboBox *DataCombo1 = nullptr;  // the source warehouse
    QComboBox *DataCombo2 = nullptr;  // the target warehouse
    QPlainTextEdit *Txt_Remark = nullptr;
    document::FloatingCellEditor *TOther = nullptr; // the quantity editor
    QLabel *Label8 = nullptr;                       // the pick panel's caption
    TypedKeyGridEditor *gridEditor = nullptr;

protected:
    void Save() override { SaveData(); }
    void afterReturn() override;
    void numberBoxClicked() override { Getcode(); }
    bool focusStartsNewDocument() const override { return false; }
    // Enter keeps the focus where it is and starts nothing.
    void numberBoxEnter() override {}
    void Form_Activate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void DTP_Date_Change();
    void DataCombo1_Click();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void removeLine();
    void showStockList();
    void MtrlHelp_Click();
    void TOther_Enter();
    // The warehouse of the picker's chosen entry; a typed text that names none is no choice.
    static std::optional<qint64> chosenWarehouse(const QComboBox *picker);
};

} // namespace stock
