#include "platform/db/cursor.h"

#include "platform/db/pgconnection.h"

#include <QDate>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// While a batch is read, what the server has sent of the next is taken in and parsed every so many
// rows: the server never waits for room to send more, and the next batch is ready when it is wanted.
constexpr int kRowsBetweenReads = 256;
// The FETCHes on their way while a batch is read: the server goes on to the next as soon as it has
// sent one, without waiting for the caller to take it.
constexpr size_t kBatchesAhead = 2;

// Type numbers of the server's catalogue.
constexpr Oid kBool = 16;
constexpr Oid kName = 19;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kFloat8 = 701;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;
constexpr Oid kDate = 1082;
constexpr Oid kNumeric = 1700;

// The type the driver gives a column of the server's type; none for a type not read here.
int driverType(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType::Bool;
    case kInt2:
    case kInt4:
        return QMetaType::Int;
    case kInt8:
        return QMetaType::LongLong;
    case kFloat8:
    case kNumeric:
        return QMetaType::Double;
    case kName:
    case kText:
    case kBpchar:
    case kVarchar:
        return QMetaType::QString;
    case kDate:
        return QMetaType::QDate;
    default:
        return QMetaType::UnknownType;
    }
}

DbError resultError(PGconn *pg, const PGresult *r)
{
    return DbError(QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed(),
                   r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString());
}

// The value as the server reads it from text, typed so that it compares as the driver's literal did;
// false for a type not passed.
bool parameterText(const QVariant &value, std::optional<QByteArray> &text, Oid &type)
{
    type = 0; // the server infers it, as for a quoted literal
    // An empty text, even a null one, is an empty text, as bindValues() has it.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString().contains(QChar(0)))
            return false; // refused on the driver's path
        text = value.toString().toUtf8();
        return true;
    }
    if (value.isNull()) {
        text.reset();
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        type = kInt8; // compares with every integer column
        text = QByteArray::number(value.toLongLong());
        return true;
    case QMetaType::Double:
        if (!std::isfinite(value.toDouble()))
            return false;
        type = kFloat8;
        text = QByteArray::number(value.toDouble(), 'g', 17);
        return true;
    case QMetaType::Bool:
        type = kBool;
        text = value.toBool() ? "true" : "false";
        return true;
    case QMetaType::QDate:
        text = value.toDate().toString(Qt::ISODate).toUtf8();
        return true;
    default:
        return false;
    }
}

// "?" markers outside quotes become $1, $2, …; the count found goes to markers.
QString numberedMarkers(const QString &sql, int &markers)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    markers = 0;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++markers);
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

bool declareCursor(Db &db, const QString &name, const QString &select, const QVariantList &values)
{
    PGconn *pg = db.backend() == Backend::PostgreSQL ? pgConnection(db.database()) : nullptr;
    if (!pg)
        return false;
    int markers = 0;
    const QString text = numberedMarkers(select, markers);
    if (markers != values.size())
        return false;
    std::vector<std::optional<QByteArray>> texts(values.size());
    std::vector<Oid> types(values.size());
    std::vector<const char *> params(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!parameterText(values[i], texts[i], types[i]))
            return false;
        params[i] = texts[i] ? texts[i]->constData() : nullptr;
    }
    const QByteArray sql =
        (QStringLiteral("DECLARE ") + name + QStringLiteral(" NO SCROLL CURSOR FOR ") + text).toUtf8();
    PGresult *r =
        PQexecParams(pg, sql.constData(), int(values.size()), types.data(), params.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const DbError error = ok ? DbError(QString()) : resultError(pg, r);
    PQclear(r);
    if (!ok)
        throw error;
    return true;
}

std::unique_ptr<CursorRows> CursorRows::open(Db &db, const QString &cursor)
{
    PGconn *pg = db.backend() == Backend::PostgreSQL ? pgConnection(db.database()) : nullptr;
    if (!pg)
        return nullptr;
    PGresult *d = PQdescribePortal(pg, cursor.toUtf8().constData());
    if (PQresultStatus(d) != PGRES_COMMAND_OK) {
        const DbError error = resultError(pg, d);
        PQclear(d);
        throw error;
    }
    std::vector<int> types(size_t(PQnfields(d)));
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = driverType(PQftype(d, int(i)));
    PQclear(d);
    for (int type : types)
        if (type == QMetaType::UnknownType)
            return nullptr;
    // Several FETCHes on their way at once: libpq sends them without waiting for each one's end.
    if (!PQenterPipelineMode(pg))
        throw resultError(pg, nullptr);
    std::unique_ptr<CursorRows> rows(new CursorRows(pg, cursor, std::move(types)));
    while (rows->m_asked.size() < kBatchesAhead)
        rows->send();
    return rows;
}

CursorRows::CursorRows(PGconn *pg, const QString &cursor, std::vector<int> types)
    : m_pg(pg), m_cursor(cursor.toUtf8()), m_types(std::move(types))
{
}

CursorRows::~CursorRows()
{
    PQclear(m_batch);
    // The FETCHes on their way are read to their end (one that failed leaves the rest refused), then
    // the pipeline is closed, and the connection takes its next statement as before.
    for (; !m_asked.empty() && PQstatus(m_pg) == CONNECTION_OK; m_asked.pop_front()) {
        PQclear(PQgetResult(m_pg));
        while (PGresult *r = PQgetResult(m_pg))
            PQclear(r);
    }
    if (PQpipelineSync(m_pg))
        while (PGresult *r = PQgetResult(m_pg)) {
            const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (synced)
                break;
        }
    PQexitPipelineMode(m_pg);
}

QString nextCursorFetch(const QString &cursor, int last, int *size)
{
    *size = last == 0 ? kFirstCursorFetch : qMin(last * 4, kLargestCursorFetch);
    return QStringLiteral("FETCH FORWARD %1 FROM %2").arg(*size).arg(cursor);
}

void CursorRows::send()
{
    int size = 0;
    const QByteArray sql = nextCursorFetch(QString::fromUtf8(m_cursor), m_last, &size).toUtf8();
    // The server sends what it has made only at a flush request, or the end of the pipeline.
    if (!PQsendQueryParams(m_pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQsendFlushRequest(m_pg) || PQflush(m_pg) != 0)
        throw resultError(m_pg, nullptr);
    m_last = size;
    m_asked.push_back(size);
}

void CursorRows::take()
{
    PQclear(m_batch);
    m_batch = PQgetResult(m_pg);
    // The end of this FETCH's results, before the next one's.
    while (PGresult *r = PQgetResult(m_pg))
        PQclear(r);
    const int asked = m_asked.front();
    m_asked.pop_front();
    m_rows = 0;
    m_row = 0;
    if (PQresultStatus(m_batch) != PGRES_TUPLES_OK) {
        m_lastBatch = true;
        throw resultError(m_pg, m_batch);
    }
    m_rows = PQntuples(m_batch);
    if (m_rows < asked)
        m_lastBatch = true;
    else
        send();
}

void CursorRows::readOn()
{
    if (!m_asked.empty() && PQconsumeInput(m_pg))
        PQisBusy(m_pg); // parses what came
}

bool CursorRows::next()
{
    if (++m_row < m_rows) {
        if (m_row % kRowsBetweenReads == 0)
            readOn();
        return true;
    }
    if (m_lastBatch || m_asked.empty())
        return false;
    take();
    return m_rows > 0;
}

bool CursorRows::isNull(int i) const
{
    return PQgetisnull(m_batch, m_row, i);
}

QByteArrayView CursorRows::sent(int i) const
{
    return QByteArrayView(PQgetvalue(m_batch, m_row, i), PQgetlength(m_batch, m_row, i));
}

QVariant CursorRows::value(int i) const
{
    const int type = m_types[size_t(i)];
    if (PQgetisnull(m_batch, m_row, i))
        return QVariant(QMetaType(type));
    const char *text = PQgetvalue(m_batch, m_row, i);
    const int size = PQgetlength(m_batch, m_row, i);
    switch (type) {
    case QMetaType::QString:
        return QString::fromUtf8(text, size);
    case QMetaType::Double: {
        bool ok = false;
        const double v = QByteArray::fromRawData(text, size).toDouble(&ok);
        if (ok)
            return v;
        if (qstricmp(text, "NaN") == 0)
            return std::nan("");
        if (qstricmp(text, "Infinity") == 0)
            return HUGE_VAL;
        if (qstricmp(text, "-Infinity") == 0)
            return -HUGE_VAL;
        return QVariant();
    }
    case QMetaType::Int:
        return std::atoi(text);
    case QMetaType::LongLong:
        // As the driver: a negative number as signed, any other as unsigned.
        if (text[0] == '-')
            return QByteArray::fromRawData(text, size).toLongLong();
        return QByteArray::fromRawData(text, size).toULongLong();
    case QMetaType::Bool:
        return text[0] == 't';
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    default:
        return QVariant();
    }
}
