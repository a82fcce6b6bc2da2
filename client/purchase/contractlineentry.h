#pragma once

#include <QObject>

class FlexGrid;
class FloatingCellEditor;
class LookupPanel;
class QLineEdit;

// The line entry of the purchase contract: the product editor with its mnemonic lookup panel, the
// price and quantity editor, the line amounts, the total in the entry row and the amount box, and the
// freight shared out over the lines by amount.
class ContractLineEntry : public QObject {
    Q_OBJECT
public:
    ContractLineEntry(FlexGrid *grid, FloatingCellEditor *productEditor, FloatingCellEditor *numberEditor,
                      LookupPanel *lookup, QLineEdit *amountBox, QLineEdit *freightBox, const QString &caption,
                      QObject *parent);

    // The total into the entry row and the amount box, and each line's share of the freight.
    void refreshTotals();

private:
    void Txt_Edit_Change();
    void Txt_Edit_KeyPress(int &keyAscii);
    void MtrlHelp_Click();
    void Tqty_Edit_KeyPress(int &keyAscii);
    // Columns 0 to 3 of the current line from a row of the lookup grid; then the entry row again last.
    void takeProduct(int lookupRow);
    void backToGrid(FloatingCellEditor *editor);
    void emptyLookup();

    FlexGrid *m_grid;
    FloatingCellEditor *m_productEditor;
    FloatingCellEditor *m_numberEditor;
    LookupPanel *m_lookup;
    QLineEdit *m_amountBox;
    QLineEdit *m_freightBox;
    QString m_caption;
};
