#pragma once

#include "client/query/searchcondition.h"
#include "platform/db/cursor.h"
#include "platform/db/db.h"
#include "platform/db/sqliterows.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace query {

// The entries of a lookup combo of the query dialog, "code  |  name", whose mnemonic contains the
// typed text (letter case ignored). Plain and date fields have no lookup. Throws DbError.
QStringList searchLookupEntries(const QString &connString, SearchFieldKind kind, const QString &typed);

// A list query: the form's SELECT, the condition in brackets, the current period for the forms that
// list one period, then the sort order. lastKey, a column from the form's fixed list, orders the rows
// the sort order leaves equal (all of them without one).
BoundSql listQuerySql(const QString &select, const SearchCondition &where, bool periodFilter, int year, int period,
                      const SearchOrder &order, const QString &lastKey = {});

// A list query read row by row, straight from the driver (on SQLite from the engine itself): a long
// list is never held twice. Runs the query when made; throws DbError.
class ListQueryReader {
public:
    // trimTexts: text() gives texts without their surrounding spaces.
    ListQueryReader(const QString &connString, const BoundSql &sql, bool trimTexts = false);
    ~ListQueryReader();
    ListQueryReader(const ListQueryReader &) = delete;
    ListQueryReader &operator=(const ListQueryReader &) = delete;

    // The fields of each row, in the order of the SELECT.
    int fieldCount() const { return m_fields; }
    bool next();
    // Field i of the current row; NULL as a null QVariant.
    QVariant value(int i) const;
    // Field i of the current row as a list shows it: a number as plainNumber writes it, NULL as a null
    // text. A value equal to the one above it (same type, same value) gives the very text above, so a
    // long list holds each such text once. On SQLite such a value is compared where it is stored, on
    // PostgreSQL as the server sent it, without being read out.
    const QString &text(int i);

private:
    // The last value of a field and its text.
    struct Above {
        // How the value is stored (SQLite's class) or sent (PostgreSQL's cursor: NULL or not); -1 before
        // the first row.
        int kind = -1;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // a text as stored or sent
        QVariant value;   // the driver's
        QString text;
    };

    void fetch();
    const QString &sqliteText(int i);
    const QString &cursorText(int i);

    Db m_conn;
    // PostgreSQL: the rows come through a cursor in batches; the driver would read them all first.
    std::optional<ReadTransaction> m_read;
    QSqlQuery m_query;
    // The cursor's rows read ahead while the caller works, when their types allow; else the driver's.
    std::unique_ptr<CursorRows> m_rows;
    // SQLite: the rows straight from the engine, when the values bind there.
    std::unique_ptr<SqliteRows> m_lite;
    std::vector<Above> m_above;
    bool m_trim = false;
    int m_fields = 0;
    bool m_cursor = false;
    int m_batch = 0;     // rows the last fetch asked for
    int m_batchRows = 0; // rows it brought
};

// Runs a list query; each row holds the fields in the order of the SELECT, NULL as a null QVariant.
// Throws DbError.
QList<QVariantList> runListQuery(const QString &connString, const BoundSql &sql);

} // namespace query
