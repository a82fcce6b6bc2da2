/*
 * Runs two fixed SELECTs with bound keys and hands their rows on as text. Each query function
 * trims its codes and binds them, query::runListQuery executes the statement, and texts turns
 * every value into a cell through storedText. Nothing is kept between calls.
 */
#include "client/reports/ledger_detail_store.h"

#include "client/query/search_store.h"
#include "platform/text/format.h"

namespace reports {

namespace {

// Keeps the row and column order of the query, so the select list decides the grid's layout. No
// rows give an empty list.
QList<QStringList> texts(const QList<QVariantList> &rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &v : row)
            cells << storedText(v);
        out << cells;
    }
    return out;
}

} // namespace

QList<QStringList> reversedInvoiceLines(const QString &connString, const QString &vendor, const QString &product,
                                        int year, int period)
{
    // Values bind by position: product comes before vendor here, the reverse of the parameter
    // order.
    const query::BoundSql sql{
        QStringLiteral("SELECT PurInvoiceIDTrue, VencherName, Prdcode, PrdName, guige, unit, qty, "
                       "price, sub FROM CH_Invoice_Search "
                       "WHERE Prdcode = ? AND vencherID = ? AND iyear = ? AND iperiod = ?"),
        {product.trimmed(), vendor.trimmed(), year, period}};
    return texts(query::runListQuery(connString, sql));
}

QList<QStringList> monthlyProductRows(const QString &connString, const QString &product, int year, int period)
{
    const query::BoundSql sql{
        QStringLiteral("SELECT prdcode, PrdName, guige, unit, Preqty, presub, curinvoiceqty, curinvoicesub, curzgqty, "
                       "curzgsub, curchqty, curchsub, curoutqty, curoutsub, qty, sub, price FROM rep_prd_mulprice "
                       "WHERE prdcode = ? AND iyear = ? AND iperiod = ?"),
        {product.trimmed(), year, period}};
    return texts(query::runListQuery(connString, sql));
}

} // namespace reports
