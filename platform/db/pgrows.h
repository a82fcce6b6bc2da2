#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
// of the column's type. The rows are taken from the connection on a thread of their own, up to a few
// thousand ahead of next(): taking a row from libpq costs about as much as the caller's work on it. The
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
    // To the next row; false after the last, and after a failure. Throws DbError with the server's
    // text when it fails to make a row.
    bool next();
    // Asks the server to stop the statement, from any thread: a next() waiting for a row then fails.
    // Not in a transaction, which the cancel would end: there the rows are read to their end.
    void cancel();
    // The same without waiting for the server's answer, for rows whose connection goes with them: the
    // connection ends at once, and a next() under way fails; the pool does not hand it out again.
    // Nothing in a transaction.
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
    // Rows as the server sent them, copied out of libpq's results where they were taken: each field's
    // bytes, ended by a zero, one after another. A result is made and freed on one thread, and the rows
    // reach the caller's thread in one piece of memory, not in a result of their own each.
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
    // How the statement's results ended: with its last row, or with the server's failure.
    struct Ending {
        bool ended = false;
        std::optional<DbError> failure;
        // Takes a result that is not a row: the end of the rows or a failure.
        void take(pg_conn *pg, const pg_result *r);
    };

    StatementRows(pg_conn *pg, std::vector<int> types, bool mayCancel);
    void finish();
    // On the fetching thread: every row of the statement, handed over some at a time.
    void fetch();
    // Hands the rows over, and takes back those the caller is done with; false once the rows are to go
    // unread.
    bool handOver(Rows &rows, const Ending *ending);
    // The next rows for the caller, false after the last.
    bool takeRows();
    const Rows::Field &field(int i) const { return m_rows.fields[size_t(m_row) * m_types.size() + size_t(i)]; }

    pg_conn *m_pg = nullptr;
    int m_socket = -1;
    pg_cancel *m_cancel = nullptr; // made before the rows are read, for a cancel from another thread
    std::atomic<bool> m_cancelled = false;
    std::vector<int> m_types; // QMetaType ids, as the driver types each column
    Rows m_rows;              // the caller's, holding the current row
    int m_row = -1;           // in m_rows
    bool m_done = false;      // the statement's results are all taken

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Rows> m_fetched;  // handed over, not yet taken
    std::vector<Rows> m_emptied; // taken and gone past, for the fetching thread to fill again
    Ending m_ending;             // once the fetching thread took the last result
    bool m_stopFetching = false; // the rows left are taken from the connection and dropped
    size_t m_waitingFor = 0;     // the handings the caller waits for; 0 while it does not wait
    std::thread m_fetcher;
};
