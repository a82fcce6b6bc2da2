#pragma once

#include "client/query/toolbarform.h"
#include "client/reports/ledger_descriptor.h"
#include "client/reports/report_resize.h"

class QFrame;

namespace reports {

struct LedgerRequest;

// The frame of the detail ledgers: the toolbar of the list forms ("查询" goes back to the ledger's
// query dialog), the grid MsgFind in its frame Picture1, and a grid built once from the picks of the
// query dialog. A member with rows of its own overrides Form_Load.
class LedgerForm : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit LedgerForm(const LedgerDescriptor &ledger, QWidget *parent = nullptr);

    const LedgerDescriptor &descriptor() const { return m_ledger; }

    // Builds the grid from the picks in PubVar, when the form is first shown. A failure shows the trap
    // message; the grid stays as far as it was built.
    virtual void Form_Load();
    // The ledger chosen anew while it is open: built again from the new picks, laid out as at its
    // opening. Nothing before the first showing, which loads it anyway.
    void reload();

    QFrame *Picture1 = nullptr;

protected:
    // The heading row and the opening row of the template, before the rows are read.
    void startGrid();
    // Writes rows below the heading row, growing the grid to hold them.
    void fillGrid(const QList<QStringList> &rows);
    // The keys of this ledger as the query dialog left them.
    LedgerRequest request() const;
    // What a resize does with the columns; the ledgers share them out equally.
    virtual ReportColumns resizeColumns() const { return ReportColumns::Equal; }

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const LedgerDescriptor m_ledger;
    bool m_loaded = false;
};

} // namespace reports
