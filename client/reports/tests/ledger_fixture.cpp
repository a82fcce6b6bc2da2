/*
 * Writes documents in a chosen state into the account set without running their postings. A
 * document with lines gets its number from nextNumber and its marks from flagOf and postedOf, then
 * its header is inserted and the returned id ties the lines to it. The four voucher functions all
 * go through addVoucher, which returns the number in the period instead of an id. Month-end
 * snapshots, products, vendors and customers are plain inserts beside these.
 */
#include "client/reports/tests/ledger_fixture.h"

#include <QHash>

#include "schema/testing/testaccountset.h"

namespace ledgerfixture {

namespace {

// Together with postedOf this turns a State into two columns: Posted gives Y and Y, Unposted Y and
// N, Void N and N. A void document therefore also counts as not posted.
QString flagOf(State s)
{
    return s == State::Void ? QStringLiteral("N") : QStringLiteral("Y");
}

QString postedOf(State s)
{
    return s == State::Posted ? QStringLiteral("Y") : QStringLiteral("N");
}

// Numbers run separately for each table, year and period. COALESCE covers a period without rows,
// where max is null, so the first document gets 1; after numbers 1 and 2 the next is 3. The table
// name is joined into the text because an identifier cannot be a bound parameter.
qint64 nextNumber(const TestAccountSet &set, const QString &table, const Doc &doc)
{
    return set
        .scalar(QStringLiteral("SELECT COALESCE(max(numid), 0) + 1 FROM ") + table +
                    QStringLiteral(" WHERE iyear = ? AND iperiod = ?"),
                {doc.year, doc.period})
        .toLongLong();
}

// A voucher of one amount; the names come from the callers' fixed texts.
qint64 addVoucher(const TestAccountSet &set, const char *table, const char *codeColumn, const char *partyColumn,
                  const char *amountColumn, const Doc &doc, const QVariant &sub, const char *invoiceColumn = nullptr,
                  const QVariant &invoiceId = {})
{
    const QString t = QString::fromLatin1(table);
    const qint64 numid = nextNumber(set, t, doc);
    const QString invoice = invoiceColumn ? QStringLiteral(", ") + QString::fromLatin1(invoiceColumn) : QString();
    // The order must match the column list of the insert below: the amount sits between the date
    // and the two marks, and the optional invoice comes last.
    QVariantList values{doc.year,          doc.period,         numid, doc.code, doc.party, doc.date, sub,
                        flagOf(doc.state), postedOf(doc.state)};
    // Tested by the column, not by the value: once the column is named in the statement it needs a
    // value, even if the id given is a null QVariant.
    if (invoiceColumn)
        values << invoiceId;
    // Without an invoice column %5 and %6 are empty and the statement has 9 columns and 9 marks.
    // With InvoiceID they become ", InvoiceID" and ", ?", making 10 of each. Changing one of the
    // two without the other, or without the values list, breaks the insert.
    set.exec(QStringLiteral("INSERT INTO %1 (iyear, iperiod, numid, %2, %3, pctime, %4, flag, CheckFlag%5) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?%6)")
                 .arg(t, QString::fromLatin1(codeColumn), QString::fromLatin1(partyColumn),
                      QString::fromLatin1(amountColumn), invoice, invoiceColumn ? QStringLiteral(", ?") : QString()),
             values);
    return numid;
}

} // namespace

// The code of the Doc is stored as INVID here and its party as VencherID; the contract is the
// separate purCode.
qint64 addReceipt(const TestAccountSet &set, const Doc &doc, const Lines &lines, const QString &purCode)
{
    const qint64 id =
        set.scalar(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, VencherID, pctime, "
                                  "flag, CheckFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                   {doc.year, doc.period, nextNumber(set, QStringLiteral("Inv_InFile"), doc), doc.code, purCode,
                    doc.party, doc.date, flagOf(doc.state), postedOf(doc.state)})
            .toLongLong();
    // The lines need the header's id, so they can only follow it. An empty list leaves a header
    // without details.
    for (const auto &l : lines)
        set.exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"),
                 {id, l.first, l.second});
    return id;
}

// Built like addReceipt, but the party is stored as the customer in CstmID and the order in
// Salecode.
qint64 addStockOut(const TestAccountSet &set, const Doc &doc, const Lines &lines, const QString &saleCode)
{
    const qint64 id =
        set.scalar(QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, Salecode, CstmID, pctime, "
                                  "flag, CheckFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                   {doc.year, doc.period, nextNumber(set, QStringLiteral("Inv_OutFile"), doc), doc.code, saleCode,
                    doc.party, doc.date, flagOf(doc.state), postedOf(doc.state)})
            .toLongLong();
    for (const auto &l : lines)
        set.exec(QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"),
                 {id, l.first, l.second});
    return id;
}

qint64 addPurchaseInvoice(const TestAccountSet &set, const Doc &doc, const QVariant &fptotal, const QVariant &yunzafee,
                          const Lines &lines)
{
    // Purchase invoices are deleted, never voided: a void one is simply not there.
    if (doc.state == State::Void)
        return 0;
    // This table gets no void mark, so the state appears only in Acctoken: Y for posted, N for
    // unposted. For a void document the function has already returned 0, with neither header nor
    // lines written.
    const qint64 id = set.scalar(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, "
                                                "PurInvoiceDate, VendorID, fptotal, Yunzafee, Acctoken) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                                 {doc.year, doc.period, nextNumber(set, QStringLiteral("PurInvoiceFile"), doc),
                                  doc.code, doc.date, doc.party, fptotal, yunzafee, postedOf(doc.state)})
                          .toLongLong();
    for (const auto &l : lines)
        set.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty) VALUES (?, ?, ?)"),
                 {id, l.first, l.second});
    return id;
}

// Unlike a purchase invoice, a void sales invoice is still written, with Flag N, so a test can
// check how a report treats it. The total and the fee are stored as given and are not worked out
// from the lines, which carry quantities only.
qint64 addSalesInvoice(const TestAccountSet &set, const Doc &doc, const QVariant &totalSub, const QVariant &fee,
                       const Lines &lines)
{
    const qint64 id =
        set.scalar(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, pctime, "
                                  "TotalSub, fee, Flag, CHECKflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                   {doc.year, doc.period, nextNumber(set, QStringLiteral("InvoiceFile"), doc), doc.code, doc.party,
                    doc.date, totalSub, fee, flagOf(doc.state), postedOf(doc.state)})
            .toLongLong();
    for (const auto &l : lines)
        set.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty) VALUES (?, ?, ?)"),
                 {id, l.first, l.second});
    return id;
}

// Names no invoice column, so the row is tied to the vendor alone; its number counts on within
// Pur_Fukuan_detail.
qint64 addPayment(const TestAccountSet &set, const Doc &doc, const QVariant &sub)
{
    return addVoucher(set, "Pur_Fukuan_detail", "FKCode", "VencherID", "sub", doc, sub);
}

// The invoice id goes into PurInvoiceID. If the caller leaves it out, the column is still part of
// the insert and receives the null QVariant.
qint64 addPurchaseSettlement(const TestAccountSet &set, const Doc &doc, const QVariant &sub, const QVariant &invoiceId)
{
    return addVoucher(set, "pur_acc_detail", "PayCode", "VencherID", "SUB", doc, sub, "PurInvoiceID", invoiceId);
}

qint64 addReceiptVoucher(const TestAccountSet &set, const Doc &doc, const QVariant &sub)
{
    return addVoucher(set, "HuiKuanDetail", "PayCode", "cstmid", "HuikSub", doc, sub);
}

qint64 addSalesSettlement(const TestAccountSet &set, const Doc &doc, const QVariant &sub, const QVariant &invoiceId)
{
    return addVoucher(set, "Sale_Accdetail", "AccCode", "cstmid", "Sub", doc, sub, "InvoiceID", invoiceId);
}

void addSnapshot(const TestAccountSet &set, const char *table, int year, int period, const QVariantList &keys,
                 double value)
{
    // For each table the key columns come first and the value column last, which is the order in
    // which the values are bound. The lookup is case-sensitive, so the table must be spelled as
    // here; another spelling finds no columns and the insert cannot run.
    static const QHash<QString, QString> columns = {
        {QStringLiteral("Acc_procure_Prd"), QStringLiteral("vencherid, prdcode, qty")},
        {QStringLiteral("Acc_procure_sub"), QStringLiteral("vencherid, sub")},
        {QStringLiteral("Acc_procure_Remsub"), QStringLiteral("vencherid, remsub")},
        {QStringLiteral("Acc_Sale_prd"), QStringLiteral("cstmid, prdcode, qty")},
        {QStringLiteral("Acc_Sale_sub"), QStringLiteral("cstmid, sub")},
        {QStringLiteral("Acc_sale_remsub"), QStringLiteral("cstmid, remsub")},
        {QStringLiteral("Acc_dept_prd"), QStringLiteral("prdcode, qty")}};
    const QString t = QString::fromLatin1(table);
    // The three marks stand for year, period and value, and each key adds one. Acc_procure_Prd
    // with the keys vendor and product thus gets 5 marks for iyear, iperiod, vencherid, prdcode
    // and qty. The number of keys must fit the table's entry above.
    QString marks = QStringLiteral("?, ?, ?");
    for (int i = 0; i < keys.size(); ++i)
        marks += QStringLiteral(", ?");
    set.exec(QStringLiteral("INSERT INTO %1 (iyear, iperiod, %2) VALUES (%3)").arg(t, columns.value(t), marks),
             QVariantList{year, period} + keys + QVariantList{value});
}

void addProduct(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode) VALUES (?, ?, ?)"), {code, name, fzcode});
}

void addVendor(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode)
{
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) VALUES (?, ?, ?)"),
             {code, name, fzcode});
}

// The last argument is the fzcode; the function of the same name in analysisfixture takes a
// province in that place.
void addCustomer(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &fzcode)
{
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, fzcode) VALUES (?, ?, ?)"),
             {code, name, fzcode});
}

} // namespace ledgerfixture
