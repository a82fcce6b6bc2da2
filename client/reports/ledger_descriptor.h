#pragma once

#include <QList>
#include <QString>

namespace reports {

// Whose ledger it is: the party picked in the query dialog, if any; the product is a flag of its own.
enum class LedgerParty { None, Vendor, Customer };

// Where a ledger's opening comes from.
enum class LedgerOpening {
    SnapshotSum,      // sum of the previous period's snapshot rows, "0" when NULL
    SnapshotFirstRow, // the previous period's snapshot row, "0" when there is none
    DayStart,         // the snapshot plus the period's receipts less its issues before the day
    None,             // no opening row or running balance: the member lists its rows itself
};

// What a ledger form fixes of the template beyond its toolbar member (caption, query dialog): its
// headings, its picks, its opening and its movements. Table and column names come only from this
// table, never from input.
struct LedgerDescriptor {
    QString form;
    QString headings; // the grid's format string

    LedgerParty party = LedgerParty::None;
    bool product = false;

    LedgerOpening opening = LedgerOpening::None;
    QString snapshotTable;       // previous period's closing balances
    QString snapshotPartyColumn; // vencherid, cstmid
    QString snapshotColumn;      // qty, sub, remsub

    QString movementView;
    QString movementPartyColumn; // vencherid, CstmID
    QString debitColumn;
    QString creditColumn;
    // The movements of one day (BusinessDate) in any period, without the date column.
    bool byDay = false;

    // Columns: date, code, debit, credit, balance; the daily report has no date column.
    int columns() const { return byDay ? 4 : 5; }
};

// The ledgers built here, in the order of the menu.
const QList<LedgerDescriptor> &ledgerDescriptors();
// The descriptor of that form name; the program stops on an unknown name, a fault of the code.
const LedgerDescriptor &ledgerDescriptor(const QString &form);

} // namespace reports
