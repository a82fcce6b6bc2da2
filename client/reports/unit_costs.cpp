#include "client/reports/unit_costs.h"

#include <QHash>

#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"

namespace reports {

void withUnitCosts(const QString &connString, int year, int period, CostPeriod which,
                   const std::function<void(const CostLookup &)> &valuation)
{
    const shell::YearPeriod costs =
        which == CostPeriod::Previous ? shell::previousPeriod(year, period) : shell::YearPeriod{year, period};
    Db db(connString);
    // A list names a product on many lines: its cost is looked up once a run.
    QHash<QString, double> known;
    valuation([&db, &known, costs](const QString &prdCode) {
        const auto found = known.constFind(prdCode);
        if (found != known.cend())
            return *found;
        const double cost = shell::costPrice(db, prdCode, costs.year, costs.period);
        known.insert(prdCode, cost);
        return cost;
    });
}

} // namespace reports
