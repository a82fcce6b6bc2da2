/*
 * Builds and runs the SQL for tables described by a CodeTableDef, and converts cells between typed
 * text, stored values and shown text. Table and column names go into the SQL from the definition,
 * while cell values are bound as parameters. Loading gives each row a key beside its shown values;
 * update and delete find the row again by that key, and insert and update renew it so that the
 * next write still matches. Each write runs in a transaction of its own.
 */
#include "client/masterdata/codetable_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace masterdata {

namespace {

// The order of this list matters: row.key is filled, refreshed and bound to the placeholders in
// the same order.
QStringList keyColumnsOf(const CodeTableDef &def)
{
    if (!def.keyColumns.isEmpty())
        return def.keyColumns;
    QStringList all;
    for (const CodeTableColumn &c : def.columns)
        all << c.name;
    return all;
}

// The result -1 marks a key column that is not on the grid, such as a hidden database id.
int shownIndex(const CodeTableDef &def, const QString &column)
{
    for (int i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].name == column)
            return i;
    return -1;
}

// The key after the shown values changed: shown key columns follow them, the database's id stays.
void refreshKey(const CodeTableDef &def, CodeTableRow &row)
{
    // With key column A shown, changing A from "01" to "02" sets its key entry to "02", so the
    // next update looks for "02". A hidden id gives -1 and is left alone.
    const QStringList keys = keyColumnsOf(def);
    for (int k = 0; k < keys.size(); ++k) {
        const int shown = shownIndex(def, keys[k]);
        if (shown >= 0 && k < row.key.size())
            row.key[k] = row.values.value(shown);
    }
}

// "a IS NOT DISTINCT FROM ? AND b ..." over the key: a keyless table may hold NULLs.
QString keyCondition(const QStringList &keys)
{
    QStringList parts;
    for (const QString &k : keys)
        parts << k + QStringLiteral(" IS NOT DISTINCT FROM ?");
    return parts.join(QStringLiteral(" AND "));
}

// NULL becomes an invalid QVariant and not 0 or empty text, so when it is bound again as a key or
// old value it still matches NULL.
QVariant readValue(CodeColumnType type, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (type) {
    case CodeColumnType::Integer:
        return intValue(v);
    case CodeColumnType::Double:
        return doubleValue(v);
    case CodeColumnType::Text:
    case CodeColumnType::Code:
    case CodeColumnType::Date:
        break;
    }
    return v.toString();
}

} // namespace

QList<CodeTableRow> loadCodeTable(const QString &connString, const CodeTableDef &def)
{
    const QStringList keys = keyColumnsOf(def);
    QStringList shown;
    for (const CodeTableColumn &c : def.columns)
        shown << c.name;
    Db conn(connString);
    // Key columns are selected first and the shown columns after them, so a shown key is fetched
    // twice. With 1 key and 3 shown columns, value 0 is the key and values 1 to 3 fill the cells.
    return db::rows(conn,
                    QStringLiteral("SELECT ") + (keys + shown).join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        def.table + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")),
                    {}, [&](const QSqlQuery &q) {
                        CodeTableRow row;
                        for (int k = 0; k < keys.size(); ++k) {
                            const int s = shownIndex(def, keys[k]);
                            // A key column that is not shown has no declared type and is read as
                            // an integer.
                            row.key << readValue(s >= 0 ? def.columns[s].type : CodeColumnType::Integer, q.value(k));
                        }
                        for (int i = 0; i < def.columns.size(); ++i)
                            row.values << readValue(def.columns[i].type, q.value(keys.size() + i));
                        return row;
                    });
}

CodeTableRow insertCodeRow(const QString &connString, const CodeTableDef &def, const QVariantList &values)
{
    CodeTableRow row;
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < def.columns.size(); ++i) {
        // Read-only columns get a null placeholder, which keeps row.values aligned with
        // def.columns even though they are left out of the INSERT.
        row.values << (def.columns[i].editable ? values.value(i) : QVariant());
        if (!def.columns[i].editable)
            continue;
        columns << def.columns[i].name;
        marks << QStringLiteral("?");
        bound << values.value(i);
    }
    QString sql = QStringLiteral("INSERT INTO ") + def.table;
    // Without an editable column there is no column list to write, so the row is made from the
    // table's defaults.
    sql += columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                             : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');

    Db conn(connString);
    Transaction tx(conn);
    qint64 id = 0;
    if (def.identity.isEmpty()) {
        conn.exec(sql, bound);
    } else {
        QSqlQuery q = conn.query();
        // RETURNING brings the generated id back with the insert itself, so no second query has to
        // look for the new row.
        prepareOrThrow(q, sql + QStringLiteral(" RETURNING ") + def.identity);
        bindValues(q, bound);
        id = insertReturningId(q);
    }
    tx.commit();

    const QStringList keys = keyColumnsOf(def);
    // Only the identity is known at this point; the other key entries are null until refreshKey
    // copies them from the shown values.
    for (const QString &k : keys)
        row.key << (k == def.identity ? QVariant(id) : QVariant());
    const int shownId = shownIndex(def, def.identity);
    // This has to come before refreshKey, which copies shown columns into the key and would
    // otherwise replace the id with the null placeholder.
    if (shownId >= 0)
        row.values[shownId] = id;
    refreshKey(def, row);
    return row;
}

RowWrite updateCodeCell(const QString &connString, const CodeTableDef &def, CodeTableRow &row, int column,
                        const QVariant &value)
{
    const QStringList keys = keyColumnsOf(def);
    const QString name = def.columns.at(column).name;
    // The order follows the placeholders: new value, key values, old cell value. Changing B from
    // "x" to "y" in the row with key 5 binds "y", 5, "x".
    QVariantList bound{value};
    bound << row.key << row.values.value(column);

    Db conn(connString);
    Transaction tx(conn);
    const bool written = db::changed(conn,
                                     QStringLiteral("UPDATE ") + def.table + QStringLiteral(" SET ") + name +
                                         QStringLiteral(" = ? WHERE ") + keyCondition(keys) + QStringLiteral(" AND ") +
                                         name + QStringLiteral(" IS NOT DISTINCT FROM ?"),
                                     bound);
    tx.commit();
    // When nothing was written the caller's row is left as it was, with its old value and key.
    if (!written)
        return RowWrite::Gone;
    row.values[column] = value;
    refreshKey(def, row);
    return RowWrite::Written;
}

// Matches on the key alone, without the comparison of an old cell value that updateCodeCell adds.
RowWrite deleteCodeRow(const QString &connString, const CodeTableDef &def, const CodeTableRow &row)
{
    Db conn(connString);
    Transaction tx(conn);
    const bool deleted = db::changed(
        conn, QStringLiteral("DELETE FROM ") + def.table + QStringLiteral(" WHERE ") + keyCondition(keyColumnsOf(def)),
        row.key);
    tx.commit();
    return deleted ? RowWrite::Written : RowWrite::Gone;
}

// There are three outcomes: no value when the text does not fit, a null QVariant for NULL, or the
// converted value. For Integer, " 12 " gives 12, blank text gives NULL and "1.5" is refused.
std::optional<QVariant> codeCellValue(CodeColumnType type, const QString &typed)
{
    switch (type) {
    case CodeColumnType::Text:
        // Text is kept exactly as typed, with its spaces, and an empty entry stays empty text
        // instead of NULL.
        return QVariant(typed);
    case CodeColumnType::Code:
        return QVariant(typed.trimmed());
    case CodeColumnType::Integer: {
        if (typed.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = typed.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case CodeColumnType::Double: {
        if (typed.trimmed().isEmpty())
            return QVariant();
        const std::optional<double> n = strictNumber(typed);
        return n ? std::optional<QVariant>(QVariant(*n)) : std::nullopt;
    }
    case CodeColumnType::Date: {
        if (typed.trimmed().isEmpty())
            return QVariant();
        const QDate d = parseDate(typed.trimmed());
        // The stored value is the text dateText makes from the parsed date, not the text as typed.
        return d.isValid() ? std::optional<QVariant>(QVariant(dateText(d))) : std::nullopt;
    }
    }
    return std::nullopt;
}

QString codeCellText(CodeColumnType type, const QVariant &value)
{
    if (value.isNull())
        return {};
    if (type == CodeColumnType::Double)
        return plainNumber(doubleValue(value));
    return value.toString();
}

} // namespace masterdata
