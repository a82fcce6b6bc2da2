#pragma once

#include "client/settlement/voucher_store.h"

#include <QString>

#include <functional>

class Db;

// Posting a payment or a receipt: the stamp on the voucher, then its amount into the party's balance
// (the vendor's prepaid, the customer's pre-received), which has no lower bound.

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

// The clerk's side: the payment's purchase period guard, then beforeQuestion (the form's refresh),
// then its question; the receipt asks neither. Then the posting and its message, titled with the
// form's caption. True when the voucher was posted.
bool askAndPostVoucher(const VoucherKey &key, const QString &caption, const std::function<void()> &beforeQuestion = {});
