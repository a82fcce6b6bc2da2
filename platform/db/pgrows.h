#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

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

// PostgreSQL: a SELECT run by libpq itself, its rows taken one at a time as the server sends them
// (libpq's single-row mode), so that the first come while the server makes the rest and a long list is
// never held whole. Each value is what the driver would give: the same type and value, NULL as a null
// of the column's type. The Db must stay with these rows until they go: nothing else may use the
// connection meanwhile.
class StatementRows {
public:
    // What the server plans the statement for: a list that shows its first rows while the rest
    // come, or every row before anything is shown (a report).
    enum class Plan { FirstRows, AllRows };

    // Runs the SELECT with its values bound in order, sent apart from the text. Nothing, with nothing
    // run, for a value of a type it does not pass, a count of markers that does not match, or a
    // column of a type these values are not made for: the caller then reads it through the driver.
    // Throws DbError when the server refuses it.
    static std::unique_ptr<StatementRows> run(Db &db, const QString &select, const QVariantList &values, Plan plan);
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
    QVariant value(int i) const;
    // Field i of the current row as the server sent it: NULL, or its text (valid until the next row).
    bool isNull(int i) const;
    QByteArrayView sent(int i) const;

private:
    StatementRows(pg_conn *pg, std::vector<int> types, bool mayCancel);
    void finish();

    pg_conn *m_pg = nullptr;
    std::vector<int> m_types; // QMetaType ids, as the driver types each column
    pg_result *m_row = nullptr;
    bool m_done = false;      // the statement's results are all taken
    bool m_mayCancel = false; // ran outside a transaction, which a cancel would end
};

// The SELECT planned for its first rows when its end allows a LIMIT: PostgreSQL then plans for a
// tenth of the rows, as it does a cursor, while the NULL limit gives every row. Unchanged when it has
// a limit, a locking clause or anything after its last clause of its own.
QString plannedForFirstRows(const QString &select);
