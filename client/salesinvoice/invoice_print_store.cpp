/*
 * Reads what the pre-printed invoice printing needs: the numbers and invoices of a date, one
 * invoice's print copy and the own company's name. Each public function opens its own connection
 * and keeps nothing between calls. A sheet is filled by three readers that write separate fields,
 * so one of them can fail and leave the others' values in place.
 */
#include "client/salesinvoice/invoice_print_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QSqlQuery>

namespace salesinvoice {

namespace {

std::optional<double> optionalNumber(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The copy's header joined with its lines, customer and salesperson, as the form's layout was
// designed: a copy missing any of them prints a blank header. The salesperson is found by the
// code the copy keeps.
void readHeader(Db &conn, qint64 id, InvoiceSheet &sheet)
{
    // The join repeats the header for each line and each matching salesperson; the order makes the
    // row taken a fixed one. With two salespeople under one code, the lower s.id wins.
    db::firstRow(conn,
                 QStringLiteral("SELECT c.CstmName, c.BankNo, c.Bank, t.invoicedate, t.Emp, s.SellerName "
                                "FROM invoicefileTemp t "
                                "INNER JOIN CstmDefQuery c ON t.cstmid = c.cstmid "
                                "INNER JOIN invoicedetailTemp d ON t.InvoiceID = d.InvoiceID "
                                "INNER JOIN B_SellerDetail s ON trim(t.seller) = trim(s.SellerCode) "
                                "WHERE t.InvoiceID = ? ORDER BY d.lineid, s.id LIMIT 1"),
                 {id}, [&](const QSqlQuery &q) {
                     sheet.buyer = textValue(q.value(0));
                     sheet.buyerAccount = textValue(q.value(1));
                     sheet.buyerBank = textValue(q.value(2));
                     // Ten characters hold yyyy-MM-dd, so a time stored behind the date is cut off
                     // before parsing.
                     sheet.date = parseDate(textValue(q.value(3)).left(10));
                     sheet.clerk = textValue(q.value(4));
                     sheet.salesperson = textValue(q.value(5));
                     return true;
                 });
}

void readTotal(Db &conn, qint64 id, InvoiceSheet &sheet)
{
    const QVariant sum =
        conn.scalar(QStringLiteral("SELECT sum(fpPrice * fpQty) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id});
    // The sum is rounded, not each line, by writing it with two decimals and reading it back:
    // three lines of 0.333 add up to 0.999 and give 1.00. A NULL sum, from no lines or from lines
    // lacking price or quantity, gives 0.
    sheet.total = sum.isNull() ? 0 : strictFigure(Format(sum.toDouble(), QStringLiteral("#######0.00"))).value_or(0);
}

// Appends only after the whole list is read, so a failure halfway leaves no lines instead of some
// of them.
void readLines(Db &conn, qint64 id, InvoiceSheet &sheet)
{
    // One row past the printable ones tells the printing that the copy holds too many.
    sheet.lines += db::rows(
        conn,
        QStringLiteral("SELECT i.itemname, i.guige, i.unit, d.fpQty, d.fpPrice, d.fpQty * d.fpPrice "
                       "FROM invoicedetailTemp d INNER JOIN itemdef i ON d.ItemID = i.itemid "
                       "WHERE d.InvoiceID = ? ORDER BY d.lineid LIMIT ?"),
        {id, kSheetMaxLines + 1}, [](const QSqlQuery &q) {
            return SheetLine{textValue(q.value(0)),      textValue(q.value(1)),      textValue(q.value(2)),
                             optionalNumber(q.value(3)), optionalNumber(q.value(4)), optionalNumber(q.value(5))};
        });
}

} // namespace

std::optional<InvoiceCodeRange> invoiceCodeRange(const QString &connString, const QDate &date)
{
    Db conn(connString);
    // An aggregate gives a row of NULLs when no invoice has the date.
    return db::firstRow(conn,
                        QStringLiteral("SELECT min(InvoiceCode), max(InvoiceCode) FROM InvoiceFile WHERE pctime = ?"),
                        {dateText(date)},
                        [](const QSqlQuery &q) -> std::optional<InvoiceCodeRange> {
                            if (q.value(0).isNull())
                                return std::nullopt;
                            return InvoiceCodeRange{textValue(q.value(0)), textValue(q.value(1))};
                        })
        .value_or(std::nullopt);
}

QList<InvoiceToPrint> invoicesToPrint(const QString &connString, const QDate &date, bool all, const QString &from,
                                      const QString &to)
{
    Db conn(connString);
    const QString sql =
        all ? QStringLiteral("SELECT id, InvoiceCode FROM InvoiceFile WHERE pctime = ? ORDER BY InvoiceCode")
            : QStringLiteral("SELECT id, InvoiceCode FROM InvoiceFile WHERE InvoiceCode <= ? AND InvoiceCode >= ? "
                             "AND pctime = ? ORDER BY id DESC");
    // The values follow the placeholders, upper bound first. As texts, 9 sorts after 10 unless the
    // numbers are padded to one length.
    const QVariantList values =
        all ? QVariantList{dateText(date)} : QVariantList{to.trimmed(), from.trimmed(), dateText(date)};
    return db::rows(conn, sql, values, [](const QSqlQuery &q) {
        return InvoiceToPrint{intValue(q.value(0)), textValue(q.value(1))};
    });
}

std::optional<InvoiceSheet> invoiceSheet(const QString &connString, qint64 invoiceId)
{
    Db conn(connString);
    // Looked up outside the try below, so a failed read reaches the caller as an error and is not
    // taken for an invoice without a copy.
    if (conn.scalar(QStringLiteral("SELECT 1 FROM invoicefileTemp WHERE InvoiceID = ?"), {invoiceId}).isNull())
        return std::nullopt;
    InvoiceSheet sheet;
    for (void (*part)(Db &, qint64, InvoiceSheet &) : {readHeader, readTotal, readLines}) {
        try {
            part(conn, invoiceId, sheet);
        } catch (const DbError &) {
            // That part prints blank; the rest of the invoice still prints.
        }
    }
    return sheet;
}

QString ownCompanyName(const QString &connString)
{
    Db conn(connString);
    return textValue(conn.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor LIMIT 1")));
}

} // namespace salesinvoice
