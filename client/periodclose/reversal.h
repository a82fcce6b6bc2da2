#pragma once

#include "client/periodclose/month_end_store.h"

#include <QList>
#include <QString>

#include <optional>

namespace periodclose {

// The period's purchase invoice reversal: each posted invoice line of the period takes what is still
// open of its vendor's goods of its product in the previous period's payable-goods snapshot, in the
// order the lines come, and each positive take becomes a row of Pur_Puinvoice_For_CH.

// One invoice line as CH_PurInvoice_Search gives it; NULL figures read 0.
struct ReversalLine {
    QString vendorId;
    QString prdCode;
    double qty = 0;
    double noTaxPrice = 0;
    qint64 id = 0; // the invoice's id, copied into invocieID
};

// A vendor's goods of a product still awaiting invoice.
struct OpenGoods {
    QString vendorId;
    QString prdCode;
    double qty = 0;
};

struct ReversalRow {
    QString vendorId;
    QString prdCode;
    double qty = 0;   // round15 of the smaller of the line's and the open quantity
    double price = 0; // round15 of the line's NoTaxPrice
    double sub = 0;   // round15 of NoTaxPrice x the reversed quantity
    qint64 invoiceId = 0;
};

struct ReversalAllocation {
    QList<ReversalRow> rows;
    QList<OpenGoods> left; // the open goods in their given order, lowered by what the lines took
};

// Each line sees what the lines before it left; a line with nothing open, or a quantity not above 0,
// writes nothing and leaves the open quantity as it is.
ReversalAllocation allocateReversal(const QList<ReversalLine> &lines, const QList<OpenGoods> &open);

// One vendor and product: the reversed-invoice ledger recalculates only its own pair.
struct ReversalPair {
    QString vendorId;
    QString prdCode;
};

struct ReversalResult {
    int lines = 0; // invoice lines read; 0: nothing was changed
    int rows = 0;  // reversal rows written
};

// Replaces the period's reversal rows (or only the pair's) and refills Tmp_Prd_For_CH with the
// previous period's open goods (or only the pair's) as the run leaves them, in one transaction; a period (or pair)
// without invoice lines changes nothing. Period 1 reverses against period 12 of the year before. Throws DbError and
// leaves everything as it was when the database fails.
ReversalResult runReversal(const QString &connString, int year, int period,
                           const std::optional<ReversalPair> &pair = std::nullopt,
                           const MonthEndProgress &progress = {});

} // namespace periodclose
