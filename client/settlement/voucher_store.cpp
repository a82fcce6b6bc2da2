/*
 * Reads and writes the payment, receipt and settlement vouchers, and reads the balances, open
 * invoices and type lists shown beside them. The four save functions meet in insertVoucher, which
 * tests the number and inserts in one transaction. Loads, state tests and voids take a VoucherKey:
 * its document picks the table or view, while year, period and number are bound as parameters.
 * Result columns are read by position, so the column order of a SELECT must change together with
 * the code that reads it.
 */
#include "client/settlement/voucher_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace settlement {

namespace {

// Both flag columns use these values in different senses: flag Y is valid and N void, while
// checkFlag Y is posted and N unposted. An open voucher therefore has flag Y and checkFlag N.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// A load view and its columns: code, party code, party name, amount, Flag, checkFlag, checkman, then
// the member's own. Only names from this list reach the SQL text.
struct LoadView {
    QString view;
    QString columns;
};

// The first seven columns keep one order for every document, because loadVoucher reads them by
// position. What follows must match the document's case in loadVoucher's switch: for a payment,
// index 7 is PayClassName, 8 is remark and 9 is lrman.
LoadView loadView(document::NumberedDocument document)
{
    const QString common = QStringLiteral("Sub, Flag, checkFlag, checkman");
    switch (document) {
    case document::NumberedDocument::VendorPayment:
        return {QStringLiteral("vw_pur_fukuan_detail"), QStringLiteral("fkCode, VencherID, VencherName, ") + common +
                                                            QStringLiteral(", PayClassName, remark, lrman")};
    case document::NumberedDocument::CustomerReceipt:
        // The amount column is HuikSub here instead of Sub, so the common text cannot be used. The
        // flags and checkman still land at 4, 5 and 6, and nothing follows them.
        return {QStringLiteral("vw_salepay_detailid"),
                QStringLiteral("paycode, cstmid, cstmname, HuikSub, Flag, checkFlag, checkman")};
    case document::NumberedDocument::PurchaseSettlement:
        return {QStringLiteral("vw_pur_acc_detail"), QStringLiteral("PayCode, VencherID, VencherName, ") + common +
                                                         QStringLiteral(", PurInvoiceID, PurInvoiceIDTrue")};
    case document::NumberedDocument::SalesSettlement:
        return {QStringLiteral("vw_sale_acc_detail"),
                QStringLiteral("AccCode, cstmid, CstmName, ") + common + QStringLiteral(", InvoiceID, InvoiceCode")};
    default:
        break;
    }
    // loadVoucher asks for the view first, so a document without one fails here before a
    // connection is opened.
    throw DbError(QStringLiteral("该单据没有载入视图"));
}

// The marks are filled by keyValues in this same order. Statements that add conditions or a SET
// must place their own values after or before these three accordingly.
const QString kKeyCondition = QStringLiteral(" WHERE iyear = ? AND iperiod = ? AND numid = ?");

QVariantList keyValues(const VoucherKey &key)
{
    return {key.iyear, key.iperiod, key.numid};
}

// Runs the insert after the number test, in one transaction; a unique key that refuses the row (a
// number taken meanwhile at another desk) rolls it back as a taken number.
SaveVoucher insertVoucher(const QString &connString, const VoucherKey &key, const QString &insert,
                          const QVariantList &values)
{
    Db conn(connString);
    try {
        Transaction tx(conn);
        // The flags are left out of the condition, so a void voucher keeps its number occupied.
        // Returning here skips the commit, and nothing has been written yet.
        if (!conn.scalar(QStringLiteral("SELECT 1 FROM ") + document::numberedTable(key.document) + kKeyCondition,
                         keyValues(key))
                 .isNull())
            return SaveVoucher::NumberTaken;
        conn.exec(insert, values);
        tx.commit();
    } catch (const DbError &e) {
        // Two desks may both find number 12 free. The first insert goes through, the second breaks
        // the unique key, and its clerk gets the same answer as if the test had found the row.
        // Other database errors are passed on.
        if (e.isUniqueViolation())
            return SaveVoucher::NumberTaken;
        throw;
    }
    return SaveVoucher::Saved;
}

// A null scalar becomes nullopt and not 0. An SQL sum over no rows is null, so a party without
// rows gives nothing, while a party whose rows add up to 0 gives 0.
std::optional<double> numberOf(const QString &connString, const QString &sql, const QVariant &key)
{
    Db conn(connString);
    const QVariant value = conn.scalar(sql, {key});
    if (value.isNull())
        return std::nullopt;
    return doubleValue(value);
}

std::optional<double> sumOf(const QString &connString, const QString &sql, const QString &code)
{
    // The save functions trim party codes before storing them, and the lookup does the same, so
    // blanks around a code taken from a box do not spoil the match.
    return numberOf(connString, sql, code.trimmed());
}

QList<OpenInvoice> openInvoices(const QString &connString, const QString &sql, const QString &code)
{
    Db conn(connString);
    // Both invoice lists must select date, printed number, open amount and id in this order. The
    // types differ by position, so a swapped pair would be converted wrongly instead of refused.
    return db::rows(conn.prepared(sql), {code.trimmed()}, [](const QSqlQuery &q) {
        return OpenInvoice{textValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2)), intValue(q.value(3))};
    });
}

// Serves both settlements, whose rows differ only in table and column names. The columns passed in
// must be nine, ordered as year, period, number, code, invoice, party, time, amount and maker,
// because the values below are bound in that order.
SaveVoucher saveSettlement(const QString &connString, document::NumberedDocument document, const QString &columns,
                           const SettlementVoucher &v)
{
    return insertVoucher(
        connString, {document, v.iyear, v.iperiod, v.numid},
        QStringLiteral("INSERT INTO ") + document::numberedTable(document) + QStringLiteral(" (") + columns +
            QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {v.iyear, v.iperiod, v.numid, v.code.trimmed(), v.invoiceId, v.party.trimmed(), v.pctime, v.sub, v.lrMan});
}

QList<TypeEntry> typeEntries(const QString &connString, const QString &sql)
{
    Db conn(connString);
    return db::rows(conn.prepared(sql), {}, [](const QSqlQuery &q) {
        const qint64 id = intValue(q.value(0));
        return TypeEntry{id, typeEntryText(id, textValue(q.value(1)), textValue(q.value(2)))};
    });
}

} // namespace

SaveVoucher savePayment(const QString &connString, const PaymentVoucher &v)
{
    // The number test looks in the table that numberedTable gives for the key's document, while
    // the insert names its table itself. The two must stay the same table, or a taken number would
    // go unnoticed by the test.
    return insertVoucher(connString, {document::NumberedDocument::VendorPayment, v.iyear, v.iperiod, v.numid},
                         QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, payclass, "
                                        "VencherID, pctime, sub, LRMan, remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {v.iyear, v.iperiod, v.numid, v.fkCode.trimmed(), v.payclass, v.vencherId.trimmed(), v.pctime,
                          v.sub, v.lrMan, v.remark});
}

SaveVoucher saveReceipt(const QString &connString, const ReceiptVoucher &v)
{
    // The order differs from the payment's: the maker comes before the type and the amount is
    // last. The type is bound as text here, where a payment binds a numeric id.
    return insertVoucher(connString, {document::NumberedDocument::CustomerReceipt, v.iyear, v.iperiod, v.numid},
                         QStringLiteral("INSERT INTO HuiKuanDetail (iyear, iperiod, numid, PayCode, cstmid, pctime, "
                                        "LRMan, PayType, HuikSub) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {v.iyear, v.iperiod, v.numid, v.payCode.trimmed(), v.cstmid.trimmed(), v.pctime, v.lrMan,
                          v.payType.trimmed(), v.huikSub});
}

SaveVoucher savePurchaseSettlement(const QString &connString, const SettlementVoucher &v)
{
    // The invoice id stands before the party, as in saveSettlement's values. Changing the order of
    // these names alone would store values under the wrong columns.
    return saveSettlement(connString, document::NumberedDocument::PurchaseSettlement,
                          QStringLiteral("iyear, iperiod, numid, PayCode, PurInvoiceID, VencherID, pctime, SUB, lrman"),
                          v);
}

SaveVoucher saveSalesSettlement(const QString &connString, const SettlementVoucher &v)
{
    return saveSettlement(connString, document::NumberedDocument::SalesSettlement,
                          QStringLiteral("iyear, iperiod, numid, AccCode, InvoiceID, cstmid, pctime, Sub, LRMan"), v);
}

std::optional<StoredVoucher> loadVoucher(const QString &connString, const VoucherKey &key)
{
    const LoadView load = loadView(key.document);
    Db conn(connString);
    // No matching row gives nullopt without running the lambda. The key's parts are the only bound
    // values, as view and column names cannot be parameters.
    return db::firstRow(
        conn.prepared(QStringLiteral("SELECT ") + load.columns + QStringLiteral(" FROM ") + load.view + kKeyCondition),
        keyValues(key), [&](const QSqlQuery &q) {
            StoredVoucher v;
            v.code = textValue(q.value(0));
            v.partyCode = textValue(q.value(1));
            v.partyName = textValue(q.value(2));
            v.amount = doubleValue(q.value(3));
            v.flag = textValue(q.value(4));
            v.checkFlag = textValue(q.value(5));
            v.checkman = textValue(q.value(6));
            // Indexes from 7 on exist only where loadView added columns for the document. A
            // receipt has none and takes the default, so its type name, remark, maker and invoice
            // fields keep their initial values.
            switch (key.document) {
            case document::NumberedDocument::VendorPayment:
                v.typeName = textValue(q.value(7));
                v.remark = textValue(q.value(8));
                v.maker = textValue(q.value(9));
                break;
            case document::NumberedDocument::PurchaseSettlement:
            case document::NumberedDocument::SalesSettlement:
                v.invoiceId = intValue(q.value(7));
                v.invoiceNumber = textValue(q.value(8));
                break;
            default:
                break;
            }
            return v;
        });
}

bool voucherOpen(const QString &connString, const VoucherKey &key)
{
    Db conn(connString);
    // CheckFlag is tested before flag here, so N is bound before Y. voidVoucher has the two
    // conditions the other way round, and the lists must not be copied from one to the other.
    return !conn.scalar(QStringLiteral("SELECT 1 FROM ") + document::numberedTable(key.document) + kKeyCondition +
                            QStringLiteral(" AND CheckFlag = ? AND flag = ?"),
                        keyValues(key) + QVariantList{kNo, kYes})
                .isNull();
}

// The state is tested by the UPDATE itself, so a voucher posted or voided since the form loaded it
// matches no row and stays as it is. The row is kept and only its flag changes.
bool voidVoucher(const QString &connString, const VoucherKey &key)
{
    Db conn(connString);
    QSqlQuery &q = conn.prepared(QStringLiteral("UPDATE ") + document::numberedTable(key.document) +
                                 QStringLiteral(" SET flag = ?") + kKeyCondition +
                                 QStringLiteral(" AND flag = ? AND CheckFlag = ?"));
    // The values follow the marks from left to right: N for the SET, then year, period and number,
    // then Y and N for the flag and CheckFlag tests.
    return db::changed(q, QVariantList{kNo} + keyValues(key) + QVariantList{kYes, kNo});
}

std::optional<double> vendorPrepaid(const QString &connString, const QString &vencherId)
{
    return sumOf(connString, QStringLiteral("SELECT sum(sub) FROM pur_vencher_remsub WHERE VencherID = ?"), vencherId);
}

std::optional<double> vendorOpenInvoices(const QString &connString, const QString &vencherId)
{
    return sumOf(connString, QStringLiteral("SELECT sum(RemSUB) FROM Acc_InvoiceSearch WHERE VendorID = ?"), vencherId);
}

std::optional<double> customerPrereceived(const QString &connString, const QString &cstmid)
{
    return sumOf(connString, QStringLiteral("SELECT sum(sub) FROM cstm_huik_remsub WHERE cstmid = ?"), cstmid);
}

std::optional<double> customerOpenInvoices(const QString &connString, const QString &cstmid)
{
    return sumOf(connString, QStringLiteral("SELECT sum(Remsub) FROM VW_InvoiceRemSUB WHERE cstmid = ?"), cstmid);
}

QList<OpenInvoice> vendorOpenInvoiceList(const QString &connString, const QString &vencherId)
{
    // DISTINCT folds rows that agree in all four columns. The invoice id as second sort key keeps
    // invoices of one date in a steady order.
    return openInvoices(connString,
                        QStringLiteral("SELECT DISTINCT PurInvoiceDate, PurInvoiceIDTrue, RemSUB, PurInvoiceID FROM "
                                       "Acc_InvoiceSearch WHERE VendorID = ? ORDER BY PurInvoiceDate, PurInvoiceID"),
                        vencherId);
}

QList<OpenInvoice> customerOpenInvoiceList(const QString &connString, const QString &cstmid)
{
    return openInvoices(connString,
                        QStringLiteral("SELECT DISTINCT pctime, InvoiceCode, RemSUB, Invoiceid FROM VW_InvoiceRemSUB "
                                       "WHERE cstmid = ? ORDER BY pctime, Invoiceid"),
                        cstmid);
}

std::optional<double> purchaseInvoiceOpenAmount(const QString &connString, qint64 invoiceId)
{
    // The id is bound as it is, past sumOf, because it is a number and needs no trimming.
    return numberOf(connString, QStringLiteral("SELECT RemSUB FROM PurInvoiceID_For_Fukuan WHERE PurInvoiceID = ?"),
                    invoiceId);
}

std::optional<double> salesInvoiceOpenAmount(const QString &connString, qint64 invoiceId)
{
    // The view is the one behind the customer's open total and invoice list, so an invoice missing
    // there gives nullopt here too.
    return numberOf(connString, QStringLiteral("SELECT RemSUB FROM VW_InvoiceRemSUB WHERE Invoiceid = ?"), invoiceId);
}

QString typeEntryText(qint64 id, const QString &code, const QString &name)
{
    const QString separator = QStringLiteral("  |  ");
    // Padding never cuts: id 7 becomes the digit and four blanks, while 123456 stays whole and
    // pushes the separator one place to the right. Codes are not padded, so only the first
    // separator lines up in a list.
    return QString::number(id).leftJustified(5) + separator + code + separator + name;
}

QList<TypeEntry> paymentTypeEntries(const QString &connString)
{
    return typeEntries(connString,
                       QStringLiteral("SELECT id, PayclassCode, PayClassName FROM B_FukuanClass ORDER BY id"));
}

QList<TypeEntry> receiptTypeEntries(const QString &connString)
{
    return typeEntries(connString, QStringLiteral("SELECT id, PayclassCode, PayClassName FROM B_Payclass ORDER BY id"));
}

} // namespace settlement
