#include "client/reports/unit_costs.h"

#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"

void withUnitCosts(const QString &connString, int year, int period, CostPeriod which,
                   const std::function<void(const CostLookup &)> &valuation)
{
    const YearPeriod costs = which == CostPeriod::Previous ? previousPeriod(year, period) : YearPeriod{year, period};
    Db db(connString);
    valuation([&db, costs](const QString &prdCode) { return costPrice(db, prdCode, costs.year, costs.period); });
}
