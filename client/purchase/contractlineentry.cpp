/*
 * Keeps a contract line's amount, the contract total and the freight shares in step with what is
 * typed into the grid. A picked product fills the first four cells of the current row; Return in
 * the number editor stores the price or quantity, works out the amount and sends the focus back to
 * the grid. Each key press there ends in refreshTotals, which reads the amounts from the grid
 * again, so the cells themselves are the store of the figures.
 */
#include "client/purchase/contractlineentry.h"

#include "client/purchase/contract_lines.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/productlookupentry.h"
#include "client/shell/procedures/mdllogin.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"

#include <QLineEdit>

namespace purchase {

namespace {

// These must match the grid FrmPurOrder sets up, which opens the number editor on columns 3 and 4.
constexpr int kPriceColumn = 3;
constexpr int kQuantityColumn = 4;
constexpr int kAmountColumn = 5;
constexpr int kFreightColumn = 6;

} // namespace

ContractLineEntry::ContractLineEntry(FlexGrid *grid, document::FloatingCellEditor *productEditor,
                                     document::FloatingCellEditor *numberEditor, document::LookupPanel *lookup,
                                     QLineEdit *amountBox, QLineEdit *freightBox, const QString &caption,
                                     QObject *parent)
    : QObject(parent), m_grid(grid), m_numberEditor(numberEditor), m_amountBox(amountBox), m_freightBox(freightBox),
      m_caption(caption)
{
    m_products = new document::ProductLookupEntry(
        grid, productEditor, lookup, caption, [this](const document::ProductPick &pick) { takeProduct(pick); }, this);
    connect(numberEditor, &document::FloatingCellEditor::KeyPress, this, &ContractLineEntry::Tqty_Edit_KeyPress);
}

void ContractLineEntry::backToGrid(document::FloatingCellEditor *editor)
{
    m_grid->setFocus();
    editor->hide();
}

void ContractLineEntry::takeProduct(const document::ProductPick &pick)
{
    double price = 0;
    // The price is fetched before any cell is written, so a database failure leaves the row as it
    // was.
    try {
        price = shell::GetPrdPurPrice(pick.code);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_caption);
        return;
    }
    const int row = m_grid->Row();
    m_grid->setTextMatrix(row, 0, pick.code);
    m_grid->setTextMatrix(row, 1, pick.name);
    m_grid->setTextMatrix(row, 2, pick.sizeUnit);
    m_grid->setTextMatrix(row, kPriceColumn, plainNumber(price));
}

void ContractLineEntry::Tqty_Edit_KeyPress(int &keyAscii)
{
    const int row = m_grid->Row();
    if (keyAscii == vbKey::Return && !m_grid->TextMatrix(row, 0).trimmed().isEmpty()) {
        const QString typed = m_numberEditor->text();
        if (m_grid->Col() == kPriceColumn) {
            // The cell is written first because the amount is taken from its text: 1.23456 becomes
            // 1.2346, and a quantity of 1000 then gives 1234.60, not 1234.56.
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
    // Runs on any key, so a freight changed in its box also reaches the lines here.
    refreshTotals();
    if (keyAscii == vbKey::Return) {
        keyAscii = 0;
        m_grid->setFocus();
    }
}

void ContractLineEntry::refreshTotals()
{
    // Row 0 holds the headings, and the last row is the entry row, which carries the total and
    // must stay out of the sum. With five rows the lines are 1 to 3, and amounts[0] belongs to row
    // 1.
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

} // namespace purchase
