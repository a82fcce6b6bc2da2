#pragma once

#include "client/salesinvoice/sales_invoice_store.h"
#include "schema/testing/testaccountset.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

// What the sales invoice tests share: a customer filed under a province and city, two salespersons
// (one whose code has no "S"), three products, and register numbers of the group "G1" in the states
// the tests need.
namespace SalesInvoiceFixture {

extern const QString kCustomer;   // "C33010001", short name "杭百", address "杭州市解放路1号"
extern const QString kSellerCode; // "S001", "赵六"
extern const int kYear;           // 2024
extern const int kPeriod;         // 3

void seed(const TestAccountSet &set);

// A line as the grid shows it after quantity, then price, at rate 17.
QStringList line(const QString &code, double qty, double price);
// An entry that passes every check: number 1, invoice number "00000001" of "G1", two lines.
salesinvoice::SalesInvoiceEntry validEntry();
// The entry read, with the login's year, period, date and clerk.
salesinvoice::SalesInvoice invoiceOf(const salesinvoice::SalesInvoiceEntry &entry);

// Stores an invoice of the customer with lines of (product, quantity) at price 10 and rate 17, with
// that total and freight; returns its id. Red when a quantity is negative.
qint64 storeInvoice(const TestAccountSet &set, qint64 numid, const QList<QPair<QString, double>> &lines,
                    double total = 0, double fee = 0, int period = kPeriod);
// The customer's goods awaiting invoice; a null QVariant when there is no row.
QVariant goods(const TestAccountSet &set, const QString &prdCode, const QString &customer = kCustomer);
void setGoods(const TestAccountSet &set, const QString &prdCode, double qty, const QString &customer = kCustomer);

// Writes the invoice's print copy, dated 2024-03-15 with the clerk "张三", with lines of
// (product, quantity, price) in that order.
struct CopyLine {
    QString itemId;
    double qty = 0;
    double price = 0;
};
void storePrintCopy(const TestAccountSet &set, qint64 invoiceId, const QList<CopyLine> &lines,
                    const QString &sellerCode = kSellerCode, const QString &customer = kCustomer);

// The pages of a PDF file the printing wrote; -1 when there is no file.
int pdfPages(const QString &path);

// The register state of a number of "G1".
QString registerState(const TestAccountSet &set, const QString &number);

} // namespace SalesInvoiceFixture
