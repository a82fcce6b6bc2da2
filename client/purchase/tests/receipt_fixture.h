#pragma once

#include "client/purchase/receipt_store.h"

#include <QList>
#include <QString>
#include <QVariant>

class TestAccountSet;

// Small account-set contents for the receipt tests: warehouses, products, a vendor, contracts
// and saved receipts, written straight into the tables.
namespace receiptfixture {

struct ContractLineRow {
    QString prdCode;
    double num = 0;
    QString invFlag = QStringLiteral("N");
};

qint64 addWarehouse(const TestAccountSet &set, const QString &code, const QString &name);
// What both warehouse notes' form tests start from: the warehouses 01-总库 and 02-分库 alone, and the
// products P1 (螺丝 M6 盒) and P2 (垫片 8mm 袋). Returns the id of 01.
qint64 addNoteBasics(const TestAccountSet &set);
void addProduct(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &guige = {},
                const QVariant &unit = {});
void addVendor(const TestAccountSet &set, const QString &code, const QString &name);
qint64 addContract(const TestAccountSet &set, const QString &purCode, const QString &vencherId,
                   const QList<ContractLineRow> &lines, const QString &flag = QStringLiteral("Y"), int numid = 0);

// A receipt of 2026/3 against the contract, saved through the store.
purchase::ReceiptHeader receiptHeader(qint64 numid, const QString &purCode = QStringLiteral("P26030001"),
                                      const QString &vencherId = QStringLiteral("V01010001"));
qint64 addReceipt(const TestAccountSet &set, const purchase::ReceiptHeader &header,
                  const QList<purchase::ReceiptLine> &lines);

// A balance row, or a NULL QVariant when there is none.
QVariant stock(const TestAccountSet &set, qint64 warehouseId, const QString &prdCode);
QVariant goods(const TestAccountSet &set, const QString &vencherId, const QString &prdCode);
void setStock(const TestAccountSet &set, qint64 warehouseId, const QString &prdCode, const QVariant &qty);
void setGoods(const TestAccountSet &set, const QString &vencherId, const QString &prdCode, const QVariant &qty,
              const QString &invoicetoken = QStringLiteral("N"));
QString contractLineFlag(const TestAccountSet &set, const QString &purCode, const QString &prdCode);
QString checkFlag(const TestAccountSet &set, qint64 receiptId);

} // namespace receiptfixture
