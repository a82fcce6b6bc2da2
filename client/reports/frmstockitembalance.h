#pragma once

#include "client/reports/balancereportform.h"

namespace reports {

// "库存物品余额表": each product's stock over the warehouses, valued at the previous period's unit
// cost, with the total value below.
class FrmStockItemBalance : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmStockItemBalance(QWidget *parent = nullptr);

protected:
    void computeColumns() override;
};

using Frm_库存物品余额表 = FrmStockItemBalance;

} // namespace reports
