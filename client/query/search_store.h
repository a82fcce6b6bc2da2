#pragma once

#include "client/query/searchcondition.h"
#include "platform/db/cursor.h"
#include "platform/db/db.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace query {

// The entries of a lookup combo of the query dialog, "code  |  name", whose mnemonic contains the
// typed text (letter case ignored). Plain and date fields have no lookup. Throws DbError.
QStringList searchLookupEntries(const QString &connString, SearchFieldKind kind, const QString &typed);

// A list query: the form's SELECT, the condition in brackets, the current period for the forms that
// list one period, then the sort order. lastKey, a column from the form's fixed list, orders the rows
// the sort order leaves equal (all of them without one).
BoundSql listQuerySql(const QString &select, const SearchCondition &where, bool periodFilter, int year, int period,
                      const SearchOrder &order, const QString &lastKey = {});

// A list query read row by row, straight from the driver: a long list is never held twice. Runs the
// query when made; throws DbError.
class ListQueryReader {
public:
    ListQueryReader(const QString &connString, const BoundSql &sql);
    ~ListQueryReader();
    ListQueryReader(const ListQueryReader &) = delete;
    ListQueryReader &operator=(const ListQueryReader &) = delete;

    // The fields of each row, in the order of the SELECT.
    int fieldCount() const { return m_fields; }
    bool next();
    // Field i of the current row; NULL as a null QVariant.
    QVariant value(int i) const { return m_rows ? m_rows->value(i) : m_query.value(i); }

private:
    void fetch();

    Db m_conn;
    // PostgreSQL: the rows come through a cursor in batches; the driver would read them all first.
    std::optional<ReadTransaction> m_read;
    QSqlQuery m_query;
    // The cursor's rows read ahead while the caller works, when their types allow; else the driver's.
    std::unique_ptr<CursorRows> m_rows;
    int m_fields = 0;
    bool m_cursor = false;
    int m_batch = 0;     // rows the last fetch asked for
    int m_batchRows = 0; // rows it brought
};

// Runs a list query; each row holds the fields in the order of the SELECT, NULL as a null QVariant.
// Throws DbError.
QList<QVariantList> runListQuery(const QString &connString, const BoundSql &sql);

} // namespace query
