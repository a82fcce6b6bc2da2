// The line grid of the sales invoice: typing, the product list, the line arithmetic and deletion.
#include "client/salesinvoice/frmsalesinvoice.h"

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/product_lookup_store.h"
#include "client/salesinvoice/invoice_lines.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

using shell::PubVar;

namespace salesinvoice {

namespace {

// Typing in the product column looks up matches and lists them in MtrlHelp; Enter or a click hands
// one to takeProduct, which fills the row and keeps a blank row at the bottom for the next entry.
// Typed numbers go through commitNumber, which checks the cell, runs the line arithmetic and moves
// from quantity to price. Arithmetic works on a QStringList copy of a row that is written back
// only on success, so the grid itself is the sole store of the lines. Row 0 holds the headings,
// and totals are recomputed from the rows below it.
const QString kLookupHeadings = QStringLiteral("产品编码 |产品名称              |规格  / 单位");

} // namespace

// Shrinking to the heading row discards the old cells, and growing to two rows leaves one blank
// entry row. The editor is dropped first because its row is about to vanish.
void FrmSalesInvoice::emptyLines()
{
    gridEditor->drop();
    fg2->setRows(1);
    fg2->setRows(2);
}

QStringList FrmSalesInvoice::lineAt(int row) const
{
    QStringList line;
    for (int col = 0; col < InvoiceColumn::Count; ++col)
        line.append(fg2->TextMatrix(row, col));
    return line;
}

// Writes only cells that differ. A list shorter than the column count blanks the remaining cells,
// since value() yields an empty string past the end.
void FrmSalesInvoice::setLine(int row, const QStringList &line)
{
    for (int col = 0; col < InvoiceColumn::Count; ++col)
        if (fg2->TextMatrix(row, col) != line.value(col))
            fg2->setTextMatrix(row, col, line.value(col));
}

// The blank entry row is included, so callers get it as a last list of empty strings.
QList<QStringList> FrmSalesInvoice::lineRows() const
{
    QList<QStringList> rows;
    for (int r = 1; r < fg2->Rows(); ++r)
        rows.append(lineAt(r));
    return rows;
}

// The step changes a copy, so a throw halfway through leaves no partly calculated line in the
// grid. Callers use the result to skip follow-up work.
bool FrmSalesInvoice::lineStep(int row, const std::function<void(QStringList &)> &step)
{
    QStringList line = lineAt(row);
    try {
        step(line);
    } catch (const InvoiceNumberError &e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    setLine(row, line);
    return true;
}

void FrmSalesInvoice::SumInvoice()
{
    fg2->viewport()->update();
    try {
        // The qualification is needed: the member of the same name would otherwise hide the free
        // function. The boxes are set only after the whole sum succeeds, so on an error they keep
        // their previous texts.
        const InvoiceTotals totals = salesinvoice::SumInvoice(lineRows());
        Text5->setText(totals.tax);
        daxie->setText(totals.total);
        text6->setText(totals.net);
    } catch (const InvoiceNumberError &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

bool FrmSalesInvoice::fg2_KeyPress(int keyAscii)
{
    // On an empty cell the key is not handled here, so "." on the blank entry row deletes nothing.
    if (keyAscii != '.' || fg2->Text().isEmpty())
        return false;
    deleteLines(true);
    return true;
}

void FrmSalesInvoice::fg2_KeyDown(int &keyCode)
{
    if (keyCode == vbKey::F1 && fg2->Col() == InvoiceColumn::Code) {
        part6->show();
        part6->raise();
        keyCode = 0;
    } else if (keyCode == vbKey::Delete && !fg2->Text().isEmpty()) {
        deleteLines(false);
        keyCode = 0;
    }
}

void FrmSalesInvoice::deleteLines(bool sameProduct)
{
    gridEditor->drop();
    // Three rows mean heading, one line and the entry row, so deleting that line is the same as
    // starting empty.
    if (fg2->Rows() == 3) {
        emptyLines();
    } else if (sameProduct) {
        // "." takes every line of the product away, Delete only the current one.
        const QString code = fg2->TextMatrix(fg2->Row(), InvoiceColumn::Code);
        // Runs upwards because RemoveItem shifts later rows: after removing row 2, the old row 3
        // becomes row 2 and has already been tested. Starting at Rows() - 2 spares the blank entry
        // row.
        for (int r = fg2->Rows() - 2; r >= 1; --r)
            if (fg2->TextMatrix(r, InvoiceColumn::Code) == code)
                fg2->RemoveItem(r);
        fg2->setCol(InvoiceColumn::Code);
    } else {
        fg2->RemoveItem(fg2->Row());
    }
    // A deleted line must not stay in the totals that the save stores.
    SumInvoice();
}

void FrmSalesInvoice::txtedit_Change()
{
    if (fg2->Col() != InvoiceColumn::Code)
        return;
    const QString text = txtedit->text();
    if (text.trimmed().isEmpty())
        return;
    P_Vendor->show();
    P_Vendor->raise();
    if (text.contains(QLatin1Char('\'')))
        return;
    // Clears the previous matches before the query, so a failed lookup leaves an empty list from
    // which Enter takes nothing.
    MtrlHelp->setRows(1);
    MtrlHelp->setRows(2);
    QList<document::ProductMatch> matches;
    try {
        matches = document::productsByMnemonic(PubVar.ConnString, text.trimmed().toUpper());
    } catch (const DbError &) {
        tell(QStringLiteral(" 输入不正确！"));
        return;
    }
    if (matches.isEmpty()) {
        txtedit->clear();
        P_Vendor->hide();
        gridEditor->drop();
        return;
    }
    MtrlHelp->setFormatString(kLookupHeadings);
    for (qsizetype n = 0; n < matches.size(); ++n) {
        const document::ProductMatch &m = matches[n];
        const int row = int(n) + 1;
        MtrlHelp->setTextMatrix(row, 0, m.prdCode);
        MtrlHelp->setTextMatrix(row, 1, m.prdName);
        MtrlHelp->setTextMatrix(row, 2, m.guige + QLatin1Char('/') + m.unit);
        // Keeps one blank row below the matches: two matches end with four rows, heading included.
        MtrlHelp->setRows(MtrlHelp->Rows() + 1);
    }
}

void FrmSalesInvoice::txtedit_KeyPress(int &keyAscii)
{
    if (keyAscii > 0 && editorRefusesKey(QChar(keyAscii), gridEditor->editCol(), Check3->isChecked()))
        keyAscii = 0;
}

void FrmSalesInvoice::txteditEnter()
{
    if (gridEditor->editCol() != InvoiceColumn::Code) {
        commitNumber();
        return;
    }
    if (txtedit->text().isEmpty())
        return;
    // After a click on the list's empty last row nothing is taken and the editor stays open.
    const int listRow = MtrlHelp->Row();
    if (listRow >= 1 && MtrlHelp->TextMatrix(listRow, 0).isEmpty())
        return;
    // With no match listed there is nothing to take; otherwise Enter takes the first match.
    if (MtrlHelp->TextMatrix(1, 0).isEmpty())
        return;
    takeProduct(1);
}

void FrmSalesInvoice::MtrlHelp_Click()
{
    const int row = MtrlHelp->Row();
    if (row < 1 || MtrlHelp->TextMatrix(row, 0).isEmpty())
        return;
    takeProduct(row);
}

void FrmSalesInvoice::takeProduct(int lookupRow)
{
    const QString code = MtrlHelp->TextMatrix(lookupRow, 0).trimmed();
    double price = 0;
    try {
        // The price is fetched before the grid is touched, so a database error leaves the row and
        // the open editor unchanged.
        price = shell::GetPrdSalePrice(code);
    } catch (const DbError &e) {
        showError(e.description());
        return;
    }
    // Must be read before the editor is dropped below.
    const int row = gridEditor->editing() ? gridEditor->editRow() : fg2->Row();
    QStringList line = lineAt(row);
    line[InvoiceColumn::Code] = code;
    line[InvoiceColumn::Name] = MtrlHelp->TextMatrix(lookupRow, 1).trimmed();
    line[InvoiceColumn::SizeUnit] = MtrlHelp->TextMatrix(lookupRow, 2).trimmed();
    line[InvoiceColumn::Quantity] = QStringLiteral("0");
    line[InvoiceColumn::Price] = plainNumber(price);
    line[InvoiceColumn::Amount] = QStringLiteral("0");
    line[InvoiceColumn::Rate] = TxtTaxRate->text();
    line[InvoiceColumn::Tax] = QStringLiteral("0");
    line[InvoiceColumn::Net] = QStringLiteral("0");
    setLine(row, line);
    // A pick on the entry row adds a new blank one; replacing the product on an earlier row leaves
    // the row count alone.
    if (!fg2->TextMatrix(fg2->Rows() - 1, InvoiceColumn::Code).isEmpty())
        fg2->setRows(fg2->Rows() + 1);
    P_Vendor->hide();
    gridEditor->drop();
}

void FrmSalesInvoice::lineCommitted(int row, int column, const QString &text)
{
    // The product column takes only a listed product; a number needs a product on its row.
    if (column == InvoiceColumn::Code || fg2->TextMatrix(row, InvoiceColumn::Code).isEmpty())
        return;
    fg2->setTextMatrix(row, column, text);
}

void FrmSalesInvoice::commitNumber()
{
    // The product list is only put away: a number never takes a product code.
    if (!P_Vendor->isHidden())
        P_Vendor->hide();
    // Row and column are remembered before the commit ends the edit, because the checks and steps
    // below still need them.
    const int row = gridEditor->editRow();
    const int column = gridEditor->editCol();
    const bool hasProduct = !fg2->TextMatrix(row, InvoiceColumn::Code).isEmpty();
    gridEditor->commit();
    fg2->setRow(row);
    fg2->setCol(column);
    if (!hasProduct)
        return;
    const QString text = fg2->TextMatrix(row, column);
    if (text.isEmpty())
        return;
    if (!strictNumber(text)) {
        MsgBox(QStringLiteral("请输入数字"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
        // Reopens the editor on the same cell, emptied for another attempt.
        gridEditor->MSFlexGridEdit(txtedit, vbKey::Return);
        txtedit->clear();
        return;
    }
    // A freshly picked product has quantity 0, so entering its price runs CalcLine but not the
    // derivation. With a quantity of 5, CalcLine runs first and deriveFromAmount then works on its
    // result.
    const bool quantity = leadingNumber(fg2->TextMatrix(row, InvoiceColumn::Quantity)) != 0;
    const auto derive = [this, row] {
        if (lineStep(row, deriveFromAmount))
            SumInvoice();
    };
    if (column == InvoiceColumn::Quantity) {
        if (quantity)
            derive();
        // The price is typed next: Enter on the grid opens its editor with the cell's text.
        fg2->setCol(InvoiceColumn::Price);
        // Posted rather than sent, so the grid receives it only after the current key has been
        // dealt with and the cursor stands on the price.
        QCoreApplication::postEvent(
            fg2, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    } else if (column == InvoiceColumn::Price) {
        if (lineStep(row, CalcLine) && quantity)
            derive();
    } else if (column == InvoiceColumn::Amount && quantity) {
        derive();
    }
}

} // namespace salesinvoice
