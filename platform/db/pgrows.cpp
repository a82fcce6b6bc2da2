#include "platform/db/pgrows.h"

#include "platform/db/pgconnection.h"

#include <QDate>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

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

// Ends the connection on socket at once. The socket's number is given to a socket connected to
// nothing, so that libpq keeps a number that only fails, and closes it in its time; the socket itself
// closes with a reset, its unread rows dropped, so that the server's next write fails however much it
// still has to send. A socket only shut down would go on taking the server's rows over TCP until its
// buffers fill, and a server process blocked writing to its client acts on no cancel.
void endConnection(int socket)
{
    const int own = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    const int nothing = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (own >= 0 && nothing >= 0) {
        const linger reset{1, 0}; // TCP: a reset at the close, not an orderly end
        ::setsockopt(own, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::dup2(nothing, socket);
    }
    // Wakes a wait on the socket, which holds it until it returns.
    ::shutdown(own >= 0 ? own : socket, SHUT_RDWR);
    for (int fd : {own, nothing})
        if (fd >= 0)
            ::close(fd);
}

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

struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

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
        // Untyped, as the driver's literal: the server reads it as the column it meets. Typed bigint,
        // an integer column's statistics went unused and a period's list got a plan several times slower.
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

// A statement's text with numbered markers and its values as the server reads them.
struct Parameters {
    QByteArray text;
    std::vector<std::optional<QByteArray>> texts;
    std::vector<Oid> types;
    std::vector<const char *> values;

    // False for a value of a type not passed or a count of markers that does not match.
    bool make(const QString &sql, const QVariantList &bound, StringBackslashes backslashes)
    {
        const std::optional<NumberedMarkers> numbered = numberedMarkers(sql, backslashes);
        if (!numbered || numbered->count != bound.size())
            return false;
        text = numbered->text.toUtf8();
        texts.resize(size_t(bound.size()));
        types.resize(size_t(bound.size()));
        values.resize(size_t(bound.size()));
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!parameterText(bound[qsizetype(i)], texts[i], types[i]))
                return false;
            values[i] = texts[i] ? texts[i]->constData() : nullptr;
        }
        return true;
    }
    int count() const { return int(values.size()); }
};

} // namespace

std::optional<NumberedMarkers> numberedMarkers(const QString &sql, StringBackslashes backslashes)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    NumberedMarkers out;
    out.text.reserve(sql.size() + 16);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        const QChar after = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (!quote.isNull()) {
            // Whether a backslash escapes the quote after it depends on the server's settings.
            if (ch == QLatin1Char('\\') && quote == QLatin1Char('\'') && backslashes != StringBackslashes::Plain)
                return std::nullopt;
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            // E'…' reads backslash escapes, \' among them.
            if (ch == QLatin1Char('\'') && i > 0 && sql[i - 1].toLower() == QLatin1Char('e') &&
                (i == 1 || !isWordChar(sql[i - 2])))
                return std::nullopt;
            quote = ch;
        } else if (ch == QLatin1Char('$') || (ch == QLatin1Char('-') && after == QLatin1Char('-')) ||
                   (ch == QLatin1Char('/') && after == QLatin1Char('*')) || ch == QLatin1Char('`')) {
            return std::nullopt; // a dollar quote or a numbered parameter; a comment; the driver's quote
        } else if (ch == QLatin1Char('?')) {
            out.text += QLatin1Char('$') + QString::number(++out.count);
            continue;
        }
        out.text += ch;
    }
    if (!quote.isNull())
        return std::nullopt;
    return out;
}

StringBackslashes stringBackslashes(const pg_conn *pg)
{
    const char *setting = pg ? PQparameterStatus(pg, "standard_conforming_strings") : nullptr;
    return setting && qstrcmp(setting, "on") == 0 ? StringBackslashes::Plain : StringBackslashes::Unknown;
}

std::unique_ptr<StatementRows> StatementRows::run(Db &db, const QString &select, const QVariantList &values)
{
    PGconn *pg = db.backend() == Backend::PostgreSQL ? pgConnection(db.database()) : nullptr;
    Parameters p;
    if (!pg || !p.make(select, values, stringBackslashes(pg)))
        return nullptr;
    // Prepared first, unnamed, so that the columns' types are known before any row comes.
    {
        Result r(PQprepare(pg, "", p.text.constData(), p.count(), p.types.data()));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw resultError(pg, r.get());
    }
    std::vector<int> types;
    {
        Result d(PQdescribePrepared(pg, ""));
        if (PQresultStatus(d.get()) != PGRES_COMMAND_OK)
            throw resultError(pg, d.get());
        types.resize(size_t(PQnfields(d.get())));
        for (size_t i = 0; i < types.size(); ++i)
            types[i] = driverType(PQftype(d.get(), int(i)));
    }
    for (int type : types)
        if (type == QMetaType::UnknownType)
            return nullptr;
    const bool outsideTransaction = PQtransactionStatus(pg) == PQTRANS_IDLE;
    if (!PQsendQueryPrepared(pg, "", p.count(), p.values.data(), nullptr, nullptr, 0))
        throw resultError(pg, nullptr);
    std::unique_ptr<StatementRows> rows(new StatementRows(pg, std::move(types), outsideTransaction));
    if (!PQsetSingleRowMode(pg))
        throw resultError(pg, nullptr); // the rows' destructor takes the statement's results
    return rows;
}

StatementRows::StatementRows(PGconn *pg, std::vector<int> types, bool outsideTransaction)
    : m_pg(pg), m_cancel(outsideTransaction ? PQgetCancel(pg) : nullptr), m_types(std::move(types))
{
}

StatementRows::~StatementRows()
{
    if (!m_done) {
        // Rows left unread are not waited for: the server is asked to stop the statement, and what it
        // sent meanwhile is taken. In a transaction the cancel would end the transaction, so there the
        // rows are read to their end; and so they are where the server cannot be asked.
        bool running = false;
        {
            const std::lock_guard lock(m_libpq);
            running = !m_abandoned && PQstatus(m_pg) == CONNECTION_OK;
        }
        if (running)
            cancel();
        finish();
    }
    PQfreeCancel(m_cancel);
}

void StatementRows::cancel()
{
    // Once: each cancel is a new connection to the server.
    if (m_cancelled.exchange(true) || !m_cancel)
        return;
    char error[256];
    PQcancel(m_cancel, error, sizeof error);
}

void StatementRows::abandon()
{
    const std::lock_guard lock(m_libpq);
    // Rows read to their end leave the connection fit for the next statement.
    if (!m_cancel || m_abandoned || m_ended || PQsocket(m_pg) < 0)
        return;
    m_abandoned = true;
    m_cancelled = true;
    endConnection(PQsocket(m_pg));
}

void StatementRows::Rows::add(const PGresult *row, int fieldCount)
{
    for (int i = 0; i < fieldCount; ++i) {
        // A NULL has no length: only an empty field is asked whether it is one.
        const int size = PQgetlength(row, 0, i);
        if (size == 0 && PQgetisnull(row, 0, i)) {
            fields.push_back(Field{});
            continue;
        }
        const char *value = PQgetvalue(row, 0, i);
        fields.push_back(Field{qint32(bytes.size()), size});
        bytes.insert(bytes.end(), value, value + size + 1); // with libpq's own ending zero
    }
    ++count;
}

void StatementRows::Rows::clear()
{
    bytes.clear();
    fields.clear();
    count = 0;
}

void StatementRows::takeEnding(const PGresult *r)
{
    if (PQresultStatus(r) != PGRES_TUPLES_OK && !m_failure)
        m_failure = resultError(m_pg, r);
}

// Takes what is left of the statement's results, so that the connection takes the next statement.
void StatementRows::finish()
{
    m_done = true;
    const std::lock_guard lock(m_libpq);
    while (PGresult *r = PQgetResult(m_pg))
        PQclear(r);
    m_ended = true;
}

bool StatementRows::takeRows()
{
    m_row = 0;
    m_rows.clear();
    const int fieldCount = int(m_types.size());
    std::unique_lock lock(m_libpq);
    for (;;) {
        if (m_abandoned)
            return false;
        // The rows libpq has read, each a result of its own, without waiting.
        while (!PQisBusy(m_pg)) {
            PGresult *r = PQgetResult(m_pg);
            if (!r) {
                m_ended = true;
                return m_rows.count > 0;
            }
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE)
                m_rows.add(r, fieldCount);
            else
                takeEnding(r);
            PQclear(r);
        }
        if (m_rows.count > 0)
            return true;
        if (!PQconsumeInput(m_pg) || PQsocket(m_pg) < 0) {
            // The connection failed: its results end with the failure.
            while (PGresult *r = PQgetResult(m_pg)) {
                takeEnding(r);
                PQclear(r);
            }
            if (!m_failure)
                m_failure = resultError(m_pg, nullptr);
            m_ended = true;
            return false;
        }
        if (!PQisBusy(m_pg))
            continue;
        // The server is waited for without the lock, which abandon() takes; it wakes this wait.
        pollfd p{PQsocket(m_pg), POLLIN, 0};
        lock.unlock();
        ::poll(&p, 1, -1);
        lock.lock();
    }
}

bool StatementRows::atHand()
{
    if (m_done || m_row + 1 < m_rows.count)
        return true;
    const std::lock_guard lock(m_libpq);
    return m_abandoned || m_ended || !PQisBusy(m_pg) || !PQconsumeInput(m_pg) || !PQisBusy(m_pg);
}

bool StatementRows::next()
{
    if (m_done)
        return false;
    if (++m_row < m_rows.count)
        return true;
    if (takeRows())
        return true;
    // The end of the rows, or a failure to make the next; nothing more once abandoned.
    finish();
    m_rows.clear();
    const std::optional<DbError> failure = std::exchange(m_failure, std::nullopt);
    if (failure && !m_abandoned)
        throw *failure;
    return false;
}

QVariant StatementRows::value(int i) const
{
    const int type = m_types[size_t(i)];
    const Rows::Field &f = field(i);
    if (f.size < 0)
        return QVariant(QMetaType(type));
    const char *text = m_rows.bytes.data() + f.start;
    const int size = f.size;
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
