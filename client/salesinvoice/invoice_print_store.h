#pragma once

#include "client/salesinvoice/invoice_print_layout.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace salesinvoice {

// What the pre-printed invoice printing reads: the invoices of a date and their print copies.

struct InvoiceCodeRange {
    QString lowest;
    QString highest;
};

// The lowest and highest invoice number of the date; nothing when the date has no invoice.
// Throws DbError.
std::optional<InvoiceCodeRange> invoiceCodeRange(const QString &connString, const QDate &date);

struct InvoiceToPrint {
    qint64 id = 0;
    QString invoiceCode;
};

// The invoices of the date, void and posted ones included: all of them by number, or those whose
// number lies between the two texts (compared as texts), newest first. Throws DbError.
QList<InvoiceToPrint> invoicesToPrint(const QString &connString, const QDate &date, bool all, const QString &from,
                                      const QString &to);

// The print copy of the invoice; nothing when it has none. A part that fails to read stays blank
// (the header, the lines, or the total, which reads 0), so one invoice never stops the batch.
// Throws DbError only when the copy itself cannot be looked up.
std::optional<InvoiceSheet> invoiceSheet(const QString &connString, qint64 invoiceId);

// The own company's name, printed as the seller; empty when the account set keeps none.
// Throws DbError.
QString ownCompanyName(const QString &connString);

} // namespace salesinvoice
