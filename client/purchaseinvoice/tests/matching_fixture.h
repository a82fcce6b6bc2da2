#pragma once

#include "client/purchaseinvoice/purchase_invoice_store.h"

#include <QList>
#include <QString>

class TestAccountSet;

// Account-set contents for the matching tests: two vendors, products P1 and P2, posted receipts and
// posted invoices of 2026/3, written through the stores and postings the clerk's forms use.
namespace matchingfixture {

extern const QString kVendor;
extern const QString kVendor2;

void seedMasters(const TestAccountSet &set);

struct Goods {
    QString prdCode;
    double qty = 0;
};

// A posted receipt of the vendor; returns its number ("D" + yy + pp + nnnn).
QString postedReceipt(const TestAccountSet &set, qint64 numid, const QList<Goods> &lines,
                      const QString &pctime = QStringLiteral("2026-03-05"), const QString &vendor = kVendor);

// An invoice line of that quantity at price 10 and rate 17, nothing more to match than invoiced.
purchaseinvoice::InvoiceLine invoiceLine(const QString &prdCode, double qty);
// A posted invoice of the vendor; returns its header id.
qint64 postedInvoice(const TestAccountSet &set, const QString &number, const QList<purchaseinvoice::InvoiceLine> &lines,
                     const QString &vendor = kVendor);

// The open quantity of the invoice's line for the product.
double openQty(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode);

} // namespace matchingfixture
