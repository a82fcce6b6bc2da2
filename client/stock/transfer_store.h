#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace stock {

// The database work of the stock transfer form. Each function opens its own connection on
// connString; a database failure throws DbError, a business refusal is the return value.

// The next "Y" number of the period: "Y", yy, the period as two digits and one more than the
// numerically highest serial of the period, at least four digits ("Y06030001" for the first).
QString nextTransferCode(const QString &connString, int year, int period);

// A warehouse picker entry: "<id padded to five>  |  <deptcode>  |  <deptname>" with its id.
struct TransferWarehouse {
    qint64 id = 0;
    QString text;
};
QList<TransferWarehouse> transferWarehouses(const QString &connString);

// A product a warehouse holds above 0, with its texts, as the line entry offers it.
struct StockPick {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    double qty = 0;
};
QList<StockPick> sourceStock(const QString &connString, qint64 warehouseId);

// A refusal of the entered lines before anything is read or written; row and column are the grid's
// (row 1 the first line). Empty text: the lines are fit to save. The cell of an empty or unreadable
// value becomes the current one (emptyCell); a repeated product only names its rows.
struct TransferLinesCheck {
    QString text;
    int row = 0;
    int column = 0;
    bool emptyCell = false;
};
// cells: the lines' five texts each (code, name, size, unit, quantity), without the entry row.
TransferLinesCheck checkTransferLines(const QList<QStringList> &cells);

struct TransferHeader {
    QString fileid;
    qint64 outInvId = 0;
    qint64 inInvId = 0;
    QString man;
    QString pctime; // yyyy-MM-dd
    QString remark;
};

struct TransferLine {
    QString prdCode;
    double qty = 0;
};

enum class SaveTransfer {
    Saved,
    NumberTaken, // another transfer holds the number; nothing was written
    StockShort,  // a source row is missing or holds less than its line; nothing was written
};

// Header, lines and both warehouses' stock in one transaction.
SaveTransfer saveTransfer(const QString &connString, const TransferHeader &header, const QList<TransferLine> &lines);

} // namespace stock
