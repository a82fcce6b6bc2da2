#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace masterdata {

// How a column of a code table is typed in and stored. Codes are trimmed; dates are "yyyy-MM-dd".
enum class CodeColumnType { Text, Code, Integer, Double, Date };

struct CodeTableColumn {
    QString name;    // the column, from the fixed descriptors only
    QString heading; // the grid's heading
    CodeColumnType type = CodeColumnType::Text;
    bool editable = true;
};

// One code table as its editor shows it.
struct CodeTableDef {
    QString table;
    QList<CodeTableColumn> columns; // shown, in order
    // The columns that find a row again for an update or a delete; empty: every shown column.
    QStringList keyColumns;
    // A key column the database fills on insert ("id"), or empty.
    QString identity;
};

struct CodeTableRow {
    QVariantList key;    // the key columns' values as last read or written
    QVariantList values; // the shown columns' values
};

// Every row of the table, in key order.
QList<CodeTableRow> loadCodeTable(const QString &connString, const CodeTableDef &def);
// Inserts the shown editable columns of a new row; returns it with its key (the database's id).
CodeTableRow insertCodeRow(const QString &connString, const CodeTableDef &def, const QVariantList &values);

enum class RowWrite { Written, Gone };
// Writes one cell. The row must still hold the key and the cell's value as read: a row that another
// user changed or removed meanwhile is not written (Gone). On success the row takes the new value.
RowWrite updateCodeCell(const QString &connString, const CodeTableDef &def, CodeTableRow &row, int column,
                        const QVariant &value);
RowWrite deleteCodeRow(const QString &connString, const CodeTableDef &def, const CodeTableRow &row);

// A typed text as the column's value: empty text gives NULL for numbers and dates; nothing when the
// text does not fit the column's type.
std::optional<QVariant> codeCellValue(CodeColumnType type, const QString &typed);
// A stored value as the grid shows it.
QString codeCellText(CodeColumnType type, const QVariant &value);

} // namespace masterdata
