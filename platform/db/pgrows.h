#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct pg_cancel;
struct pg_conn;
struct pg_result;

// A statement's "?" markers numbered $1, $2, … as the server takes them, and how many there were.
struct NumberedMarkers {
    QString text;
    int count = 0;
};

// How the server reads a backslash in a '…' string: as itself (standard_conforming_strings, its
// default), or not known to be so, when the backslash might escape the quote after it.
enum class StringBackslashes { Plain, Unknown };

// The markers outside '…' strings and "…" names numbered. Nothing for a text whose quoting is not
// read here, where a "?" might be taken for a marker or missed: a backslash in a string unless it is
// plain, an E'…' string, a "$" (dollar quotes, numbered parameters), a comment, a "`" (which the
// driver takes for a quote), or a quote left open. Where this numbers a text, the driver's own
// numbering of it is the same.
std::optional<NumberedMarkers> numberedMarkers(const QString &sql,
                                               StringBackslashes backslashes = StringBackslashes::Unknown);
// How the connection's server reads a backslash in a '…' string.
StringBackslashes stringBackslashes(const pg_conn *pg);

// PostgreSQL: a SELECT run by libpq itself, its rows taken one at a time as the server sends them
// (libpq's single-row mode), so that the first come while the server makes the rest and a long list is
// never held whole. Each value is what the driver would give: the same type and value, NULL as a null
// of the column's type. The rows are taken on the thread calling next(), those at hand together; the
// Db must stay with these rows until they go: nothing else may use the connection meanwhile.
class StatementRows {
public:
    // Runs the SELECT with its values bound in order, sent apart from the text. Nothing, with nothing
    // run, for a text whose markers are not numbered here, a value of a type it does not pass, a count
    // of markers that does not match, or a column of a type these values are not made for: the caller
    // then reads it through the driver. Throws DbError when the server refuses it.
    static std::unique_ptr<StatementRows> run(Db &db, const QString &select, const QVariantList &values);
    // Stops a statement whose rows are not all read, so that the connection takes the next one.
    ~StatementRows();
    StatementRows(const StatementRows &) = delete;
    StatementRows &operator=(const StatementRows &) = delete;

    int fieldCount() const { return int(m_types.size()); }
    // The QMetaType id the driver gives field i.
    int type(int i) const { return m_types[size_t(i)]; }
    // To the next row; false after the last, after a failure, and once abandoned. Throws DbError with
    // the server's text when it fails to make a row.
    bool next();
    // Whether next() has a row, or the end, without waiting for the server.
    bool atHand();
    // Asks the server to stop the statement, from any thread, and waits for its answer: a next()
    // waiting for a row then fails. Not in a transaction, which the cancel would end: there the rows
    // are read to their end.
    void cancel();
    // Ends the connection at once, from any thread, for rows whose connection goes with them: a next()
    // under way ends, and the server's process ends at its next write, or within a check of its
    // client while it works (client_connection_check_interval, set where the connection opens). The
    // pool does not hand the connection out again. Nothing in a transaction.
    void abandon();
    QVariant value(int i) const;
    // Field i of the current row as the server sent it: NULL, or its text (valid until the next row).
    bool isNull(int i) const { return field(i).size < 0; }
    QByteArrayView sent(int i) const
    {
        const Rows::Field &f = field(i);
        return f.size < 0 ? QByteArrayView() : QByteArrayView(m_rows.bytes.data() + f.start, f.size);
    }

private:
    // The rows at hand, copied out of libpq's results: each field's bytes, ended by a zero, one after
    // another; a row's result is freed as soon as it is read.
    struct Rows {
        struct Field {
            qint32 start = 0;
            qint32 size = -1; // -1 for NULL
        };
        std::vector<char> bytes;
        std::vector<Field> fields;
        int count = 0;
        void add(const pg_result *row, int fieldCount);
        void clear();
    };

    StatementRows(pg_conn *pg, std::vector<int> types, bool outsideTransaction);
    void finish();
    // The rows at hand, waiting for one if none is; false after the last, and once abandoned.
    bool takeRows();
    // Takes a result that is not a row: the end of the rows or a failure.
    void takeEnding(const pg_result *r);
    const Rows::Field &field(int i) const { return m_rows.fields[size_t(m_row) * m_types.size() + size_t(i)]; }

    pg_conn *m_pg = nullptr;
    pg_cancel *m_cancel = nullptr; // made before the rows are read, for a cancel from another thread
    std::atomic<bool> m_cancelled = false;
    std::vector<int> m_types; // QMetaType ids, as the driver types each column
    Rows m_rows;              // holding the current row
    int m_row = -1;           // in m_rows
    bool m_done = false;      // the statement's results are all taken
    std::optional<DbError> m_failure;

    // Held while libpq is called; the rows are waited for without it. abandon() then ends the
    // connection between two calls, never while libpq may be closing its socket.
    std::mutex m_libpq;
    std::atomic<bool> m_abandoned = false;
    bool m_ended = false; // under m_libpq: the statement's last result is taken
};
