#include "client/reports/unit_costs.h"

#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"

namespace reports {

void withUnitCosts(const QString &connString, int year, int period, CostPeriod which,
                   const std::function<void(const CostLookup &)> &valuation)
{
    const shell::YearPeriod costs =
        which == CostPeriod::Previous ? shell::previousPeriod(year, period) : shell::YearPeriod{year, period};
    Db db(connString);
    valuation([&db, costs](const QString &prdCode) { return shell::costPrice(db, prdCode, costs.year, costs.period); });
}

} // namespace reports
