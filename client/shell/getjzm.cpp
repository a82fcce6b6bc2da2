/*
 * Asks whether PubVar's current period is closed for purchasing, stock or sales, and tells the
 * user when it is.
 */
#include "client/shell/getjzm.h"

#include "client/shell/pubvar.h"
#include "client/shell/shared_procedures_store.h"
#include "platform/ui/msgbox.h"

namespace {

// An open period answers false without a message; a DbError passes through uncaught.
bool closedGuard(ClosedSide side, const QString &message)
{
    if (!isPeriodClosed(PubVar.ConnString, side, PubVar.CurYear, PubVar.CurPeriod))
        return false;
    MsgBox(message, MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
    return true;
}

} // namespace

bool IsPurClosed()
{
    return closedGuard(ClosedSide::Purchase, QStringLiteral(" 本期采购结账不能进行操作！"));
}

bool IsStockClosed()
{
    return closedGuard(ClosedSide::Stock, QStringLiteral(" 本期库存结账不能进行操作！"));
}

bool IsSaleClosed()
{
    return closedGuard(ClosedSide::Sale, QStringLiteral(" 本期销售结账不能进行操作！"));
}
