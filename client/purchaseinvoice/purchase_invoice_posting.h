#pragma once

#include "client/document/invoice_posting_outcome.h"

#include <QString>

namespace purchaseinvoice {

// Posting a purchase invoice: the stamp on the header, the vendor's payable as an open item, and the
// invoiced quantities taken off the vendor's goods awaiting invoice.

// Missing is never answered here: a missing invoice is VoidOrPosted. GoodsShort: a line the vendor's goods
// awaiting invoice do not cover. PeriodClosed: month-end closed the invoice's period for purchasing.
using document::PostInvoice;

struct InvoicePostingResult {
    PostInvoice outcome = PostInvoice::Posted;
    QString prdCode; // the refused line's product
};

// Posts the stored invoice of that id, in one transaction: all of it, or nothing after a refusal or a
// failure. Vendor, amount and quantities come from the stored rows, never from a form. The stamp runs
// first, so a second desk posting the same invoice finds it posted; the goods rows change in product
// order, so two postings of the same products never deadlock. Throws DbError.
InvoicePostingResult postPurchaseInvoice(const QString &connString, qint64 id, const QString &checkMan);

} // namespace purchaseinvoice
