#pragma once

#include "client/reports/balancereportform.h"

namespace reports {

// "本期预收账款余额": each customer's advance-receipt balance, with the plain sum below.
class FrmAdvanceReceiptBalance : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmAdvanceReceiptBalance(QWidget *parent = nullptr);
};

using Frm_预收账款余额 = FrmAdvanceReceiptBalance;

} // namespace reports
