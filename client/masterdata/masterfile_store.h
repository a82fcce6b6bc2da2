#pragma once

#include <QString>

#include <optional>

class Db;

namespace masterdata {

enum class DeleteOutcome { Deleted, InUse };

// The first n characters of a text, counted as characters (a Chinese character is one).
QString firstCharacters(const QString &text, int n);

// The code proposed for a new record: the prefix and a four-digit serial one above the highest serial
// stored under that prefix, compared as numbers. Codes under the prefix whose rest is not four digits
// take no part. Nothing when the serial 9999 is taken: the series is full. The table and key column
// come from the callers' fixed names.
std::optional<QString> nextSerialCode(Db &db, const QString &table, const QString &keyColumn, const QString &prefix);

} // namespace masterdata
