#pragma once

#include <QList>
#include <QString>

namespace document {

// A product found by its mnemonic code, for the product lookup of the contract lines.
struct ProductMatch {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
};
// The products whose mnemonic code contains the text (letter case ignored; the text is only a value).
// Throws DbError.
QList<ProductMatch> productsByMnemonic(const QString &connString, const QString &text);

} // namespace document
