#pragma once

#include "client/periodclose/month_end_store.h"
#include "platform/workbook/workbook.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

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
    // "第<row>行<letter>列数据无效：<cell>" for the first cell its column cannot take; rows is empty then.
    QString error;
};

// An import workbook: an .xlsx at the sheet that was active when it was saved, an .xls at its first
// sheet. Read only; nullopt with the reason in *error when it cannot be read.
std::optional<Sheet> readOpeningWorkbook(const QString &path, QString *error);

// The data rows: from row 2 down to the first row whose column A is empty, each cell trimmed. The
// warehouse id, year and period must be whole numbers and the other figures numbers (digit grouping
// allowed); a code may be empty.
OpeningRows checkSheet(OpeningTable table, const Sheet &sheet);

// Empty the table and write the rows, the first row of a warehouse and product (of a product for the
// amounts) winning over later ones. Return the number of rows handled, the skipped ones included.
int importQuantities(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress = {});
int importAmounts(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress = {});
