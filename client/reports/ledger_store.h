#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports {

struct LedgerDescriptor;

// The keys a ledger is asked for: the party and product codes picked in the query dialog (the ones
// its descriptor does not use are ignored), the period, and the day of the daily stock report.
struct LedgerRequest {
    QString party;
    QString product;
    int year = 0;
    int period = 0;
    QString day; // yyyy-MM-dd
};

struct LedgerMovement {
    QVariant pctime;
    QVariant id;
    QVariant debit;
    QVariant credit;
};

// What the database holds for one ledger: the opening value (null when there is none) and the
// movements in the ledger's order.
struct LedgerData {
    QVariant opening;
    QList<LedgerMovement> movements;
};

// A statement with its bound values.
struct LedgerStatement {
    QString sql;
    QVariantList values;
};

// What loadLedger runs, in order: the opening's statements (none, one, or the daily report's three:
// snapshot, receipts and issues before the day), then the movements'.
QList<LedgerStatement> ledgerStatements(const LedgerDescriptor &ledger, const LedgerRequest &request);

// Reads a ledger's opening and movements in one read transaction. Throws DbError.
LedgerData loadLedger(const QString &connString, const LedgerDescriptor &ledger, const LedgerRequest &request);

// The grid's rows below the heading, as texts: the opening row ("上期结余" and the opening value, "0"
// when there is none), one row per movement with its running balance, the totals of debit and
// credit over the movements, and an empty row. A NULL movement cell stays empty and counts 0.
QList<QStringList> buildLedgerRows(const LedgerDescriptor &ledger, const LedgerData &data);

} // namespace reports
