/*
 * Lists sales amounts by province on the shared balance frame and turns the amount column into
 * right-aligned money text.
 */
#include "client/reports/frmsalesbyprovince.h"

#include "client/reports/analysis_rules.h"
#include "platform/ui/twips.h"

namespace reports {

FrmSalesByProvince::FrmSalesByProvince(QWidget *parent) : BalanceReportForm(QStringLiteral("Frm_销售区域分析"), parent)
{
    resize(twips(8595), twips(5265));
}

void FrmSalesByProvince::computeColumns()
{
    formatProvinceAmounts(*MsgFind);
}

} // namespace reports
