#include "client/settlement/frmcstmremsub.h"

#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

FrmCstmRemsub::FrmCstmRemsub(QWidget *parent) : ToolbarForm(toolbarMember(QStringLiteral("FrmCstmRemsub")), parent)
{
    resize(twips(8505), twips(5970));
}

void FrmCstmRemsub::GetVendLeaveGoods(const QString &cstmId)
{
    SearchClause clause;
    clause.expression = QStringLiteral("VW_CstmHuiKRemSub.CSTMID");
    clause.relation = SearchRelation::Equal;
    clause.value = cstmId.trimmed();
    SearchCondition condition;
    condition.append(clause);
    SearchWhere = condition;
    SearchOrderBy = {};
    ShowList();
}

void showCustomerBalanceList(const QString &cstmId)
{
    if (cstmId.isEmpty())
        return;
    FormRegistry &registry = FormRegistry::instance();
    registry.show(QStringLiteral("FrmCstmRemsub"));
    if (auto *list = registry.form<FrmCstmRemsub>(QStringLiteral("FrmCstmRemsub")))
        list->GetVendLeaveGoods(cstmId);
}
