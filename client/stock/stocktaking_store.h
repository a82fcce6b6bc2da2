#pragma once

#include <QList>
#include <QString>

namespace stock {

// The database work of the stocktaking form. Each function opens its own connection on connString;
// a database failure throws DbError, a business refusal is the return value.

// The document code: "PD", the year's last two digits, the period as two digits and the warehouse id
// with at least three digits (2006, 8, 7 -> "PD0608007"; 1500 keeps its four digits).
QString stocktakingCode(int year, int period, qint64 warehouseId);

// An entry of the warehouse list: trimmed deptcode "-" trimmed deptname, carrying the warehouse id.
struct StocktakingWarehouse {
    qint64 id = 0;
    QString text;
};
QList<StocktakingWarehouse> stocktakingWarehouses(const QString &connString);

// A product the warehouse holds a stock row of, with the summed book quantity (a row of 0 included).
struct BookLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    double qty = 0;
};

struct WarehouseBook {
    bool productFileEmpty = false; // the product file holds no product at all
    QList<BookLine> lines;         // in product-code order
};
WarehouseBook loadWarehouseBook(const QString &connString, qint64 warehouseId);

struct StocktakingHeader {
    QString code;
    QString pddate; // yyyy-MM-dd
    qint64 invId = 0;
    QString resp;
    QString remarks;
    int iyear = 0;
    int iperiod = 0;
};

struct StocktakingLine {
    QString prdCode;
    double curQty = 0;
    double zhangmQty = 0;
    double yingkQty = 0;
};

bool stocktakingExists(const QString &connString, const QString &code);

enum class SaveStocktaking {
    Saved,
    // The stored document appeared or vanished since the clerk was asked: nothing was written, ask again.
    ChangedMeanwhile,
};

// Header and lines in one transaction. replace says the clerk agreed to replace the stored document
// of that code; it goes with all its lines.
SaveStocktaking saveStocktaking(const QString &connString, const StocktakingHeader &header,
                                const QList<StocktakingLine> &lines, bool replace);

} // namespace stock
