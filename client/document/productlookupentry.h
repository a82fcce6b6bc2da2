#pragma once

#include <QObject>

#include <functional>

class FlexGrid;

namespace document {

class FloatingCellEditor;
class LookupPanel;

// A product taken from the lookup grid, its texts as the grid shows them, trimmed.
struct ProductPick {
    QString code;
    QString name;
    QString sizeUnit; // "<guige>/<unit>"
};

// The product editor of a detail grid with its mnemonic lookup panel: each change of the editor's text
// searches the products' mnemonic codes, Enter takes the first match and a click on a lookup row takes
// that row. What a pick writes into the current line is the caller's; afterwards, when the entry row
// was filled, a new entry row is added below it.
class ProductLookupEntry : public QObject {
    Q_OBJECT
public:
    using Take = std::function<void(const ProductPick &)>;

    ProductLookupEntry(FlexGrid *grid, FloatingCellEditor *editor, LookupPanel *lookup, const QString &caption,
                       Take take, QObject *parent);

private:
    void Txt_Edit_Change();
    void Txt_Edit_KeyPress(int &keyAscii);
    void MtrlHelp_Click();
    void takeRow(int lookupRow);
    void backToGrid();
    void emptyLookup();

    FlexGrid *m_grid;
    FloatingCellEditor *m_editor;
    LookupPanel *m_lookup;
    QString m_caption;
    Take m_take;
};

} // namespace document
