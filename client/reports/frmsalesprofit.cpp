#include "client/reports/frmsalesprofit.h"

#include <QCheckBox>

#include "client/reports/analysis_rules.h"
#include "client/reports/report_resize.h"
#include "client/reports/unit_costs.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

FrmSalesProfit::FrmSalesProfit(QWidget *parent) : BalanceReportForm(QStringLiteral("Frm_本期销售利润分析"), parent)
{
    // In the toolbar's row, right of its buttons.
    Check1 = placeTwips(new QCheckBox(QStringLiteral("使用本期核算单价"), this), QStringLiteral("Check1"), 6360, 120,
                        1935, 375);
    Check1->raise();
    connect(Check1, &QCheckBox::clicked, this, &FrmSalesProfit::Check1_Click);
    resize(twips(8550), twips(5220));
}

void FrmSalesProfit::loaddata()
{
    GetVendLeaveGoods();
}

// Every list values at the previous period's cost, whatever Check1 shows.
void FrmSalesProfit::computeColumns()
{
    withUnitCosts(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, CostPeriod::Previous,
                  [this](const CostLookup &cost) { valueSalesLines(*MsgFind, cost); });
}

void FrmSalesProfit::writeTotals()
{
    writeProfitTotals(*MsgFind, MsgFind->Rows() - 1);
}

void FrmSalesProfit::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    resizeReport(this, Picture1, MsgFind, ReportColumns::SizesOnly);
}

void FrmSalesProfit::Check1_Click()
{
    // Without a listed totals row (a cancelled query) there is nothing to revalue, and the heading row
    // must not become a totals row: only the tick changes.
    if (MsgFind->Rows() < 3)
        return;
    trapped([this] {
        const CostPeriod period = Check1->isChecked() ? CostPeriod::Current : CostPeriod::Previous;
        withUnitCosts(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, period,
                      [this](const CostLookup &cost) { valueSalesLines(*MsgFind, cost); });
        // The old totals and closing rows give way to two empty rows; the totals go into the first.
        MsgFind->setRows(MsgFind->Rows() - 2);
        MsgFind->setRows(MsgFind->Rows() + 2);
        writeProfitTotals(*MsgFind, MsgFind->Rows() - 2);
    });
}

} // namespace reports
