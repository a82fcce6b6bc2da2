/*
 * Shows stock balances on the shared balance frame and values each product row from a cost lookup.
 */
#include "client/reports/frmstockitembalance.h"

#include "client/reports/analysis_rules.h"
#include "client/reports/unit_costs.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

FrmStockItemBalance::FrmStockItemBalance(QWidget *parent)
    : BalanceReportForm(QStringLiteral("Frm_库存物品余额表"), parent)
{
    resize(twips(8550), twips(5190));
}

void FrmStockItemBalance::computeColumns()
{
    // The rows are valued inside the callback because the lookup is handed over only there.
    withUnitCosts(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, CostPeriod::Previous,
                  [this](const CostLookup &cost) { valueStockRows(*MsgFind, cost); });
}

} // namespace reports
