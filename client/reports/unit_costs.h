#pragma once

#include "client/reports/analysis_rules.h"

#include <functional>

namespace reports {

// Which period's closing unit cost a list is valued at: the one before the login's period, or the
// login's own. Either falls back to the last contract price without tax, as GetPrevCostPrice and
// GetCurCostPrice do.
enum class CostPeriod { Previous, Current };

// Runs the valuation with a cost lookup for the period that holds one connection for the whole run:
// a connection per product would cost tens of milliseconds each on PostgreSQL. Throws DbError.
void withUnitCosts(CostPeriod which, const std::function<void(const CostLookup &)> &valuation);

} // namespace reports
