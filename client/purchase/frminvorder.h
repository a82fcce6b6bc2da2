#pragma once

#include "client/purchase/documentform.h"

class LookupPanel;
class NavorelButton;
class QComboBox;
class QPlainTextEdit;
struct StoredReceipt;

// The stock-in receipt "入库单": goods received from a vendor against one purchase contract into one
// warehouse, numbered within the period, saved once, then viewed, listed, voided or posted.
class FrminvOrder : public DocumentForm {
    Q_OBJECT
public:
    explicit FrminvOrder(QWidget *parent = nullptr);

    void Getcode() override;
    void Getpur(qint64 numid) override;
    void clearface() override;
    // Shows the first receipt made against the contract, of any period; "存盘" and "删除" stay off
    // until the form is closed. Called by the contract form.
    void Getinvid(const QString &purCode);
    // Fills the warehouse and receipt-type lists.
    void loadclass();
    // Fills the contract lookup panel with the valid contracts that have open lines.
    void LoadPur();
    void lockctr();
    void unlockctr();

    QLineEdit *INVID = nullptr;
    QComboBox *Combo1 = nullptr; // warehouses, each entry carrying its id
    QComboBox *Combo2 = nullptr; // receipt types
    QLineEdit *RKMan = nullptr;
    QLineEdit *PurCode = nullptr;
    QLineEdit *VencherID = nullptr; // hidden
    QPlainTextEdit *remark = nullptr;
    NavorelButton *NavorelButton1 = nullptr;
    LookupPanel *Picture2 = nullptr;
    QLabel *Label2 = nullptr;
    FlexGrid *MSFlexGrid1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label10 = nullptr; // the poster's name
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;

protected:
    void Save() override;
    void del() override;
    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;
    void startNewDocument() override;
    void codeBoxGotFocus() override;
    void numberBoxEnter() override;
    bool numberBoxRefusesApostrophe() const override { return false; }
    void numberBoxClicked() override { startNewDocument(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void setInputsEnabled(bool enabled);
    void NavorelButton1_Click();
    void MSFlexGrid1_Click();
    void PurCode_Change();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void showContractLines();
    void MtrlHelp_Click();
    void Tqty_Edit_KeyPress(int &keyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The first refusal of the entered receipt, shown; the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
    void showReceipt(const StoredReceipt &receipt);
    void emptyShownReceipt();

    qint64 m_receiptId = 0; // the stored receipt shown, for posting
};
