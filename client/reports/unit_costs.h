#pragma once

#include <QString>

#include <functional>

namespace reports {

// A product's unit cost; 0 or less means the product has none.
using CostLookup = std::function<double(const QString &prdCode)>;

// Which period's closing unit cost a list is valued at: the one before the login's period, or the
// login's own. Either falls back to the last contract price without tax, as GetPrevCostPrice and
// GetCurCostPrice do.
enum class CostPeriod { Previous, Current };

// Runs the valuation with a cost lookup for the period, counted from the login's year and period,
// that holds one connection for the whole run (a connection per product would cost tens of
// milliseconds each on PostgreSQL) and reads each product's cost once. Throws DbError.
void withUnitCosts(const QString &connString, int year, int period, CostPeriod which,
                   const std::function<void(const CostLookup &)> &valuation);

} // namespace reports
