#pragma once

#include <QString>

class Db;

namespace purchase {

// Changes a vendor's goods received and not yet invoiced (Prd_For_PurInvioce_Detail) by qty, in one
// statement on the caller's connection and transaction. A rise adds the row or raises it and opens
// it again for invoicing; a fall, or 0, needs a row holding enough and never leaves it below zero. The
// new balance is rounded to six decimals, so that sums exact on paper reach 0. False when a fall or 0
// finds no row holding enough. Throws DbError.
bool changeGoodsAwaitingInvoice(Db &db, const QString &vencherId, const QString &prdCode, double qty);

} // namespace purchase
