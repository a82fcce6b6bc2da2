#pragma once

#include "client/query/toolbarform.h"

namespace settlement {

// The customers' pre-received balances "客户预收余额表": money received in advance and not yet
// settled, listed by a condition or, from the receipt and the sales settlement, for one customer.
class FrmCstmRemsub : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit FrmCstmRemsub(QWidget *parent = nullptr);

    // Lists the one customer. A sort order left from another list is dropped: it may name a column
    // this view lacks.
    void GetVendLeaveGoods(const QString &cstmId);
};

// Shows the list for one customer, as the receipt and the sales settlement do on a double click of their
// balance box; nothing without a customer.
void showCustomerBalanceList(const QString &cstmId);

} // namespace settlement
