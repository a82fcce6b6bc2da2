/*
 * Shows the pre-received balance list narrowed to one customer. The condition travels through the
 * shared query::SearchWhere and query::SearchOrderBy, so both must be set before ShowList runs.
 */
#include "client/settlement/frmcstmremsub.h"

#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

namespace settlement {

FrmCstmRemsub::FrmCstmRemsub(QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(QStringLiteral("FrmCstmRemsub")), parent)
{
    resize(twips(8505), twips(5970));
}

void FrmCstmRemsub::GetVendLeaveGoods(const QString &cstmId)
{
    query::SearchClause clause;
    clause.expression = QStringLiteral("VW_CstmHuiKRemSub.CSTMID");
    clause.relation = query::SearchRelation::Equal;
    // Trimmed because the match is by equality: "C01 " searches for "C01".
    clause.value = cstmId.trimmed();
    query::SearchCondition condition;
    condition.append(clause);
    // Replaces the whole shared condition, so clauses from an earlier search do not narrow this
    // one.
    query::SearchWhere = condition;
    query::SearchOrderBy = {};
    ShowList();
}

void showCustomerBalanceList(const QString &cstmId)
{
    if (cstmId.isEmpty())
        return;
    FormRegistry &registry = FormRegistry::instance();
    // The form is shown before it is fetched by name; if the fetch gives null, the filter step is
    // skipped.
    registry.show(QStringLiteral("FrmCstmRemsub"));
    if (auto *list = registry.form<FrmCstmRemsub>(QStringLiteral("FrmCstmRemsub")))
        list->GetVendLeaveGoods(cstmId);
}

} // namespace settlement
