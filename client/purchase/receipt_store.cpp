/*
 * Saves, voids and reads stock-in receipts, and lists the contracts and contract lines a receipt
 * can draw on. Headers are kept in Inv_InFile and lines in Inv_InDetail, while the lines are read
 * back through a view that adds the product's details. Steps shared with other warehouse notes are
 * left to document::warehousenote, which is given the table name or the query from here. Saving
 * writes the receipt alone; stock and vendor balances change only when ReceiptPoster posts it.
 */
#include "client/purchase/receipt_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace purchase {

namespace {

const QString kValid = QStringLiteral("Y");
const QString kTable = QStringLiteral("Inv_InFile");

// readReceipt takes these by position, so a new column goes at the end, or the indexes there must
// move with it.
const QString kHeaderColumns = QStringLiteral("id, iyear, iperiod, numid, INVID, PurCode, VencherID, TUserName, "
                                              "pctime, RKMan, InvClass, InvName, remark, flag, CheckFlag, CheckMan");

StoredReceipt readReceipt(const QSqlQuery &q)
{
    StoredReceipt r;
    r.id = intValue(q.value(0));
    r.header.iyear = int(intValue(q.value(1)));
    r.header.iperiod = int(intValue(q.value(2)));
    r.header.numid = intValue(q.value(3));
    r.header.invId = textValue(q.value(4));
    r.header.purCode = textValue(q.value(5));
    r.header.vencherId = textValue(q.value(6));
    r.header.tUserName = textValue(q.value(7));
    r.header.pctime = textValue(q.value(8));
    r.header.rkMan = textValue(q.value(9));
    r.header.invClass = textValue(q.value(10));
    r.header.invName = textValue(q.value(11));
    r.header.remark = textValue(q.value(12));
    r.flag = textValue(q.value(13));
    r.checkFlag = textValue(q.value(14));
    r.checkMan = textValue(q.value(15));
    return r;
}

// Returns the header only; the lines are fetched separately by receiptLines with the id found
// here. where is joined into the SQL, so it must be fixed text whose placeholders match values in
// number and order.
std::optional<StoredReceipt> firstReceipt(const QString &connString, const QString &where, const QVariantList &values)
{
    Db db(connString);
    return db::firstRow(db,
                        QStringLiteral("SELECT ") + kHeaderColumns + QStringLiteral(" FROM Inv_InFile WHERE ") + where +
                            QStringLiteral(" ORDER BY id LIMIT 1"),
                        values, readReceipt);
}

} // namespace

SaveReceipt saveReceipt(const QString &connString, const ReceiptHeader &h, const QList<ReceiptLine> &lines,
                        qint64 *newId)
{
    Db db(connString);
    // Made before the transaction, so that it goes after the rollback: PostgreSQL cannot free a
    // statement inside a transaction that a failed statement has ended.
    QSqlQuery q = db.query();
    // Leaving before the commit, by return or exception, takes back the header and any lines
    // already inserted.
    Transaction tx(db);
    if (document::warehousenote::numberTaken(db, kTable, h.iyear, h.iperiod, h.numid))
        return SaveReceipt::DuplicateNumber;

    // flag and CheckFlag are left to the table's defaults. ReceiptPoster::post accepts a receipt
    // only with flag Y and CheckFlag N, so the defaults decide whether a new receipt can be
    // posted.
    prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, PurCode, VencherID, TUserName, "
                                     "pctime, RKMan, InvClass, InvName, remark, INVID) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // The contract code is trimmed because voidPurchaseContract looks for receipts by the trimmed
    // code; a stray blank could hide this receipt and let its contract be voided. The values
    // follow the column list, where INVID comes last.
    bindValues(q, {h.iyear, h.iperiod, h.numid, h.purCode.trimmed(), h.vencherId.trimmed(), h.tUserName, h.pctime,
                   h.rkMan, h.invClass, h.invName, h.remark, h.invId.trimmed()});
    const std::optional<qint64> inserted = insertReturningIdUnlessTaken(q);
    if (!inserted) // another desk saved the same number after the check
        return SaveReceipt::DuplicateNumber;
    const qint64 id = *inserted;

    // qty is stored with its sign: a negative one is a return, which posting takes out of stock.
    prepareOrThrow(q, QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"));
    for (const ReceiptLine &line : lines) {
        bindValues(q, {id, line.prdCode.trimmed(), line.qty});
        execOrThrow(q);
        // Resets the statement after each line, so none is still active at the commit.
        q.finish();
    }
    tx.commit();
    if (newId)
        *newId = id;
    return SaveReceipt::Saved;
}

VoidReceipt voidReceipt(const QString &connString, int year, int period, qint64 numid)
{
    return document::warehousenote::voidNote(connString, kTable, year, period, numid);
}

std::optional<StoredReceipt> loadReceipt(const QString &connString, int year, int period, qint64 numid)
{
    return firstReceipt(connString, QStringLiteral("iyear = ? AND iperiod = ? AND numid = ?"), {year, period, numid});
}

std::optional<StoredReceipt> loadReceiptOfContract(const QString &connString, const QString &purCode)
{
    // A contract may be received in several deliveries; this gives the receipt with the lowest id,
    // from whatever period, void or not.
    return firstReceipt(connString, QStringLiteral("PurCode = ?"), {purCode.trimmed()});
}

QList<StoredReceiptLine> receiptLines(const QString &connString, qint64 headerId)
{
    return document::warehousenote::storedLines(
        connString, QStringLiteral("SELECT prdcode, prdname, guige, unit, qty FROM VW_INVDetail WHERE id = ?"),
        headerId);
}

QStringList receiptTypes(const QString &connString)
{
    // id is selected only to sort by, since PostgreSQL wants the sort column of a SELECT DISTINCT
    // in its list; the caller gets the second column. A type name stored under two ids therefore
    // appears twice.
    return document::warehousenote::secondColumn(
        connString, QStringLiteral("SELECT DISTINCT id, InvClass FROM Inv_Class ORDER BY id"));
}

QList<OpenContract> openContracts(const QString &connString)
{
    Db db(connString);
    // The view has a row for each contract line, and DISTINCT folds them: a contract with three
    // open lines is listed once. It stays listed while at least one line has invFlag N, and drops
    // out when the last is marked complete.
    return db::rows(db,
                    QStringLiteral("SELECT DISTINCT pctime, PurCode, VencherID, VencherName FROM VW_Pur_Detail "
                                   "WHERE Flag = ? AND invFlag = ? ORDER BY PurCode"),
                    {kValid, QStringLiteral("N")}, [](const QSqlQuery &q) {
                        return OpenContract{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                                            textValue(q.value(3))};
                    });
}

QList<ContractedLine> contractedLines(const QString &connString, const QString &purCode)
{
    Db db(connString);
    // Unlike openContracts, this does not filter on invFlag, so lines already marked complete are
    // returned as well.
    return db::rows(db,
                    QStringLiteral("SELECT PrdCode, PrdName, guige, unit, Num FROM VW_Pur_Detail WHERE PurCode = ? "
                                   "ORDER BY id, PrdCode"),
                    {purCode.trimmed()}, document::warehousenote::trimmedSourceLine<ContractedLine>);
}

} // namespace purchase
