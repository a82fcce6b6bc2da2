#pragma once

#include <QString>

class QLineEdit;

namespace shell {

// Rewrites the box as an amount "#,##0.00"; a text that is no number becomes "0.00" after telling
// the user.
void FormatAmountBox(QLineEdit *box);

// The product's default sales or purchase price; 0 for an unknown product or an empty price. A
// database failure reaches the caller as DbError.
double GetPrdSalePrice(const QString &prdCode);
double GetPrdPurPrice(const QString &prdCode);

// The mnemonic code of a name: the upper-case pinyin initials of its Chinese characters, every other
// character as typed. A letter table that cannot be loaded is reported and leaves the text as it is.
QString GetFZCode(const QString &text);
// The same with the letter table read from libFile.
QString GetFZCode(const QString &text, const QString &libFile);

} // namespace shell
