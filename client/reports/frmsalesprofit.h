#pragma once

#include "client/reports/balancereportform.h"

class QCheckBox;

namespace reports {

// "本期销售利润分析": the invoiced lines of the login's period valued at a unit cost, with profit and
// rate on cost. Every list values them at the previous period's cost; Check1 switches the shown lines
// between the previous and the current period's cost. Its resize sizes the grid only.
class FrmSalesProfit : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmSalesProfit(QWidget *parent = nullptr);
    // The load method, under its own name.
    void loaddata();

    QCheckBox *Check1 = nullptr;

protected:
    void computeColumns() override;
    void writeTotals() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using BalanceReportForm::GetVendLeaveGoods;
    void Check1_Click();
};

using Frm_本期销售利润分析 = FrmSalesProfit;

} // namespace reports
