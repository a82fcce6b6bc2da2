/*
 * Posts payment, receipt and settlement vouchers: each is stamped as posted, its stored amount is
 * read back, and the party balance and, for settlements, the invoice's open item are changed to
 * match. The poster classes work on a connection they are given and neither begin nor commit a
 * transaction; the free functions at the end of each part open the connection, wrap one posting in
 * a transaction and commit only when the result is Posted. That matters because a settlement can
 * be refused after it has already changed rows. The checks sit in the WHERE clauses of the
 * updates, so a changed-row count of 0 means refusal.
 */
#include "client/settlement/voucher_posting.h"

#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/db/rows.h"

namespace settlement {

namespace {

// The same two values serve for a voucher's flag and CheckFlag and for an item's finishtoken,
// where N means still open.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Where a voucher's amount goes; names fixed in code.
struct BalanceRoute {
    QString partyColumn;  // in the voucher table
    QString amountColumn; // in the voucher table
    QString balanceTable; // keyed by the party alone
    // Also the ON CONFLICT target in post, so the balance table needs a unique key on exactly this
    // column.
    QString balanceKey;
};

// Covers only the two kinds that add to a balance. Settlements, which take from one, end in the
// exception; since post asks for the route first, nothing has been written by then.
BalanceRoute routeOf(document::NumberedDocument document)
{
    switch (document) {
    case document::NumberedDocument::VendorPayment:
        return {QStringLiteral("VencherID"), QStringLiteral("sub"), QStringLiteral("pur_vencher_remsub"),
                QStringLiteral("VencherID")};
    case document::NumberedDocument::CustomerReceipt:
        return {QStringLiteral("cstmid"), QStringLiteral("HuikSub"), QStringLiteral("cstm_huik_remsub"),
                QStringLiteral("cstmid")};
    default:
        break;
    }
    throw DbError(QStringLiteral("该单据不能这样记账"));
}

// The order must match the placeholders in the WHERE clauses here: iyear, iperiod, numid.
QVariantList keyValues(const VoucherKey &key)
{
    return {key.iyear, key.iperiod, key.numid};
}

// Marks the voucher posted when it is valid and unposted. On PostgreSQL the stamp also makes a second
// desk posting the same voucher wait for this one, which then finds it posted.
bool stampVoucher(Db &db, const VoucherKey &key, const QString &checkMan)
{
    // Test and change are one statement, so no other posting can slip in between them. A count of
    // 0 covers a missing voucher, one whose flag is not Y and one already posted; the caller can't
    // tell which.
    return db::changedRows(
               db.prepared(QStringLiteral("UPDATE ") + document::numberedTable(key.document) +
                           QStringLiteral(" SET CheckFlag = ?, checkman = ? WHERE iyear = ? AND iperiod = ? AND "
                                          "numid = ? AND flag = ? AND CheckFlag = ?")),
               QVariantList{kYes, checkMan} + keyValues(key) + QVariantList{kYes, kNo}) > 0;
}

// The stored voucher's columns, named from the code.
QVariantList storedVoucher(Db &db, const VoucherKey &key, const QString &columns, int count)
{
    // Runs after the stamp, so the amounts belong to a voucher this transaction has already
    // claimed. count must equal the number of columns named in the list, as the values are fetched
    // by position.
    std::optional<QVariantList> values =
        db::firstRow(db.prepared(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                                 document::numberedTable(key.document) +
                                 QStringLiteral(" WHERE iyear = ? AND iperiod = ? AND numid = ?")),
                     keyValues(key), [&](const QSqlQuery &row) {
                         // The values are copied into a list because the query's current row is
                         // only there while it is being read.
                         QVariantList out;
                         for (int i = 0; i < count; ++i)
                             out.append(row.value(i));
                         return out;
                     });
    if (!values)
        throw DbError(QStringLiteral("单据不存在"));
    return *values;
}

// The SQL must select something that is never NULL, such as the constant 1; a NULL result counts
// as no row.
bool exists(Db &db, const QString &sql, const QVariantList &values)
{
    return !db.scalar(sql, values).isNull();
}

} // namespace

VoucherPoster::VoucherPoster(Db &db) : m_db(db) {}

// Adds the voucher's amount to the party's balance. There is no lower limit here, so a negative
// amount simply lowers it. The caller must hold the transaction: if the balance statement throws,
// the stamp must not be kept, or the voucher would count as posted without its amount.
PostVoucher VoucherPoster::post(const VoucherKey &key, const QString &checkMan)
{
    const BalanceRoute route = routeOf(key.document);
    if (!stampVoucher(m_db, key, checkMan))
        return PostVoucher::VoidOrPosted;
    const QVariantList row = storedVoucher(m_db, key, route.partyColumn + QStringLiteral(", ") + route.amountColumn, 2);
    // The trimmed code is the balance key, so a voucher holding "V1 " adds to the row of "V1". The
    // settlements trim too and so reach the same row.
    const QString party = textValue(row[0]).trimmed();
    const double amount = doubleValue(row[1]);

    // One statement adds to the row or creates it, so two postings for a party without a row never
    // both insert.
    const Backend b = m_db.backend();
    // With 100 stored and a voucher of 50, the conflict branch writes 150; without a row, 50 is
    // inserted. excluded.sub is the value the INSERT tried to store, and the table name before
    // .sub tells the stored value apart from it. Both branches round, so the stored balance stays
    // rounded.
    QSqlQuery &balance =
        m_db.prepared(QStringLiteral("INSERT INTO ") + route.balanceTable + QStringLiteral(" (") + route.balanceKey +
                      QStringLiteral(", sub) VALUES (?, ") + Dialect::roundedBalance(b, QStringLiteral("?")) +
                      QStringLiteral(") ON CONFLICT (") + route.balanceKey + QStringLiteral(") DO UPDATE SET sub = ") +
                      Dialect::roundedBalance(b, route.balanceTable + QStringLiteral(".sub + excluded.sub")));
    bindValues(balance, {party, amount});
    execOrThrow(balance);
    // Ends the statement's use before the caller commits, so it does not stay active on the
    // connection.
    balance.finish();
    return PostVoucher::Posted;
}

// Posts one voucher on its own connection. tx is declared after db and is therefore destroyed
// first, while the connection still exists.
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

SettlementPoster::SettlementPoster(Db &db) : m_db(db) {}

// Takes the amount off the invoice's open item first and the vendor's prepaid balance second. Part
// payments are allowed: with RemSUB 500, an amount of 200 leaves 300 open, and a later 300 brings
// it to 0 and closes it. Every result after VoidOrPosted other than Posted comes when the stamp,
// and perhaps the item, is already changed, so the caller must not commit it.
PostSettlement SettlementPoster::postPurchase(const VoucherKey &key, const QString &checkMan)
{
    if (key.document != document::NumberedDocument::PurchaseSettlement)
        throw DbError(QStringLiteral("该单据不能这样记账"));
    if (!stampVoucher(m_db, key, checkMan))
        return PostSettlement::VoidOrPosted;
    const QVariantList row = storedVoucher(m_db, key, QStringLiteral("VencherID, PurInvoiceID, SUB"), 3);
    const QString vendor = textValue(row[0]).trimmed();
    const QVariant invoice = row[1];
    const double amount = doubleValue(row[2]);
    // A zero amount settles nothing and is reported as PrepaidShort, before either the item or the
    // balance is touched.
    if (amount == 0)
        return PostSettlement::PrepaidShort;

    const Backend b = m_db.backend();
    // Each of these expressions holds its own placeholder. They appear once in SET and once in
    // WHERE, which is why amount is bound twice, at the start and the end of the value lists.
    const QString remaining = Dialect::roundedBalance(b, QStringLiteral("RemSUB - ?"));
    const QString prepaidLeft = Dialect::roundedBalance(b, QStringLiteral("sub - ?"));
    if (db::changedRows(
            m_db.prepared(QStringLiteral("UPDATE PurInvoiceID_For_Fukuan SET RemSUB = ") + remaining +
                          QStringLiteral(" WHERE VendorID = ? AND PurInvoiceID = ? AND finishtoken = ? AND ") +
                          remaining + QStringLiteral(" >= 0")),
            {amount, vendor, invoice, kNo, amount}) == 0) {
        // Told as the clerk's checks tell it: the prepaid balance first, then the invoice.
        if (!exists(m_db,
                    QStringLiteral("SELECT 1 FROM pur_vencher_remsub WHERE VencherID = ? AND ") + prepaidLeft +
                        QStringLiteral(" >= 0"),
                    {vendor, amount}))
            return PostSettlement::PrepaidShort;
        // The prepaid balance is sufficient here. An item that is still open was therefore too
        // small, for example RemSUB 100 against 150; otherwise it is finished, or this vendor has
        // no item for the invoice.
        return exists(m_db,
                      QStringLiteral("SELECT 1 FROM PurInvoiceID_For_Fukuan WHERE VendorID = ? AND PurInvoiceID = ? "
                                     "AND finishtoken = ?"),
                      {vendor, invoice, kNo})
                   ? PostSettlement::InvoiceShort
                   : PostSettlement::InvoiceSettled;
    }
    // Every party's items that stand at 0, as the system has always closed them.
    db::changedRows(m_db.prepared(QStringLiteral(
                        "UPDATE PurInvoiceID_For_Fukuan SET finishtoken = ? WHERE RemSUB = 0 AND finishtoken = ?")),
                    {kYes, kNo});
    // A vendor without a row holds 0; a negative amount then raises it.
    db::changedRows(m_db.prepared(QStringLiteral(
                        "INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, 0) ON CONFLICT (VencherID) "
                        "DO NOTHING")),
                    {vendor});
    // The balance may reach 0 but not go below it. With 200 prepaid, an amount of 300 matches no
    // row and is refused, although the item above has already been reduced. For a vendor just
    // given a 0 row, an amount of -50 gives 50.
    if (db::changedRows(m_db.prepared(QStringLiteral("UPDATE pur_vencher_remsub SET sub = ") + prepaidLeft +
                                      QStringLiteral(" WHERE VencherID = ? AND ") + prepaidLeft +
                                      QStringLiteral(" >= 0")),
                        {amount, vendor, amount}) == 0)
        return PostSettlement::PrepaidShort;
    return PostSettlement::Posted;
}

// Goes the other way round from purchases: the customer's balance is lowered first, then the
// invoice is closed. The amount must equal RemSUB exactly, so there are no part settlements. A
// refusal can again follow changes already made, and the caller must leave them uncommitted.
PostSettlement SettlementPoster::postSales(const VoucherKey &key, const QString &checkMan)
{
    if (key.document != document::NumberedDocument::SalesSettlement)
        throw DbError(QStringLiteral("该单据不能这样记账"));
    if (!stampVoucher(m_db, key, checkMan))
        return PostSettlement::VoidOrPosted;
    const QVariantList row = storedVoucher(m_db, key, QStringLiteral("cstmid, InvoiceID, Sub"), 3);
    const QString customer = textValue(row[0]).trimmed();
    const QVariant invoice = row[1];
    const double amount = doubleValue(row[2]);

    const Backend b = m_db.backend();
    const QString balanceLeft = Dialect::roundedBalance(b, QStringLiteral("sub - ?"));
    // Makes sure the UPDATE below has a row to work on; an existing balance is left alone.
    db::changedRows(
        m_db.prepared(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, 0) ON CONFLICT (cstmid) DO "
                                     "NOTHING")),
        {customer});
    // Refused when the balance would fall below 0. BalanceShort is then reported only if an open
    // item with exactly this amount exists; an amount that differs from RemSUB gives
    // InvoiceSettled, even though the balance is short too.
    if (db::changedRows(m_db.prepared(QStringLiteral("UPDATE cstm_huik_remsub SET sub = ") + balanceLeft +
                                      QStringLiteral(" WHERE cstmid = ? AND ") + balanceLeft + QStringLiteral(" >= 0")),
                        {amount, customer, amount}) == 0) {
        // Told as the clerk's checks tell it: the invoice first, then the balance.
        return exists(m_db,
                      QStringLiteral("SELECT 1 FROM InvoiceID_For_Fukuan WHERE cstmid = ? AND Invoiceid = ? AND "
                                     "finishtoken = ? AND RemSUB = ?"),
                      {customer, invoice, kNo, amount})
                   ? PostSettlement::BalanceShort
                   : PostSettlement::InvoiceSettled;
    }
    // Only the whole open amount settles the invoice, which the same statement closes.
    if (db::changedRows(
            m_db.prepared(QStringLiteral("UPDATE InvoiceID_For_Fukuan SET RemSUB = ") +
                          Dialect::roundedBalance(b, QStringLiteral("RemSUB - ?")) +
                          QStringLiteral(", finishtoken = ? WHERE cstmid = ? AND Invoiceid = ? AND finishtoken = ? AND "
                                         "RemSUB = ?")),
            {amount, kYes, customer, invoice, kNo, amount}) == 0)
        return PostSettlement::InvoiceSettled;
    // The item settled above already carries Y. This closes the other open items standing at 0,
    // whichever customer they belong to.
    db::changedRows(m_db.prepared(QStringLiteral(
                        "UPDATE InvoiceID_For_Fukuan SET finishtoken = ? WHERE RemSUB = 0 AND finishtoken = ?")),
                    {kYes, kNo});
    return PostSettlement::Posted;
}

namespace {

// Holds the connection and transaction handling for both kinds of settlement, so the commit rule
// is written once. post receives the poster and returns its result; a refusal or an exception
// leaves without reaching the commit.
template <class Post> PostSettlement postSettlement(const QString &connString, Post post)
{
    Db db(connString);
    SettlementPoster poster(db);
    Transaction tx(db);
    const PostSettlement result = post(poster);
    if (result == PostSettlement::Posted)
        tx.commit();
    return result;
}

} // namespace

PostSettlement postPurchaseSettlement(const QString &connString, const VoucherKey &key, const QString &checkMan)
{
    // Capturing by reference is enough, because the lambda is called before this function returns.
    return postSettlement(connString, [&](SettlementPoster &p) { return p.postPurchase(key, checkMan); });
}

PostSettlement postSalesSettlement(const QString &connString, const VoucherKey &key, const QString &checkMan)
{
    return postSettlement(connString, [&](SettlementPoster &p) { return p.postSales(key, checkMan); });
}

} // namespace settlement
