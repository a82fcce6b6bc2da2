#include "platform/db/rows.h"

namespace db {

namespace {

// The count is read before the query is finished: PostgreSQL keeps it with the result.
int changedCount(QSqlQuery &q)
{
    const int count = q.isSelect() ? 0 : q.numRowsAffected();
    q.finish();
    return count;
}

} // namespace

bool changed(QSqlQuery &q)
{
    return changedCount(q) > 0;
}

bool changed(Db &db, const QString &sql, const QVariantList &values)
{
    return changedRows(db, sql, values) > 0;
}

bool changed(QSqlQuery &q, const QVariantList &values)
{
    return changedRows(q, values) > 0;
}

int changedRows(Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.query();
    runOrThrow(q, sql, values);
    return changedCount(q);
}

int changedRows(QSqlQuery &q, const QVariantList &values)
{
    bindValues(q, values);
    execOrThrow(q);
    return changedCount(q);
}

} // namespace db
