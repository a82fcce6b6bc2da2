/*
 * Links the floating product editor, the lookup panel and the detail grid through three signals. A
 * change of text refills the lookup, and Enter or a click hands a lookup row to the caller's Take.
 * The lookup grid itself holds the current matches, with headings in row 0 and the first match in
 * row 1, so both ways of picking read from it.
 */
#include "client/document/productlookupentry.h"

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/product_lookup_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"

using shell::PubVar;

namespace document {

namespace {

const QString kLookupHeadings = QStringLiteral("产品编码 |产品名称              |规格  /单位");

} // namespace

ProductLookupEntry::ProductLookupEntry(FlexGrid *grid, FloatingCellEditor *editor, LookupPanel *lookup,
                                       const QString &caption, Take take, QObject *parent)
    : QObject(parent), m_grid(grid), m_editor(editor), m_lookup(lookup), m_caption(caption), m_take(std::move(take))
{
    connect(editor, &QLineEdit::textChanged, this, &ProductLookupEntry::Txt_Edit_Change);
    connect(editor, &FloatingCellEditor::KeyPress, this, &ProductLookupEntry::Txt_Edit_KeyPress);
    connect(lookup->grid(), &FlexGrid::Click, this, &ProductLookupEntry::MtrlHelp_Click);
}

// Going down to the heading row discards the old matches; going back to two rows leaves an empty
// row 1, which Enter reads as "nothing found".
void ProductLookupEntry::emptyLookup()
{
    m_lookup->grid()->setRows(1);
    m_lookup->grid()->setRows(2);
}

void ProductLookupEntry::backToGrid()
{
    // Focus moves before the editor is hidden, because Qt would otherwise pass the focus of a
    // hidden widget on to a widget of its own choice.
    m_grid->setFocus();
    m_editor->hide();
}

void ProductLookupEntry::Txt_Edit_Change()
{
    const QString text = m_editor->text();
    // Also ends the nested call that m_editor->clear() causes below through textChanged.
    if (text.contains(QLatin1Char('\'')) || text.trimmed().isEmpty())
        return;
    m_lookup->show();
    m_lookup->raise();
    emptyLookup();
    const QString mnemonic = text.trimmed().toUpper();
    const QChar first = mnemonic.at(0);
    // Only a text starting with a letter A to Z is searched, lower case included after toUpper.
    // For "12" the panel stays open with its empty row.
    if (first.unicode() < 'A' || first.unicode() > 'Z')
        return;
    QList<ProductMatch> matches;
    try {
        matches = productsByMnemonic(PubVar.ConnString, mnemonic);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_caption);
        return;
    }
    if (matches.isEmpty()) {
        m_editor->clear();
        m_lookup->hide();
        backToGrid();
        return;
    }
    FlexGrid *help = m_lookup->grid();
    help->setCols(3);
    help->setFormatString(kLookupHeadings);
    help->setRows(1);
    help->setRows(2);
    // Row n + 1 must exist before it is written, so a row is added after each match. Two matches
    // end with 4 rows: headings, two products and an empty one.
    for (int n = 0; n < matches.size(); ++n) {
        const ProductMatch &m = matches[n];
        help->setTextMatrix(n + 1, 0, m.prdCode);
        help->setTextMatrix(n + 1, 1, m.prdName);
        help->setTextMatrix(n + 1, 2, m.guige + QLatin1Char('/') + m.unit);
        help->setRows(help->Rows() + 1);
    }
}

void ProductLookupEntry::takeRow(int lookupRow)
{
    FlexGrid *help = m_lookup->grid();
    m_take({help->TextMatrix(lookupRow, 0).trimmed(), help->TextMatrix(lookupRow, 1).trimmed(),
            help->TextMatrix(lookupRow, 2).trimmed()});
    // Relies on Take having written column 0 already. With 4 rows, a pick into row 3 fills the
    // entry row and makes 5 rows; a pick into row 1 leaves row 3 empty and adds none.
    if (!m_grid->TextMatrix(m_grid->Rows() - 1, 0).isEmpty())
        m_grid->setRows(m_grid->Rows() + 1);
}

void ProductLookupEntry::Txt_Edit_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    // The key is passed by reference; zeroing it keeps Return from being handled further by the
    // editor.
    keyAscii = 0;
    if (m_lookup->grid()->TextMatrix(1, 0).trimmed().isEmpty()) {
        backToGrid();
        return;
    }
    m_lookup->hide();
    takeRow(1);
    backToGrid();
}

void ProductLookupEntry::MtrlHelp_Click()
{
    FlexGrid *help = m_lookup->grid();
    const int row = help->Row();
    // Skips the heading row and the empty row that follows the last match.
    if (row < 1 || help->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    takeRow(row);
    m_lookup->hide();
}

} // namespace document
