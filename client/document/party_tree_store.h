#pragma once

#include "client/masterdata/party_store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace document {

struct PartyEntry {
    QString code;
    QString shortName;
    QString address; // Addr as stored
};

// The reads behind the party tree. Each opens its own connection and closes it before returning;
// a database failure throws DbError. Provinces and cities are compared with blanks trimmed, and
// rows without a province or city are left out: the tree cannot reach them.

// The distinct provinces of the kind's parties, as stored.
QStringList partyProvinces(const QString &connString, masterdata::PartyKind kind);
// The distinct cities (trimmed) of the province.
QStringList partyCities(const QString &connString, masterdata::PartyKind kind, const QString &province);
// The parties of the city in that province only: the same city name in another province is another city.
QList<PartyEntry> partiesOfCity(const QString &connString, masterdata::PartyKind kind, const QString &province,
                                const QString &city);

} // namespace document
