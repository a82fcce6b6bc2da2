#include "platform/db/sqliterows.h"

#include "platform/db/sqliteconnection.h"

#include <algorithm>

namespace {

bool bindable(int type)
{
    return type == QMetaType::QString || type == QMetaType::Int || type == QMetaType::Bool ||
           type == QMetaType::Double || type == QMetaType::UInt || type == QMetaType::LongLong;
}

// Binds one value as the driver binds it (bindValues' empty text included).
int bindAsTheDriver(sqlite3_stmt *stmt, int position, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString *text = static_cast<const QString *>(v.constData());
        // A null pointer would bind NULL: an empty text is bound as an empty text.
        return sqlite3_bind_text16(stmt, position, text->isNull() ? static_cast<const void *>(u"") : text->utf16(),
                                   int(text->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    if (v.isNull())
        return sqlite3_bind_null(stmt, position);
    if (v.typeId() == QMetaType::Double)
        return sqlite3_bind_double(stmt, position, v.toDouble());
    return sqlite3_bind_int64(stmt, position, v.toLongLong());
}

} // namespace

bool SqliteRows::canBind(const QVariantList &values)
{
    return std::all_of(values.begin(), values.end(), [](const QVariant &v) { return bindable(v.typeId()); });
}

SqliteRows::SqliteRows(Db &db, const QString &select, const QVariantList &values)
    : m_db(sqliteConnection(db.database()))
{
    if (!m_db || !canBind(values))
        throw DbError(QStringLiteral("SqliteRows: not a SQLite connection, or a value it does not bind"));
    refuseNulTexts(values);
    const void *tail = nullptr;
    const int prepared = sqlite3_prepare16_v2(m_db, select.utf16(), int(select.size() * sizeof(QChar)), &m_stmt, &tail);
    if (prepared != SQLITE_OK) {
        const DbError e = error();
        sqlite3_finalize(m_stmt);
        throw e;
    }
    // One statement, as the driver takes: what follows it is refused, not dropped unseen; nothing but
    // blanks or a comment is no statement.
    const auto *rest = static_cast<const QChar *>(tail);
    const qsizetype restSize = qsizetype(select.size()) - (rest - reinterpret_cast<const QChar *>(select.utf16()));
    if (!m_stmt || !QStringView(rest, restSize).trimmed().isEmpty()) {
        sqlite3_finalize(m_stmt);
        throw DbError(m_stmt ? QStringLiteral("Unable to execute multiple statements at a time")
                             : QStringLiteral("No statement to run"));
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        if (const int rc = bindAsTheDriver(m_stmt, int(i) + 1, values.at(i)); rc != SQLITE_OK) {
            const DbError e = error();
            sqlite3_finalize(m_stmt);
            throw e;
        }
    m_fields = sqlite3_column_count(m_stmt);
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_stmt);
}

bool SqliteRows::next()
{
    // A statement stepped past its end would run again from the start.
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc == SQLITE_DONE)
        return false;
    throw error();
}

void SqliteRows::interrupt()
{
    sqlite3_interrupt(m_db);
}

SqliteRows::Stored SqliteRows::type(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return Stored::Integer;
    case SQLITE_FLOAT:
        return Stored::Real;
    case SQLITE_BLOB:
        return Stored::Blob;
    case SQLITE_NULL:
        return Stored::Null;
    default:
        return Stored::Text;
    }
}

qint64 SqliteRows::integer(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

double SqliteRows::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

QByteArrayView SqliteRows::bytes(int i, Stored stored) const
{
    // Text first, then its length: asking in this order leaves the text as stored.
    const auto *data = stored == Stored::Blob ? static_cast<const char *>(sqlite3_column_blob(m_stmt, i))
                                              : reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, i));
}

QString SqliteRows::text(int i) const
{
    // Made from the stored UTF-8 in one step: asking for UTF-16 would have SQLite convert the text into
    // a buffer of its own, to be copied again.
    return QString::fromUtf8(bytes(i));
}

QVariant SqliteRows::value(int i) const
{
    switch (type(i)) {
    case Stored::Integer:
        return integer(i);
    case Stored::Real:
        return real(i);
    case Stored::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Stored::Blob:
        return bytes(i).toByteArray();
    case Stored::Text:
        break;
    }
    return text(i);
}

DbError SqliteRows::error() const
{
    return DbError(QString::fromUtf8(sqlite3_errmsg(m_db)).trimmed(), QString::number(sqlite3_extended_errcode(m_db)));
}
