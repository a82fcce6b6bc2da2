/*
 * Lists rows that are already stored and closes them with a totals row and an empty one. A form's
 * Form_Load prepares the grid and runs its GetDetail under trappedListing; GetDetail hands
 * listRows a query and the columns to label and sum. The picked vendor and product and the current
 * period are read from the shared PubVar, so they must be set before the form loads.
 */
#include "client/reports/storedrowsledger.h"

#include "client/periodclose/reversal.h"
#include "client/reports/ledger_detail_store.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

StoredRowsLedger::StoredRowsLedger(const QString &form, QWidget *parent) : LedgerForm(ledgerDescriptor(form), parent) {}

void StoredRowsLedger::listRows(const std::function<QList<QStringList>()> &query, int labelColumn, const QString &label,
                                const QList<int> &sumColumns)
{
    // Shrinking to the heading row before growing again drops the rows of an earlier listing. The
    // query runs only after this, and its exception passes through to trappedListing.
    MsgFind->setRows(1);
    MsgFind->setRows(2);
    MsgFind->setFormatString(descriptor().headings);
    for (int c = 0; c < MsgFind->Cols(); ++c)
        MsgFind->setCellForeColor(0, c, Qt::white);
    const QList<QStringList> rows = query();
    fillGrid(rows);
    // Three stored rows give 5 grid rows: the heading at 0, the data at 1 to 3 and the totals at
    // 4; the last setRows makes it 6. With no stored rows the totals stand at 1 and the grid ends
    // with 3 rows.
    MsgFind->setRows(rows.size() + 2);
    const int totals = MsgFind->Rows() - 1;
    MsgFind->setTextMatrix(totals, labelColumn, label);
    for (int c : sumColumns)
        MsgFind->setTextMatrix(totals, c, plainNumber(shell::SumColumn(*MsgFind, c)));
    MsgFind->setRows(MsgFind->Rows() + 1);
    shell::FormatGridHeader(MsgFind, this);
}

void StoredRowsLedger::trappedListing(const std::function<void()> &listing)
{
    // Just DbError is caught; another kind of exception goes on to the caller.
    try {
        listing();
    } catch (const DbError &) {
        MsgBox(query::kTrapText, MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
    }
}

FrmReversedInvoices::FrmReversedInvoices(QWidget *parent)
    : StoredRowsLedger(QStringLiteral("Frm_本期冲回发票明细"), parent)
{
}

void FrmReversedInvoices::Form_Load()
{
    MsgFind->setCols(1);
    MsgFind->setRows(3);
    // The recalculation must come before the listing, which reads the lines it stores. Accdata
    // handles its own DbError, so after a failed recalculation the ledger still lists what is
    // stored.
    Accdata(PubVar.QueryVendorCode, PubVar.QueryProductCode);
    trappedListing([this] { GetDetail(PubVar.QueryVendorCode, PubVar.QueryProductCode); });
    // Fits the columns once more outside the trap, because a failed query leaves listRows before
    // its own call is reached.
    shell::FormatGridHeader(MsgFind, this);
}

void FrmReversedInvoices::Accdata(const QString &vendor, const QString &product)
{
    try {
        periodclose::runReversal(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod,
                                 periodclose::ReversalPair{vendor, product});
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
    }
}

void FrmReversedInvoices::GetDetail(const QString &vendor, const QString &product)
{
    // The label goes in column 7, just left of the summed column 8. Capturing by reference is
    // enough, since listRows runs the query before it returns.
    listRows([&] { return reversedInvoiceLines(PubVar.ConnString, vendor, product, PubVar.CurYear, PubVar.CurPeriod); },
             7, QStringLiteral("合计金额:"), {8});
}

FrmMonthlyProductLedger::FrmMonthlyProductLedger(QWidget *parent)
    : StoredRowsLedger(QStringLiteral("Frm_月产品总账报表"), parent)
{
}

void FrmMonthlyProductLedger::Form_Load()
{
    MsgFind->setCols(1);
    MsgFind->setRows(3);
    trappedListing([this] { GetDetail(PubVar.QueryProductCode); });
    shell::FormatGridHeader(MsgFind, this);
}

void FrmMonthlyProductLedger::GetDetail(const QString &product)
{
    listRows([&] { return monthlyProductRows(PubVar.ConnString, product, PubVar.CurYear, PubVar.CurPeriod); }, 1,
             QStringLiteral("合计:"), {14, 15});
}

} // namespace reports
