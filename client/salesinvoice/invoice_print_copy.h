#pragma once

#include "client/salesinvoice/sales_invoice_store.h"

#include <QList>
#include <QString>

class Db;

namespace salesinvoice {

// The print copy of an invoice (invoicefileTemp and invoicedetailTemp), from which the pre-printed
// forms are printed. It is keyed by the invoice's own id: one copy per invoice.

struct PrintCopyLine {
    QString itemId;
    double qty = 0;
    double price = 0; // the amount divided by the quantity
    double rate = 0;  // a fraction: 0.17
};

struct PrintCopy {
    qint64 invoiceId = 0; // InvoiceFile.id
    QString invoiceNumber;
    QString invoiceDate;
    double fee = 0;
    QString customerCode;
    QString sellerCode;
    QString emp;
    double taxSub = 0;
    double fpSub = 0;
    QString remark;
    QList<PrintCopyLine> lines;
};

// Writes the copy's header and its lines inside the caller's transaction. Throws DbError.
void SaveInvoiceTemp(Db &db, const PrintCopy &copy);

// One line of a copy, as the printing reads it; the quantity still to print starts as the quantity.
void proc_InvoiceDetailTemp(Db &db, qint64 invoiceId, const QString &sellerCode, const QString &customerCode,
                            const QString &itemId, double qty, double price, double rate, const QString &invoiceNumber);

// Replaces the invoice's copy, header and lines, in one transaction. Throws DbError.
void reviseInvoiceCopy(const QString &connString, const PrintCopy &copy);

// The revision's checks of the form's texts in their order, then the lines read: the price is the
// amount over the quantity and the rate the percent over 100, each as the general number text
// gives them back. Fills the copy's number, amounts, parties and lines; the caller sets the id, the
// date, the clerk and the remark. A refusal of InvoiceRefusal::Unreadable carries the trap message.
InvoiceCheck checkRevision(const SalesInvoiceEntry &entry, PrintCopy *copy);

} // namespace salesinvoice
