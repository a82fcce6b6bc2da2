#pragma once

#include "client/masterdata/masterfile_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace masterdata {

// One row of B_PrdFile as the product form edits it.
struct ProductRecord {
    QString PrdCode;
    QString PrdName;
    QString FZCode;
    QString guige;
    QString unit;
    double unitiont = 0;
    double AvaDate = 0;
    double LCount = 0;
    double UCount = 0;
    QString ClassName; // the class as the class list shows it: code, "-", name
    QString remark;
    double cgPrice = 0;
    double xsPrice = 0;
};

// The class list entries "ClassCode-ClassName", ordered by the class code.
QStringList productClassEntries(const QString &connString);
// The next product code of a class (its four-character code); nothing when the class is full.
std::optional<QString> nextProductCode(const QString &connString, const QString &classCode);

bool productExists(const QString &connString, const QString &prdCode);
// Both throw DbError, also for a figure of the record beyond kMaxTypedNumber or not finite, before
// anything is written.
void insertProduct(const QString &connString, const ProductRecord &product);
// Rewrites the product whose code the record holds; false when no row has that code.
bool updateProduct(const QString &connString, const ProductRecord &product);
std::optional<ProductRecord> findProduct(const QString &connString, const QString &prdCode);
// Refused while any warehouse holds a stock row of the product, whatever its quantity.
DeleteOutcome deleteProduct(const QString &connString, const QString &prdCode);

// Every product for the product grid: code, name, guige (size), unit and validity.
struct ProductGridRows {
    QStringList headings;
    QList<QStringList> rows;
};
ProductGridRows productGridRows(const QString &connString);

} // namespace masterdata
