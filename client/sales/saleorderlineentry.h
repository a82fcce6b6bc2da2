#pragma once

#include <QObject>

class FlexGrid;
namespace document {
class FloatingCellEditor;
class LookupPanel;
class ProductLookupEntry;
} // namespace document
class QComboBox;
class QLineEdit;
namespace document {
struct ProductPick;
}

namespace sales {

// The controls of the sales order that its line entry works on.
struct SaleOrderLineControls {
    FlexGrid *grid = nullptr;                              // Msg_Detail
    document::FloatingCellEditor *productEditor = nullptr; // Txt_Edit
    document::FloatingCellEditor *numberEditor = nullptr;  // Tqty_Edit
    document::LookupPanel *lookup = nullptr;               // P_Vendor
    QComboBox *productList = nullptr;                      // DataCombo2
    QLineEdit *subtotal = nullptr;                         // JiaE
    QLineEdit *rate = nullptr;                             // SaleRate
    QLineEdit *tax = nullptr;                              // ShuiE
    QLineEdit *freight = nullptr;                          // TransCost
    QLineEdit *total = nullptr;                            // TTotalSub
};

// The line entry of the sales order: the three product picks (the floating product list, the
// mnemonic search editor and its lookup grid), the number editor for price, quantity and discount,
// the line amounts and the order's subtotal, tax and total.
class SaleOrderLineEntry : public QObject {
    Q_OBJECT
public:
    SaleOrderLineEntry(const SaleOrderLineControls &controls, const QString &caption, QObject *parent);

    // Subtotal into the bottom row and the subtotal box, then tax and total.
    void refreshTotals();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeProduct(const document::ProductPick &pick);
    void Msg_Detail_DblClick();
    void DataCombo2_Change(const QString &text);
    void Tqty_Edit_KeyPress(int &keyAscii);
    void amountBox_Change();
    void backToGrid();

    SaleOrderLineControls m_c;
    QString m_caption;
    document::ProductLookupEntry *m_products = nullptr;
};

} // namespace sales
