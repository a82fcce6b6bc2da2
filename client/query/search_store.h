#pragma once

#include "client/query/searchcondition.h"
#include "platform/db/db.h"
#include "platform/db/listrows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace query {

// The entries of a lookup combo of the query dialog, "code  |  name", whose mnemonic contains the
// typed text (letter case ignored). Plain and date fields have no lookup. Throws DbError.
QStringList searchLookupEntries(const QString &connString, SearchFieldKind kind, const QString &typed);

// A list query: the form's SELECT, the condition in brackets, the current period for the forms that
// list one period, then the sort order. lastKey, a column from the form's fixed list, orders the rows
// the sort order leaves equal (all of them without one). firstRowsOn: for a list that shows its rows
// while it fills, the backend it runs on, which then plans the statement for its first rows; none for
// one that waits for every row (a report, runListQuery).
BoundSql listQuerySql(const QString &select, const SearchCondition &where, bool periodFilter, int year, int period,
                      const SearchOrder &order, const QString &lastKey = {},
                      std::optional<Backend> firstRowsOn = std::nullopt);

// A list query read row by row, straight from the engine where the connection allows: a long list is
// never held twice. Runs the query when made; throws DbError.
class ListQueryReader {
public:
    // trimTexts: text() gives texts without their surrounding spaces.
    ListQueryReader(const QString &connString, const BoundSql &sql, bool trimTexts = false);
    ListQueryReader(const ListQueryReader &) = delete;
    ListQueryReader &operator=(const ListQueryReader &) = delete;

    // The fields of each row, in the order of the SELECT.
    int fieldCount() const { return m_rows.fieldCount(); }
    bool next() { return m_rows.next(); }
    // Field i of the current row; NULL as a null QVariant.
    QVariant value(int i) const { return m_rows.value(i); }
    // Field i of the current row as a list shows it (db::ListRows::text).
    const QString &text(int i) { return m_rows.text(i); }
    // The rows themselves, for a reader that takes them on a thread of its own (db::RowsAhead); it
    // must go before this reader does.
    db::ListRows &rows() { return m_rows; }
    // Stops the list for good, without waiting for the server: for a list the clerk left. Its
    // connection may go with it.
    void abandon() { m_rows.abandon(); }

private:
    Db m_conn;
    db::ListRows m_rows;
};

// Runs a list query; each row holds the fields in the order of the SELECT, NULL as a null QVariant.
// Throws DbError.
QList<QVariantList> runListQuery(const QString &connString, const BoundSql &sql);

} // namespace query
