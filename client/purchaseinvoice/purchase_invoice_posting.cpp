#include "client/purchaseinvoice/purchase_invoice_posting.h"

#include "client/purchase/goods_awaiting_invoice.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QList>

#include <algorithm>

namespace purchaseinvoice {

namespace {

struct GoodsLine {
    QString prdCode;
    double qty = 0;
};

} // namespace

InvoicePostingResult postPurchaseInvoice(const QString &connString, qint64 id, const QString &checkMan)
{
    Db db(connString);
    Transaction tx(db);
    // No RETURNING: SQLite gathers a RETURNING's rows in a temporary table of its own, whose pages
    // grow and trim the heap at every posting. The row stamped is read by its key instead.
    QSqlQuery &stamp = db.prepared(
        QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y', ADUEMP = ? WHERE ID = ? AND Acctoken = 'N'"));
    const bool stamped = db::changed(stamp, {checkMan, id});
    if (!stamped)
        return {PostInvoice::VoidOrPosted, {}};
    struct Header {
        int year = 0;
        int period = 0;
        QString vendor;
        double amount = 0;
    };
    // The stamp found the row.
    const auto [year, period, vendor, amount] =
        db::firstRow(db.prepared(QStringLiteral("SELECT iyear, iperiod, VendorID, COALESCE(fptotal, 0) + "
                                                "COALESCE(Yunzafee, 0) FROM PurInvoiceFile WHERE ID = ?")),
                     {id},
                     [](const QSqlQuery &q) {
                         return Header{int(intValue(q.value(0))), int(intValue(q.value(1))),
                                       q.value(2).toString().trimmed(), round6(doubleValue(q.value(3)))};
                     })
            .value_or(Header());
    // The form's guard asked before; a month-end that closed the period since then refuses here.
    if (shell::closedForPosting(db, {shell::ClosedSide::Purchase}, year, period))
        return {PostInvoice::PeriodClosed, {}};

    QSqlQuery &item = db.prepared(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan "
                                                 "(VendorID, PurInvoiceID, FpSUB, RemSUB, finishtoken) "
                                                 "VALUES (?, ?, ?, ?, 'N')"));
    bindValues(item, {vendor, id, amount, amount});
    execOrThrow(item);
    item.finish();

    QList<GoodsLine> goods = db::rows(
        db.prepared(QStringLiteral("SELECT M_code, COALESCE(fpQty, 0) FROM PurInvoiceDetail WHERE PurInvoiceID = ?")),
        {id}, [](const QSqlQuery &q) {
            return GoodsLine{q.value(0).toString().trimmed(), doubleValue(q.value(1))};
        });
    // In product order, as every posting changes the goods rows.
    std::stable_sort(goods.begin(), goods.end(),
                     [](const GoodsLine &a, const GoodsLine &b) { return a.prdCode < b.prdCode; });
    // Only the invoiced quantity leaves the goods awaiting invoice; the discount stays to be matched.
    // A line of 0 takes nothing, even where no goods await.
    for (const GoodsLine &line : goods)
        if (line.qty != 0 && !purchase::changeGoodsAwaitingInvoice(db, vendor, line.prdCode, -line.qty))
            return {PostInvoice::GoodsShort, line.prdCode};
    tx.commit();
    return {PostInvoice::Posted, {}};
}

} // namespace purchaseinvoice
