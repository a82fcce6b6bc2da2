#include "client/purchase/contractlineentry.h"

#include "client/purchase/contract_lines.h"
#include "client/purchase/floatingcelleditor.h"
#include "client/purchase/lookuppanel.h"
#include "client/purchase/purchase_contract_store.h"
#include "client/shell/mdllogin.h"
#include "client/shell/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"

#include <QLineEdit>

namespace {

const QString kLookupHeadings = QStringLiteral("产品编码 |产品名称              |规格  /单位");
constexpr int kPriceColumn = 3;
constexpr int kQuantityColumn = 4;
constexpr int kAmountColumn = 5;
constexpr int kFreightColumn = 6;

} // namespace

ContractLineEntry::ContractLineEntry(FlexGrid *grid, FloatingCellEditor *productEditor,
                                     FloatingCellEditor *numberEditor, LookupPanel *lookup, QLineEdit *amountBox,
                                     QLineEdit *freightBox, const QString &caption, QObject *parent)
    : QObject(parent), m_grid(grid), m_productEditor(productEditor), m_numberEditor(numberEditor), m_lookup(lookup),
      m_amountBox(amountBox), m_freightBox(freightBox), m_caption(caption)
{
    connect(productEditor, &QLineEdit::textChanged, this, &ContractLineEntry::Txt_Edit_Change);
    connect(productEditor, &FloatingCellEditor::KeyPress, this, &ContractLineEntry::Txt_Edit_KeyPress);
    connect(lookup->grid(), &FlexGrid::Click, this, &ContractLineEntry::MtrlHelp_Click);
    connect(numberEditor, &FloatingCellEditor::KeyPress, this, &ContractLineEntry::Tqty_Edit_KeyPress);
}

void ContractLineEntry::emptyLookup()
{
    m_lookup->grid()->setRows(1);
    m_lookup->grid()->setRows(2);
}

void ContractLineEntry::backToGrid(FloatingCellEditor *editor)
{
    m_grid->setFocus();
    editor->hide();
}

void ContractLineEntry::Txt_Edit_Change()
{
    const QString text = m_productEditor->text();
    if (text.contains(QLatin1Char('\'')) || text.trimmed().isEmpty())
        return;
    m_lookup->show();
    m_lookup->raise();
    emptyLookup();
    const QString mnemonic = text.trimmed().toUpper();
    const QChar first = mnemonic.at(0);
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
        m_productEditor->clear();
        m_lookup->hide();
        backToGrid(m_productEditor);
        return;
    }
    FlexGrid *help = m_lookup->grid();
    help->setCols(3);
    help->setFormatString(kLookupHeadings);
    help->setRows(1);
    help->setRows(2);
    for (int n = 0; n < matches.size(); ++n) {
        const ProductMatch &m = matches[n];
        help->setTextMatrix(n + 1, 0, m.prdCode);
        help->setTextMatrix(n + 1, 1, m.prdName);
        help->setTextMatrix(n + 1, 2, m.guige + QLatin1Char('/') + m.unit);
        help->setRows(help->Rows() + 1);
    }
}

void ContractLineEntry::takeProduct(int lookupRow)
{
    FlexGrid *help = m_lookup->grid();
    const QString code = help->TextMatrix(lookupRow, 0).trimmed();
    double price = 0;
    try {
        price = GetPrdPurPrice(code);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_caption);
        return;
    }
    const int row = m_grid->Row();
    m_grid->setTextMatrix(row, 0, code);
    m_grid->setTextMatrix(row, 1, help->TextMatrix(lookupRow, 1).trimmed());
    m_grid->setTextMatrix(row, 2, help->TextMatrix(lookupRow, 2).trimmed());
    m_grid->setTextMatrix(row, kPriceColumn, plainNumber(price));
    if (!m_grid->TextMatrix(m_grid->Rows() - 1, 0).isEmpty())
        m_grid->setRows(m_grid->Rows() + 1);
}

void ContractLineEntry::Txt_Edit_KeyPress(int &keyAscii)
{
    if (keyAscii != vbKey::Return)
        return;
    keyAscii = 0;
    if (m_lookup->grid()->TextMatrix(1, 0).trimmed().isEmpty()) {
        backToGrid(m_productEditor);
        return;
    }
    m_lookup->hide();
    takeProduct(1);
    backToGrid(m_productEditor);
}

void ContractLineEntry::MtrlHelp_Click()
{
    FlexGrid *help = m_lookup->grid();
    const int row = help->Row();
    if (row < 1 || help->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    takeProduct(row);
    m_lookup->hide();
}

void ContractLineEntry::Tqty_Edit_KeyPress(int &keyAscii)
{
    const int row = m_grid->Row();
    if (keyAscii == vbKey::Return && !m_grid->TextMatrix(row, 0).trimmed().isEmpty()) {
        const QString typed = m_numberEditor->text();
        if (m_grid->Col() == kPriceColumn) {
            m_grid->setTextMatrix(row, kPriceColumn, typedPriceText(typed));
            m_grid->setTextMatrix(
                row, kAmountColumn,
                amountAfterPrice(m_grid->TextMatrix(row, kPriceColumn), m_grid->TextMatrix(row, kQuantityColumn)));
            backToGrid(m_numberEditor);
        } else if (m_grid->Col() == kQuantityColumn) {
            m_grid->setTextMatrix(row, kQuantityColumn, typedQuantityText(typed));
            m_grid->setTextMatrix(
                row, kAmountColumn,
                amountAfterQuantity(m_grid->TextMatrix(row, kPriceColumn), m_grid->TextMatrix(row, kQuantityColumn)));
            backToGrid(m_numberEditor);
        }
    }
    refreshTotals();
    if (keyAscii == vbKey::Return) {
        keyAscii = 0;
        m_grid->setFocus();
    }
}

void ContractLineEntry::refreshTotals()
{
    const int last = m_grid->Rows() - 1;
    QStringList amounts;
    for (int r = 1; r < last; ++r)
        amounts.append(m_grid->TextMatrix(r, kAmountColumn));
    const double total = linesTotal(amounts);
    const QString totalText = Format(total, QStringLiteral("#,##0.00"));
    m_grid->setTextMatrix(last, kAmountColumn, totalText);
    m_amountBox->setText(totalText);
    for (int r = 1; r < last; ++r) {
        if (const std::optional<QString> share = freightShareText(m_freightBox->text(), amounts[r - 1], total))
            m_grid->setTextMatrix(r, kFreightColumn, *share);
    }
}
