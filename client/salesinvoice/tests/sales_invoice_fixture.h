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
// Fills PubVar as a login to the seeded set in March 2024 would.
void logIn(const TestAccountSet &set);

// A line as the grid shows it after quantity, then price, at rate 17.
QStringList line(const QString &code, double qty, double price);
// An entry that passes every check: number 1, invoice number "00000001" of "G1", two lines.
SalesInvoiceEntry validEntry();
// The entry read, with the login's year, period, date and clerk.
SalesInvoice invoiceOf(const SalesInvoiceEntry &entry);

// The register state of a number of "G1".
QString registerState(const TestAccountSet &set, const QString &number);

} // namespace SalesInvoiceFixture
