#include "client/reports/balancereportform.h"

#include <QFrame>

#include "client/query/searchexchange.h"
#include "client/reports/report_resize.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

namespace reports {

namespace {

// Room for the widest member's columns at their headings' width.
constexpr int kFormWidth = 11400;
constexpr int kFormHeight = 6900;

} // namespace

BalanceReportForm::BalanceReportForm(const QString &form, QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(form), parent)
{
    Picture1 = addReportFrame(this, MsgFind);
    resize(twips(kFormWidth), twips(kFormHeight));
}

query::SearchOrder openingOrder(const query::ToolbarMember &member, const query::SearchOrder &carried)
{
    for (const query::SearchField &field : member.searchFields)
        if (field.name.compare(carried.expression, Qt::CaseInsensitive) == 0)
            return carried;
    return {};
}

void BalanceReportForm::GetVendLeaveGoods()
{
    query::SearchWhere = query::SearchCondition::all();
    // Nothing traps the list at open but this: a sort left by a list over another source, or a lost
    // connection, must not stop the form from opening.
    trapped([this] { runList(query::SearchWhere, openingOrder(member(), query::SearchOrderBy)); });
}

void BalanceReportForm::resizeEvent(QResizeEvent *event)
{
    query::ToolbarForm::resizeEvent(event);
    resizeReport(this, Picture1, MsgFind, ReportColumns::Equal);
}

FrmSalesGoodsBalance::FrmSalesGoodsBalance(QWidget *parent)
    : BalanceReportForm(QStringLiteral("Frm_销售货物余额"), parent)
{
}

void FrmSalesGoodsBalance::loaddata()
{
    GetVendLeaveGoods();
}

} // namespace reports
