/*
 * Looks up a product's cost or last net purchase price over PubVar's connection.
 */
#include "client/shell/getzwfunction.h"

#include "client/shell/pubvar.h"
#include "client/shell/shared_procedures_store.h"

double GetPrevCostPrice(const QString &prdCode)
{
    // The year comes from previousPeriod too, since the period before may lie in another year.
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
