/*
 * Tells whether month-end has closed the current period for one side of the business, and informs
 * the user if so. The three public guards differ only in the side they pass on.
 */
#include "client/shell/procedures/getjzm.h"

#include "client/shell/procedures/pubvar.h"
#include "platform/ui/msgbox.h"

namespace shell {

namespace {

// The message appears only when the period is closed; an open period returns silently.
bool closedGuard(ClosedSide side)
{
    if (!isPeriodClosed(PubVar.ConnString, side, PubVar.CurYear, PubVar.CurPeriod))
        return false;
    tellPeriodClosed(side);
    return true;
}

} // namespace

// A side other than Purchase or Stock gets the sales text.
void tellPeriodClosed(ClosedSide side)
{
    const QString message = side == ClosedSide::Purchase ? QStringLiteral(" 本期采购结账不能进行操作！")
                            : side == ClosedSide::Stock  ? QStringLiteral(" 本期库存结账不能进行操作！")
                                                         : QStringLiteral(" 本期销售结账不能进行操作！");
    MsgBox(message, MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
}

bool IsPurClosed()
{
    return closedGuard(ClosedSide::Purchase);
}

bool IsStockClosed()
{
    return closedGuard(ClosedSide::Stock);
}

bool IsSaleClosed()
{
    return closedGuard(ClosedSide::Sale);
}

} // namespace shell
