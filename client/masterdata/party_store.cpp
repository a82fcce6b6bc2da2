/*
 * Stores customers and vendors through one set of statements: PartyKind selects a PartyTable,
 * whose names go into the SQL text while the values are bound. Each public call that reads or
 * writes opens its own Db from the connection string. The ids from provinceEntries and cityEntries
 * feed nextPartyCode, which proposes the code for insertParty; findParty, updateParty and
 * deleteParty then work by that code. The code is trimmed before it is stored or compared, so
 * surrounding blanks do not make a different record.
 */
#include "client/masterdata/party_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace masterdata {

namespace {

// The fixed names of each kind; the only identifiers these statements are built from.
struct PartyTable {
    QString table;
    QString key;
    QString name;
    // A row in this table whose guardColumn holds the party's code blocks its deletion.
    QString guardTable;
    QString guardColumn;
    // First character of the code prefix, which keeps proposed customer and vendor codes apart.
    QChar letter;
};

const PartyTable &partyTable(PartyKind kind)
{
    static const PartyTable customer{QStringLiteral("B_CstmDetail"), QStringLiteral("CstmID"),
                                     QStringLiteral("CstmName"),     QStringLiteral("Inv_OutFile"),
                                     QStringLiteral("CstmID"),       QLatin1Char('C')};
    static const PartyTable vendor{QStringLiteral("B_VercherDetail"), QStringLiteral("VencherID"),
                                   QStringLiteral("VencherName"),     QStringLiteral("Inv_InFile"),
                                   QStringLiteral("VencherID"),       QLatin1Char('V')};
    return kind == PartyKind::Customer ? customer : vendor;
}

// The columns after key and name, in the order of the card.
const QStringList &cardColumns()
{
    // cardValues must give its values in this order and number, since insert and update pair them
    // by position. A column added here needs its value there and, to be read back, a place in
    // findParty.
    static const QStringList columns{
        QStringLiteral("SXName"),    QStringLiteral("Addr"),      QStringLiteral("ProviceName"),
        QStringLiteral("CityName"),  QStringLiteral("GHLXR"),     QStringLiteral("CWLXR"),
        QStringLiteral("COMLXR"),    QStringLiteral("TelName"),   QStringLiteral("Mobile"),
        QStringLiteral("PostCode"),  QStringLiteral("EMail"),     QStringLiteral("url"),
        QStringLiteral("PrdDetail"), QStringLiteral("ComDetail"), QStringLiteral("GMP"),
        QStringLiteral("Remark")};
    return columns;
}

QVariantList cardValues(const PartyRecord &p)
{
    // SXName is derived, not entered: it takes the first eight characters of the name and so
    // follows the name on every update.
    return {firstCharacters(p.name, 8),
            p.Addr,
            p.ProviceName,
            p.CityName,
            p.GHLXR,
            p.CWLXR,
            p.COMLXR,
            p.TelName,
            p.Mobile,
            p.PostCode,
            p.EMail,
            p.url,
            p.PrdDetail,
            p.ComDetail,
            p.GMP,
            p.Remark};
}

// The query must select the id first and the text second, because each row is read by position.
// The entries keep the order of its ORDER BY.
QList<LookupEntry> lookupEntries(const QString &connString, const QString &sql, const QVariantList &values)
{
    Db conn(connString);
    return db::rows(conn, sql, values, [](const QSqlQuery &q) {
        return LookupEntry{static_cast<int>(intValue(q.value(0))), textValue(q.value(1))};
    });
}

} // namespace

QList<LookupEntry> provinceEntries(const QString &connString)
{
    return lookupEntries(
        connString, QStringLiteral("SELECT DISTINCT provinceid, provincename FROM Provincedef ORDER BY provincename"),
        {});
}

QList<LookupEntry> cityEntries(const QString &connString, int provinceId)
{
    return lookupEntries(
        connString,
        QStringLiteral("SELECT DISTINCT CityID, CityName FROM Province_City WHERE provinceid = ? ORDER BY CityName"),
        {provinceId});
}

// Both ids are padded with zeros to two digits: province 3 and city 12 of a vendor give V0312. The
// width is a minimum, so an id of 100 or more lengthens the prefix instead of being cut.
QString partyCodePrefix(PartyKind kind, int provinceId, int cityId)
{
    return partyTable(kind).letter +
           QStringLiteral("%1%2").arg(provinceId, 2, 10, QLatin1Char('0')).arg(cityId, 2, 10, QLatin1Char('0'));
}

// The code is not reserved: two calls with no insert between them return the same one. The result
// is empty when the serials under the prefix are used up.
std::optional<QString> nextPartyCode(const QString &connString, PartyKind kind, int provinceId, int cityId)
{
    const PartyTable &t = partyTable(kind);
    Db conn(connString);
    return nextSerialCode(conn, t.table, t.key, partyCodePrefix(kind, provinceId, cityId));
}

bool partyNameExists(const QString &connString, PartyKind kind, const QString &name)
{
    const PartyTable &t = partyTable(kind);
    Db conn(connString);
    // A hit yields 1 and no hit a null value, so the null test alone answers the question. The
    // name is compared as given, untrimmed.
    return !conn.scalar(QStringLiteral("SELECT 1 FROM ") + t.table + QStringLiteral(" WHERE ") + t.name +
                            QStringLiteral(" = ? LIMIT 1"),
                        {name})
                .isNull();
}

void insertParty(const QString &connString, PartyKind kind, const PartyRecord &party)
{
    const PartyTable &t = partyTable(kind);
    QStringList columns{t.key, t.name};
    // FZCode goes last in both lists. It stays out of cardColumns, so updateParty leaves the
    // stored value as it is.
    columns << cardColumns() << QStringLiteral("FZCode");
    QVariantList values{party.code.trimmed(), party.name};
    values << cardValues(party) << party.FZCode;
    QStringList marks;
    // One mark for each column: key and name, 16 card columns and FZCode make 19, the number of
    // values bound.
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");

    Db conn(connString);
    Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
              values);
    tx.commit();
}

// The code only selects the row and is not among the assignments, so a record cannot be given
// another code here.
bool updateParty(const QString &connString, PartyKind kind, const PartyRecord &party)
{
    const PartyTable &t = partyTable(kind);
    QStringList assignments{t.name + QStringLiteral(" = ?")};
    for (const QString &column : cardColumns())
        assignments << column + QStringLiteral(" = ?");
    QVariantList values{party.name};
    // The code is bound last, for the WHERE that follows the 17 assignments.
    values << cardValues(party) << party.code.trimmed();

    Db conn(connString);
    Transaction tx(conn);
    const bool updated = db::changed(conn,
                                     QStringLiteral("UPDATE ") + t.table + QStringLiteral(" SET ") +
                                         assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + t.key +
                                         QStringLiteral(" = ?"),
                                     values);
    tx.commit();
    return updated;
}

std::optional<PartyRecord> findParty(const QString &connString, PartyKind kind, const QString &code)
{
    const PartyTable &t = partyTable(kind);
    Db conn(connString);
    return db::firstRow(
        conn,
        QStringLiteral("SELECT ") + t.key + QStringLiteral(", ") + t.name +
            QStringLiteral(", FZCode, ProviceName, CityName, Addr, GHLXR, CWLXR, COMLXR, TelName, Mobile, "
                           "PostCode, EMail, url, PrdDetail, ComDetail, GMP, Remark FROM ") +
            t.table + QStringLiteral(" WHERE ") + t.key + QStringLiteral(" = ?"),
        {code.trimmed()}, [](const QSqlQuery &q) {
            PartyRecord p;
            // Same order as the SELECT above, 18 fields for 18 columns, and not the order of
            // cardColumns; a change to one list must be made in the other. SXName has no field,
            // since cardValues builds it from the name.
            QString *fields[] = {&p.code,  &p.name,  &p.FZCode,    &p.ProviceName, &p.CityName, &p.Addr,
                                 &p.GHLXR, &p.CWLXR, &p.COMLXR,    &p.TelName,     &p.Mobile,   &p.PostCode,
                                 &p.EMail, &p.url,   &p.PrdDetail, &p.ComDetail,   &p.GMP,      &p.Remark};
            for (int i = 0; i < int(std::size(fields)); ++i)
                *fields[i] = textValue(q.value(i));
            return p;
        });
}

DeleteOutcome deleteParty(const QString &connString, PartyKind kind, const QString &code)
{
    const PartyTable &t = partyTable(kind);
    const QString trimmed = code.trimmed();
    Db conn(connString);
    // Guard and delete in one transaction, so no document arrives between them.
    Transaction tx(conn);
    // One referring row is enough to refuse; the function then returns before the delete and the
    // commit.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM ") + t.guardTable + QStringLiteral(" WHERE ") + t.guardColumn +
                         QStringLiteral(" = ? LIMIT 1"),
                     {trimmed})
             .isNull())
        return DeleteOutcome::InUse;
    conn.exec(QStringLiteral("DELETE FROM ") + t.table + QStringLiteral(" WHERE ") + t.key + QStringLiteral(" = ?"),
              {trimmed});
    tx.commit();
    return DeleteOutcome::Deleted;
}

} // namespace masterdata
