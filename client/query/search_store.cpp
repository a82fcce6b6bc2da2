#include "client/query/search_store.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <cstring>

namespace query {

namespace {

const QString kListCursor = QStringLiteral("list_rows");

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

QString cellText(const QVariant &v, bool trim)
{
    if (v.isNull())
        return {};
    const QString text = v.typeId() == QMetaType::Double ? plainNumber(v.toDouble()) : v.toString();
    return trim ? text.trimmed() : text;
}

// Whether a list value is the one above it: same type, both NULL or equal. Texts, most of a list's
// values, are compared as texts without the variant's general comparison.
bool sameValue(const QVariant &value, const QVariant &above)
{
    const int type = value.typeId();
    if (type != above.typeId() || value.data_ptr().is_null != above.data_ptr().is_null)
        return false;
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(value.constData()) == *static_cast<const QString *>(above.constData());
    return value.isNull() == above.isNull() && value == above;
}

// Copies the bytes into the kept array, whose room the last ones leave serves.
void keepBytes(QByteArray &kept, QByteArrayView bytes)
{
    kept.resize(bytes.size());
    if (!bytes.isEmpty()) // a NULL's view has no data to copy from
        std::memcpy(kept.data(), bytes.data(), size_t(bytes.size()));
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
    forEachRow(conn, sql, {QStringLiteral("%") + typed + QStringLiteral("%")}, [&](const QSqlQuery &q) {
        if (!q.value(0).isNull())
            entries << q.value(0).toString();
    });
    return entries;
}

BoundSql listQuerySql(const QString &select, const SearchCondition &where, bool periodFilter, int year, int period,
                      const SearchOrder &order, const QString &lastKey)
{
    BoundSql out;
    out.text = select.trimmed();
    const BoundSql condition = where.sql();
    if (!condition.text.isEmpty()) {
        out.text += QStringLiteral(" WHERE (") + condition.text + QLatin1Char(')');
        out.values = condition.values;
    }
    if (periodFilter) {
        out.text += condition.text.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        out.text += QStringLiteral("iyear = ? AND iperiod = ?");
        out.values << year << period;
    }
    out.text += order.sql();
    if (!lastKey.isEmpty())
        out.text += (order.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) + lastKey;
    return out;
}

ListQueryReader::ListQueryReader(const QString &connString, const BoundSql &sql, bool trimTexts)
    : m_conn(connString), m_query(m_conn.query()), m_trim(trimTexts)
{
    if (m_conn.backend() == Backend::SQLite && SqliteRows::canBind(sql.values)) {
        m_lite = std::make_unique<SqliteRows>(m_conn, sql.text, sql.values);
        m_fields = m_lite->fieldCount();
        m_above.resize(m_fields);
        return;
    }
    if (m_conn.backend() == Backend::PostgreSQL) {
        m_read.emplace(m_conn);
        m_cursor = declareCursor(m_conn, kListCursor, sql.text, sql.values);
    }
    if (m_cursor) {
        m_rows = CursorRows::open(m_conn, kListCursor);
        if (m_rows) {
            m_fields = m_rows->fieldCount();
            m_above.resize(m_fields);
            return;
        }
        fetch();
    } else {
        prepareOrThrow(m_query, sql.text);
        bindValues(m_query, sql.values);
        execOrThrow(m_query);
    }
    m_fields = m_query.record().count();
    m_above.resize(m_fields);
}

void ListQueryReader::fetch()
{
    const QString sql = nextCursorFetch(kListCursor, m_batch, &m_batch);
    m_batchRows = 0;
    if (!m_query.exec(sql)) {
        const QSqlError e = m_query.lastError();
        throw DbError(e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed(),
                      e.nativeErrorCode());
    }
}

bool ListQueryReader::next()
{
    if (m_lite)
        return m_lite->next();
    if (m_rows)
        return m_rows->next();
    if (m_query.next()) {
        ++m_batchRows;
        return true;
    }
    if (!m_cursor || m_batchRows < m_batch)
        return false;
    fetch();
    if (!m_query.next())
        return false;
    ++m_batchRows;
    return true;
}

QVariant ListQueryReader::value(int i) const
{
    if (m_lite)
        return m_lite->value(i);
    return m_rows ? m_rows->value(i) : m_query.value(i);
}

const QString &ListQueryReader::text(int i)
{
    if (m_lite)
        return sqliteText(i);
    if (m_rows)
        return cursorText(i);
    Above &above = m_above[size_t(i)];
    QVariant v = value(i);
    if (!sameValue(v, above.value)) {
        above.text = cellText(v, m_trim);
        above.value = std::move(v);
    }
    return above.text;
}

// The same texts as the values would give, each value compared with the one above where SQLite keeps it.
const QString &ListQueryReader::sqliteText(int i)
{
    Above &above = m_above[size_t(i)];
    using Stored = SqliteRows::Stored;
    const Stored type = m_lite->type(i);
    const bool sameType = int(type) == above.kind;
    above.kind = int(type);
    switch (type) {
    case Stored::Null:
        if (!sameType)
            above.text = QString();
        break;
    case Stored::Integer: {
        const qint64 v = m_lite->integer(i);
        if (!sameType || v != above.integer)
            above.text = QString::number(v);
        above.integer = v;
        break;
    }
    case Stored::Real: {
        const double v = m_lite->real(i);
        if (!sameType || v != above.real)
            above.text = plainNumber(v);
        above.real = v;
        break;
    }
    case Stored::Text:
    case Stored::Blob: {
        const QByteArrayView stored = m_lite->bytes(i);
        if (sameType && stored == above.bytes)
            break;
        keepBytes(above.bytes, stored);
        // A blob is read as a text, as its value would be.
        const QString text = type == Stored::Text ? m_lite->text(i) : QString::fromUtf8(above.bytes);
        above.text = m_trim ? text.trimmed() : text;
    }
    }
    return above.text;
}

// A field's type is the column's on PostgreSQL: equal values are sent as equal texts, and values sent
// alike give the same text in the list.
const QString &ListQueryReader::cursorText(int i)
{
    Above &above = m_above[size_t(i)];
    const int kind = m_rows->isNull(i) ? 0 : 1;
    const QByteArrayView sent = kind == 0 ? QByteArrayView() : m_rows->sent(i);
    if (kind == above.kind && sent == above.bytes)
        return above.text;
    above.kind = kind;
    keepBytes(above.bytes, sent);
    above.text = cellText(m_rows->value(i), m_trim);
    return above.text;
}

ListQueryReader::~ListQueryReader()
{
    m_query.finish();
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
