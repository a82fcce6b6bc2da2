/*
 * Builds the SQL of the query dialog's lookups and lists and runs it. A lookup goes from field
 * kind to a fixed SELECT to display strings. A list goes from listQuerySql, which joins the text
 * and its bound values, to ListQueryReader, which runs it and hands out rows; runListQuery drains
 * such a reader into memory.
 */
#include "client/query/search_store.h"

#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/db/rows.h"

namespace query {

namespace {

// An empty string means the kind has no lookup; searchLookupEntries then returns before it opens a
// connection.
QString lookupSql(SearchFieldKind kind)
{
    switch (kind) {
    case SearchFieldKind::Vendor:
        return QStringLiteral("SELECT VencherID || '  |  ' || VencherName FROM B_VercherDetail "
                              "WHERE upper(fzcode) LIKE upper(?)");
    case SearchFieldKind::Customer:
        return QStringLiteral(
            "SELECT cstmID || '  |  ' || cstmname FROM B_CstmDetail WHERE upper(fzcode) LIKE upper(?)");
    case SearchFieldKind::Product:
        return QStringLiteral("SELECT PrdCode || '  |  ' || PrdName FROM B_PrdFile WHERE upper(FZCode) LIKE upper(?)");
    case SearchFieldKind::Plain:
    case SearchFieldKind::Date:
        break;
    }
    return {};
}

} // namespace

QStringList searchLookupEntries(const QString &connString, SearchFieldKind kind, const QString &typed)
{
    const QString sql = lookupSql(kind);
    if (sql.isEmpty())
        return {};
    Db conn(connString);
    QStringList entries;
    // The typed text is the pattern, as typed: no trimming.
    db::forEachRow(conn, sql, {QStringLiteral("%") + typed + QStringLiteral("%")}, [&](const QSqlQuery &q) {
        // In standard SQL, || with a NULL operand gives NULL, so an entry lacking its code or name
        // is left out.
        if (!q.value(0).isNull())
            entries << q.value(0).toString();
    });
    return entries;
}

BoundSql listQuerySql(const QString &select, const SearchCondition &where, bool periodFilter, int year, int period,
                      const SearchOrder &order, const QString &lastKey, std::optional<Backend> firstRowsOn)
{
    BoundSql out;
    out.text = select.trimmed();
    const BoundSql condition = where.sql();
    if (!condition.text.isEmpty()) {
        // AND binds tighter than OR: without the brackets, "a OR b AND iyear = ?" would let rows
        // matching a through from every period.
        out.text += QStringLiteral(" WHERE (") + condition.text + QLatin1Char(')');
        out.values = condition.values;
    }
    if (periodFilter) {
        out.text += condition.text.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        out.text += QStringLiteral("iyear = ? AND iperiod = ?");
        // Values are bound by position, so these two must follow the condition's values, as their
        // placeholders do.
        out.values << year << period;
    }
    out.text += order.sql();
    if (!lastKey.isEmpty())
        out.text += (order.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) + lastKey;
    if (firstRowsOn)
        out.text += Dialect::firstRowsPlan(*firstRowsOn);
    return out;
}

// m_rows uses m_conn, so the connection must stay declared first: members are built in declaration
// order and destroyed in reverse.
ListQueryReader::ListQueryReader(const QString &connString, const BoundSql &sql, bool trimTexts)
    : m_conn(connString),
      m_rows(m_conn, sql.text, sql.values, trimTexts ? db::ListRows::Texts::Trimmed : db::ListRows::Texts::AsStored)
{
}

QList<QVariantList> runListQuery(const QString &connString, const BoundSql &sql)
{
    ListQueryReader list(connString, sql);
    const int n = list.fieldCount();
    QList<QVariantList> rows;
    while (list.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << list.value(i);
        rows << row;
    }
    return rows;
}

} // namespace query
