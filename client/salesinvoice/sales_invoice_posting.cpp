/*
 * Posts a sales invoice: stamps it as checked, adds an open item for its amount and takes its
 * goods off the customer's balance. The steps share one connection, and post neither begins nor
 * commits a transaction. Some refusals come after rows were written, so the caller must commit on
 * Posted alone, as postSalesInvoice does. goodsCoverLines is a separate check that only reads.
 */
#include "client/salesinvoice/sales_invoice_posting.h"

#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <algorithm>

namespace salesinvoice {

namespace {

const BalanceTable kGoods{QStringLiteral("cstm_prd_qty_status"),
                          {QStringLiteral("cstmid"), QStringLiteral("prdcode")},
                          QStringLiteral("qty")};

struct PostedLine {
    QString prdCode;
    double qty = 0;
};

} // namespace

SalesInvoicePoster::SalesInvoicePoster(Db &db) : m_db(db) {}

InvoicePostingResult SalesInvoicePoster::post(qint64 invoiceId, const QString &checkMan)
{
    // Posted once: a desk that voided or posted it meanwhile leaves no row to stamp.
    // No RETURNING: SQLite gathers a RETURNING's rows in a temporary table of its own, whose pages
    // grow and trim the heap at every posting. The row stamped is read by its key instead.
    QSqlQuery &stamp = m_db.prepared(QStringLiteral("UPDATE InvoiceFile SET CHECKflag = 'Y', CheckMan = ? "
                                                    "WHERE id = ? AND Flag = 'Y' AND CHECKflag = 'N'"));
    const bool stamped = db::changed(stamp, {checkMan, invoiceId});
    if (!stamped) {
        // No row stamped has two causes, told apart by asking for the id alone: no such invoice,
        // or one whose flags did not fit.
        const QVariant found = m_db.scalar(QStringLiteral("SELECT 1 FROM InvoiceFile WHERE id = ?"), {invoiceId});
        return {found.isNull() ? PostInvoice::Missing : PostInvoice::VoidOrPosted, {}};
    }
    struct Header {
        int year = 0;
        int period = 0;
        QString customer;
        double amount = 0;
    };
    // The stamp found the row.
    const auto [year, period, customer, amount] =
        db::firstRow(m_db.prepared(QStringLiteral("SELECT iyear, iperiod, cstmid, COALESCE(TotalSub, 0) + "
                                                  "COALESCE(fee, 0) FROM InvoiceFile WHERE id = ?")),
                     {invoiceId},
                     [](const QSqlQuery &q) {
                         // The fields follow the select list, and the binding above takes them by
                         // position, so all three must change together. A total of 1000 with a
                         // NULL fee gives 1000; with a fee of 25.5 it gives 1025.5.
                         return Header{int(intValue(q.value(0))), int(intValue(q.value(1))),
                                       textValue(q.value(2)).trimmed(), round6(doubleValue(q.value(3)))};
                     })
            .value_or(Header());
    // The form's guard asked before; a month-end that closed the period since then refuses here.
    if (shell::closedForPosting(m_db, {shell::ClosedSide::Sale}, year, period))
        return {PostInvoice::PeriodClosed, {}};

    QSqlQuery &openItem = m_db.prepared(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, "
                                                       "RemSUB, finishtoken) VALUES (?, ?, ?, ?, 'N')"));
    // The amount goes in twice: as the full sum and as what remains open.
    bindValues(openItem, {customer, invoiceId, amount, amount});
    execOrThrow(openItem);
    openItem.finish();

    QSqlQuery &lineQuery = m_db.prepared(QStringLiteral("SELECT PrdCode, qty FROM invoicedetail WHERE id = ?"));
    QList<PostedLine> lines = db::rows(lineQuery, {invoiceId}, [](const QSqlQuery &q) {
        return PostedLine{textValue(q.value(0)).trimmed(), doubleValue(q.value(1))};
    });
    // In product order, so that two postings of the same goods never wait for each other in a circle.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PostedLine &a, const PostedLine &b) { return a.prdCode < b.prdCode; });

    // The database adds to the row's current value, not to one read earlier, so another desk's
    // change is not overwritten.
    const QString sum =
        Dialect::roundedBalance(m_db.backend(), QStringLiteral("cstm_prd_qty_status.qty + excluded.qty"));
    for (const PostedLine &line : lines) {
        // Lines of the same product are taken one after another, each from what the one before
        // left: with 10 on hand, lines of 6 and 6 leave 4 and then end as GoodsShort.
        if (line.qty > 0) {
            if (!changeBalance(m_db, kGoods, {customer, line.prdCode}, -line.qty))
                return {PostInvoice::GoodsShort, line.prdCode};
            continue;
        }
        // A quantity of zero or below gives goods back: -3 adds 3 to a balance of 5, or starts a
        // row at 3. The quantity is checked first and the new balance afterwards, since two values
        // in range can add up to one outside it.
        requireBalanceInRange(line.qty);
        QSqlQuery &add =
            m_db.prepared(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ") +
                          Dialect::roundedBalance(m_db.backend(), QStringLiteral("?")) +
                          QStringLiteral(") ON CONFLICT (cstmid, prdcode) DO UPDATE SET qty = ") + sum +
                          QStringLiteral(" RETURNING qty"));
        const double goods = db::firstRow(add, {customer, line.prdCode, -line.qty}, [](const QSqlQuery &q) {
                                 return doubleValue(q.value(0));
                             }).value_or(0);
        requireBalanceInRange(goods);
    }
    return {PostInvoice::Posted, {}};
}

InvoicePostingResult postSalesInvoice(const QString &connString, qint64 invoiceId, const QString &checkMan)
{
    Db conn(connString);
    Transaction tx(conn);
    SalesInvoicePoster poster(conn);
    const InvoicePostingResult result = poster.post(invoiceId, checkMan);
    // On any other outcome tx ends without a commit, so the stamp and whatever post wrote after it
    // are not kept.
    if (result.outcome == PostInvoice::Posted)
        tx.commit();
    return result;
}

bool goodsCoverLines(const QString &connString, const QString &customerCode, const QList<GoodsLine> &lines)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT qty FROM vw_sale_leave_qty WHERE prdcode = ? AND cstmid = ?"));
    for (const GoodsLine &line : lines) {
        // A product without a row in the view counts as not covered, even for a line of quantity
        // 0. Nothing is reserved here, so post can still refuse.
        const bool covered =
            db::firstRow(q, {line.prdCode.trimmed(), customerCode.trimmed()}, [&](const QSqlQuery &row) {
                return doubleValue(row.value(0)) >= line.qty;
            }).value_or(false);
        if (!covered)
            return false;
    }
    return true;
}

} // namespace salesinvoice
