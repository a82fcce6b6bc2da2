#pragma once

#include "client/document/documentform.h"

#include <optional>

namespace Navorel {
class NavorelButton;
}
namespace document {
class PartyTreePicker;
}
class QComboBox;

namespace sales {

class SaleOrderLineEntry;

enum class OrderChange;
struct LoadedSalesOrder;
struct SalesOrderHeader;
struct SalesOrderLine;

// The sales order "销售订单": what a customer ordered, with its amounts and consignment, numbered
// within the period, saved once, then viewed, listed, voided or approved for shipping.
class FrmSaleOrder : public document::DocumentForm {
    Q_OBJECT
public:
    explicit FrmSaleOrder(QWidget *parent = nullptr);

    void Getcode() override;
    void Getpur(qint64 numid) override;
    void clearface() override;
    // Shows the order of that id, of any period, for viewing: every toolbar button but "退出" stays
    // off until the form is closed.
    Q_INVOKABLE void Getorder(qint64 id);
    // The same by the order's code; an unknown code leaves the form as it is. Called by the stock-out
    // form's "查看订单".
    Q_INVOKABLE void GetOrdercode(const QString &orderCode);
    // Fills the customer tree's provinces.
    void loadvend();

    QLineEdit *TxtID = nullptr; // the frame's number box
    QLineEdit *SaleCode = nullptr;
    QLineEdit *CstmID = nullptr;
    QLineEdit *CstmName = nullptr;
    QDateEdit *D_Date = nullptr; // the frame's date
    QDateEdit *S_Date = nullptr;
    QComboBox *DataCombo1 = nullptr; // shipping types
    QComboBox *DataCombo2 = nullptr; // the floating product list
    QComboBox *DataCombo3 = nullptr; // salespersons
    QLineEdit *JiaE = nullptr;
    QLineEdit *SaleRate = nullptr;
    QLineEdit *ShuiE = nullptr;
    QLineEdit *TransCost = nullptr;
    QLineEdit *TTotalSub = nullptr;
    QLabel *LabID = nullptr;   // hidden: the id of the order shown
    QLabel *LabFlag = nullptr; // the frame's void stamp
    QLabel *Checkman = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    document::PartyTreePicker *part5 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    SaleOrderLineEntry *lineEntry = nullptr;

protected:
    void Save() override;
    void del() override;
    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;
    void extraButton(QAction *button) override;
    void numberBoxClicked() override { startNewDocument(); }
    bool focusStartsNewDocument() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void Form_Activate() override;

private:
    void createControls();
    void placeAmountBoxes();
    void connectSignals();
    void Form_Load();
    void NavorelButton1_Click();
    void TreeView1_DblClick();
    void Command1_Click();
    void approve();
    void tellOrderChange(OrderChange change, const QString &doneText);
    // The first refusal of the entered order, shown; the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
    std::optional<SalesOrderHeader> readHeader() const;
    std::optional<QList<SalesOrderLine>> readLines() const;
    void loadOrder(const std::optional<LoadedSalesOrder> &order);

    QList<QLabel *> m_amountLabels;
};

} // namespace sales
