#pragma once

#include "client/settlement/voucher_store.h"

#include <QString>

class Db;

namespace settlement {

// Posting a payment or a receipt: the stamp on the voucher, then its amount into the party's balance
// (the vendor's prepaid, the customer's pre-received), which has no lower bound. Posting a settlement:
// the stamp, then its amount off the invoice's open item and off the party's balance, neither of
// which it takes below zero.

enum class PostVoucher { Posted, VoidOrPosted };

// Posts on a connection the caller holds, inside the caller's transaction. The stamp comes first
// and finds the voucher still valid and unposted, or the posting ends: a voucher posted meanwhile at
// another desk, or voided, is never posted twice. Party and amount are the stored row's, never what a
// form shows. After VoidOrPosted nothing was changed. The statements stay prepared on the connection.
class VoucherPoster {
public:
    explicit VoucherPoster(Db &db);
    VoucherPoster(const VoucherPoster &) = delete;
    VoucherPoster &operator=(const VoucherPoster &) = delete;

    PostVoucher post(const VoucherKey &key, const QString &checkMan);

private:
    Db &m_db;
};

// Posts in one transaction on its own connection. A database failure throws DbError.
PostVoucher postVoucher(const QString &connString, const VoucherKey &key, const QString &checkMan);

// Why a settlement was not posted, when it was not; nothing was changed then.
enum class PostSettlement {
    Posted,
    VoidOrPosted,
    PrepaidShort,   // purchase: the amount is 0, or above the vendor's prepaid balance
    InvoiceSettled, // no open item of the party for the invoice (sales: none open at the amount)
    InvoiceShort,   // purchase: the invoice's open amount is below the amount
    BalanceShort,   // sales: the amount is above the customer's pre-received balance
};

// Posts settlements on a connection the caller holds, inside the caller's transaction; after a
// refusal the caller rolls back, as the stamp is already written. Party, invoice and amount are the
// stored voucher's. Each test is made by the statement that changes the row, so two desks never
// both take the same open amount or balance.
class SettlementPoster {
public:
    explicit SettlementPoster(Db &db);
    SettlementPoster(const SettlementPoster &) = delete;
    SettlementPoster &operator=(const SettlementPoster &) = delete;

    // Lowers the invoice's open item, marks every open item at 0 finished, then lowers the vendor's
    // prepaid balance.
    PostSettlement postPurchase(const VoucherKey &key, const QString &checkMan);
    // Lowers the customer's pre-received balance, closes the invoice's open item, which must stand at
    // the whole amount, then marks every open item at 0 finished.
    PostSettlement postSales(const VoucherKey &key, const QString &checkMan);

private:
    Db &m_db;
};

// Posts in one transaction on its own connection, committed only when posted. A database failure
// throws DbError.
PostSettlement postPurchaseSettlement(const QString &connString, const VoucherKey &key, const QString &checkMan);
PostSettlement postSalesSettlement(const QString &connString, const VoucherKey &key, const QString &checkMan);

} // namespace settlement
