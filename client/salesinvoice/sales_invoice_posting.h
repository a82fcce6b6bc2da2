#pragma once

#include "client/document/invoice_posting_outcome.h"

#include <QList>
#include <QString>

class Db;

namespace salesinvoice {

// Posting a sales invoice: the stamp on the header, its open item, and each line taken out of the
// customer's goods delivered and not yet invoiced. What is posted is the invoice as stored.

// PeriodClosed: month-end closed the invoice's period for sales meanwhile.
using document::PostInvoice;

struct InvoicePostingResult {
    PostInvoice outcome = PostInvoice::Posted;
    QString prdCode; // the line whose goods fell short
};

// Posts inside the caller's transaction on a connection the caller holds; after a refusal the caller
// must roll back. Red or not is read from the stored lines, each by its own sign: a line of a positive
// quantity takes it out of the goods in one statement that tests them at the same time, so two
// invoices never consume the same goods and none goes below zero; a line of a negative quantity (a
// red invoice's) adds it back, created where missing, with no lower bound. The statements stay
// prepared on the connection.
class SalesInvoicePoster {
public:
    explicit SalesInvoicePoster(Db &db);
    SalesInvoicePoster(const SalesInvoicePoster &) = delete;
    SalesInvoicePoster &operator=(const SalesInvoicePoster &) = delete;

    InvoicePostingResult post(qint64 invoiceId, const QString &checkMan);

private:
    Db &m_db;
};

// Posts in one transaction on its own connection: all of it, or nothing. Throws DbError.
InvoicePostingResult postSalesInvoice(const QString &connString, qint64 invoiceId, const QString &checkMan);

struct GoodsLine {
    QString prdCode;
    double qty = 0;
};
// Whether the customer's goods awaiting invoice cover every line, each line by itself: the read-only
// form of the posting's test. Throws DbError.
bool goodsCoverLines(const QString &connString, const QString &customerCode, const QList<GoodsLine> &lines);

} // namespace salesinvoice
