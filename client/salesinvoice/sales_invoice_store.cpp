/*
 * Takes a sales invoice from the form's texts to the database and back: it checks and reads the
 * typed entry, writes header and lines in one transaction, loads stored invoices as display text
 * and voids them. checkSalesInvoice works on texts alone; its result, with year, period, date and
 * clerk supplied by the caller, is what saveSalesInvoice expects. Every function that reaches the
 * database opens its own connection, so no transaction spans two calls. Between desks working at
 * once, the conditional UPDATE statements and the unique key of the header decide, not an earlier
 * read.
 */
#include "client/salesinvoice/sales_invoice_store.h"

#include "client/document/document_numbering.h"
#include "client/salesinvoice/invoice_lines.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <cmath>
#include <functional>
#include <optional>

namespace salesinvoice {

const QString kSalesInvoiceCaption = QStringLiteral("销售发票管理");
const QString kInvoiceTrapText = QStringLiteral(" 数据输入有错误或网络忙，请梢后...");
const QString kInvoiceNoticeTitle = QStringLiteral("操作提示");

namespace {

// The defaults describe a refusal that points at no cell. The cell checks pass an empty title only
// to reach the row and column arguments.
InvoiceCheck refuse(InvoiceRefusal refusal, const QString &text, const QString &title = {}, int row = -1,
                    int column = -1)
{
    return InvoiceCheck{refusal, text, title, row, column};
}

// Grid row of an entry row index (the headings are row 0).
int gridRow(qsizetype index)
{
    return int(index) + 1;
}

// Stops at the first fault, row by row and from left to right. With three rows, indexes 0 and 1
// are checked and index 2, the entry row, is not; an empty list passes and is caught later by the
// row count in checkSalesInvoice. A row with too few cells is refused as well, since value() gives
// an empty text past its end.
InvoiceCheck checkCells(const QList<QStringList> &rows)
{
    // Every line row, the entry row left out; the amount without tax is not looked at.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        for (int c = 0; c < InvoiceColumn::Net; ++c) {
            const QString text = rows[i].value(c);
            if (text.isEmpty())
                return refuse(InvoiceRefusal::EmptyCell, QStringLiteral("发票数据不完整,不能保存!"), {}, gridRow(i), c);
            // An unreadable quantity is an empty optional, which does not equal 0.0, so it passes
            // here and is refused later by readLines as Unreadable.
            if (c == InvoiceColumn::Quantity && strictNumber(text) == 0.0)
                return refuse(InvoiceRefusal::ZeroQuantity, QStringLiteral("数量不能为0"), {}, gridRow(i), c);
            if (c == InvoiceColumn::Price && leadingNumber(text) == 0)
                return refuse(InvoiceRefusal::ZeroPrice, QStringLiteral("单价不能为0"), {}, gridRow(i), c);
        }
    }
    return {};
}

// A red invoice takes goods back and a normal one delivers them: each line written must have the
// invoice's sign, or posting would move the customer's goods the wrong way.
InvoiceCheck checkSigns(const QList<QStringList> &rows, bool red)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The same skip as in readLines, so every row that would be written is tested, the last
        // one too if it holds a code.
        if (rows[i].value(InvoiceColumn::Code).isEmpty())
            continue;
        const std::optional<double> qty = strictNumber(rows[i].value(InvoiceColumn::Quantity));
        // On a red invoice 5 is refused and -5 passes; on a normal one it is the reverse. A
        // quantity that cannot be read is left to readLines.
        if (qty && (red ? *qty > 0 : *qty < 0))
            return refuse(InvoiceRefusal::WrongSign, QStringLiteral("发票数据不完整,不能保存!"), {}, gridRow(i),
                          InvoiceColumn::Quantity);
    }
    return {};
}

// Compares the trimmed first column of every row with every other, the entry row included. It
// relies on checkCells having run: with empty cells refused there, only the last row can still
// have an empty code, so two empty ones do not meet here. If indexes 0 and 2 are equal, the pair
// is found at i = 0, j = 2 and the message names grid row 3, then 1.
InvoiceCheck checkDuplicates(const QList<QStringList> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows.size(); ++j)
            if (i != j && rows[i].value(0).trimmed() == rows[j].value(0).trimmed())
                return refuse(InvoiceRefusal::Duplicate,
                              QStringLiteral("第%1行和第%2行重复！").arg(gridRow(j)).arg(gridRow(i)));
    return {};
}

// Turns the rows that hold a code into numbers, in grid order. On a false return the list may
// already hold the rows before the bad one, so the caller must discard it.
bool readLines(const QList<QStringList> &rows, QList<SalesInvoiceLine> *lines)
{
    for (const QStringList &row : rows) {
        if (row.value(InvoiceColumn::Code).isEmpty())
            continue;
        const auto qty = strictNumber(row.value(InvoiceColumn::Quantity));
        const auto price = strictNumber(row.value(InvoiceColumn::Price));
        const auto sub = strictNumber(row.value(InvoiceColumn::Amount));
        const auto net = strictNumber(row.value(InvoiceColumn::Net));
        const auto tax = strictNumber(row.value(InvoiceColumn::Tax));
        // Tests whether each text could be read, not whether it is zero: a tax of 0 is kept.
        if (!qty || !price || !sub || !net || !tax)
            return false;
        lines->append({row.value(InvoiceColumn::Code).trimmed(), *qty, *price, *sub, *net, *tax});
    }
    return true;
}

} // namespace

QString invoiceNumberTakenText(const QString &invoiceCode)
{
    return QStringLiteral("发票号") + invoiceCode + QStringLiteral("已经存在，请修改！");
}

// The first failing check decides the message, so their order is visible to the clerk, and the
// later ones build on the earlier. The caller's invoice is written only after everything has
// passed; a refusal leaves it untouched. With a null pointer the entry is checked and read, and
// the values are dropped.
InvoiceCheck checkSalesInvoice(const SalesInvoiceEntry &e, SalesInvoice *invoice)
{
    // Only a positive freight or total contradicts a red invoice; zero passes. The signs of the
    // single lines are left to checkSigns.
    if (e.red && (leadingNumber(e.freight) > 0 || leadingNumber(e.total) > 0))
        return refuse(InvoiceRefusal::NotRed, QStringLiteral("您输入的不是红票请检查输入是否正确!"),
                      kSalesInvoiceCaption);
    if (e.sellerCode.isEmpty() || e.customerCode.isEmpty())
        return refuse(InvoiceRefusal::NoParties, QStringLiteral("业务员和或客户不正确！"), kSalesInvoiceCaption);
    if (e.invoiceCode.isEmpty())
        return refuse(InvoiceRefusal::NoNumber, QStringLiteral("请输入发票号码!"));
    if (InvoiceCheck c = checkCells(e.rows); c.refusal != InvoiceRefusal::None)
        return c;
    if (InvoiceCheck c = checkSigns(e.rows, e.red); c.refusal != InvoiceRefusal::None)
        return c;
    if (InvoiceCheck c = checkDuplicates(e.rows); c.refusal != InvoiceRefusal::None)
        return c;
    // An entry of fewer than two rows has at most the entry row, so there is no line to save. The
    // row checks above accept such an entry, which makes this the place that stops it.
    const std::optional<qint64> numid = document::readDocumentNumber(e.numberBox);
    if (e.freight.isEmpty() || e.sellerName.isEmpty() || e.address.isEmpty() || !numid || e.invoiceCode.isEmpty() ||
        e.rows.size() < 2)
        return refuse(InvoiceRefusal::Incomplete, QStringLiteral("请检查业务员，开票人，客户名栏数据是否齐全!"));

    // Filled apart from the caller's invoice, so that a figure refused below does not leave that
    // one half changed.
    SalesInvoice v;
    v.numid = *numid;
    v.invoiceCode = e.invoiceCode.trimmed();
    v.group = e.group.trimmed();
    v.sellerCode = e.sellerCode.trimmed();
    v.customerCode = e.customerCode.trimmed();
    v.fee = leadingNumber(e.freight);
    v.red = e.red;
    const auto rate = strictNumber(e.taxRate);
    const auto net = strictNumber(e.net);
    const auto tax = strictNumber(e.tax);
    const auto total = strictNumber(e.total);
    // The freight is read by its leading number, yet kept within the typed bound like every figure.
    const bool feeInBound = std::fabs(v.fee) <= kMaxTypedNumber;
    if (!rate || !net || !tax || !total || !feeInBound || !readLines(e.rows, &v.lines))
        return refuse(InvoiceRefusal::Unreadable, kInvoiceTrapText, kInvoiceNoticeTitle);
    v.taxRate = *rate;
    v.net = *net;
    v.tax = *tax;
    v.total = *total;
    // The form does not hold these four values. They are carried over before the whole invoice is
    // replaced; otherwise the assignment would reset them to 0 and empty texts.
    if (invoice) {
        v.iyear = invoice->iyear;
        v.iperiod = invoice->iperiod;
        v.pctime = invoice->pctime;
        v.lrMan = invoice->lrMan;
        *invoice = v;
    }
    return {};
}

// Expects an invoice that passed checkSalesInvoice, since signs, duplicates and amounts are not
// tested again here. The register is marked before the header is inserted, so every NumberTaken
// return must leave the transaction uncommitted: that is what takes the mark back.
SaveInvoiceResult saveSalesInvoice(const QString &connString, const SalesInvoice &v, qint64 *newId)
{
    Db conn(connString);
    Transaction tx(conn);
    // The document number is unique within its year and period only; the same number in another
    // period is no conflict.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM InvoiceFile WHERE numid = ? AND iyear = ? AND iperiod = ?"),
                     {v.numid, v.iyear, v.iperiod})
             .isNull())
        return SaveInvoiceResult::NumberTaken;
    // Three cases follow. A number held in another state, say '领用', is updated and the save goes
    // on. One already '已开' is not changed by the UPDATE but found by the SELECT, so it is taken.
    // One without a row for this group is neither changed nor found, and the invoice is saved
    // without a mark. Both statements need the group, because two groups can hold the same number.
    if (!v.red) {
        // Conditional, so that a number used meanwhile at another desk is not used twice.
        const bool marked =
            db::changed(conn,
                        QStringLiteral("UPDATE 发票领用 SET 状态 = '已开' WHERE 发票代码 = ? AND 发票组 = ? "
                                       "AND 状态 <> '已开'"),
                        {v.invoiceCode, v.group});
        // A number the register does not hold is saved unmarked.
        if (!marked && !conn.scalar(QStringLiteral("SELECT 1 FROM 发票领用 WHERE 发票代码 = ? AND 发票组 = ?"),
                                    {v.invoiceCode, v.group})
                            .isNull())
            return SaveInvoiceResult::NumberTaken;
    }
    qint64 id = 0;
    // Only the header's insert is covered. A unique violation among the lines further down reaches
    // the caller as DbError instead of being reported as a taken number.
    try {
        QSqlQuery q = conn.query();
        prepareOrThrow(q, QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, sellercode, "
                                         "cstmid, Tax, JiaE, ShuiE, TotalSub, pctime, LRman, fee) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
        bindValues(q, {v.iyear, v.iperiod, v.numid, v.invoiceCode, v.sellerCode, v.customerCode, v.taxRate, v.net,
                       v.tax, v.total, v.pctime, v.lrMan, v.fee});
        id = insertReturningId(q);
    } catch (const DbError &e) {
        // Another desk saved the same number since the check above.
        if (e.isUniqueViolation())
            return SaveInvoiceResult::NumberTaken;
        throw;
    }
    // Prepared once and bound again for each line. All lines carry the id that the header's insert
    // returned, so the header has to come first.
    QSqlQuery line = conn.query();
    prepareOrThrow(line, QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub, F_JiaE, F_ShuiE) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const SalesInvoiceLine &l : v.lines) {
        bindValues(line, {id, l.prdCode, l.qty, l.price, l.sub, l.net, l.tax});
        execOrThrow(line);
    }
    line.finish();
    // The id is handed out only after the commit, so a caller never receives the id of a header
    // that was rolled back.
    tx.commit();
    if (newId)
        *newId = id;
    return SaveInvoiceResult::Saved;
}

namespace {

// Every row of the query, as read by the function given.
template <class T>
QList<T> readRows(const QString &connString, const QString &sql, const QVariantList &values,
                  const std::function<T(const QSqlQuery &)> &read)
{
    // Callers have to name T, as it cannot be deduced from a lambda or function passed for a
    // std::function.
    Db conn(connString);
    return db::rows(conn, sql, values, read);
}

QString firstTrimmed(const QSqlQuery &q)
{
    return textValue(q.value(0)).trimmed();
}

} // namespace

// Trimming inside the DISTINCT merges groups that differ only in surrounding spaces into one
// entry.
QStringList invoiceGroups(const QString &connString)
{
    return readRows<QString>(connString, QStringLiteral("SELECT DISTINCT trim(发票组) FROM 可用发票查询 ORDER BY 1"),
                             {}, firstTrimmed);
}

// Both sides of the comparison are trimmed, so a group picked from invoiceGroups also finds rows
// stored with padding.
QStringList availableInvoiceNumbers(const QString &connString, const QString &group)
{
    return readRows<QString>(
        connString,
        QStringLiteral("SELECT DISTINCT 发票代码 FROM 可用发票查询 WHERE trim(发票组) = ? ORDER BY 发票代码"),
        {group.trimmed()}, firstTrimmed);
}

// The id as second sort key keeps the order of sellers with the same code stable.
QList<SellerEntry> invoiceSellers(const QString &connString)
{
    return readRows<SellerEntry>(
        connString, QStringLiteral("SELECT SellerCode, SellerName, id FROM B_SellerDetail ORDER BY SellerCode, id"), {},
        [](const QSqlQuery &q) {
            return SellerEntry{intValue(q.value(2)), textValue(q.value(0)), textValue(q.value(1))};
        });
}

QList<BankAccount> companyBankAccounts(const QString &connString)
{
    return readRows<BankAccount>(connString, QStringLiteral("SELECT BankName, BankNo FROM ComBanksSet ORDER BY id"), {},
                                 [](const QSqlQuery &q) {
                                     return BankAccount{textValue(q.value(0)), textValue(q.value(1))};
                                 });
}

namespace {

// NULL becomes an empty text, so a reader of StoredInvoice cannot tell the two apart.
// Floating-point values go through plainNumber, other types through QVariant's own conversion.
QString shown(const QVariant &v)
{
    if (v.isNull())
        return {};
    const int type = v.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return plainNumber(v.toDouble());
    return v.toString();
}

// The condition is pasted into the SQL, so it must be fixed text from the code, with anything
// variable bound through the question marks. Each row of the view brings the header columns plus
// one line: an invoice of three lines arrives as three rows, with the header taken from the first
// and a line from each. No row gives an empty optional.
std::optional<StoredInvoice> loadInvoice(const QString &connString, const QString &where, const QVariantList &values)
{
    Db conn(connString);
    std::optional<StoredInvoice> invoice;
    db::forEachRow(conn,
                   QStringLiteral("SELECT id, numid, InvoiceCode, pctime, sellercode, sellername, LRman, cstmid, "
                                  "cstmname, addr, tax, fee, jiae, shuie, totalsub, flag, Checkman, lineid, "
                                  "prdcode, prdname, guige, unit, qty, Price, sub, f_shuie, f_jiae "
                                  "FROM vw_invoiceFile WHERE ") +
                       where + QStringLiteral(" ORDER BY lineid"),
                   values, [&](const QSqlQuery &q) {
                       if (!invoice) {
                           StoredInvoice v;
                           v.id = intValue(q.value(0));
                           v.numid = intValue(q.value(1));
                           v.invoiceCode = shown(q.value(2));
                           v.pctime = shown(q.value(3));
                           v.sellerCode = shown(q.value(4));
                           v.sellerName = shown(q.value(5));
                           v.lrMan = shown(q.value(6));
                           v.customerCode = shown(q.value(7));
                           v.customerName = shown(q.value(8));
                           v.address = shown(q.value(9));
                           // The view's tax column is the rate; the tax amount is shuie, read at
                           // index 13. All these indexes follow the SELECT list, so inserting a
                           // column there shifts every one after it.
                           v.taxRate = shown(q.value(10));
                           v.fee = shown(q.value(11));
                           v.net = shown(q.value(12));
                           v.tax = shown(q.value(13));
                           v.total = shown(q.value(14));
                           v.flag = shown(q.value(15));
                           v.checkMan = shown(q.value(16));
                           invoice = v;
                       }
                       // An invoice without lines has its one row with no line in it.
                       if (q.value(17).isNull())
                           return;
                       invoice->lines.append({shown(q.value(18)), shown(q.value(19)), shown(q.value(20)),
                                              shown(q.value(21)), shown(q.value(22)), shown(q.value(23)),
                                              shown(q.value(24)), shown(q.value(25)), shown(q.value(26))});
                   });
    return invoice;
}

} // namespace

std::optional<StoredInvoice> loadInvoiceByNumber(const QString &connString, int year, int period, qint64 numid)
{
    return loadInvoice(connString, QStringLiteral("iyear = ? AND iperiod = ? AND numid = ?"), {year, period, numid});
}

std::optional<StoredInvoice> loadInvoiceById(const QString &connString, qint64 id)
{
    return loadInvoice(connString, QStringLiteral("id = ?"), {id});
}

// Flag 'Y' with CHECKflag 'N' is Open; Flag 'N' or CHECKflag 'Y' is VoidOrPosted. The answer can
// be outdated as soon as it is returned, so a change must test the flags again in its own
// statement, as voidSalesInvoice does.
InvoiceState invoiceState(const QString &connString, qint64 id)
{
    Db conn(connString);
    return db::firstRow(conn, QStringLiteral("SELECT Flag, CHECKflag FROM InvoiceFile WHERE id = ?"), {id},
                        [](const QSqlQuery &q) {
                            return textValue(q.value(0)) == QLatin1String("N") ||
                                           textValue(q.value(1)) == QLatin1String("Y")
                                       ? InvoiceState::VoidOrPosted
                                       : InvoiceState::Open;
                        })
        .value_or(InvoiceState::Missing);
}

VoidInvoice voidSalesInvoice(const QString &connString, qint64 id)
{
    {
        // The inner block closes this connection before invoiceState opens another.
        Db conn(connString);
        // Only a valid, unposted invoice: one posted at another desk meanwhile stays posted.
        if (db::changed(
                conn,
                QStringLiteral("UPDATE InvoiceFile SET Flag = 'N' WHERE id = ? AND Flag = 'Y' AND CHECKflag = 'N'"),
                {id}))
            return VoidInvoice::Voided;
    }
    // Read only to explain why nothing was changed; the UPDATE has already decided.
    return invoiceState(connString, id) == InvoiceState::Missing ? VoidInvoice::Missing : VoidInvoice::VoidOrPosted;
}

} // namespace salesinvoice
