/*
 * Lists the open invoices through the shared balance frame and adds their ages.
 */
#include "client/reports/frmsalesageing.h"

#include "client/reports/analysis_rules.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/text/format.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

FrmSalesAgeing::FrmSalesAgeing(QWidget *parent) : BalanceReportForm(QStringLiteral("Frm_销售帐龄分析"), parent)
{
    resize(twips(8550), twips(5145));
}

void FrmSalesAgeing::Getload()
{
    GetVendLeaveGoods();
}

void FrmSalesAgeing::computeColumns()
{
    // The ages count up to the business date held in PubVar, not the computer's clock.
    ageOpenItems(*MsgFind, parseDate(PubVar.BusinessDate.left(10)));
}

} // namespace reports
