/*
 * Turns the form's entry into a print copy and stores it in the two Temp tables. checkRevision
 * either refuses the entry or builds the copy, and reviseInvoiceCopy then replaces the stored one
 * in a single transaction. It does so through SaveInvoiceTemp, which writes the header and passes
 * each line to proc_InvoiceDetailTemp. The entry's last row is the grid's empty entry row and is
 * left out throughout.
 */
#include "client/salesinvoice/invoice_print_copy.h"

#include "client/salesinvoice/invoice_lines.h"
#include "platform/db/db.h"
#include "platform/text/format.h"

namespace salesinvoice {

namespace {

// A number as the general number text carries it: up to 15 significant digits.
double throughText(double value)
{
    // Formatting and reading back makes the stored value the one its text shows: 1/3 becomes
    // 0.333333333333333.
    return strictFigure(plainNumber(value)).value_or(0);
}

// Row and column stay -1 when the refusal concerns no single cell. The title is left empty.
InvoiceCheck refusal(InvoiceRefusal kind, const QString &text, int row = -1, int column = -1)
{
    return InvoiceCheck{kind, text, {}, row, column};
}

} // namespace

void proc_InvoiceDetailTemp(Db &db, qint64 invoiceId, const QString &sellerCode, const QString &customerCode,
                            const QString &itemId, double qty, double price, double rate, const QString &invoiceNumber)
{
    // The salesperson, the customer and the number belong to the copy's header already.
    Q_UNUSED(sellerCode);
    Q_UNUSED(customerCode);
    Q_UNUSED(invoiceNumber);
    QSqlQuery &q = db.prepared(QStringLiteral("INSERT INTO invoicedetailTemp (InvoiceID, ItemID, fpQty, fpPrice, sl, "
                                              "remqty) VALUES (?, ?, ?, ?, ?, ?)"));
    bindValues(q, {invoiceId, itemId, qty, price, rate, qty});
    execOrThrow(q);
    q.finish();
}

void SaveInvoiceTemp(Db &db, const PrintCopy &c)
{
    // Ten values are bound for thirteen columns, as fptype, Tptoken and ExtFNumber are fixed in
    // the statement. The bound list has to keep the order of the question marks.
    QSqlQuery &q = db.prepared(QStringLiteral(
        "INSERT INTO invoicefileTemp (InvoiceID, invoiceidTrue, invoicedate, fee, cstmid, seller, fptype, Emp, "
        "Taxsub, fpsub, Remark, Tptoken, ExtFNumber) VALUES (?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, '正常', 0)"));
    bindValues(q, {c.invoiceId, c.invoiceNumber, c.invoiceDate, c.fee, c.customerCode, c.sellerCode, c.emp, c.taxSub,
                   c.fpSub, c.remark});
    execOrThrow(q);
    q.finish();
    for (const PrintCopyLine &line : c.lines)
        proc_InvoiceDetailTemp(db, c.invoiceId, c.sellerCode, c.customerCode, line.itemId, line.qty, line.price,
                               line.rate, c.invoiceNumber);
}

// The inserts do not overwrite, so the old rows must go first to keep one copy per invoice.
// Deletes that match nothing are harmless, so an invoice without a copy simply gets one. An insert
// that throws skips the commit.
void reviseInvoiceCopy(const QString &connString, const PrintCopy &copy)
{
    Db conn(connString);
    Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM invoicedetailTemp WHERE InvoiceID = ?"), {copy.invoiceId});
    conn.exec(QStringLiteral("DELETE FROM invoicefileTemp WHERE InvoiceID = ?"), {copy.invoiceId});
    SaveInvoiceTemp(conn, copy);
    tx.commit();
}

// Returns the first problem found: the number, then the cells row by row, then the parties. On a
// refusal *copy is untouched, and a null copy runs the checks alone.
InvoiceCheck checkRevision(const SalesInvoiceEntry &e, PrintCopy *copy)
{
    if (e.invoiceCode.isEmpty())
        return refusal(InvoiceRefusal::NoNumber, QStringLiteral("请输入发票号码!"));
    for (qsizetype i = 0; i + 1 < e.rows.size(); ++i) {
        // Stops before Net, so that cell may be empty.
        for (int c = 0; c < InvoiceColumn::Net; ++c) {
            const QString text = e.rows[i].value(c);
            // Grid row 0 holds the headings, so e.rows[0] is reported as row 1.
            const int row = int(i) + 1;
            if (text.isEmpty())
                return refusal(InvoiceRefusal::EmptyCell, QStringLiteral("发票数据不完整,不能保存!"), row, c);
            // A quantity that is no number does not equal 0.0 and passes here; it is refused as
            // Unreadable further down.
            if (c == InvoiceColumn::Quantity && strictNumber(text) == 0.0)
                return refusal(InvoiceRefusal::ZeroQuantity, QStringLiteral("数量不能为0"), row, c);
            if (c == InvoiceColumn::Price && leadingNumber(text) == 0)
                return refusal(InvoiceRefusal::ZeroPrice, QStringLiteral("单价不能为0"), row, c);
        }
    }
    if (e.rows.size() < 2 || e.sellerName.isEmpty() || e.address.isEmpty())
        return refusal(InvoiceRefusal::Incomplete, QStringLiteral("请检查业务员，开票人，客户名栏数据是否齐全!"));

    PrintCopy c;
    for (qsizetype i = 0; i + 1 < e.rows.size(); ++i) {
        const QStringList &row = e.rows[i];
        const auto amount = strictNumber(row.value(InvoiceColumn::Amount));
        const auto qty = strictNumber(row.value(InvoiceColumn::Quantity));
        if (!amount || !qty)
            return InvoiceCheck{InvoiceRefusal::Unreadable, kInvoiceTrapText, kInvoiceNoticeTitle, -1, -1};
        // The price comes from the amount, not from the price cell: 117 over 2 gives 58.5, and a
        // rate of 17 becomes 0.17. The quantity cannot be 0, as the loop above has refused that.
        c.lines.append({row.value(InvoiceColumn::Code), leadingNumber(row.value(InvoiceColumn::Quantity)),
                        throughText(*amount / *qty),
                        throughText(throughText(leadingNumber(row.value(InvoiceColumn::Rate))) / 100)});
    }
    if (copy) {
        // The caller's four values are taken over first, because the assignment at the end
        // replaces the whole copy.
        c.invoiceId = copy->invoiceId;
        c.invoiceDate = copy->invoiceDate;
        c.emp = copy->emp;
        c.remark = copy->remark;
        c.invoiceNumber = e.invoiceCode.trimmed();
        c.fee = leadingNumber(e.freight);
        c.customerCode = e.customerCode;
        c.sellerCode = e.sellerCode;
        c.taxSub = leadingNumber(e.tax);
        c.fpSub = leadingNumber(e.net);
        *copy = c;
    }
    return {};
}

} // namespace salesinvoice
