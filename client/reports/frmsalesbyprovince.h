#pragma once

#include "client/reports/balancereportform.h"

namespace reports {

// "销售区域分析": the invoiced amounts per customer province, each right-aligned, with their total.
class FrmSalesByProvince : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmSalesByProvince(QWidget *parent = nullptr);

protected:
    void computeColumns() override;
};

using Frm_销售区域分析 = FrmSalesByProvince;

} // namespace reports
