#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TestAccountSet;

// Documents written straight into the tables, as their postings leave them, for the report tests.
namespace ledgerfixture {

using Lines = QList<QPair<QString, double>>; // product code, quantity

enum class State { Posted, Unposted, Void };

struct Doc {
    int year = 2024;
    int period = 5;
    QString date;  // yyyy-MM-dd
    QString code;  // the document's code
    QString party; // vendor or customer
    State state = State::Posted;
};

// Each returns the header's id (the vouchers: their number in the period).
// A receipt; against a contract unless purCode is empty.
qint64 addReceipt(const TestAccountSet &set, const Doc &doc, const Lines &lines, const QString &purCode = "HT1");
// A stock-out note; against an order unless saleCode is empty.
qint64 addStockOut(const TestAccountSet &set, const Doc &doc, const Lines &lines, const QString &saleCode = "XD1");
qint64 addPurchaseInvoice(const TestAccountSet &set, const Doc &doc, const QVariant &fptotal, const QVariant &yunzafee,
                          const Lines &lines = {});
qint64 addSalesInvoice(const TestAccountSet &set, const Doc &doc, const QVariant &totalSub, const QVariant &fee,
                       const Lines &lines = {});
qint64 addPayment(const TestAccountSet &set, const Doc &doc, const QVariant &sub);
qint64 addPurchaseSettlement(const TestAccountSet &set, const Doc &doc, const QVariant &sub,
                             const QVariant &invoiceId = {});
qint64 addReceiptVoucher(const TestAccountSet &set, const Doc &doc, const QVariant &sub);
qint64 addSalesSettlement(const TestAccountSet &set, const Doc &doc, const QVariant &sub,
                          const QVariant &invoiceId = {});

// A snapshot row of month-end; the table and its key columns come from the callers' fixed texts.
void addSnapshot(const TestAccountSet &set, const char *table, int year, int period, const QVariantList &keys,
                 double value);

void addProduct(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode);
void addVendor(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode);
void addCustomer(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode);

} // namespace ledgerfixture
