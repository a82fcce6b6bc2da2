#pragma once

#include "client/purchase/documentform.h"

class LookupPanel;
class NavorelButton;
class QComboBox;
class QPlainTextEdit;
struct StoredStockOut;

// The stock-out note "出库单": goods issued from one warehouse against whole open lines of one
// approved sales order, numbered within the period, saved once, then viewed, listed, voided or posted.
class FrmOutInv : public DocumentForm {
    Q_OBJECT
public:
    explicit FrmOutInv(QWidget *parent = nullptr);

    void Getcode() override;
    void Getpur(qint64 numid) override;
    void clearface() override;
    // Fills the warehouse and stock-out type lists.
    void loadclass();
    // Fills the order picker with the approved orders that have open lines.
    void LoadPur();
    // Fills the order-lines panel with the open lines of the order and shows it.
    void GetSaleOrder(const QString &orderCode);
    void lockctr();
    void unlockctr();

    QLineEdit *INVID = nullptr;
    QComboBox *Combo1 = nullptr; // warehouses, each entry carrying its id
    QComboBox *Combo2 = nullptr; // stock-out types
    QLineEdit *RKMan = nullptr;
    QLineEdit *PurCode = nullptr;   // the order code, set only by the pick
    QLineEdit *VencherID = nullptr; // hidden: the order's customer
    QPlainTextEdit *Remark = nullptr;
    NavorelButton *NavorelButton1 = nullptr;
    LookupPanel *Picture2 = nullptr;
    QLabel *Label2 = nullptr;
    FlexGrid *MSFlexGrid1 = nullptr;
    LookupPanel *Picture3 = nullptr;
    QLabel *Label19 = nullptr;
    FlexGrid *MSGrid = nullptr;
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
    void numberBoxEnter() override;
    void numberBoxClicked() override { startNewDocument(); }
    // The number box's focus starts nothing; the code box's renumbers (eventFilter).
    bool focusStartsNewDocument() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void setInputsEnabled(bool enabled);
    void NavorelButton1_Click();
    void MSFlexGrid1_Click();
    void MSGrid_Click();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void showStock();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The first refusal of the entered note, shown; the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
    void showNote(const StoredStockOut &note);
    void emptyShownNote();

    qint64 m_noteId = 0; // the stored note shown, for posting
};
