#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace shell {

// One row of the view Inv_Warnning: a product's stock against its limits.
struct StockWarningRow {
    QString prdname;
    QString unit;
    double qty = 0;
    std::optional<double> ucount; // no limit set when empty
    std::optional<double> lcount;
};

// Every row of Inv_Warnning in product-code order; throws DbError when the database fails.
QList<StockWarningRow> readStockWarnings(const QString &connString);

// The alarm's message for a row, or nothing when the stock lies within its limits (the panel then
// keeps the previous row's message).
std::optional<QString> stockWarningMessage(const StockWarningRow &row);

} // namespace shell
