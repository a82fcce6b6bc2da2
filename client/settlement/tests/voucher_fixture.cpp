/*
 * Writes the rows a voucher test starts from straight into the account set's tables and reads back
 * the few values that posting changes. A test usually adds parties and types, then invoices with
 * open items, balances and vouchers, runs the code under test, and compares the columns, items and
 * balances read here. The functions keep no state of their own; rows are tied together by the
 * party codes, voucher numbers and invoice ids that the test passes on. Vouchers, settlements and
 * invoices carry fixed dates in March 2024, the month of kYear and kPeriod.
 */
#include "voucher_fixture.h"

#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"

namespace voucherfixture {

namespace {

// Shared by both kinds of type, which differ only in the table. The table name is joined into the
// SQL because a placeholder can stand for a value but not for an identifier, so callers pass it as
// a literal. The id comes from the INSERT itself through RETURNING, with no second query to find
// the row.
qint64 addType(const TestAccountSet &set, const QString &table, const QString &code, const QString &name)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (PayclassCode, PayClassName) VALUES (?, ?) RETURNING id"));
    bindValues(q, {code, name});
    return insertReturningId(q);
}

// Joins two single-value reads into one text, so a test can check the amount left and the finished
// mark in one comparison. An item marked N gives the amount followed by "|N".
QString openItem(const TestAccountSet &set, const QString &table, const QString &idColumn, qint64 invoiceId)
{
    // Both reads use this same condition, so they look at the same item. Table and column come
    // from the two wrappers as literals; only the invoice id is bound.
    const QString where =
        QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + idColumn + QStringLiteral(" = ?");
    const QVariant finish = set.scalar(QStringLiteral("SELECT finishtoken") + where, {invoiceId});
    // A NULL finishtoken is taken as "no item", so an item row stored with a NULL mark would also
    // read as an empty text.
    if (finish.isNull())
        return QString();
    return plainNumber(doubleValue(set.scalar(QStringLiteral("SELECT RemSUB") + where, {invoiceId}))) +
           QLatin1Char('|') + finish.toString();
}

} // namespace

void addVendor(const TestAccountSet &set, const QString &code, const QString &name, const QString &province,
               const QString &city)
{
    // The one name fills both VencherName and SXName, so a test can't tell from the value which of
    // the two columns was read.
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, ProviceName, CityName) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {code, name, name, province, city});
}

// The name is a QVariant, unlike a vendor's, so a test can also store NULL; it then goes into both
// CstmName and SXName.
void addCustomer(const TestAccountSet &set, const QString &code, const QVariant &name, const QString &province,
                 const QString &city)
{
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {code, name, name, province, city});
}

qint64 addPaymentType(const TestAccountSet &set, const QString &code, const QString &name)
{
    return addType(set, QStringLiteral("B_FukuanClass"), code, name);
}

qint64 addReceiptType(const TestAccountSet &set, const QString &code, const QString &name)
{
    return addType(set, QStringLiteral("B_Payclass"), code, name);
}

// Adds the voucher alone: the vendor's balance stays as it is until something posts the payment.
// The default flag Y and CheckFlag N are the state that posting looks for; any other pair gives a
// voucher it refuses. Year and period can be moved for tests of other periods, but pctime stays
// 2024-03-10 whatever they are.
void addPayment(const TestAccountSet &set, qint64 numid, const QString &vencherId, double sub, const QString &flag,
                const QString &checkFlag, int year, int period)
{
    set.exec(QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, payclass, VencherID, "
                            "pctime, sub, LRMan, remark, flag, CheckFlag) VALUES (?, ?, ?, ?, 1, ?, '2024-03-10', ?, "
                            "'李四', '', ?, ?)"),
             {year, period, numid, QStringLiteral("P%1").arg(numid), vencherId, sub, flag, checkFlag});
}

// The customer's counterpart of addPayment, with the same defaults and the same fixed date. The
// amount goes into HuikSub, and numid 7 gives the code "H7".
void addReceipt(const TestAccountSet &set, qint64 numid, const QString &cstmid, double huikSub, const QString &flag,
                const QString &checkFlag, int year, int period)
{
    set.exec(QStringLiteral("INSERT INTO HuiKuanDetail (iyear, iperiod, numid, PayCode, cstmid, pctime, LRMan, "
                            "PayType, HuikSub, flag, CheckFlag) VALUES (?, ?, ?, ?, ?, '2024-03-10', '李四', '1', ?, "
                            "?, ?)"),
             {year, period, numid, QStringLiteral("H%1").arg(numid), cstmid, huikSub, flag, checkFlag});
}

// Returns the stored value unconverted, so a test can tell a balance of 0 from a missing row. A
// row whose sub is NULL looks the same as no row.
QVariant prepaid(const TestAccountSet &set, const QString &vencherId)
{
    return set.scalar(QStringLiteral("SELECT sub FROM pur_vencher_remsub WHERE VencherID = ?"), {vencherId});
}

QVariant prereceived(const TestAccountSet &set, const QString &cstmid)
{
    return set.scalar(QStringLiteral("SELECT sub FROM cstm_huik_remsub WHERE cstmid = ?"), {cstmid});
}

// A plain INSERT, meant for a customer without a balance row yet. Posting upserts on cstmid, which
// needs that column to be unique, so a second row for the same customer would conflict.
void setPrereceived(const TestAccountSet &set, const QString &cstmid, const QVariant &sub)
{
    set.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, ?)"), {cstmid, sub});
}

// Writes the invoice first, because the open item refers to it by the ID the database assigns.
// Settlements look the item up by vendor and invoice together, so a test must give the settlement
// voucher the same vencherId and the returned id.
qint64 addOpenPurchaseInvoice(const TestAccountSet &set, qint64 numid, const QString &vencherId, const QString &number,
                              double remSub, const QString &finishToken)
{
    // The INSERT runs through scalar because RETURNING makes it yield one value, the new ID.
    const QVariant id = set.scalar(
        QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, PurInvoiceDate, VendorID, "
                       "Acctoken) VALUES (?, ?, ?, ?, '2024-03-10', ?, 'Y') RETURNING ID"),
        {kYear, kPeriod, numid, number, vencherId});
    // FpSUB and RemSUB start equal, as for an invoice of which nothing has been settled yet.
    set.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB, finishtoken) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {vencherId, id, remSub, remSub, finishToken});
    return id.toLongLong();
}

// Works as for purchases, but the amount matters more: posting a sales settlement demands exactly
// the open amount. With remSub 500, a settlement of 500 can close the item, while one of 300 is
// refused.
qint64 addOpenSalesInvoice(const TestAccountSet &set, qint64 numid, const QString &cstmid, const QString &number,
                           double remSub, const QString &finishToken)
{
    const QVariant id = set.scalar(
        QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, pctime, CHECKflag) "
                       "VALUES (?, ?, ?, ?, ?, '2024-03-12', 'Y') RETURNING id"),
        {kYear, kPeriod, numid, number, cstmid});
    set.exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB, finishtoken) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {cstmid, id, remSub, remSub, finishToken});
    return id.toLongLong();
}

// Searches by the invoice id alone, without the party, and so relies on there being one item per
// invoice.
QString purchaseItem(const TestAccountSet &set, qint64 invoiceId)
{
    return openItem(set, QStringLiteral("PurInvoiceID_For_Fukuan"), QStringLiteral("PurInvoiceID"), invoiceId);
}

QString salesItem(const TestAccountSet &set, qint64 invoiceId)
{
    return openItem(set, QStringLiteral("InvoiceID_For_Fukuan"), QStringLiteral("Invoiceid"), invoiceId);
}

// Adds only the voucher; the open item and the prepaid balance must be set up separately and stay
// untouched until posting. numid 7 gives the code "A7".
void addPurchaseSettlement(const TestAccountSet &set, qint64 numid, const QString &vencherId, qint64 invoiceId,
                           double sub, const QString &flag, const QString &checkFlag)
{
    set.exec(QStringLiteral("INSERT INTO pur_acc_detail (iyear, iperiod, numid, PayCode, PurInvoiceID, VencherID, "
                            "pctime, SUB, lrman, flag, CheckFlag) VALUES (?, ?, ?, ?, ?, ?, '2024-03-10', ?, '李四', "
                            "?, ?)"),
             {kYear, kPeriod, numid, QStringLiteral("A%1").arg(numid), invoiceId, vencherId, sub, flag, checkFlag});
}

// Uses the same "A" code as a purchase settlement; the two may share a numid because they are
// stored in different tables.
void addSalesSettlement(const TestAccountSet &set, qint64 numid, const QString &cstmid, qint64 invoiceId, double sub,
                        const QString &flag, const QString &checkFlag)
{
    set.exec(QStringLiteral("INSERT INTO Sale_Accdetail (iyear, iperiod, numid, AccCode, InvoiceID, cstmid, pctime, "
                            "Sub, LRMan, flag, CheckFlag) VALUES (?, ?, ?, ?, ?, ?, '2024-03-10', ?, '李四', ?, ?)"),
             {kYear, kPeriod, numid, QStringLiteral("A%1").arg(numid), invoiceId, cstmid, sub, flag, checkFlag});
}

// Like setPrereceived, a plain INSERT for a vendor that has no balance row yet.
void setPrepaid(const TestAccountSet &set, const QString &vencherId, const QVariant &sub)
{
    set.exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, ?)"), {vencherId, sub});
}

// The column name is joined into the SQL, so it must be a literal from the test. The search is
// fixed to kYear and kPeriod: a payment added with another year or period is not found here.
QString paymentColumn(const TestAccountSet &set, qint64 numid, const QString &column)
{
    return textValue(
        set.scalar(QStringLiteral("SELECT ") + column +
                       QStringLiteral(" FROM Pur_Fukuan_detail WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                   {kYear, kPeriod, numid}));
}

// Bound to 2024/3 as well, so it does not reach a receipt that addReceipt put into another period.
QString receiptColumn(const TestAccountSet &set, qint64 numid, const QString &column)
{
    return textValue(set.scalar(QStringLiteral("SELECT ") + column +
                                    QStringLiteral(" FROM HuiKuanDetail WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                                {kYear, kPeriod, numid}));
}

QString purchaseSettlementColumn(const TestAccountSet &set, qint64 numid, const QString &column)
{
    return textValue(
        set.scalar(QStringLiteral("SELECT ") + column +
                       QStringLiteral(" FROM pur_acc_detail WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                   {kYear, kPeriod, numid}));
}

QString salesSettlementColumn(const TestAccountSet &set, qint64 numid, const QString &column)
{
    return textValue(
        set.scalar(QStringLiteral("SELECT ") + column +
                       QStringLiteral(" FROM Sale_Accdetail WHERE iyear = ? AND iperiod = ? AND numid = ?"),
                   {kYear, kPeriod, numid}));
}

// A single row for the period with quantity 0 is all that is written. The codes 'V' and 'P' are
// fixed fillers and need no matching vendor or product added by the test.
void closePurchase(const TestAccountSet &set)
{
    set.exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                            "VALUES (?, ?, 'V', 'P', 0)"),
             {kYear, kPeriod});
}

void closeStock(const TestAccountSet &set)
{
    set.exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (?, ?, 'P', 0)"),
             {kYear, kPeriod});
}

void closeSales(const TestAccountSet &set)
{
    set.exec(QStringLiteral("INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) "
                            "VALUES (?, ?, 'C', 'P', 0)"),
             {kYear, kPeriod});
}

} // namespace voucherfixture
