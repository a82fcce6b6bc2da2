#pragma once

#include <QObject>

class FlexGrid;
namespace document {
class FloatingCellEditor;
class LookupPanel;
class ProductLookupEntry;
} // namespace document
class QLineEdit;
namespace document {
struct ProductPick;
}

namespace purchase {

// The line entry of the purchase contract: the product editor with its mnemonic lookup panel, the
// price and quantity editor, the line amounts, the total in the entry row and the amount box, and the
// freight shared out over the lines by amount.
class ContractLineEntry : public QObject {
    Q_OBJECT
public:
    ContractLineEntry(FlexGrid *grid, document::FloatingCellEditor *productEditor,
                      document::FloatingCellEditor *numberEditor, document::LookupPanel *lookup, QLineEdit *amountBox,
                      QLineEdit *freightBox, const QString &caption, QObject *parent);

    // The total into the entry row and the amount box, and each line's share of the freight.
    void refreshTotals();

private:
    void Tqty_Edit_KeyPress(int &keyAscii);
    // Columns 0 to 3 of the current line: the picked product and its purchase price.
    void takeProduct(const document::ProductPick &pick);
    void backToGrid(document::FloatingCellEditor *editor);

    FlexGrid *m_grid;
    document::FloatingCellEditor *m_numberEditor;
    document::ProductLookupEntry *m_products;
    QLineEdit *m_amountBox;
    QLineEdit *m_freightBox;
    QString m_caption;
};

} // namespace purchase
