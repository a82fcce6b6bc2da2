#include "client/settlement/voucher_posting.h"

#include "client/shell/getjzm.h"
#include "client/shell/pubvar.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/ui/msgbox.h"

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Where a voucher's amount goes; names fixed in code.
struct BalanceRoute {
    QString partyColumn;  // in the voucher table
    QString amountColumn; // in the voucher table
    QString balanceTable; // keyed by the party alone
    QString balanceKey;
};

BalanceRoute routeOf(NumberedDocument document)
{
    switch (document) {
    case NumberedDocument::VendorPayment:
        return {QStringLiteral("VencherID"), QStringLiteral("sub"), QStringLiteral("pur_vencher_remsub"),
                QStringLiteral("VencherID")};
    case NumberedDocument::CustomerReceipt:
        return {QStringLiteral("cstmid"), QStringLiteral("HuikSub"), QStringLiteral("cstm_huik_remsub"),
                QStringLiteral("cstmid")};
    default:
        break;
    }
    throw DbError(QStringLiteral("该单据不能这样记账"));
}

} // namespace

VoucherPoster::VoucherPoster(Db &db) : m_db(db) {}

PostVoucher VoucherPoster::post(const VoucherKey &key, const QString &checkMan)
{
    const QString table = numberedTable(key.document);
    const BalanceRoute route = routeOf(key.document);
    const QVariantList keyValues{key.iyear, key.iperiod, key.numid};

    // On PostgreSQL the stamp also makes a second desk posting the same voucher wait for this one,
    // which then finds it posted.
    QSqlQuery &stamp = m_db.prepared(QStringLiteral("UPDATE ") + table +
                                     QStringLiteral(" SET CheckFlag = ?, checkman = ? WHERE iyear = ? AND iperiod = ? "
                                                    "AND numid = ? AND flag = ? AND CheckFlag = ?"));
    bindValues(stamp, QVariantList{kYes, checkMan} + keyValues + QVariantList{kYes, kNo});
    execOrThrow(stamp);
    const bool stamped = stamp.numRowsAffected() > 0;
    stamp.finish();
    if (!stamped)
        return PostVoucher::VoidOrPosted;

    QSqlQuery &row = m_db.prepared(QStringLiteral("SELECT ") + route.partyColumn + QStringLiteral(", ") +
                                   route.amountColumn + QStringLiteral(" FROM ") + table +
                                   QStringLiteral(" WHERE iyear = ? AND iperiod = ? AND numid = ?"));
    bindValues(row, keyValues);
    execOrThrow(row);
    if (!row.next())
        throw DbError(QStringLiteral("单据不存在"));
    const QString party = textValue(row.value(0)).trimmed();
    const double amount = doubleValue(row.value(1));
    row.finish();

    // One statement adds to the row or creates it, so two postings for a party without a row never
    // both insert.
    const Backend b = m_db.backend();
    QSqlQuery &balance =
        m_db.prepared(QStringLiteral("INSERT INTO ") + route.balanceTable + QStringLiteral(" (") + route.balanceKey +
                      QStringLiteral(", sub) VALUES (?, ") + Dialect::roundedBalance(b, QStringLiteral("?")) +
                      QStringLiteral(") ON CONFLICT (") + route.balanceKey + QStringLiteral(") DO UPDATE SET sub = ") +
                      Dialect::roundedBalance(b, route.balanceTable + QStringLiteral(".sub + excluded.sub")));
    bindValues(balance, {party, amount});
    execOrThrow(balance);
    balance.finish();
    return PostVoucher::Posted;
}

PostVoucher postVoucher(const QString &connString, const VoucherKey &key, const QString &checkMan)
{
    Db db(connString);
    VoucherPoster poster(db);
    Transaction tx(db);
    const PostVoucher result = poster.post(key, checkMan);
    if (result == PostVoucher::Posted)
        tx.commit();
    return result;
}

bool askAndPostVoucher(const VoucherKey &key, const QString &caption, const std::function<void()> &beforeQuestion)
{
    try {
        const bool payment = key.document == NumberedDocument::VendorPayment;
        if (payment && IsPurClosed())
            return false;
        if (beforeQuestion)
            beforeQuestion();
        if (payment && MsgBox(QStringLiteral("该操作为不可恢复您确信姚记帐吗?"), MsgBoxButtons::OkCancel,
                              MsgBoxIcon::None, caption) != MsgBoxResult::Ok)
            return false;
        if (postVoucher(PubVar.ConnString, key, PubVar.OperatorName) == PostVoucher::Posted) {
            MsgBox(QStringLiteral("成功记账!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
            return true;
        }
        MsgBox(QStringLiteral("该单据已经作废或者记账不能处理"), MsgBoxButtons::Ok, MsgBoxIcon::Critical, caption);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    }
    return false;
}
