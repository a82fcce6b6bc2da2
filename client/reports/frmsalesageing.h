#pragma once

#include "client/reports/balancereportform.h"

namespace reports {

// "销售帐龄分析": the open sales invoices with their age in days at the business date. A failure shows
// its own description.
class FrmSalesAgeing : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmSalesAgeing(QWidget *parent = nullptr);
    // The load method, under its own name.
    void Getload();

protected:
    void computeColumns() override;

private:
    using BalanceReportForm::GetVendLeaveGoods;
};

using Frm_销售帐龄分析 = FrmSalesAgeing;

} // namespace reports
