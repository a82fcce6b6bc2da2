#pragma once

#include "client/periodclose/month_end_store.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace periodclose {

// The opening-stock import: a workbook's rows replace the warehouse stock (Inv_Status_QTY) or the cost
// records (Acc_Prd_Sub) whole. The sheet is read and checked first; the table is then emptied and
// refilled in one transaction. A database failure throws DbError.

enum class OpeningTable {
    Quantities, // A Invid, B prdcode, C Qty; a warehouse and product once
    Amounts,    // A iyear, B iperiod, C prdcode, D preqty, E presub, F CurQty, G CurSub, H Price; a product once
};

struct OpeningRows {
    // One per data row, its values typed for the table's columns in the table's order.
    QList<QVariantList> rows;
    // Why the workbook is refused, rows being empty then: "第<row>行<letter>列数据无效：<cell>" for the
    // first cell its column cannot take, the reason a file cannot be read, or "工作簿过大：数据超过200000行，
    // 不能引入。" past kMaxOpeningRows.
    QString error;
};

// The data rows an import takes at most: they are held until the one transaction writes them.
constexpr int kMaxOpeningRows = 200000;

// Reads and checks an import workbook: an .xlsx at the sheet that was active when it was saved, an .xls
// at its first sheet; read only. The data rows run from row 2 down to the first row whose column A is
// empty, each cell trimmed; the sheet is read as it unpacks, for the table's columns only. The
// warehouse id, year and period must be whole numbers and the other figures numbers (digit grouping
// allowed); a code may be empty but holds no NUL. `rowRead`, when given, runs after each data row with
// the rows read so far, and may throw to stop the reading.
OpeningRows readOpeningRows(OpeningTable table, const QString &path, const std::function<void(int rows)> &rowRead = {});

// Empty the table and write the rows, the first row of a warehouse and product (of a product for the
// amounts) winning over later ones. Return the number of rows handled, the skipped ones included.
int importQuantities(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress = {});
int importAmounts(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress = {});

} // namespace periodclose
