#pragma once

#include <QString>
#include <QVariant>

class TestAccountSet;

// Small month-end fixtures written straight into the tables: products, posted movements of a period
// and the snapshots and closing costs a period opens from.
namespace monthendfixture {

void addProduct(const TestAccountSet &set, const QString &code);
// Posted and valid unless told otherwise; each is a document of its own.
void addReceipt(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, bool posted = true,
                bool valid = true);
void addStockOut(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty,
                 bool posted = true, bool valid = true);
void addPurchaseInvoice(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty,
                        double costSub, bool posted = true);
void addProvisional(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double sub);
void addReversal(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double sub);
void addStockSnapshot(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty);
void addClosingCost(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double curSub);

// One posted (or unposted) purchase invoice of one line; returns the invoice's ID. A NULL quantity or
// price is stored as NULL.
qint64 addInvoiceLine(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                      const QVariant &qty, const QVariant &price, bool posted = true);
void addInvoiceLineTo(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode, const QVariant &qty,
                      const QVariant &price);
// A row of the payable-goods snapshot.
void addOpenGoods(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                  double qty);
void addVendorReceipt(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                      double qty, bool posted = true, bool valid = true);
void addGoodsAwaitingInvoice(const TestAccountSet &set, const QString &vendor, const QString &prdCode,
                             const QVariant &qty);
// A contract of one line; returns its header id, which orders contracts.
qint64 addContractLine(const TestAccountSet &set, const QString &vendor, const QString &prdCode, const QVariant &price,
                       const QVariant &rate, bool valid = true);

} // namespace monthendfixture
