/*
 * Keeps purchase contracts in Proc_OrderFile and Proc_OrderDetail and reads them back through the
 * views VW_PurFile and VW_PurDetail. Each public function opens its own connection from
 * connString, so none of them can join a transaction the caller has open. Saving and voiding leave
 * their Transaction uncommitted on a refusal, which undoes it. Both load functions go through one
 * reader and differ only in their condition.
 */
#include "client/purchase/purchase_contract_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QMetaType>

namespace purchase {

namespace {

// Whether a contract of that number is stored in the year and period, valid or void.
bool numberTaken(Db &conn, int year, int period, qint64 numid)
{
    // The selected constant is never NULL, so a null result can only mean that no row matched.
    return !conn.scalar(QStringLiteral("SELECT 1 FROM Proc_OrderFile WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                        {year, period, numid})
                .isNull();
}

// whereSql becomes part of the statement itself, so callers pass fixed text with one ? for each
// entry of values, in the same order. Text from outside belongs in values.
std::optional<LoadedContract> loadContract(Db &conn, const QString &whereSql, const QVariantList &values)
{
    // When several contracts share a code, the lowest id wins, so repeated calls show the same
    // contract.
    std::optional<LoadedContract> found =
        db::firstRow(conn,
                     QStringLiteral("SELECT id, pctime, PurCode, TUserName, VencherID, VencherName, buyseller, "
                                    "venderseller, sub, Runfee, remark, rate, flag FROM VW_PurFile WHERE ") +
                         whereSql + QStringLiteral(" ORDER BY id LIMIT 1"),
                     values, [](const QSqlQuery &q) {
                         // Columns are read by position: a change to the select list above must be
                         // made here too, or later fields silently take their neighbour's text.
                         LoadedContract c;
                         c.id = intValue(q.value(0));
                         c.pctime = storedText(q.value(1));
                         c.purCode = storedText(q.value(2));
                         c.tUserName = storedText(q.value(3));
                         c.vencherId = storedText(q.value(4));
                         c.vencherName = storedText(q.value(5));
                         c.buyseller = storedText(q.value(6));
                         c.venderseller = storedText(q.value(7));
                         c.sub = storedText(q.value(8));
                         c.runfee = storedText(q.value(9));
                         c.remark = storedText(q.value(10));
                         c.rate = storedText(q.value(11));
                         c.flag = storedText(q.value(12));
                         return c;
                     });
    if (!found)
        return std::nullopt;
    // A reference into found, so the lines filled in below are returned with the header.
    LoadedContract &c = *found;
    c.lines = db::rows(conn,
                       QStringLiteral("SELECT prdcode, prdname, guige, unit, price, num, sub, runfee FROM VW_PurDetail "
                                      "WHERE Fileid = ? ORDER BY lineid"),
                       {c.id}, [](const QSqlQuery &row) {
                           // Filled by position as well: the select list has to keep the member
                           // order of LoadedContractLine.
                           return LoadedContractLine{storedText(row.value(0)), storedText(row.value(1)),
                                                     storedText(row.value(2)), storedText(row.value(3)),
                                                     storedText(row.value(4)), storedText(row.value(5)),
                                                     storedText(row.value(6)), storedText(row.value(7))};
                       });
    return found;
}

} // namespace

SaveContract savePurchaseContract(const QString &connString, const ContractHeader &h, const QList<ContractLine> &lines,
                                  qint64 *newId)
{
    Db conn(connString);
    // Made before the transaction so that it is freed after the rollback, not inside an aborted one.
    QSqlQuery q = conn.query();
    Transaction tx(conn);
    // Answers the ordinary duplicate before anything is written; the insert below covers a number
    // taken in between.
    if (numberTaken(conn, h.iyear, h.iperiod, h.numid))
        return SaveContract::DuplicateNumber;

    // flag is not among the columns, so a new contract starts with whatever default the table
    // gives it.
    prepareOrThrow(q,
                   QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, TUserName, "
                                  "pctime, venderseller, buyseller, Runfee, sub, remark, rate) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // The codes are stored trimmed because loadContractByCode and voidPurchaseContract trim the
    // code they search for; a stored blank at either end could keep them from matching.
    bindValues(q, {h.iyear, h.iperiod, h.numid, h.purCode.trimmed(), h.vencherId.trimmed(), h.tUserName, h.pctime,
                   h.venderseller, h.buyseller, h.runfee, h.sub, h.remark, h.rate});
    const std::optional<qint64> inserted = insertReturningIdUnlessTaken(q);
    if (!inserted) // another desk saved the same number after the check
        return SaveContract::DuplicateNumber;
    const qint64 id = *inserted;

    // Prepared once and run for each line, with the new header's id as Fileid. An empty list
    // stores a header without lines.
    prepareOrThrow(q, QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num, sub, runfee) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const ContractLine &line : lines) {
        bindValues(q, {id, line.prdCode.trimmed(), line.price, line.num, line.sub, line.runfee});
        execOrThrow(q);
    }
    // Ends the last statement's activity before the commit.
    q.finish();
    tx.commit();
    // Written only after the commit, so the caller's variable stays untouched after a duplicate or
    // an exception.
    if (newId)
        *newId = id;
    return SaveContract::Saved;
}

VoidContract voidPurchaseContract(const QString &connString, int year, int period, qint64 numid, const QString &purCode)
{
    Db conn(connString);
    Transaction tx(conn);
    // The receipt check goes by purCode but the update below goes by year, period and number. The
    // caller must pass the code and number of the same contract, or the check guards a different
    // one.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM Inv_InFile WHERE PurCode = ? LIMIT 1"), {purCode.trimmed()})
             .isNull())
        return VoidContract::NamedByReceipt;
    // The row stays in the table, so numberTaken still finds it and the number cannot be used
    // again.
    conn.exec(QStringLiteral("UPDATE Proc_OrderFile SET flag = 'N' WHERE iyear = ? AND iperiod = ? AND numid = ?"),
              {year, period, numid});
    tx.commit();
    return VoidContract::Voided;
}

std::optional<LoadedContract> loadContractByNumber(const QString &connString, int year, int period, qint64 numid)
{
    Db conn(connString);
    return loadContract(conn, QStringLiteral("IYEAR = ? AND iperiod = ? AND numid = ?"), {year, period, numid});
}

std::optional<LoadedContract> loadContractByCode(const QString &connString, const QString &purCode)
{
    Db conn(connString);
    return loadContract(conn, QStringLiteral("PurCode = ?"), {purCode.trimmed()});
}

} // namespace purchase
