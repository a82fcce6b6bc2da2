/*
 * Lists the goods of one vendor through the list display inherited from ToolbarForm.
 * GetVendLeaveGoods passes its condition in the shared SearchWhere and SearchOrderBy, so both must
 * be set before ShowList().
 */
#include "client/purchaseinvoice/frmprdleavereport.h"

#include "client/query/searchexchange.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

namespace purchaseinvoice {

namespace {

constexpr int kFormWidth = 10200;
constexpr int kFormHeight = 6600;

} // namespace

FrmPrdLeaveReport::FrmPrdLeaveReport(QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(QStringLiteral("FrmPrdLeaveReport")), parent)
{
    resize(twips(kFormWidth), twips(kFormHeight));
}

void FrmPrdLeaveReport::GetVendLeaveGoods(const QString &vendorCode)
{
    query::SearchClause clause;
    clause.expression = QStringLiteral("VencherID");
    clause.value = vendorCode;
    // Conditions left by an earlier search are removed first, so the vendor code is the single
    // clause in the list.
    query::SearchWhere.clear();
    query::SearchWhere.append(clause);
    // The order left by another list names that list's columns, which this view lacks.
    query::SearchOrderBy = {};
    try {
        ShowList();
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
    }
}

} // namespace purchaseinvoice
