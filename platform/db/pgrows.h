#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <memory>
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

// The markers outside '…' strings and "…" names numbered. Nothing for a text whose quoting is not
// read here, where a "?" might be taken for a marker or missed: a backslash in a string, an E'…'
// string, a "$" (dollar quotes, numbered parameters), a comment, or a quote left open.
std::optional<NumberedMarkers> numberedMarkers(const QString &sql);

// PostgreSQL: a SELECT run by libpq itself, its rows taken one at a time as the server sends them
// (libpq's single-row mode), so that the first come while the server makes the rest and a long list is
// never held whole. Each value is what the driver would give: the same type and value, NULL as a null
// of the column's type. The Db must stay with these rows until they go: nothing else may use the
// connection meanwhile.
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
    bool isNull(int i) const;
    QByteArrayView sent(int i) const;

private:
    StatementRows(pg_conn *pg, std::vector<int> types, bool mayCancel);
    void finish();

    pg_conn *m_pg = nullptr;
    int m_socket = -1;
    pg_cancel *m_cancel = nullptr; // made before the rows are read, for a cancel from another thread
    std::atomic<bool> m_cancelled = false;
    std::vector<int> m_types; // QMetaType ids, as the driver types each column
    pg_result *m_row = nullptr;
    bool m_done = false; // the statement's results are all taken
};
