#pragma once

#include "client/masterdata/masterfile_store.h"

#include <QList>
#include <QString>

#include <optional>

namespace masterdata {

// Customers (B_CstmDetail, code letter "C") and vendors (B_VercherDetail, "V") share their card.
enum class PartyKind { Customer, Vendor };

// One customer or vendor card. The short name is made from the name when it is written.
struct PartyRecord {
    QString code; // CstmID or VencherID
    QString name; // CstmName or VencherName
    QString FZCode;
    QString ProviceName;
    QString CityName;
    QString Addr;
    QString GHLXR;
    QString CWLXR;
    QString COMLXR;
    QString TelName;
    QString Mobile;
    QString PostCode;
    QString EMail;
    QString url;
    QString PrdDetail;
    QString ComDetail;
    QString GMP;
    QString Remark;
};

struct LookupEntry {
    int id = 0;
    QString name;
};

// The provinces, ordered by name, and the cities of one province, ordered by name.
QList<LookupEntry> provinceEntries(const QString &connString);
QList<LookupEntry> cityEntries(const QString &connString, int provinceId);

// "C" or "V", the province id and the city id as two digits each.
QString partyCodePrefix(PartyKind kind, int provinceId, int cityId);
// The next PartyCode of the province and city; nothing when the serial 9999 is taken.
std::optional<QString> nextPartyCode(const QString &connString, PartyKind kind, int provinceId, int cityId);

// The save recognises an existing party by its name, exactly as typed.
bool partyNameExists(const QString &connString, PartyKind kind, const QString &name);
void insertParty(const QString &connString, PartyKind kind, const PartyRecord &party);
// Rewrites the row of the record's code, leaving its mnemonic; false when no row has that code.
bool updateParty(const QString &connString, PartyKind kind, const PartyRecord &party);
std::optional<PartyRecord> findParty(const QString &connString, PartyKind kind, const QString &code);
// Refused while a stock-out note (customer) or a stock-in receipt (vendor) names the party, valid
// or void, of any period.
DeleteOutcome deleteParty(const QString &connString, PartyKind kind, const QString &code);

} // namespace masterdata
