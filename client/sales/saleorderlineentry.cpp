/*
 * Drives the entry of order lines: a picked product fills the current grid row, a number typed in
 * the floating editor completes it, and the totals follow. Products arrive either from the lookup
 * through takeProduct or from the floating list through DataCombo2_Change. Enter in the number
 * editor writes the cell, then the line amount, then the totals. The grid's bottom row is kept out
 * of the sum and receives the subtotal, and changes in the subtotal, rate or freight box
 * recalculate tax and total on their own.
 */
#include "client/sales/saleorderlineentry.h"

#include "client/document/floatingcelleditor.h"
#include "client/document/productlookupentry.h"
#include "client/sales/order_amounts.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubfunction.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace sales {

namespace {

constexpr int kPriceColumn = 3;
constexpr int kQuantityColumn = 4;
constexpr int kDiscountColumn = 5;
constexpr int kAmountColumn = 6;
// The discount is a factor, so a newly picked product starts at 1, with nothing taken off.
const QString kFullPrice = QStringLiteral("1");

} // namespace

SaleOrderLineEntry::SaleOrderLineEntry(const SaleOrderLineControls &controls, const QString &caption, QObject *parent)
    : QObject(parent), m_c(controls), m_caption(caption)
{
    m_products = new document::ProductLookupEntry(
        m_c.grid, m_c.productEditor, m_c.lookup, caption,
        [this](const document::ProductPick &pick) { takeProduct(pick); }, this);
    connect(m_c.grid, &FlexGrid::DblClick, this, &SaleOrderLineEntry::Msg_Detail_DblClick);
    connect(m_c.productList, &QComboBox::currentTextChanged, this, &SaleOrderLineEntry::DataCombo2_Change);
    m_c.productList->installEventFilter(this);
    m_c.productList->hide();
    connect(m_c.numberEditor, &document::FloatingCellEditor::KeyPress, this, &SaleOrderLineEntry::Tqty_Edit_KeyPress);
    // The tax and total boxes are not connected, so amountBox_Change can write them without
    // calling itself again.
    for (QLineEdit *box : {m_c.subtotal, m_c.rate, m_c.freight})
        connect(box, &QLineEdit::textChanged, this, &SaleOrderLineEntry::amountBox_Change);
}

void SaleOrderLineEntry::backToGrid()
{
    m_c.grid->setFocus();
}

// Quantity and amount are not written here; the amount is calculated at the next accepted Enter in
// the number editor.
void SaleOrderLineEntry::takeProduct(const document::ProductPick &pick)
{
    double price = 0;
    // The price is fetched before the first cell is written, so a database error leaves the row as
    // it was.
    try {
        price = shell::GetPrdSalePrice(pick.code);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_caption);
        return;
    }
    FlexGrid *grid = m_c.grid;
    const int row = grid->Row();
    grid->setTextMatrix(row, 0, pick.code);
    grid->setTextMatrix(row, 1, pick.name);
    grid->setTextMatrix(row, 2, pick.sizeUnit);
    grid->setTextMatrix(row, kPriceColumn, plainNumber(price));
    grid->setTextMatrix(row, kDiscountColumn, kFullPrice);
}

void SaleOrderLineEntry::Msg_Detail_DblClick()
{
    if (m_c.grid->Col() != 0)
        return;
    // With the old text left in place, choosing the same entry again would be no change and
    // DataCombo2_Change would not run. The empty text itself is ignored there.
    m_c.productList->setEditText(QString());
    shell::PlaceCellControl(m_c.grid, m_c.productList, toTwips(m_c.productList->width()));
}

// The entry's pieces 1 and 2 become code and name; 3 and 4 are joined in column 2, so "M8" and
// "pcs" read "M8/pcs". No price is fetched on this path, and the price cell keeps what it holds.
void SaleOrderLineEntry::DataCombo2_Change(const QString &text)
{
    // Only an entry of the list picks: a text typed that names no product writes nothing.
    if (text.isEmpty() || m_c.productList->isHidden() || m_c.productList->findText(text, Qt::MatchExactly) < 0)
        return;
    FlexGrid *grid = m_c.grid;
    const QString code = shell::SplitField(text, QStringLiteral("|"), 1);
    const int last = grid->Rows() - 1;
    // The current row is searched too, so choosing the product it already holds is also refused.
    for (int r = 1; r <= last; ++r) {
        if (grid->TextMatrix(r, 0).trimmed() == code) {
            MsgBox(QStringLiteral("该产品已经添加!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_caption);
            backToGrid();
            return;
        }
    }
    const int row = grid->Row();
    grid->setTextMatrix(row, 0, code);
    grid->setTextMatrix(row, 1, shell::SplitField(text, QStringLiteral("|"), 2));
    grid->setTextMatrix(row, 2,
                        shell::SplitField(text, QStringLiteral("|"), 3) + QLatin1Char('/') +
                            shell::SplitField(text, QStringLiteral("|"), 4));
    grid->setTextMatrix(row, kDiscountColumn, kFullPrice);
    // Keeps a bottom row with an empty code below the products. With three rows, a pick in row 2
    // fills the last one and a fourth is added; a pick in row 1 adds none while row 2 has no code.
    if (!grid->TextMatrix(last, 0).isEmpty())
        grid->setRows(grid->Rows() + 1);
    backToGrid();
}

// Runs for keys other than Enter as well; those go straight to the totals, with the cells
// unchanged. For a price of 12.5 and a discount of 1, Enter on the quantity "1000" writes
// "1,000.00" and the amount "12,500.00".
void SaleOrderLineEntry::Tqty_Edit_KeyPress(int &keyAscii)
{
    FlexGrid *grid = m_c.grid;
    const int row = grid->Row();
    const int col = grid->Col();
    const bool enter = keyAscii == vbKey::Return;
    // Zeroed through the reference, so the caller sees the key as used up.
    if (enter)
        keyAscii = 0;
    if (enter && !grid->TextMatrix(row, 0).trimmed().isEmpty() && col >= kPriceColumn && col <= kDiscountColumn) {
        // A value or a line that holds no number ends the entry without recomputing the totals.
        const std::optional<QString> cell = enteredCellText(col, m_c.numberEditor->text());
        // Written first because the line amount is read back from the grid. The value stays even
        // when another cell still lacks a number and no amount results.
        if (cell)
            grid->setTextMatrix(row, col, *cell);
        const std::optional<QString> amount =
            cell ? lineAmountText(grid->TextMatrix(row, kPriceColumn), grid->TextMatrix(row, kQuantityColumn),
                                  grid->TextMatrix(row, kDiscountColumn))
                 : std::nullopt;
        if (!amount) {
            backToGrid();
            m_c.numberEditor->hide();
            return;
        }
        grid->setTextMatrix(row, kAmountColumn, *amount);
        // The focus moves before the editor hides; Qt would otherwise pass it on to another widget
        // itself.
        backToGrid();
        m_c.numberEditor->hide();
    }
    refreshTotals();
    // Covers an Enter that wrote nothing, on a row without a product or in a column that takes no
    // number.
    if (enter)
        backToGrid();
}

void SaleOrderLineEntry::refreshTotals()
{
    FlexGrid *grid = m_c.grid;
    const int last = grid->Rows() - 1;
    QStringList amounts;
    // Stops before the bottom row, which holds the subtotal and would otherwise be added to
    // itself. With four rows, rows 1 and 2 are summed and row 3 gets the result.
    for (int r = 1; r < last; ++r)
        amounts.append(grid->TextMatrix(r, kAmountColumn));
    const OrderTotals t = orderTotals(amounts, m_c.rate->text(), m_c.freight->text());
    if (t.subtotal) {
        grid->setTextMatrix(last, kAmountColumn, *t.subtotal);
        // A changed text runs amountBox_Change at once, which writes tax and total by its own
        // rules. The two writes below come later so that the results of orderTotals stand, such as
        // a tax of "0.00" when the rate is no number.
        m_c.subtotal->setText(*t.subtotal);
    }
    if (t.tax)
        m_c.tax->setText(*t.tax);
    if (t.total)
        m_c.total->setText(*t.total);
}

// Also runs when code sets one of the three boxes, not just when the clerk types.
void SaleOrderLineEntry::amountBox_Change()
{
    const BoxTotals t = boxTotals(m_c.subtotal->text(), m_c.rate->text(), m_c.tax->text(), m_c.freight->text());
    if (t.tax)
        m_c.tax->setText(*t.tax);
    m_c.total->setText(t.total);
}

bool SaleOrderLineEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The list hides when the clerk leaves it; its own drop-down taking the focus is no leaving.
    if (watched == m_c.productList && event->type() == QEvent::FocusOut &&
        isClerkFocusOut(static_cast<QFocusEvent *>(event), m_c.productList))
        m_c.productList->hide();
    // The event is passed on after hiding, so the list still handles its own loss of focus.
    return QObject::eventFilter(watched, event);
}

} // namespace sales
