#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <type_traits>
#include <utility>

// The read-rows loop written once: run with the values bound (runOrThrow), and hand each row to a callable. Every query
// is finished before the call returns, so the next statement on the connection starts clean.

namespace db {

// Runs sql with values and calls each(q) for every row, in order.
template <typename Each> void forEachRow(Db &db, const QString &sql, const QVariantList &values, Each each)
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    runOrThrow(q, sql, values);
    while (q.next())
        each(std::as_const(q));
    q.finish();
}

// The same over a statement prepared by the caller (Db::prepared), which stays prepared.
template <typename Each> void forEachRow(QSqlQuery &q, const QVariantList &values, Each each)
{
    bindValues(q, values);
    execOrThrow(q);
    while (q.next())
        each(std::as_const(q));
    q.finish();
}

// Every row of the read, as map(q) makes it.
template <typename Map> auto rows(Db &db, const QString &sql, const QVariantList &values, Map map)
{
    QList<std::invoke_result_t<Map &, const QSqlQuery &>> out;
    forEachRow(db, sql, values, [&](const QSqlQuery &q) { out.append(map(q)); });
    return out;
}

template <typename Map> auto rows(QSqlQuery &q, const QVariantList &values, Map map)
{
    QList<std::invoke_result_t<Map &, const QSqlQuery &>> out;
    forEachRow(q, values, [&](const QSqlQuery &row) { out.append(map(row)); });
    return out;
}

// The first column of every row, as map(value) makes it: column(db, sql, values, textValue).
template <typename Map> auto column(Db &db, const QString &sql, const QVariantList &values, Map map)
{
    return rows(db, sql, values, [&](const QSqlQuery &q) { return map(q.value(0)); });
}

template <typename Map> auto column(QSqlQuery &q, const QVariantList &values, Map map)
{
    return rows(q, values, [&](const QSqlQuery &row) { return map(row.value(0)); });
}

// What map(q) makes of the first row of a query just run; finishes it.
template <typename Map>
auto firstRowOf(QSqlQuery &q, Map map) -> std::optional<std::invoke_result_t<Map &, const QSqlQuery &>>
{
    std::optional<std::invoke_result_t<Map &, const QSqlQuery &>> out;
    if (q.next())
        out.emplace(map(std::as_const(q)));
    q.finish();
    return out;
}

// What map(q) makes of the first row of a statement prepared by the caller (Db::prepared), which stays
// prepared; nothing when the read gives no row. The rows after the first are not read.
template <typename Map>
auto firstRow(QSqlQuery &q, const QVariantList &values, Map map)
    -> std::optional<std::invoke_result_t<Map &, const QSqlQuery &>>
{
    bindValues(q, values);
    execOrThrow(q);
    return firstRowOf(q, map);
}

// The same, running sql with values.
template <typename Map>
auto firstRow(Db &db, const QString &sql, const QVariantList &values, Map map)
    -> std::optional<std::invoke_result_t<Map &, const QSqlQuery &>>
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    runOrThrow(q, sql, values);
    return firstRowOf(q, map);
}

// After an INSERT, UPDATE or DELETE has run: whether it changed a row. Finishes the query. The count is
// read before the query is finished (PostgreSQL keeps it with the result). A statement that returns
// rows is never counted: SQLite would answer with the count of the connection's last change.
bool changed(QSqlQuery &q);
// Runs one INSERT, UPDATE or DELETE with bound values: whether it changed a row.
bool changed(Db &db, const QString &sql, const QVariantList &values);
// The same for a statement prepared by the caller (Db::prepared), which stays prepared.
bool changed(QSqlQuery &q, const QVariantList &values);

// Runs one INSERT, UPDATE or DELETE with bound values: how many rows it changed, by the rule of changed.
int changedRows(Db &db, const QString &sql, const QVariantList &values);
// The same for a statement prepared by the caller (Db::prepared), which stays prepared.
int changedRows(QSqlQuery &q, const QVariantList &values);

// key -> what `figure` makes of the first row the read gives for that key: the key is the read's first
// column; `figure` takes the query and the column after the key.
template <typename Figure> auto readFirstByKey(Db &db, const QString &sql, const QVariantList &values, Figure figure)
{
    QHash<QString, decltype(figure(std::declval<const QSqlQuery &>(), 0))> out;
    forEachRow(db, sql, values, [&](const QSqlQuery &q) {
        const QString key = textValue(q.value(0));
        if (!out.contains(key))
            out.insert(key, figure(q, 1));
    });
    return out;
}

} // namespace db
