#pragma once

#include "client/settlement/voucher_store.h"

#include <QString>

#include <functional>

namespace settlement {

// The clerk's side of a settlement's posting, after the form's period guard: the posting and its
// message, titled with the form's caption. True when the voucher was posted.
bool postSettlementAndTell(const VoucherKey &key, const QString &caption);

// The clerk's side: the payment's purchase period guard, then beforeQuestion (the form's refresh),
// then its question; the receipt asks neither. Then the posting and its message, titled with the
// form's caption. True when the voucher was posted.
bool askAndPostVoucher(const VoucherKey &key, const QString &caption, const std::function<void()> &beforeQuestion = {});

} // namespace settlement
