/*
 * Stores, reads and removes purchase invoices, each one PurInvoiceFile row with its
 * PurInvoiceDetail rows, and answers the lookups that fill one in: types, rates, vendors and
 * buyers. Each public function opens its own Db from the connection string, so nothing is carried
 * from one call to the next. The two that write, saveInvoice and deleteInvoice, work inside a
 * Transaction and share removeOpenInvoice, which matches an invoice only while its Acctoken is
 * 'N'. The reads turn a missing row into nullopt or an empty list, and a database failure leaves
 * as DbError.
 */
#include "client/purchaseinvoice/purchase_invoice_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace purchaseinvoice {

namespace {

// max() over a period without invoices is null, which counts as 0 here, so the first number is 1;
// with 7 as the largest the result is 8. Gaps below the largest are not refilled. Nothing is
// reserved: two desks can get the same number, and the header insert in saveInvoice settles who
// keeps it.
qint64 nextNumber(Db &db, int year, int period)
{
    return intValue(db.scalar(QStringLiteral("SELECT max(numid) FROM PurInvoiceFile WHERE iyear = ? AND iperiod = ?"),
                              {year, period})) +
           1;
}

// Lines first: they refer to their header.
int removeOpenInvoice(Db &db, qint64 id)
{
    // Without the Acctoken test in the subquery, a posted invoice would lose its lines here while
    // the header delete below passed it over.
    db.exec(QStringLiteral("DELETE FROM PurInvoiceDetail WHERE PurInvoiceID IN "
                           "(SELECT ID FROM PurInvoiceFile WHERE ID = ? AND Acctoken = 'N')"),
            {id});
    // The count of header rows is the answer: 1 when the open invoice went, 0 when it is missing
    // or no longer open. Both callers test for exactly 1.
    return db::changedRows(db, QStringLiteral("DELETE FROM PurInvoiceFile WHERE ID = ? AND Acctoken = 'N'"), {id});
}

} // namespace

std::optional<StoredInvoice> findInvoice(const QString &connString, const QString &vendorId,
                                         const QString &purInvoiceIdTrue)
{
    Db db(connString);
    // Both keys are trimmed as saveInvoice trims them before storing, so blanks typed around a
    // number still find its invoice.
    return db::firstRow(
        db, QStringLiteral("SELECT ID, Acctoken FROM PurInvoiceFile WHERE VendorID = ? AND PurInvoiceIDTrue = ?"),
        {vendorId.trimmed(), purInvoiceIdTrue.trimmed()}, [](const QSqlQuery &q) {
            // Whatever is not exactly 'N' counts as posted. This is the flag value
            // removeOpenInvoice asks for, so an invoice reported as open here is one that
            // saveInvoice can replace.
            return StoredInvoice{intValue(q.value(0)), textValue(q.value(1)) != QLatin1String("N")};
        });
}

SaveInvoice saveInvoice(const QString &connString, const InvoiceHeader &h, const QList<InvoiceLine> &lines,
                        std::optional<qint64> replaceId, qint64 *newId, qint64 *newNumid)
{
    Db db(connString);
    // Each return before commit() leaves the transaction uncommitted. That is how ChangedMeanwhile
    // comes back with nothing written, and with the replaced invoice still in place.
    Transaction tx(db);
    // The old invoice goes before the new one is numbered and inserted, because both carry the
    // same vendor and invoice number and would collide. It also leaves the maximum: replacing
    // number 8 of 8 gives 8 again, replacing 5 of 8 gives 9.
    if (replaceId && removeOpenInvoice(db, *replaceId) != 1)
        return SaveInvoice::ChangedMeanwhile;
    const qint64 numid = nextNumber(db, h.iyear, h.iperiod);
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, "
                                     "PurInvoiceDate, VendorID, FPType, remark, FPClass, Taxratio, fptotal, "
                                     "Yunzafee, EMP, Vouchid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                     "RETURNING ID"));
    // The order must follow the column list above. Acctoken is not in that list, so the table's
    // default applies, and it has to be 'N' for the new invoice to count as open.
    bindValues(q, {h.iyear, h.iperiod, numid, h.purInvoiceIdTrue.trimmed(), h.purInvoiceDate, h.vendorId.trimmed(),
                   h.fpType, h.remark, h.fpClass, h.taxRatio, h.fptotal, h.yunzafee, h.emp, h.vouchid});
    qint64 id = 0;
    try {
        // The try covers the header insert alone. A unique violation on a line further down would
        // not mean that another desk was faster, so it reaches the caller as DbError.
        id = insertReturningId(q);
    } catch (const DbError &e) {
        // Another desk took the number, or stored the vendor's invoice, since this one looked.
        if (e.isUniqueViolation())
            return SaveInvoice::ChangedMeanwhile;
        throw;
    }
    prepareOrThrow(q, QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice, "
                                     "TaxRatio, Costsub, Taxsub, TotalSub, yzfee, PurRemQty, discount) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const InvoiceLine &l : lines) {
        // PurRemQty, the quantity still to match, starts as invoiced plus discount: 10 invoiced
        // with a discount of 2 is stored as 12.
        bindValues(q, {id, l.mCode.trimmed(), l.fpQty, l.noTaxPrice, l.taxRatio, l.costSub, l.taxSub, l.totalSub,
                       l.yzfee, l.fpQty + l.discount, l.discount});
        execOrThrow(q);
        q.finish();
    }
    tx.commit();
    // The outputs are written after the commit, so a refused or failed save leaves the caller's
    // variables as they were. Either pointer may be null.
    if (newId)
        *newId = id;
    if (newNumid)
        *newNumid = numid;
    return SaveInvoice::Saved;
}

bool deleteInvoice(const QString &connString, qint64 id)
{
    Db db(connString);
    Transaction tx(db);
    const bool removed = removeOpenInvoice(db, id) == 1;
    tx.commit();
    return removed;
}

// This is a preview for display. saveInvoice works the number out again in its own transaction, so
// the stored number can differ when another desk saves in between.
qint64 nextInvoiceNumber(const QString &connString, int year, int period)
{
    Db db(connString);
    return nextNumber(db, year, period);
}

QList<InvoiceType> invoiceTypes(const QString &connString)
{
    Db db(connString);
    // PurRate has a row for each rate, so a type with two rates would show twice without DISTINCT.
    return db::rows(db, QStringLiteral("SELECT DISTINCT PURCODE, PURNAME FROM PurRate ORDER BY PURCODE, PURNAME"), {},
                    [](const QSqlQuery &q) {
                        return InvoiceType{textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed()};
                    });
}

QList<double> invoiceRates(const QString &connString, const QString &typeCode)
{
    Db db(connString);
    return db::column(db, QStringLiteral("SELECT rate FROM PurRate WHERE PURCODE = ? ORDER BY rate DESC"),
                      {typeCode.trimmed()}, [](const QVariant &v) { return doubleValue(v); });
}

std::optional<VendorFound> findVendorByTyped(const QString &connString, const QString &text)
{
    const QString t = text.trimmed();
    Db db(connString);
    static const char *const kWheres[] = {"upper(Vendorpy) = upper(?)", "VendorCode = ?", "VendorName = ?"};
    // The array order is the order of precedence, and the loop stops at the first hit. The
    // fragments are constants, while the typed text travels as a bound value. Comparing pointers
    // with kWheres[0] works because where is copied from that same array. When several vendors
    // share a mnemonic, the lowest code wins.
    for (const char *where : kWheres) {
        const bool byMnemonic = where == kWheres[0];
        const std::optional<VendorFound> found =
            db::firstRow(db,
                         QStringLiteral("SELECT VendorCode, VendorName FROM VendorDef WHERE ") + QLatin1String(where) +
                             QStringLiteral(" ORDER BY VendorCode LIMIT 1"),
                         {t}, [&](const QSqlQuery &q) {
                             return VendorFound{textValue(q.value(0)), textValue(q.value(1)), byMnemonic};
                         });
        if (found)
            return found;
    }
    return std::nullopt;
}

QStringList buyerGroups(const QString &connString)
{
    Db db(connString);
    return db::column(db, QStringLiteral("SELECT DISTINCT properties FROM Buyerfile ORDER BY properties"), {},
                      [](const QVariant &v) { return textValue(v); });
}

QList<Buyer> buyersOfGroup(const QString &connString, const QString &group)
{
    Db db(connString);
    return db::rows(db,
                    QStringLiteral("SELECT BuyerID, BuyerCode, Buyername FROM Buyerfile WHERE properties = ? "
                                   "ORDER BY BuyerID"),
                    {group}, [](const QSqlQuery &q) {
                        return Buyer{intValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2))};
                    });
}

bool buyerExists(const QString &connString, qint64 id)
{
    Db db(connString);
    // SELECT 1 cannot yield null itself, so a null scalar means there is no such row.
    return !db.scalar(QStringLiteral("SELECT 1 FROM Buyerfile WHERE BuyerID = ?"), {id}).isNull();
}

std::optional<LoadedInvoice> loadInvoice(const QString &connString, qint64 id)
{
    Db db(connString);
    // The columns are read by position, so the SELECT list and the indexes below must change
    // together. The LEFT JOIN keeps an invoice whose vendor has no B_VercherDetail row.
    std::optional<LoadedInvoice> found =
        db::firstRow(db,
                     QStringLiteral("SELECT f.numid, f.PurInvoiceIDTrue, f.PurInvoiceDate, f.VendorID, v.VencherName, "
                                    "f.FPType, f.remark, f.FPClass, f.Taxratio, f.fptotal, f.Yunzafee, f.Vouchid, "
                                    "f.EMP, f.ADUEMP, f.Acctoken FROM PurInvoiceFile f "
                                    "LEFT JOIN B_VercherDetail v ON v.VencherID = f.VendorID WHERE f.ID = ?"),
                     {id}, [&](const QSqlQuery &q) {
                         LoadedInvoice inv;
                         inv.id = id;
                         inv.numid = q.value(0);
                         inv.purInvoiceIdTrue = textValue(q.value(1));
                         inv.purInvoiceDate = textValue(q.value(2));
                         inv.vendorId = textValue(q.value(3));
                         inv.vendorName = textValue(q.value(4));
                         inv.fpType = textValue(q.value(5));
                         inv.remark = textValue(q.value(6));
                         // A row without a class gets 2, the default InvoiceHeader uses as well.
                         inv.fpClass = q.value(7).isNull() ? 2 : int(intValue(q.value(7)));
                         inv.taxRatio = q.value(8);
                         inv.fptotal = q.value(9);
                         inv.yunzafee = q.value(10);
                         inv.vouchid = q.value(11);
                         inv.emp = textValue(q.value(12));
                         inv.aduemp = textValue(q.value(13));
                         inv.posted = textValue(q.value(14)) != QLatin1String("N");
                         return inv;
                     });
    if (!found)
        return std::nullopt;
    LoadedInvoice &inv = *found;
    // DetailID follows the order in which saveInvoice inserted the lines. inv refers into found,
    // so the lines land in the object that is returned.
    inv.lines = db::rows(db,
                         QStringLiteral("SELECT prdcode, prdname, guige, unit, fpQty, NoTaxPrice, TaxRatio, Costsub, "
                                        "Taxsub, TotalSub, yzfee, discount FROM Purinvoice_Search WHERE ID = ? "
                                        "ORDER BY DetailID"),
                         {id}, [](const QSqlQuery &row) {
                             LoadedInvoiceLine l;
                             l.prdCode = textValue(row.value(0));
                             l.prdName = textValue(row.value(1));
                             l.guige = textValue(row.value(2));
                             l.unit = textValue(row.value(3));
                             l.fpQty = row.value(4);
                             l.noTaxPrice = row.value(5);
                             l.taxRatio = row.value(6);
                             l.costSub = row.value(7);
                             l.taxSub = row.value(8);
                             l.totalSub = row.value(9);
                             l.yzfee = row.value(10);
                             l.discount = row.value(11);
                             return l;
                         });
    return found;
}

std::optional<qint64> invoiceIdOfNumber(const QString &connString, int year, int period, qint64 numid)
{
    Db db(connString);
    // Numbers start again at 1 in each period, so the number alone would not identify an invoice.
    const QVariant id =
        db.scalar(QStringLiteral("SELECT ID FROM PurInvoiceFile WHERE numid = ? AND iyear = ? AND iperiod = ?"),
                  {numid, year, period});
    if (id.isNull())
        return std::nullopt;
    return intValue(id);
}

} // namespace purchaseinvoice
