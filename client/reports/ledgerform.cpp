/*
 * Shows one ledger in a grid, loading it at the first showing and again on reload. Form_Load lays
 * out a template, takes the keys from PubVar, and writes the rows that loadLedger and
 * buildLedgerRows produce. Each load is followed by resizeReport, which sets the final column
 * widths.
 */
#include "client/reports/ledgerform.h"

#include <QFrame>

#include "client/reports/ledger_store.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

LedgerForm::LedgerForm(const LedgerDescriptor &ledger, QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(ledger.form), parent), m_ledger(ledger)
{
    Picture1 = addReportFrame(this, MsgFind);
    // A size at which a ledger of five columns reads well; the registry fixes it.
    resize(twips(10500), twips(6600));
}

void LedgerForm::showEvent(QShowEvent *event)
{
    query::ToolbarForm::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load, so that a show event arriving while a message box is open does not
    // start a second one.
    m_loaded = true;
    Form_Load();
    // The first resize came before the load: the equal columns replace the fitted ones.
    resizeReport(this, Picture1, MsgFind, resizeColumns());
}

void LedgerForm::reload()
{
    if (!m_loaded)
        return;
    Form_Load();
    resizeReport(this, Picture1, MsgFind, resizeColumns());
}

void LedgerForm::Form_Load()
{
    // The rows are read and built completely before fillGrid runs, so a DbError leaves the
    // template with its 0.00 opening. The header is formatted in either case.
    startGrid();
    try {
        fillGrid(buildLedgerRows(m_ledger, loadLedger(PubVar.ConnString, m_ledger, request())));
    } catch (const DbError &) {
        MsgBox(query::kTrapText, MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
    }
    shell::FormatGridHeader(MsgFind, this);
}

void LedgerForm::startGrid()
{
    MsgFind->setCols(1);
    // Going down to one row first drops the data rows of an earlier load.
    MsgFind->setRows(1);
    MsgFind->setRows(3);
    MsgFind->setFormatString(m_ledger.headings);
    for (int c = 0; c < MsgFind->Cols(); ++c)
        MsgFind->setCellForeColor(0, c, Qt::white);
    if (m_ledger.opening == LedgerOpening::None)
        return;
    // The balance is the last column and the label sits just before it, as in buildLedgerRows:
    // with five columns, 4 and 3.
    const int balance = m_ledger.columns() - 1;
    MsgFind->setTextMatrix(1, balance - 1, QStringLiteral("上期结余"));
    MsgFind->setTextMatrix(1, balance, QStringLiteral("0.00"));
}

void LedgerForm::fillGrid(const QList<QStringList> &rows)
{
    // One row more for the heading: two movements give five rows (opening, two movements, totals,
    // empty), so the grid gets six. Cells beyond its columns are dropped.
    MsgFind->setRows(rows.size() + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < MsgFind->Cols(); ++c)
            MsgFind->setTextMatrix(r + 1, c, rows[r][c]);
}

LedgerRequest LedgerForm::request() const
{
    LedgerRequest r;
    r.party = m_ledger.party == LedgerParty::Vendor     ? PubVar.QueryVendorCode
              : m_ledger.party == LedgerParty::Customer ? PubVar.QueryCustomerCode
                                                        : QString();
    r.product = m_ledger.product ? PubVar.QueryProductCode : QString();
    r.year = PubVar.CurYear;
    r.period = PubVar.CurPeriod;
    r.day = PubVar.BusinessDate;
    return r;
}

void LedgerForm::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    resizeReport(this, Picture1, MsgFind, resizeColumns());
}

} // namespace reports
