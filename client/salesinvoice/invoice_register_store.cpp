/*
 * Registers groups of blank invoice numbers in 发票领用, one row per number, and later moves those
 * rows between states or deletes them. Registration checks text widths before it opens a
 * connection, then the group name, the range and the copies inside the transaction, and inserts
 * last. The group is stored trimmed while changeInvoiceState and deleteInvoiceGroup compare it as
 * given, so their callers must pass the trimmed name.
 */
#include "client/salesinvoice/invoice_register_store.h"

#include "client/salesinvoice/invoice_register_numbers.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QSqlQuery>

namespace salesinvoice {

QList<InvoiceEdition> invoiceEditions(const QString &connString)
{
    Db conn(connString);
    return db::rows(conn, QStringLiteral("SELECT 版别代码, 版别名称, 备注 FROM 发票版别 ORDER BY 版别代码"), {},
                    [](const QSqlQuery &q) {
                        return InvoiceEdition{textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed(),
                                              textValue(q.value(2)).trimmed()};
                    });
}

std::optional<RegisterGroupResult> textTooWide(const InvoiceGroupEntry &entry, const QString &clerk,
                                               const QString &date)
{
    using R = RegisterGroupResult;
    // The order of the table decides which refusal is reported when several texts are too wide.
    // size() counts UTF-16 units, so a character outside the basic plane takes two.
    const struct {
        QString text;
        int width;
        RegisterGroupResult refusal;
    } written[] = {
        {entry.editionCode, kMaxEditionCodeWidth, R::EditionCodeTooWide},
        {entry.editionName, kMaxRegisterNameWidth, R::EditionNameTooWide},
        {entry.group.trimmed(), kMaxInvoiceNumberWidth, R::NumberTooWide},
        {entry.type, kMaxInvoiceTypeWidth, R::TypeTooWide},
        {entry.start, kMaxInvoiceNumberWidth, R::NumberTooWide},
        {entry.end, kMaxInvoiceNumberWidth, R::NumberTooWide},
        {clerk, kMaxRegisterNameWidth, R::ClerkTooWide},
        {date, kMaxRegisterDateWidth, R::DateTooWide},
        {entry.remark, kMaxRegisterRemarkLength, R::RemarkTooLong},
    };
    for (const auto &column : written)
        if (column.text.size() > column.width)
            return column.refusal;
    return std::nullopt;
}

RegisterGroupResult registerInvoiceGroup(const QString &connString, const InvoiceGroupEntry &entry,
                                         const QString &clerk, const QString &date)
{
    if (const std::optional<RegisterGroupResult> refusal = textTooWide(entry, clerk, date))
        return *refusal;
    const QString group = entry.group.trimmed();
    Db conn(connString);
    Transaction tx(conn);
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM 发票领用 WHERE 发票组 = ? LIMIT 1"), {group}).isNull())
        return RegisterGroupResult::GroupTaken;
    const std::optional<InvoiceNumberRange> range = invoiceNumberRange(entry.start, entry.end);
    if (!range)
        return RegisterGroupResult::NumberOutOfRange;
    if (range->isEmpty())
        return RegisterGroupResult::EmptyRange;
    // 1 to 100000 has a difference of 99999 and passes; 1 to 100001 is refused before a row is
    // written.
    if (range->tooLarge())
        return RegisterGroupResult::TooManyNumbers;
    const std::optional<double> copies = strictNumber(entry.copies);
    if (!copies)
        return RegisterGroupResult::CopiesNotNumber;

    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO 发票领用 (版别代码, 版别名称, 发票代码, 发票组, 发票类别, 份数, "
                                     "起始号, 终止号, 状态, 领用人, 登记人, 登记时间, 备注) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '登记', '', ?, ?, ?)"));
    try {
        // The for has no end condition, because with last at the 64-bit maximum a further ++i
        // would overflow; the range is known not to be empty here. Start 0098 and end 0101 write
        // 0098, 0099, 0100 and 0101, each row also keeping both typed bounds.
        for (qint64 i = range->first;; ++i) {
            bindValues(q, {entry.editionCode, entry.editionName, range->text(i), group, entry.type, *copies,
                           entry.start, entry.end, clerk, date, entry.remark});
            execOrThrow(q);
            if (i == range->last)
                break;
        }
    } catch (const DbError &e) {
        // Another desk saved the same new group between the check and the inserts.
        if (e.isUniqueViolation())
            return RegisterGroupResult::GroupTaken;
        throw;
    }
    q.finish();
    tx.commit();
    return RegisterGroupResult::Registered;
}

// The allowed states stand in each WHERE, so check and change are one statement and no other desk
// can slip in between. A result of 0 means that no row was in a fitting state.
int changeInvoiceState(const QString &connString, RegisterChange change, const QString &number, const QString &group)
{
    QString sql;
    QVariantList values;
    // A new RegisterChange needs its own case here, with values in the order of its placeholders;
    // without one the statement stays empty.
    switch (change) {
    case RegisterChange::ReportLost:
        sql = QStringLiteral("UPDATE 发票领用 SET 状态 = '挂失', 备注 = '  挂失 ' "
                             "WHERE 发票代码 = ? AND 发票组 = ? AND 状态 IN ('登记', '领用')");
        values = {number, group};
        break;
    case RegisterChange::Void:
        sql = QStringLiteral("UPDATE 发票领用 SET 状态 = '作废', 备注 = '  作废 ' "
                             "WHERE 发票代码 = ? AND 发票组 = ? AND 状态 IN ('登记', '领用')");
        values = {number, group};
        break;
    // Works on the whole group: number is ignored, and rows already lost, void or issued stay as
    // they are.
    case RegisterChange::Issue:
        sql = QStringLiteral("UPDATE 发票领用 SET 状态 = '领用', 备注 = '  领用 ' WHERE 发票组 = ? AND 状态 = '登记'");
        values = {group};
        break;
    // A number already in 领用 matches too, so its remark is replaced and it counts as changed.
    case RegisterChange::Reopen:
        sql = QStringLiteral("UPDATE 发票领用 SET 状态 = '领用', 备注 = '  领用 ' "
                             "WHERE 发票代码 = ? AND 发票组 = ? AND 状态 <> '登记'");
        values = {number, group};
        break;
    }
    Db conn(connString);
    return db::changedRows(conn, sql, values);
}

int deleteInvoiceGroup(const QString &connString, const QString &group)
{
    Db conn(connString);
    return db::changedRows(conn, QStringLiteral("DELETE FROM 发票领用 WHERE 发票组 = ?"), {group});
}

} // namespace salesinvoice
