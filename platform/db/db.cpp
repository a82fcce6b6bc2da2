#include "platform/db/db.h"

#include "platform/db/connstring.h"
#include "platform/db/pgconnection.h"
#include "platform/db/pgrows.h"
#include "platform/db/sqliteconnection.h"
#include "platform/text/format.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<quint64> g_connectionSerial{0};

// The logins and passwords of the connections this program has used or tried to. A driver's
// text can quote either (a login refused, a value that was the password), and error texts reach the
// clerk's screen: every DbError masks them.
struct Secrets {
    std::mutex mutex;
    QStringList logins;
    QStringList passwords;
};

Secrets &secrets()
{
    static Secrets s;
    return s;
}

void rememberSecrets(const ConnInfo &info)
{
    if (info.user.isEmpty() && info.password.isEmpty())
        return;
    Secrets &s = secrets();
    const std::lock_guard lock(s.mutex);
    if (!info.user.isEmpty() && !s.logins.contains(info.user))
        s.logins.append(info.user);
    if (!info.password.isEmpty() && !s.passwords.contains(info.password))
        s.passwords.append(info.password);
}

// The login is masked where a server names it, in double quotes, as the login form does; the
// password wherever it stands.
QString withoutSecrets(QString text)
{
    Secrets &s = secrets();
    const std::lock_guard lock(s.mutex);
    for (const QString &password : s.passwords)
        text.replace(password, QStringLiteral("****"));
    for (const QString &login : s.logins)
        text.replace(QLatin1Char('"') + login + QLatin1Char('"'), QStringLiteral("\"****\""));
    return text;
}

DbError errorOf(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return DbError(text, e.nativeErrorCode());
}

} // namespace

DbError::DbError(const QString &description, const QString &nativeCode)
    : std::runtime_error(withoutSecrets(description).toStdString()), m_description(QString::fromStdString(what())),
      m_nativeCode(nativeCode)
{
}

bool DbError::isUniqueViolation() const
{
    // SQLite: SQLITE_CONSTRAINT_UNIQUE / _PRIMARYKEY; PostgreSQL: unique_violation.
    return m_nativeCode == QLatin1String("2067") || m_nativeCode == QLatin1String("1555") ||
           m_nativeCode == QLatin1String("23505");
}

QString ConnInfo::sqliteFile() const
{
    return QDir(dataSource).filePath(catalog + QStringLiteral(".db"));
}

QString ConnInfo::host() const
{
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? dataSource : dataSource.left(colon);
}

int ConnInfo::port() const
{
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon < 0 ? 0 : dataSource.mid(colon + 1).toInt(&ok);
    return ok && p > 0 ? p : 5432;
}

struct KeptStatement {
    std::unique_ptr<QSqlQuery> query;
    bool taken = false; // by the operation holding the connection
};

// A connection kept open on one thread, with the statements prepared on it.
struct KeptConnection {
    QString name; // the QSqlDatabase connection name
    QString key;  // what it connects to
    Backend backend = Backend::SQLite;
    QSqlDatabase db;
    std::map<QString, KeptStatement> statements;
    bool inUse = false;
    quint64 lastUse = 0;
    // SQLite: the file it opened, so that a file deleted or replaced meanwhile is noticed.
    QString file;
    dev_t device = 0;
    ino_t inode = 0;
    // The statement that ended the operation's PostgreSQL transaction, which its commit throws.
    std::optional<DbError> failure;
};

namespace {

// Idle connections a thread keeps beyond this are closed, the least recently used first.
constexpr int kMaxIdleConnections = 8;
// How long a SQLite statement waits for another connection's lock before it fails.
constexpr int kSqliteBusyMs = 10000;

// Runs a statement of a SQLite connection's set-up. Connections opening at once can find the file
// busy while one of them opens its log, and SQLite fails such a statement without waiting: it waits
// here as any statement would.
bool execWhileBusy(QSqlQuery &q, const QString &sql)
{
    QElapsedTimer waited;
    waited.start();
    while (!q.exec(sql)) {
        if (q.lastError().nativeErrorCode() != QLatin1String("5") || waited.elapsed() > kSqliteBusyMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

QString poolKey(const ConnInfo &info)
{
    if (info.backend == Backend::SQLite)
        return QStringLiteral("SQLite|") + QFileInfo(info.sqliteFile()).absoluteFilePath();
    return buildConnString(info);
}

std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// round15(x) in SQLite's SQL: the client's own rounding, so that a figure written inside the engine
// is the very double the client would have written. NULL stays NULL.
void sqlRound15(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, round15(sqlite3_value_double(args[0])));
}

// round6(x): a double rounded as PostgreSQL rounds round(CAST(x AS NUMERIC), 6) of a double, through
// its 15 significant digits. round6_bound(x): as it rounds a value bound to that cast, which it reads
// as the decimal the driver sends, a double's shortest digits. NULL stays NULL.
void sqlRound6(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, round6(sqlite3_value_double(args[0])));
}

void sqlRound6Bound(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, round6Bound(sqlite3_value_double(args[0])));
}

bool addSqliteFunctions(const QSqlDatabase &db)
{
    sqlite3 *lite = sqliteConnection(db);
    if (!lite)
        return false;
    using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
    const std::pair<const char *, Function> functions[] = {
        {"round15", sqlRound15}, {"round6", sqlRound6}, {"round6_bound", sqlRound6Bound}};
    for (const auto &[name, function] : functions)
        if (sqlite3_create_function_v2(lite, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

// Brings SQLite's planner statistics up to date for the tables this connection's queries found them
// missing or outgrown, as SQLite advises before a connection closes. Only while no other connection
// writes: a closing connection never waits for the lock, and a failure costs no more than the update.
// Each index is sampled, not read whole: a grown set's close would otherwise take half a second.
void keepStatistics(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA busy_timeout = 0")) && q.exec(QStringLiteral("PRAGMA analysis_limit = 400")))
        q.exec(QStringLiteral("PRAGMA optimize"));
}

// True when the server can take the next statement. An idle PostgreSQL connection has nothing to
// read; anything there is the server saying goodbye, and a closed socket reads as ready too.
bool usable(const KeptConnection &c)
{
    if (c.backend == Backend::SQLite)
        return fileIdentity(c.file) == std::make_pair(c.device, c.inode);
    PGconn *pg = pgConnection(c.db);
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE)
        return false;
    pollfd p{PQsocket(pg), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) == 0;
}

// Qt's PostgreSQL driver reads a result row by row and collects its end only when the query runs
// again or goes away, not at finish(). A kept statement stays, so after one run outside a transaction
// the end of its result is still waiting and the server counts the connection busy; inside one,
// COMMIT or ROLLBACK collected it. Collects it; true when the connection is then idle, in no
// transaction, fit to keep.
bool settled(PGconn *pg)
{
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        while (PGresult *r = PQgetResult(pg))
            PQclear(r);
    return PQtransactionStatus(pg) == PQTRANS_IDLE;
}

class ConnectionPool {
public:
    ConnectionPool() = default;
    ~ConnectionPool()
    {
        for (const auto &c : m_connections)
            close(*c);
    }
    Q_DISABLE_COPY(ConnectionPool)

    KeptConnection *acquire(const ConnInfo &info, Db::Open mode)
    {
        const QString key = poolKey(info);
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            KeptConnection &c = **it;
            if (c.inUse || c.key != key)
                continue;
            if (usable(c)) {
                c.inUse = true;
                return &c;
            }
            close(c);
            m_connections.erase(it);
            break;
        }
        auto c = open(info, mode, key);
        c->inUse = true;
        m_connections.push_back(std::move(c));
        ++m_opened;
        return m_connections.back().get();
    }

    // failed: the operation ended by an exception.
    void release(KeptConnection *c, bool failed)
    {
        // A query left unfinished would hold SQLite's read snapshot while the connection waits.
        for (const auto &[sql, s] : c->statements)
            s.query->finish();
        c->inUse = false;
        c->failure.reset();
        c->lastUse = ++m_clock;
        bool keep = true;
        if (c->backend == Backend::PostgreSQL) {
            // Broken, or left inside a transaction: never hand it out again.
            PGconn *pg = pgConnection(c->db);
            keep = c->db.isOpen() && pg && PQstatus(pg) == CONNECTION_OK && settled(pg);
        }
        for (auto it = c->statements.begin(); it != c->statements.end();) {
            // A statement a failed operation took may hold what its use left: values bound to part
            // of it, say. It is prepared afresh when next asked for; a connection that goes takes its
            // statements with it.
            if (keep && failed && it->second.taken) {
                it = c->statements.erase(it);
                continue;
            }
            it->second.taken = false;
            ++it;
        }
        if (!keep)
            closeWhere([c](const KeptConnection &k) { return &k == c; });
        trimIdle();
    }

    KeptConnection *inUseBy(const QSqlDriver *driver) const
    {
        for (const auto &c : m_connections)
            if (c->inUse && c->db.driver() == driver)
                return c.get();
        return nullptr;
    }

    void closeIdle(const QString &key)
    {
        closeWhere([&key](const KeptConnection &k) { return !k.inUse && k.key == key; });
    }

    quint64 opened() const { return m_opened; }

private:
    static std::unique_ptr<KeptConnection> open(const ConnInfo &info, Db::Open mode, const QString &key)
    {
        auto c = std::make_unique<KeptConnection>();
        c->key = key;
        c->backend = info.backend;
        c->name = QStringLiteral("tradivo-%1").arg(++g_connectionSerial);
        if (info.backend == Backend::SQLite) {
            c->file = info.sqliteFile();
            if (mode == Db::Open::Existing && !QFileInfo::exists(c->file))
                throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(c->file));
            if (mode == Db::Open::CreateIfMissing)
                QDir().mkpath(info.dataSource);
            c->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name);
            c->db.setDatabaseName(c->file);
            c->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
        } else {
            c->db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->name);
            c->db.setHostName(info.host());
            c->db.setPort(info.port());
            c->db.setDatabaseName(info.catalog);
            c->db.setUserName(info.user);
            c->db.setPassword(info.password);
            c->db.setConnectOptions(QStringLiteral("options='-c client_min_messages=warning'"));
        }
        if (!c->db.open()) {
            const DbError error = errorOf(c->db.lastError());
            close(*c);
            throw error;
        }
        if (c->backend == Backend::SQLite) {
            for (const QString &pragma :
                 {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA foreign_keys=ON")}) {
                QSqlQuery q(c->db);
                if (!execWhileBusy(q, pragma)) {
                    const DbError error = errorOf(q.lastError());
                    q = QSqlQuery();
                    close(*c);
                    throw error;
                }
            }
            // A driver on another SQLite gets no functions, its handle not being ours to use:
            // Dialect::round15 refuses to be used there instead.
            if (sqliteDriverUsesLinkedLibrary() && !addSqliteFunctions(c->db)) {
                close(*c);
                throw DbError(QStringLiteral("无法在 SQLite 连接上注册函数 round15 和 round6"));
            }
            const auto id = fileIdentity(c->file);
            if (id) {
                c->device = id->first;
                c->inode = id->second;
            }
        } else if (const PGconn *pg = pgConnection(c->db); pg && PQserverVersion(pg) >= 140000) {
            // The server checks that its client is still there while a statement runs, so that a list
            // abandoned with its connection ends within a check however long its statement works
            // before it writes a row: a fifth of a second, little beside a statement's own work. A
            // server before 14 has no such check and refuses the setting: there the list's statement
            // ends at its next row.
            QSqlQuery q(c->db);
            if (!q.exec(QStringLiteral("SET client_connection_check_interval = 200"))) {
                const DbError error = errorOf(q.lastError());
                q = QSqlQuery();
                close(*c);
                throw error;
            }
        }
        return c;
    }

    static void close(KeptConnection &c)
    {
        // SQLite closes only once its statements are gone. A PostgreSQL connection goes first: its
        // statements would each be freed on the server (on a broken connection, each with a warning),
        // and the server frees them with the connection anyway. A statement whose driver is gone
        // frees nothing.
        if (c.backend == Backend::SQLite)
            c.statements.clear();
        if (c.backend == Backend::SQLite && c.db.isOpen() && fileIdentity(c.file) == std::make_pair(c.device, c.inode))
            keepStatistics(c.db);
        c.db.close();
        c.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(c.name);
        c.statements.clear();
    }

    template <typename Pred> void closeWhere(Pred pred)
    {
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (pred(**it)) {
                close(**it);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    void trimIdle()
    {
        for (;;) {
            KeptConnection *oldest = nullptr;
            int idle = 0;
            for (const auto &c : m_connections) {
                if (c->inUse)
                    continue;
                ++idle;
                if (!oldest || c->lastUse < oldest->lastUse)
                    oldest = c.get();
            }
            if (idle <= kMaxIdleConnections)
                return;
            closeWhere([oldest](const KeptConnection &k) { return &k == oldest; });
        }
    }

    std::vector<std::unique_ptr<KeptConnection>> m_connections;
    quint64 m_clock = 0;
    quint64 m_opened = 0;
};

// QSqlDatabase connections belong to the thread that opened them, so each thread keeps its own.
ConnectionPool &pool()
{
    thread_local ConnectionPool p;
    return p;
}

PGconn *pgConnectionOf(const QSqlDriver *driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver names the type by its struct: "pg_conn*" (older Qt: "PGconn*").
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// PostgreSQL's driver numbers a prepared text's "?" markers by a reading of its own, which knows '…'
// strings and "…" names only: a "?" in a dollar quote, an E'…' string or a comment would be numbered
// too, and the statement run with its values in the wrong places, without a word. A text with a "?"
// is prepared there only where the program reads its quoting, and the driver's numbering is the same.
void refuseMisnumberedMarkers(const QSqlQuery &q, const QString &sql)
{
    const QSqlDriver *driver = q.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL || !sql.contains(QLatin1Char('?')))
        return;
    if (!numberedMarkers(sql, stringBackslashes(pgConnectionOf(driver))))
        throw DbError(QStringLiteral("语句中的“?”无法可靠地编号为参数（美元引号、E'…' 字符串或注释等之中的“?”"
                                     "会被误当作参数），不能带参数执行：%1")
                          .arg(sql));
}

// PostgreSQL runs nothing after a failed statement until its transaction ends, not even the freeing
// of a prepared statement ("Unable to free statement"), which then stays allocated on the kept
// connection. A failure inside a transaction rolls it back at once and begins another in its place,
// which its Transaction never commits: the statements the operation still holds (its own queries
// going as the error unwinds them, a statement prepared anew) are freed as they go, and whatever the
// operation runs after the failure is rolled back with it.
DbError failed(QSqlQuery &q, const QSqlError &e)
{
    const DbError error = errorOf(e);
    q.finish();
    KeptConnection *c = q.driver() ? pool().inUseBy(q.driver()) : nullptr;
    PGconn *pg = c && c->backend == Backend::PostgreSQL ? pgConnection(c->db) : nullptr;
    if (!pg)
        return error;
    // The end of the failed statement's result may still wait, as settled() says.
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        while (PGresult *r = PQgetResult(pg))
            PQclear(r);
    if (PQtransactionStatus(pg) == PQTRANS_INERROR) {
        c->failure = error;
        if (c->db.rollback())
            c->db.transaction();
    }
    return error;
}

} // namespace

Db::Db(const QString &connString, Open mode)
{
    // Forms open a Db per operation, all with the one ConnString of the login: the last one read is
    // kept rather than read again.
    thread_local QString lastConnString;
    thread_local std::optional<ConnInfo> lastInfo;
    if (lastConnString.isNull() || connString != lastConnString) {
        lastInfo = parseConnString(connString);
        lastConnString = connString;
    }
    const std::optional<ConnInfo> info = lastInfo;
    if (!info)
        throw DbError(QStringLiteral("连接字符串无效：%1").arg(maskedConnString(connString)));
    acquire(*info, mode);
}

Db::Db(const ConnInfo &info, Open mode)
{
    acquire(info, mode);
}

void Db::acquire(const ConnInfo &info, Open mode)
{
    m_uncaught = std::uncaught_exceptions();
    rememberSecrets(info);
    m_backend = info.backend;
    m_conn = pool().acquire(info, mode);
}

Db::~Db()
{
    // The Transaction, made after the Db, has rolled back by now: a statement dropped here is freed
    // outside any failed transaction.
    pool().release(m_conn, std::uncaught_exceptions() > m_uncaught);
}

QSqlDatabase &Db::database()
{
    return m_conn->db;
}

QSqlQuery Db::query() const
{
    QSqlQuery q(m_conn->db);
    q.setForwardOnly(true);
    return q;
}

QSqlQuery &Db::prepared(const QString &sql)
{
    auto it = m_conn->statements.find(sql);
    if (it == m_conn->statements.end()) {
        auto q = std::make_unique<QSqlQuery>(query());
        prepareOrThrow(*q, sql);
        it = m_conn->statements.emplace(sql, KeptStatement{std::move(q)}).first;
    }
    it->second.taken = true;
    return *it->second.query;
}

void Db::closeIdleConnections(const ConnInfo &info)
{
    pool().closeIdle(poolKey(info));
}

quint64 Db::connectionsOpened()
{
    return pool().opened();
}

void Db::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query();
    runOrThrow(q, sql, values);
    q.finish();
}

QVariant Db::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query();
    runOrThrow(q, sql, values);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

Transaction::Transaction(Db &db) : m_db(db)
{
    if (m_db.backend() == Backend::SQLite)
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!m_db.database().transaction())
        throw errorOf(m_db.database().lastError());
    m_db.m_conn->failure.reset();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (m_db.backend() == Backend::SQLite) {
        QSqlQuery q = m_db.query();
        q.exec(QStringLiteral("ROLLBACK"));
    } else if (m_db.database().isOpen()) {
        m_db.database().rollback(); // a connection the server ended is dropped instead
    }
}

namespace {

QString periodTableName(PeriodTable table)
{
    switch (table) {
    case PeriodTable::Purchase:
        return QStringLiteral("Acc_procure_Prd");
    case PeriodTable::Stock:
        return QStringLiteral("Acc_dept_prd");
    case PeriodTable::Sale:
        return QStringLiteral("Acc_Sale_prd");
    case PeriodTable::Payables:
        return QStringLiteral("Acc_procure_sub");
    case PeriodTable::AdvancePayments:
        return QStringLiteral("Acc_procure_Remsub");
    case PeriodTable::Receivables:
        return QStringLiteral("Acc_Sale_sub");
    case PeriodTable::AdvanceReceipts:
        return QStringLiteral("Acc_sale_remsub");
    case PeriodTable::Costing:
        return QStringLiteral("Acc_Prd_Sub");
    case PeriodTable::Reversal:
        return QStringLiteral("Pur_Puinvoice_For_CH");
    case PeriodTable::ProvisionalEntry:
        return QStringLiteral("pur_zg_file");
    case PeriodTable::WarehouseStock:
        return QStringLiteral("Inv_Status_QTY");
    case PeriodTable::Stocktaking:
        return QStringLiteral("prdPdfile");
    }
    return {};
}

} // namespace

void lockForWrite(Db &db, PeriodTable table)
{
    if (db.backend() != Backend::PostgreSQL)
        return;
    // Valid only before the transaction's first read; LOCK TABLE takes no picture of its own.
    db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    db.exec(QStringLiteral("LOCK TABLE ") + periodTableName(table) + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
}

void lockAgainstWrite(Db &db, PeriodTable table)
{
    if (db.backend() != Backend::PostgreSQL)
        return;
    db.exec(QStringLiteral("LOCK TABLE ") + periodTableName(table) + QStringLiteral(" IN SHARE MODE"));
}

ReadTransaction::ReadTransaction(Db &db) : m_db(db)
{
    // SQLite: a deferred BEGIN takes a read snapshot at the first read (WAL) and no write lock.
    if (m_db.backend() == Backend::SQLite) {
        m_db.exec(QStringLiteral("BEGIN"));
        return;
    }
    if (!m_db.database().transaction())
        throw errorOf(m_db.database().lastError());
    try {
        m_db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    } catch (...) {
        m_db.database().rollback(); // no destructor runs for a constructor that throws
        throw;
    }
}

ReadTransaction::~ReadTransaction()
{
    // Nothing was written: ending it either way gives the same.
    if (m_db.backend() == Backend::SQLite) {
        QSqlQuery q = m_db.query();
        q.exec(QStringLiteral("ROLLBACK"));
    } else if (m_db.database().isOpen()) {
        m_db.database().rollback();
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // A failed commit leaves m_open set, so the destructor rolls back.
    if (m_db.m_conn->failure)
        throw *m_db.m_conn->failure;
    if (m_db.backend() == Backend::SQLite)
        m_db.exec(QStringLiteral("COMMIT"));
    else if (!m_db.database().commit())
        throw errorOf(m_db.database().lastError());
    m_open = false;
}

void prepareOrThrow(QSqlQuery &q, const QString &sql)
{
    refuseMisnumberedMarkers(q, sql);
    if (!q.prepare(sql))
        throw failed(q, q.lastError());
}

void runOrThrow(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty()) {
        // Unprepared, the text reaches the server as it is: no marker is numbered in it, and
        // PostgreSQL cannot prepare DDL.
        if (!q.exec(sql))
            throw failed(q, q.lastError());
        return;
    }
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
}

void refuseNulTexts(const QVariantList &values)
{
    // PostgreSQL refuses a NUL in a text and SQLite cuts the text at it: refuse it alike on both.
    for (const QVariant &v : values)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            throw DbError(QStringLiteral("输入的文字中含有空字符(NUL)，不能保存！"));
}

void bindValues(QSqlQuery &q, const QVariantList &values)
{
    refuseNulTexts(values);
    // By position rather than appended: values a use bound before it stopped half-way cannot push
    // this use's values past the statement's placeholders.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // An empty text is stored as an empty text, not as NULL.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(int(i), QString::fromLatin1(""));
        else
            q.bindValue(int(i), v);
    }
}

void execOrThrow(QSqlQuery &q)
{
    if (!q.exec())
        throw failed(q, q.lastError());
}

qint64 insertReturningId(QSqlQuery &q)
{
    execOrThrow(q);
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("新记录没有返回编号"));
    }
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return id;
}

std::optional<qint64> insertReturningIdUnlessTaken(QSqlQuery &q)
{
    try {
        return insertReturningId(q);
    } catch (const DbError &e) {
        if (e.isUniqueViolation())
            return std::nullopt;
        throw;
    }
}

PGconn *pgConnection(const QSqlDatabase &db)
{
    return pgConnectionOf(db.driver());
}

QString textValue(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

double doubleValue(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 intValue(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}
