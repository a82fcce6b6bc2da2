/*
 * Lists open invoices, their open lines and the receipts they can be matched with, then stores a
 * matching as one header with a detail for each receipt. The lists take only rows whose token is
 * 'N'; the save sets such tokens to 'Y' once a quantity has reached 0. The save locks the goods
 * rows first, then goes row by row: it checks the receipt, lowers the invoice line and copies that
 * line's share of the amounts. A refusal at any step returns before the commit.
 */
#include "client/purchaseinvoice/matching_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/db/dialect.h"
#include "platform/text/format.h"

#include <QSqlQuery>

#include <algorithm>

namespace purchaseinvoice {

namespace {

QString text(const QSqlQuery &q, int i)
{
    return textValue(q.value(i)).trimmed();
}

MatchInvoice readInvoice(const QSqlQuery &q)
{
    // Reads by position, so both invoice queries must select these five columns in this order.
    MatchInvoice inv;
    inv.number = text(q, 0);
    inv.vendorName = text(q, 1);
    inv.date = text(q, 2);
    inv.id = intValue(q.value(3));
    inv.vendorId = text(q, 4);
    return inv;
}

} // namespace

QList<MatchInvoice> openInvoices(const QString &connString)
{
    Db conn(connString);
    // The source has a row for each invoice line, as openLines reads them, so DISTINCT folds an
    // invoice's rows into one.
    return db::rows(conn,
                    QStringLiteral("SELECT DISTINCT PurInvoiceIDTrue, VencherName, PurInvoiceDate, ID, VendorID "
                                   "FROM Gj_Fp_Search WHERE Gj_Token = 'N' ORDER BY PurInvoiceDate, ID"),
                    {}, readInvoice);
}

std::optional<MatchInvoice> openInvoiceOfNumber(const QString &connString, const QString &number)
{
    Db conn(connString);
    // Where several open invoices share the number, the one with the lowest ID is taken.
    return db::firstRow(conn,
                        QStringLiteral("SELECT PurInvoiceIDTrue, VencherName, PurInvoiceDate, ID, VendorID "
                                       "FROM Gj_Fp_Search WHERE PurInvoiceIDTrue = ? AND Gj_Token = 'N' "
                                       "ORDER BY ID LIMIT 1"),
                        {number.trimmed()}, readInvoice);
}

QList<MatchInvoiceLine> openLines(const QString &connString, qint64 invoiceId)
{
    Db conn(connString);
    return db::rows(conn,
                    QStringLiteral("SELECT Prdcode, Prdname, guige, unit, purremqty FROM Gj_Fp_Search "
                                   "WHERE ID = ? AND Fin_Gj_Token = 'N' ORDER BY DetailID"),
                    {invoiceId}, [](const QSqlQuery &q) {
                        MatchInvoiceLine l;
                        l.prdCode = textValue(q.value(0));
                        l.prdName = textValue(q.value(1));
                        l.guige = textValue(q.value(2));
                        l.unit = textValue(q.value(3));
                        l.remQty = q.value(4).isNull() ? QString() : plainNumber(doubleValue(q.value(4)));
                        return l;
                    });
}

QList<MatchOpenReceipt> openReceipts(const QString &connString, const std::optional<QString> &vendorId,
                                     const QString &prdCode)
{
    Db conn(connString);
    QString sql = QStringLiteral("SELECT InVID, PCTIME, qty, ID, VencherName FROM GJ_CheckIn_Search WHERE ");
    QVariantList values;
    // The vendor condition comes first in the text, so its value must be bound first; without a
    // vendor the product code is the only value.
    if (vendorId) {
        sql += QStringLiteral("VencherID = ? AND ");
        values << vendorId->trimmed();
    }
    sql += QStringLiteral("Prdcode = ? AND invoicetoken = 'N' ORDER BY PCTIME, InVID");
    values << prdCode.trimmed();
    return db::rows(conn, sql, values, [](const QSqlQuery &q) {
        MatchOpenReceipt r;
        r.invId = text(q, 0);
        r.date = text(q, 1);
        r.qty = plainNumber(doubleValue(q.value(2)));
        r.goodsId = intValue(q.value(3));
        r.vendorName = text(q, 4);
        return r;
    });
}

namespace {

// The save's statements stay prepared on the connection: a clerk saves line after line.
bool found(Db &conn, const QString &sql, const QVariantList &values)
{
    return db::firstRow(conn.prepared(sql), values, [](const QSqlQuery &) { return true; }).has_value();
}

// Takes the write lock of the goods rows the receipts belong to, in id order, before any line: two
// desks matching the same receipt wait for each other, and never in a circle.
bool lockGoodsRows(Db &conn, const QList<MatchingRow> &rows)
{
    QList<qint64> ids;
    for (const MatchingRow &r : rows)
        ids.append(r.goodsId);
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbours, so it needs the sort: goods 7, 3, 7 become 3, 7, and each row
    // is locked once.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Setting the token to itself leaves the data as it is but still counts as a write, which
    // holds the row until the transaction ends. A count other than 1 means there is no such goods
    // row.
    for (qint64 id : ids)
        if (db::changedRows(conn.prepared(QStringLiteral(
                                "UPDATE Prd_For_PurInvioce_Detail SET invoicetoken = invoicetoken WHERE ID = ?")),
                            {id}) != 1)
            return false;
    return true;
}

// Whether the receipt, as the matching form lists it, still holds the quantity for its goods row.
bool receiptHolds(Db &conn, const MatchingRow &row)
{
    // Rounded on its shortest digits rather than as balances are (round6): it is only compared with
    // the listed quantity, and no balance is written from it.
    return db::firstRow(
               conn.prepared(
                   QStringLiteral("SELECT qty FROM GJ_CheckIn_Search WHERE InVID = ? AND Prdcode = ? AND ID = ?")),
               {row.checkInId.trimmed(), row.prdCode.trimmed(), row.goodsId},
               [&](const QSqlQuery &q) { return row.qty <= 0 || doubleValue(q.value(0)) >= roundHalfAway(row.qty, 6); })
        .value_or(false);
}

} // namespace

SaveMatching saveMatching(const QString &connString, qint64 invoiceId, const QList<MatchingRow> &rows,
                          const QString &businessDate, const QString &periodFrom, const QString &periodTo,
                          qint64 *newId)
{
    // Nothing to match counts as saved: no header is written and newId keeps its value.
    if (rows.isEmpty())
        return SaveMatching::Saved;
    Db conn(connString);
    Transaction tx(conn);
    if (!found(conn, QStringLiteral("SELECT 1 FROM PurInvoiceFile WHERE ID = ? AND Acctoken = 'Y'"), {invoiceId}))
        return SaveMatching::InvoiceChanged;
    // Comes before the receipts are checked below, so that another save of the same goods cannot
    // use them up between the check and the commit.
    if (!lockGoodsRows(conn, rows))
        return SaveMatching::GoodsShort;

    // The header goes in first because each detail row carries its id.
    QSqlQuery &header =
        conn.prepared(QStringLiteral("INSERT INTO GJ_FILE (Gj_date, PurInvoiceID) VALUES (?, ?) RETURNING id"));
    bindValues(header, {businessDate, invoiceId});
    const qint64 id = insertReturningId(header);

    // A line's open quantity moves towards 0 and never past it: a red line never rises above 0.
    const QString rem = Dialect::roundedBalance(conn.backend(), QStringLiteral("PurRemQty - ?"));
    // rem stands three times in the statement, so the quantity is bound three times: once ahead of
    // the invoice and product, twice after them. An open 10 less 4 becomes 6; less 12 it would be
    // -2, so the condition fails and no row changes.
    const QString lowerLine = QStringLiteral("UPDATE PurInvoiceDetail SET PurRemQty = ") + rem +
                              QStringLiteral(" WHERE PurInvoiceID = ? AND M_code = ? AND Fin_Gj_Token = 'N' "
                                             "AND ((PurRemQty >= 0 AND ") +
                              rem + QStringLiteral(" >= 0) OR (PurRemQty < 0 AND ") + rem + QStringLiteral(" <= 0))");
    QString previous;
    for (const MatchingRow &row : rows) {
        const QString receipt = row.checkInId.trimmed();
        const QString prdCode = row.prdCode.trimmed();
        if (receipt.isEmpty() || receipt == previous)
            continue;
        previous = receipt;
        // The receipt must still be listed for this product and goods row; a quantity of 0 or less
        // then passes whatever it holds.
        if (!receiptHolds(conn, row))
            return SaveMatching::GoodsShort;
        // Goods rows that invoices brought to 0 close; the matching itself leaves the goods alone.
        db::changedRows(conn.prepared(QStringLiteral("UPDATE Prd_For_PurInvioce_Detail SET invoicetoken = 'Y' "
                                                     "WHERE invoicetoken = 'N' AND qty = 0")),
                        {});

        // Exactly one line must change: none means it is closed, gone or would pass 0, and two
        // open lines of the same product refuse the save too.
        if (db::changedRows(conn.prepared(lowerLine), {row.qty, invoiceId, prdCode, row.qty, row.qty}) != 1)
            return SaveMatching::InvoiceChanged;
        // Has to follow the lowering and precede the check below, which would otherwise still
        // count a line just brought to 0 as open. It names no invoice, so it closes any open line
        // that stands at 0.
        db::changedRows(conn.prepared(QStringLiteral("UPDATE PurInvoiceDetail SET Fin_Gj_Token = 'Y' "
                                                     "WHERE Fin_Gj_Token = 'N' AND PurRemQty = 0")),
                        {});
        if (!found(conn,
                   QStringLiteral("SELECT 1 FROM PurInvoiceDetail WHERE PurInvoiceID = ? AND Fin_Gj_Token = 'N' "
                                  "LIMIT 1"),
                   {invoiceId}))
            db::changedRows(conn.prepared(QStringLiteral(
                                "UPDATE PurInvoiceFile SET GJ_TOKEN = 'Y' WHERE ID = ? AND GJ_TOKEN = 'N'")),
                            {invoiceId});

        struct Share {
            // Kept as the database gives it, so a NULL price is stored as NULL.
            QVariant noTaxPrice;
            double costsub = 0;
            double taxsub = 0;
            double totalsub = 0;
            double yzfee = 0;
        };
        // Nothing when the line is gone or its quantity is 0.
        const std::optional<std::optional<Share>> line =
            db::firstRow(conn.prepared(QStringLiteral("SELECT fpQty, NoTaxPrice, Costsub, Taxsub, TotalSub, yzfee "
                                                      "FROM PurInvoiceDetail WHERE PurInvoiceID = ? AND M_code = ?")),
                         {invoiceId, prdCode}, [&](const QSqlQuery &q) -> std::optional<Share> {
                             // Checked ahead of the division. The inner optional is then empty,
                             // while the outer one is empty when no row was found.
                             if (doubleValue(q.value(0)) == 0)
                                 return std::nullopt;
                             // Divided by the invoiced quantity, not by the open one, so that the
                             // shares of successive matchings add up to the whole line. With 4 of
                             // 10 matched the share is 0.4, and an amount of 830 passes on 332.
                             const double share = row.qty / doubleValue(q.value(0));
                             return Share{q.value(1), doubleValue(q.value(2)) * share, doubleValue(q.value(3)) * share,
                                          doubleValue(q.value(4)) * share, doubleValue(q.value(5)) * share};
                         });
        if (!line || !*line)
            return SaveMatching::InvoiceChanged;
        const auto &[noTaxPrice, costsub, taxsub, totalsub, yzfee] = **line;

        // The date part of the receipt's time, so a receipt of the period's first day is in it.
        const bool inPeriod = found(conn,
                                    QStringLiteral("SELECT 1 FROM Inv_InFile WHERE INVID = ? "
                                                   "AND substr(pctime, 1, 10) >= ? AND substr(pctime, 1, 10) <= ?"),
                                    {receipt, periodFrom, periodTo});
        // A receipt inside the period gets token 0 and a NULL zg_qty; one outside it, or not found
        // in Inv_InFile, gets token 1 and its matched quantity.
        db::changedRows(conn.prepared(QStringLiteral(
                            "INSERT INTO GJ_Detail (ID, CheckInID, M_code, GjQty, NoTaxPrice, Costsub, Taxsub, "
                            "Totalsub, Yzfee, Chgj_token, zg_qty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
                        {id, receipt, prdCode, row.qty, noTaxPrice, costsub, taxsub, totalsub, yzfee, inPeriod ? 0 : 1,
                         inPeriod ? QVariant(QMetaType(QMetaType::Double)) : QVariant(row.qty)});
    }
    tx.commit();
    // Set after the commit, so the caller receives an id only for a document that is stored.
    if (newId)
        *newId = id;
    return SaveMatching::Saved;
}

} // namespace purchaseinvoice
