#pragma once

#include "client/sales/stock_out_store.h"

#include <QList>
#include <QString>
#include <QVariant>

class TestAccountSet;

// Small account-set contents for the stock-out tests, beside receipt_fixture's warehouses,
// products and stock: customers, sales orders and saved notes, written straight into the tables.
namespace stockoutfixture {

struct OrderLineRow {
    QString prdCode;
    double qty = 0;
    QString invFlag = QStringLiteral("N");
};

void addCustomer(const TestAccountSet &set, const QString &code, const QString &name);
// An order of 2026/3; approved unless told otherwise.
qint64 addSalesOrder(const TestAccountSet &set, const QString &orderId, const QString &cstmId,
                     const QList<OrderLineRow> &lines, const QString &checkFlag = QStringLiteral("Y"));

// A note of 2026/3 out of "01-总库" against the order.
sales::StockOutHeader noteHeader(qint64 numid, const QString &saleCode = QStringLiteral("S26030001"),
                                 const QString &cstmId = QStringLiteral("C01010001"));
// Writes the note straight into the tables, as saved when the stock allowed it.
qint64 addNote(const TestAccountSet &set, const sales::StockOutHeader &header, const QList<sales::StockOutLine> &lines);

// A customer's goods row, or a NULL QVariant when there is none.
QVariant goods(const TestAccountSet &set, const QString &cstmId, const QString &prdCode);
void setGoods(const TestAccountSet &set, const QString &cstmId, const QString &prdCode, const QVariant &qty);
QString orderLineFlag(const TestAccountSet &set, const QString &orderId, const QString &prdCode);
QString noteCheckFlag(const TestAccountSet &set, qint64 noteId);

} // namespace stockoutfixture
