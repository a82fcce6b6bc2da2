#pragma once

#include "client/reports/ledgerform.h"

#include <QList>
#include <QStringList>

namespace reports {

// The two ledgers without an opening row or a running balance: each lists rows stored by the
// month-end (the reversed invoice lines, the costing row) under its own heading, then a totals row and
// an empty row. Their columns are fitted to the texts after every resize.
class StoredRowsLedger : public LedgerForm {
    Q_OBJECT
public:
    explicit StoredRowsLedger(const QString &form, QWidget *parent = nullptr);

protected:
    // Heading, the rows, the label and the sums of the summed columns in the totals row, one empty row.
    // The grid is reset first, so a failing query leaves it cleared.
    void listRows(const std::function<QList<QStringList>()> &query, int labelColumn, const QString &label,
                  const QList<int> &sumColumns);
    // The load's listing under the trap: a failure shows the trap message and leaves the grid as far
    // as it was built.
    void trappedListing(const std::function<void()> &listing);
    ReportColumns resizeColumns() const override { return ReportColumns::Fitted; }
};

// "本期冲回发票明细": the reversed invoice lines of the picked vendor and product in the current period,
// recalculated each time the ledger loads.
class FrmReversedInvoices : public StoredRowsLedger {
    Q_OBJECT
public:
    explicit FrmReversedInvoices(QWidget *parent = nullptr);

    void Form_Load() override;
    // The month-end's reversal run again for this vendor and product only, in one transaction; a failure
    // is rolled back and its description shown.
    void Accdata(const QString &vendor, const QString &product);
    void GetDetail(const QString &vendor, const QString &product);
};
using Frm_本期冲回发票明细 = FrmReversedInvoices;

// "月产品总账报表": the picked product's costing row of the current period.
class FrmMonthlyProductLedger : public StoredRowsLedger {
    Q_OBJECT
public:
    explicit FrmMonthlyProductLedger(QWidget *parent = nullptr);

    void Form_Load() override;
    void GetDetail(const QString &product);
};
using Frm_月产品总账报表 = FrmMonthlyProductLedger;

} // namespace reports
