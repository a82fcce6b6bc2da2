#include "platform/db/rows.h"

bool changed(QSqlQuery &q)
{
    const bool rows = !q.isSelect() && q.numRowsAffected() > 0;
    q.finish();
    return rows;
}

bool changed(Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    return changed(q);
}

bool changed(QSqlQuery &q, const QVariantList &values)
{
    bindValues(q, values);
    execOrThrow(q);
    return changed(q);
}

void pairKeyInto(QString &key, const QString &party, const QString &prdCode)
{
    key.truncate(0);
    key.append(party).append(QChar(0x1f)).append(prdCode);
}

QString pairKey(const QString &party, const QString &prdCode)
{
    QString key;
    key.reserve(party.size() + 1 + prdCode.size());
    pairKeyInto(key, party, prdCode);
    return key;
}
