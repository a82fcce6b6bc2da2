#include "client/reports/unit_costs.h"

#include "client/shell/procedures/pubvar.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"

using shell::PubVar;

namespace reports {

void withUnitCosts(CostPeriod which, const std::function<void(const CostLookup &)> &valuation)
{
    const shell::YearPeriod period = which == CostPeriod::Previous
                                         ? shell::previousPeriod(PubVar.CurYear, PubVar.CurPeriod)
                                         : shell::YearPeriod{PubVar.CurYear, PubVar.CurPeriod};
    Db db(PubVar.ConnString);
    valuation(
        [&db, period](const QString &prdCode) { return shell::costPrice(db, prdCode, period.year, period.period); });
}

} // namespace reports
