/*
 * Reads the party tree level by level: the provinces, then the cities of a province, then the
 * parties of a city. All three reads take the table from the party kind and differ only in their
 * filter. Table and column names are fixed texts joined into the SQL, while province and city are
 * bound as values.
 */
#include "client/document/party_tree_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace document {

namespace {

struct PartySource {
    QString table;
    QString codeColumn;
};

// Customer is the one kind tested for; a different kind reads the vendor table.
PartySource sourceOf(masterdata::PartyKind kind)
{
    if (kind == masterdata::PartyKind::Customer)
        return {QStringLiteral("B_CstmDetail"), QStringLiteral("CstmID")};
    return {QStringLiteral("B_VercherDetail"), QStringLiteral("VencherID")};
}

QString text(const QVariant &value)
{
    return textValue(value);
}

} // namespace

QStringList partyProvinces(const QString &connString, masterdata::PartyKind kind)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    // A NULL province drops out with the blank ones, because trim(NULL) <> '' is not true in SQL.
    return db::column(conn,
                      QStringLiteral("SELECT DISTINCT ProviceName FROM ") + src.table +
                          QStringLiteral(" WHERE trim(ProviceName) <> '' ORDER BY ProviceName"),
                      {}, text);
}

QStringList partyCities(const QString &connString, masterdata::PartyKind kind, const QString &province)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    return db::column(conn,
                      QStringLiteral("SELECT DISTINCT trim(CityName) AS CityName FROM ") + src.table +
                          QStringLiteral(" WHERE trim(ProviceName) = ? AND trim(CityName) <> '' ORDER BY 1"),
                      {province.trimmed()}, text);
}

QList<PartyEntry> partiesOfCity(const QString &connString, masterdata::PartyKind kind, const QString &province,
                                const QString &city)
{
    const PartySource src = sourceOf(kind);
    Db conn(connString);
    // The code is trimmed because the picker builds its node key from it, so stray blanks would
    // make one party look like two.
    return db::rows(
        conn,
        QStringLiteral("SELECT DISTINCT ") + src.codeColumn + QStringLiteral(", SXName, Addr FROM ") + src.table +
            QStringLiteral(" WHERE trim(ProviceName) = ? AND trim(CityName) = ? ORDER BY 1"),
        {province.trimmed(), city.trimmed()}, [](const QSqlQuery &q) {
            return PartyEntry{textValue(q.value(0)).trimmed(), textValue(q.value(1)), textValue(q.value(2))};
        });
}

} // namespace document
