#pragma once

#include <QList>
#include <QString>

class Db;

// Posting a sales invoice: the stamp on the header, its open item, and each line taken out of the
// customer's goods delivered and not yet invoiced. What is posted is the invoice as stored.

// PeriodClosed: month-end closed the invoice's period for sales meanwhile.
enum class PostInvoice { Posted, Missing, VoidOrPosted, GoodsShort, PeriodClosed };

struct InvoicePostingResult {
    PostInvoice outcome = PostInvoice::Posted;
    QString prdCode; // the line whose goods fell short
};

// Posts inside the caller's transaction on a connection the caller holds; after a refusal the caller
// must roll back. A normal invoice takes each line's quantity out of the goods in one statement that
// tests them at the same time, so two invoices never consume the same goods; a red invoice adds its
// lines back, created where missing, without a bound. The statements stay prepared on the connection.
class SalesInvoicePoster {
public:
    explicit SalesInvoicePoster(Db &db);
    SalesInvoicePoster(const SalesInvoicePoster &) = delete;
    SalesInvoicePoster &operator=(const SalesInvoicePoster &) = delete;

    InvoicePostingResult post(qint64 invoiceId, const QString &checkMan, bool red);

private:
    Db &m_db;
};

// Posts in one transaction on its own connection: all of it, or nothing. Throws DbError.
InvoicePostingResult postSalesInvoice(const QString &connString, qint64 invoiceId, const QString &checkMan, bool red);

struct GoodsLine {
    QString prdCode;
    double qty = 0;
};
// Whether the customer's goods awaiting invoice cover every line, each line by itself: the read-only
// form of the posting's test. Throws DbError.
bool goodsCoverLines(const QString &connString, const QString &customerCode, const QList<GoodsLine> &lines);
