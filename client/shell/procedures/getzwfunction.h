#pragma once

#include <QString>

namespace shell {

// Unit costs for the reports. The stored closing cost of the previous or the current period (PubVar),
// or, when that is 0 or missing, the product's last purchase price without tax. A database failure
// reaches the caller as DbError.
double GetPrevCostPrice(const QString &prdCode);
double GetCurCostPrice(const QString &prdCode);
// The price of the product's newest contract line divided by 1 + rate/100; 0 without a contract line.
double GetLastPurNetPrice(const QString &prdCode);

} // namespace shell
