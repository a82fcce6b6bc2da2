#include "client/document/party_tree_store.h"

#include "platform/db/db.h"

namespace document {

namespace {

struct PartySource {
    QString table;
    QString codeColumn;
};

PartySource sourceOf(masterdata::PartyKind kind)
{
    if (kind == masterdata::PartyKind::Customer)
        return {QStringLiteral("B_CstmDetail"), QStringLiteral("CstmID")};
    return {QStringLiteral("B_VercherDetail"), QStringLiteral("VencherID")};
}

QStringList firstColumn(QSqlQuery &q)
{
    QStringList values;
    while (q.next())
        values.append(textValue(q.value(0)));
    q.finish();
    return values;
}

} // namespace

QStringList partyProvinces(const QString &connString, masterdata::PartyKind kind)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT ProviceName FROM ") + src.table +
                          QStringLiteral(" WHERE trim(ProviceName) <> '' ORDER BY ProviceName"));
    execOrThrow(q);
    return firstColumn(q);
}

QStringList partyCities(const QString &connString, masterdata::PartyKind kind, const QString &province)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT trim(CityName) AS CityName FROM ") + src.table +
                          QStringLiteral(" WHERE trim(ProviceName) = ? AND trim(CityName) <> '' ORDER BY 1"));
    bindValues(q, {province.trimmed()});
    execOrThrow(q);
    return firstColumn(q);
}

QList<PartyEntry> partiesOfCity(const QString &connString, masterdata::PartyKind kind, const QString &province,
                                const QString &city)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT DISTINCT ") + src.codeColumn + QStringLiteral(", SXName, Addr FROM ") +
                          src.table + QStringLiteral(" WHERE trim(ProviceName) = ? AND trim(CityName) = ? ORDER BY 1"));
    bindValues(q, {province.trimmed(), city.trimmed()});
    execOrThrow(q);
    QList<PartyEntry> parties;
    while (q.next())
        parties.append({textValue(q.value(0)).trimmed(), textValue(q.value(1)), textValue(q.value(2))});
    q.finish();
    return parties;
}

} // namespace document
