#include "platform/db/pgrows.h"

#include "platform/db/handings.h"
#include "platform/db/pgconnection.h"

#include <QDate>

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>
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

// Rows are handed over to the caller this many at a time, each handing over a wakeup of the caller; the
// first ones as soon as the connection has no more at hand, later ones once they have waited this long
// for more. At most kMostHandedOverAhead handings wait to be taken.
constexpr int kMostHandedOver = 256;
constexpr size_t kMostBytesHandedOver = size_t(1) << 20; // unless one row holds more
constexpr auto kLongestHeld = std::chrono::milliseconds(2);
constexpr size_t kMostHandedOverAhead = 8;
// Either side that has caught up with the other waits for several handings at once instead of waking
// for each: the fetching goes on once half of those ahead are taken, the caller once kHandingsPerWake
// are ahead or after at most kLongestWait.
constexpr size_t kResumeHandedOverAhead = kMostHandedOverAhead / 2;
constexpr size_t kHandingsPerWake = 4;
constexpr auto kLongestWait = std::chrono::milliseconds(5);

// Whether the socket has something to read within the time given.
bool readable(int socket, std::chrono::milliseconds within)
{
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, int(within.count())) != 0;
}

// Asks the server to stop the statement the cancel was made for, and lets go of the cancel.
void sendCancel(PGcancel *cancel)
{
    char error[256];
    PQcancel(cancel, error, sizeof error);
    PQfreeCancel(cancel);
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
    try {
        rows->m_fetcher = std::thread(&StatementRows::fetch, rows.get());
    } catch (const std::system_error &) {
        // Taken on the caller's thread instead.
    }
    return rows;
}

StatementRows::StatementRows(PGconn *pg, std::vector<int> types, bool mayCancel)
    : m_pg(pg), m_socket(PQsocket(pg)), m_cancel(mayCancel ? PQgetCancel(pg) : nullptr), m_types(std::move(types))
{
}

StatementRows::~StatementRows()
{
    if (!m_done) {
        // Rows left unread are not waited for: the server is asked to stop the statement, and what it
        // sent meanwhile is taken. In a transaction the cancel would end the transaction, so there the
        // rows are read to their end; and so they are where the server cannot be asked.
        bool running = false;
        if (m_fetcher.joinable()) {
            const std::lock_guard lock(m_mutex);
            running = !m_ending.ended;
        } else {
            running = PQstatus(m_pg) == CONNECTION_OK;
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
    if (m_cancelled.exchange(true) || !m_cancel)
        return;
    // The server still stops the statement, a sort before its first row too; but a cancel waits for the
    // server to take it, a new process of its own, which under load takes long: it goes on a thread of
    // its own. The rows sent meanwhile are not waited for: the connection ends.
    PGcancel *cancel = std::exchange(m_cancel, nullptr);
    try {
        std::thread(sendCancel, cancel).detach();
    } catch (const std::system_error &) {
        sendCancel(cancel);
    }
    ::shutdown(m_socket, SHUT_RDWR);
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

void StatementRows::Ending::take(PGconn *pg, const PGresult *r)
{
    if (PQresultStatus(r) != PGRES_TUPLES_OK && !failure)
        failure = resultError(pg, r);
}

// Takes what is left of the statement's results, so that the connection takes the next statement.
void StatementRows::finish()
{
    m_done = true;
    if (!m_fetcher.joinable()) {
        while (PGresult *r = PQgetResult(m_pg))
            PQclear(r);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopFetching = true;
    }
    m_changed.notify_all();
    m_fetcher.join();
    m_fetched.clear();
    m_emptied.clear();
}

void StatementRows::fetch()
{
    pthread_setname_np(pthread_self(), "rows fetch");
    const int fieldCount = int(m_types.size());
    Rows rows;
    Ending ending;
    bool handedOver = false;
    auto heldSince = std::chrono::steady_clock::now();
    while (PGresult *r = PQgetResult(m_pg)) {
        if (PQresultStatus(r) != PGRES_SINGLE_TUPLE) {
            ending.take(m_pg, r);
            PQclear(r);
            continue;
        }
        if (rows.count == 0)
            heldSince = std::chrono::steady_clock::now();
        rows.add(r, fieldCount);
        PQclear(r);
        if (rows.count < kMostHandedOver && rows.bytes.size() < kMostBytesHandedOver) {
            if (!PQisBusy(m_pg))
                continue;
            // No more at hand: the rows held wait a little for more before they go, but the first go at once.
            const auto held =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - heldSince);
            if (handedOver && held < kLongestHeld && readable(m_socket, kLongestHeld - held))
                continue;
        }
        handedOver = true;
        if (!handOver(rows, nullptr)) {
            // Taken to the end all the same, so that the connection takes the next statement.
            while (PGresult *left = PQgetResult(m_pg))
                PQclear(left);
            break;
        }
    }
    ending.ended = true;
    handOver(rows, &ending);
}

bool StatementRows::handOver(Rows &rows, const Ending *ending)
{
    std::unique_lock lock(m_mutex);
    if (!ending && m_fetched.size() >= kMostHandedOverAhead)
        m_changed.wait(lock, [&] { return m_stopFetching || m_fetched.size() <= kResumeHandedOverAhead; });
    if (m_stopFetching)
        return false;
    if (rows.count > 0)
        m_fetched.push_back(std::move(rows));
    if (ending)
        m_ending = *ending;
    if (!m_emptied.empty()) {
        rows = std::move(m_emptied.back());
        m_emptied.pop_back();
    }
    rows.clear();
    const bool wake = m_waitingFor > 0 && (ending || m_fetched.size() >= m_waitingFor);
    lock.unlock();
    if (wake)
        m_changed.notify_all();
    return true;
}

bool StatementRows::takeRows()
{
    m_row = 0;
    if (!m_fetcher.joinable()) {
        m_rows.clear();
        PGresult *r = PQgetResult(m_pg);
        while (r && PQresultStatus(r) != PGRES_SINGLE_TUPLE) {
            m_ending.take(m_pg, r);
            PQclear(r);
            r = PQgetResult(m_pg);
        }
        if (r)
            m_rows.add(r, int(m_types.size()));
        PQclear(r);
        return r != nullptr;
    }
    std::unique_lock lock(m_mutex);
    const bool tookRows = m_rows.count > 0;
    if (tookRows)
        m_emptied.push_back(std::move(m_rows));
    m_rows = Rows();
    // The first rows are waited for alone: a list's first screenful waits for no more.
    if (m_fetched.empty() && !m_ending.ended)
        db::waitForHandings(
            m_changed, lock, m_waitingFor, tookRows ? kHandingsPerWake : 1, kLongestWait,
            [this] { return m_fetched.size(); }, [this] { return m_ending.ended; });
    if (m_fetched.empty())
        return false;
    m_rows = std::move(m_fetched.front());
    m_fetched.pop_front();
    const bool resume = m_fetched.size() == kResumeHandedOverAhead;
    lock.unlock();
    if (resume)
        m_changed.notify_all();
    return true;
}

bool StatementRows::next()
{
    if (m_done)
        return false;
    if (++m_row < m_rows.count)
        return true;
    if (takeRows())
        return true;
    // The end of the rows, or a failure to make the next.
    finish();
    m_rows.clear();
    if (m_ending.failure)
        throw *m_ending.failure;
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
