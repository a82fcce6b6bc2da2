/*
 * Looks up unit costs by passing the connection and current period from PubVar to the store
 * functions. PubVar is read on each call, so a changed period takes effect at once.
 */
#include "client/shell/procedures/getzwfunction.h"

#include "client/shell/procedures/pubvar.h"
#include "client/shell/procedures/shared_procedures_store.h"

namespace shell {

double GetPrevCostPrice(const QString &prdCode)
{
    const YearPeriod previous = previousPeriod(PubVar.CurYear, PubVar.CurPeriod);
    return costPrice(PubVar.ConnString, prdCode, previous.year, previous.period);
}

double GetCurCostPrice(const QString &prdCode)
{
    return costPrice(PubVar.ConnString, prdCode, PubVar.CurYear, PubVar.CurPeriod);
}

double GetLastPurNetPrice(const QString &prdCode)
{
    return lastPurNetPrice(PubVar.ConnString, prdCode);
}

} // namespace shell
