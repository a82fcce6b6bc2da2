#pragma once

#include "client/periodclose/month_end_store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace periodclose {

// The provisional valuation of the goods still awaiting invoice: one row of thirteen texts per
// vendor and product of ZG_Prd_Search, as the provisional entry's grid shows and saves them. It reads
// only.

inline constexpr int kValuationColumns = 13;

// The grid's heading once a valuation found rows.
QString valuationFormatString();

// Which unit price values the goods: "合同单价" (the latest contract line net of tax) or "平均单价"
// (the latest weighted-average unit cost), the latter also when no option is chosen.
enum class PriceSource { Average, Contract };

struct Valuation {
    // Vendor code, vendor name, product code, name, size, unit, previous remainder, current remainder,
    // received, invoiced, provisional quantity, unit price ("#,##0.000000"), amount ("#,##0.00").
    QList<QStringList> rows;
    QString total; // the amounts' sum as Text3 shows it ("#,#0.00"); "0.00" without rows
};

// The figures after the six names: previous remainder, current remainder, received, invoiced (plain
// numbers), the provisional quantity (the received one when the previous remainder exceeds the
// invoiced one, else the current remainder), the unit price and the amount that price gives.
QStringList valuationFigures(double preQty, double qty, double inQty, double invoiceQty, double price);
// The sum of the rows' amounts as Text3 shows it.
QString valuationTotal(const QList<QStringList> &rows);

// Rows come in the view's order, none skipped; NULL quantities read 0. Throws DbError when the
// database fails.
Valuation valuate(const QString &connString, int year, int period, PriceSource priceSource,
                  const MonthEndProgress &progress = {});

} // namespace periodclose
