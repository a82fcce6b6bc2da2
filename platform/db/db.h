#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <stdexcept>

// A database failure, carrying the driver's own text. Forms show description(), which never holds the
// login or the password of a connection this program has opened: both are masked, as "****".
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &description, const QString &nativeCode = {});
    QString description() const { return m_description; }
    QString nativeCode() const { return m_nativeCode; }
    // A unique key refused the row (a document number taken meanwhile, a balance row added twice).
    bool isUniqueViolation() const;

private:
    QString m_description;
    QString m_nativeCode;
};

enum class Backend { SQLite, PostgreSQL };

// The parsed form of a connection string (see connstring.h).
struct ConnInfo {
    Backend backend = Backend::SQLite;
    QString dataSource; // SQLite: the account-set folder; PostgreSQL: host[:port]
    QString catalog;    // the account set
    QString user;
    QString password;

    QString sqliteFile() const;
    QString host() const;
    int port() const; // 5432 when none is given
};

struct KeptConnection;

// A connection for one operation. Connections are kept open per thread and ConnString and
// handed out again by the next Db: opening one costs far more than most operations. A connection
// an outer Db on the same thread still holds is never handed out twice; a nested Db gets another.
// A kept connection the server has ended, or whose SQLite file was replaced, is dropped and a new
// one opened; a connection that breaks during an operation fails that operation (nothing is retried)
// and is dropped when the Db goes, so the next operation opens a fresh one.
class Db {
public:
    enum class Open { Existing, CreateIfMissing };

    explicit Db(const QString &connString, Open mode = Open::Existing);
    explicit Db(const ConnInfo &info, Open mode = Open::Existing);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    QSqlQuery query() const;
    QSqlDatabase &database();
    Backend backend() const { return m_backend; }

    // A statement prepared once per kept connection and reused by every later Db on it, for the
    // statements postings run over and over. The caller binds, runs and finishes it. When the
    // operation ends by an exception, the statements it took are dropped from the connection, so that
    // nothing a failed use left bound or unread reaches the next operation.
    QSqlQuery &prepared(const QString &sql);

    // Runs one statement with bound values, as runOrThrow; finishes it.
    void exec(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Closes this thread's idle connections to an account set, before it is dropped, copied or
    // restored, or after its schema changed. Connections in use are left alone.
    static void closeIdleConnections(const ConnInfo &info);
    // Connections this thread has opened so far, for tests and benchmarks.
    static quint64 connectionsOpened();

private:
    friend class Transaction;
    void acquire(const ConnInfo &info, Open mode);

    KeptConnection *m_conn = nullptr;
    Backend m_backend = Backend::SQLite;
    int m_uncaught = 0; // exceptions in flight when the operation began
};

// Rolls back unless commit() ran. SQLite write transactions take the write lock at once.
// On PostgreSQL a failed statement ends the transaction where it fails (see execOrThrow): commit()
// then throws that statement's DbError, and nothing run after it is written.
class Transaction {
public:
    explicit Transaction(Db &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Db &m_db;
    bool m_open = false;
};

// One picture of the database for a few reads that must agree (a report's opening and its
// movements): it writes and locks nothing, and a writer never waits for it. Ends when it goes.
class ReadTransaction {
public:
    explicit ReadTransaction(Db &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Db &m_db;
};

// The tables whose rows close a period or mark it costed: their writers and the postings into the
// period they close meet on them. Reversal: the invoice reversal's rows and its work table, which the
// month-end and the reversed-invoice ledger rewrite. Also the tables a writer replaces whole or per
// period after a look at what they hold: the period's provisional entry, the warehouse stock of the
// opening import, a warehouse's stocktaking of the period.
enum class PeriodTable {
    Purchase,
    Stock,
    Sale,
    Payables,
    AdvancePayments,
    Receivables,
    AdvanceReceipts,
    Costing,
    Reversal,
    ProvisionalEntry,
    WarehouseStock,
    Stocktaking,
};

// Makes the transaction the only writer of the table until it ends, waiting for postings that hold
// lockAgainstWrite on it. Call it first in the transaction: on PostgreSQL everything the transaction
// reads afterwards comes from one picture taken after the lock (REPEATABLE READ); on SQLite the
// transaction's BEGIN IMMEDIATE holds the database's write lock already.
void lockForWrite(Db &db, PeriodTable table);
// Keeps lockForWrite's writer off the table until the transaction ends, or waits for it to finish
// first; several transactions hold it at once. A posting takes it before it reads whether its period
// is closed, so that it either commits before a snapshot reads or sees the snapshot's rows.
void lockAgainstWrite(Db &db, PeriodTable table);

// A statement that fails inside a PostgreSQL transaction rolls the transaction back before the
// DbError is thrown, and begins another that is never committed: the server runs nothing else in a
// failed transaction, not even the freeing of the statements the operation still holds, which would
// otherwise stay allocated on the kept connection. So is it for prepareOrThrow, runOrThrow, execOrThrow and
// Db::exec.
// On PostgreSQL a text whose "?" markers the driver might number wrong (one in a dollar quote, an
// E'…' string or a comment) is refused before it is prepared: run it without values instead.
void prepareOrThrow(QSqlQuery &q, const QString &sql);
// Runs the statement with its values bound in order; without values, unprepared, the text as it is.
void runOrThrow(QSqlQuery &q, const QString &sql, const QVariantList &values);
// Binds the values in order from the first placeholder on. Every value is checked before any is bound:
// a refused value leaves the statement as it was.
void bindValues(QSqlQuery &q, const QVariantList &values);
// Throws DbError for a text holding NUL, which the two backends would store apart.
void refuseNulTexts(const QVariantList &values);
void execOrThrow(QSqlQuery &q);
// Executes a prepared "INSERT ... RETURNING id" and finishes the query before returning the id:
// an unfinished RETURNING statement keeps SQLite's implicit transaction open.
qint64 insertReturningId(QSqlQuery &q);
// The same, but nothing when a unique key refuses the row: another desk saved the same number first.
std::optional<qint64> insertReturningIdUnlessTaken(QSqlQuery &q);

// Typed reads; NULL reads as empty text or 0.
QString textValue(const QVariant &v);
double doubleValue(const QVariant &v);
qint64 intValue(const QVariant &v);
