#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

// The rows a cursor's first batch asks for, more than a screenful and little enough to come at once,
// and the most a later batch asks for: a batch is held whole while its rows are read, and one this size
// is read into the memory of the one before it instead of megabytes touched afresh.
inline constexpr int kFirstCursorFetch = 256;
inline constexpr int kLargestCursorFetch = 4096;

// The statement that fetches a cursor's next batch after one that asked for `last` rows (0 before the
// first): the batches grow from the first to the largest. Its size goes to `size`.
QString nextCursorFetch(const QString &cursor, int last, int *size);

// PostgreSQL: opens the cursor `name` over a SELECT in the open transaction, its values sent apart
// from the text as the statement's parameters (the driver's own PREPARE cannot hold a DECLARE), so
// that the rows can be fetched in batches. False, with nothing done, for a value of a type it does not
// pass or a count of markers that does not match; throws DbError when the server refuses it.
bool declareCursor(Db &db, const QString &name, const QString &select, const QVariantList &values);

// PostgreSQL: the rows of a declared cursor in batches that grow from a screenful. The server is
// always asked for the batches after the one read: it makes them while the caller works through this
// one, and goes from one to the next without waiting for the caller. Each value is what the driver
// would give: the same type and value, NULL as a null of the column's type. The Db must stay with
// this reader until it goes: nothing else may use the connection, which is in libpq's pipeline mode
// until the reader goes.
class CursorRows {
public:
    // Nothing, with no row read, when a column has a type these values are not made for: the
    // caller then reads the cursor through the driver. Throws DbError.
    static std::unique_ptr<CursorRows> open(Db &db, const QString &cursor);
    // Collects what is still on its way, so that the connection takes the next statement.
    ~CursorRows();
    CursorRows(const CursorRows &) = delete;
    CursorRows &operator=(const CursorRows &) = delete;

    int fieldCount() const { return int(m_types.size()); }
    // The QMetaType id the driver gives field i.
    int type(int i) const { return m_types[size_t(i)]; }
    // To the next row; false after the last, and after a failure. Throws DbError.
    bool next();
    QVariant value(int i) const;
    // Field i of the current row as the server sent it: NULL, or its text (valid until the next row).
    bool isNull(int i) const;
    QByteArrayView sent(int i) const;

private:
    CursorRows(pg_conn *pg, const QString &cursor, std::vector<int> types);
    void send();
    void take();
    void readOn();

    pg_conn *m_pg = nullptr;
    QByteArray m_cursor;
    std::vector<int> m_types; // QMetaType ids, as the driver types each column
    pg_result *m_batch = nullptr;
    int m_rows = 0;           // in m_batch
    int m_row = -1;           // the current one
    int m_last = 0;           // rows the last FETCH sent asks for
    std::deque<int> m_asked;  // rows each FETCH on its way asks for, the oldest first
    bool m_lastBatch = false; // a batch came short or failed: no more are asked for
};
