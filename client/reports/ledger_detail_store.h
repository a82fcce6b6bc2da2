#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// The listing queries of the two ledgers that show stored rows as they are: the reversed invoice lines
// of one vendor and product, and one product's costing row. Each row holds the grid's cells in order,
// numbers as plain text and NULL as an empty cell. Both throw DbError.

// Invoice number, vendor name, product code, name, size, unit, quantity, price, reversed amount.
QList<QStringList> reversedInvoiceLines(const QString &connString, const QString &vendor, const QString &product,
                                        int year, int period);

// Product code, name, size, unit, then the costing's opening, invoiced, provisional, reversed and issued
// quantities and amounts, the closing quantity and amount, and the stored unit price.
QList<QStringList> monthlyProductRows(const QString &connString, const QString &product, int year, int period);

} // namespace reports
