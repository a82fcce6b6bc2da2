/*
 * Reads what the transfer form offers, checks the entered lines and books a transfer between two
 * warehouses. A caller gets a number from nextTransferCode(), picks from transferWarehouses() and
 * sourceStock(), runs checkTransferLines() on the grid texts and hands the result to
 * saveTransfer(). The functions share no state but the database, so what was read earlier may be
 * out of date by the time of saving; saveTransfer() therefore settles number and stock again
 * inside its transaction.
 */
#include "client/stock/transfer_store.h"

#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <algorithm>

namespace stock {

namespace {

// Accepts ASCII digits alone and refuses empty text. toLongLong() by itself would also take a
// sign.
bool onlyDigits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

} // namespace

// The number is only proposed, not reserved: two desks can get the same one, and the second to
// save is answered with NumberTaken.
QString nextTransferCode(const QString &connString, int year, int period)
{
    // Year 2026 and period 3 give "Y2603". The query compares exactly five characters, so the
    // period must fit in two digits.
    const QString prefix =
        QStringLiteral("Y%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(period, 2, 10, QLatin1Char('0'));
    Db db(connString);
    // The numeric maximum: as text, serial 9999 would sort above 10000 and numbers would repeat.
    qint64 highest = 0;
    db::forEachRow(db, QStringLiteral("SELECT fileid FROM Inv_YkFile WHERE substr(fileid, 1, 5) = ?"), {prefix},
                   [&](const QSqlQuery &q) {
                       const QString serial = textValue(q.value(0)).trimmed().mid(prefix.size());
                       // Serials of another form are passed over. One too long for 64 bits
                       // converts to 0 and so leaves the maximum as it is.
                       if (onlyDigits(serial))
                           highest = std::max(highest, serial.toLongLong());
                   });
    // The padding sets a least width and cuts nothing: 1 becomes 0001, 10000 stays as it is.
    return prefix + QString::number(highest + 1).rightJustified(4, QLatin1Char('0'));
}

QList<TransferWarehouse> transferWarehouses(const QString &connString)
{
    Db db(connString);
    return db::rows(
        db, QStringLiteral("SELECT id, deptcode, deptname FROM B_Deptment ORDER BY id"), {}, [](const QSqlQuery &q) {
            const qint64 id = intValue(q.value(0));
            return TransferWarehouse{id, QString::number(id).leftJustified(5) + QStringLiteral("  |  ") +
                                             textValue(q.value(1)) + QStringLiteral("  |  ") + textValue(q.value(2))};
        });
}

QList<StockPick> sourceStock(const QString &connString, qint64 warehouseId)
{
    Db db(connString);
    // The query filters by warehouse alone; which balances appear otherwise is decided by
    // INV_QTY_SEARCH.
    return db::rows(db,
                    QStringLiteral("SELECT PRDCODE, PrdName, guige, unit, qty FROM INV_QTY_SEARCH WHERE INVID = ? "
                                   "ORDER BY PRDCODE"),
                    {warehouseId}, [](const QSqlQuery &q) {
                        return StockPick{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                                         textValue(q.value(3)), doubleValue(q.value(4))};
                    });
}

TransferLinesCheck checkTransferLines(const QList<QStringList> &cells)
{
    constexpr int kQty = 4;
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c <= kQty; ++c) {
            // value(c) gives an empty text for a missing cell, so a row that is too short is
            // reported like an empty cell.
            const QString text = cells.at(r).value(c).trimmed();
            // The whole quantity text must be a number of at least 0: read by its leading number,
            // "abc" would move 0 and a negative number would move stock the wrong way.
            const bool bad = text.isEmpty() || (c == kQty && (!strictNumber(text) || *strictNumber(text) < 0));
            // Rows are counted from 1 but columns from 0, as in the grid: an empty unit in the
            // second line gives row 2, column 3.
            if (bad)
                return {QStringLiteral("第%1行,第%2列无数据！").arg(r + 1).arg(c), r + 1, c, true};
        }
    }
    // Runs after all cells have passed, so empty codes never count as repeated. The outer index
    // finds the earliest row that has a twin, which makes j the later one: for P1, P2, P1 the
    // result names row 3, then row 1.
    for (int i = 0; i < cells.size(); ++i)
        for (int j = 0; j < cells.size(); ++j)
            if (i != j && cells.at(i).value(0).trimmed() == cells.at(j).value(0).trimmed())
                return {QStringLiteral("第%1行和第%2行重复！").arg(j + 1).arg(i + 1), j + 1, 0};
    return {};
}

// Expects lines that have passed checkTransferLines(), which is not called here. Every exit before
// commit() drops the header, the lines and the balance changes together.
SaveTransfer saveTransfer(const QString &connString, const TransferHeader &header, const QList<TransferLine> &lines)
{
    Db db(connString);
    Transaction tx(db);
    // The unique fileid decides between two desks saving one number: the later finds it taken.
    const std::optional<qint64> inserted = db::firstRow(
        db,
        QStringLiteral("INSERT INTO Inv_YkFile (fileid, outinvid, ininvid, man, pctime, remark) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (fileid) DO NOTHING RETURNING id"),
        {header.fileid.trimmed(), header.outInvId, header.inInvId, header.man, header.pctime, header.remark},
        [](const QSqlQuery &q) { return intValue(q.value(0)); });
    // On a conflict the INSERT returns no row, so an empty result means that the number is in use.
    if (!inserted)
        return SaveTransfer::NumberTaken;
    const qint64 id = *inserted;

    for (const TransferLine &line : lines)
        db.exec(QStringLiteral("INSERT INTO Inv_YkDetail (id, Prdcode, qty) VALUES (?, ?, ?)"),
                {id, line.prdCode.trimmed(), line.qty});

    // Balance rows change by warehouse, then product, like every posting, so that two transfers
    // between the same warehouses never wait for each other in a circle.
    struct Move {
        qint64 warehouse;
        QString prdCode;
        double amount;
        // Kept apart from the sign of the amount, because a line of 0 gives no sign to tell its
        // source side from its target side.
        bool fall;
    };
    QList<Move> moves;
    for (const TransferLine &line : lines) {
        // Moving 4.5 of P1 becomes -4.5 for the source and +4.5 for the target.
        moves.append({header.outInvId, line.prdCode.trimmed(), -line.qty, true});
        moves.append({header.inInvId, line.prdCode.trimmed(), line.qty, false});
    }
    // The stable sort keeps a line's fall ahead of its rise should both name the same warehouse
    // and product.
    std::stable_sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) {
        return a.warehouse != b.warehouse ? a.warehouse < b.warehouse : a.prdCode < b.prdCode;
    });
    const BalanceTable stock{
        QStringLiteral("Inv_Status_QTY"), {QStringLiteral("Invid"), QStringLiteral("PrdCode")}, QStringLiteral("Qty")};
    for (const Move &m : moves) {
        // A fall of 0 still needs the source row; a rise of 0 changes nothing.
        if (!m.fall && m.amount == 0)
            continue;
        // The key values must stand in the order of the key columns named in the table description
        // above.
        if (changeBalance(db, stock, {m.warehouse, m.prdCode}, m.amount))
            continue;
        // A refused fall is an ordinary answer for the user; a refused rise has no value in
        // SaveTransfer and is thrown.
        if (m.fall)
            return SaveTransfer::StockShort;
        throw DbError(QStringLiteral("移入库房的库存为负数，无法移入：") + m.prdCode);
    }
    tx.commit();
    return SaveTransfer::Saved;
}

} // namespace stock
