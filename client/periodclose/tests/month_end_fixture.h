#pragma once

#include <QString>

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

} // namespace monthendfixture
