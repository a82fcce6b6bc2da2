#pragma once

#include "client/document/warehouse_note_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sales {

// The database work of the stock-out note form. Each function opens its own connection on
// connString; a database failure throws DbError, a business refusal is the return value. Numbers and
// codes come from document_numbering.h (NumberedDocument::StockOut, letter "D").

struct StockOutHeader {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString invId; // the note code
    QString saleCode;
    QString cstmId;
    QString tUserName;
    QString pctime; // yyyy-MM-dd
    QString rkMan;
    QString outClass; // text of the stock-out type entry
    QString invName;  // text of the warehouse entry, deptcode-deptname
    QString remark;
};

struct StockOutLine {
    QString prdCode;
    double qty = 0; // negative returns goods
};

enum class SaveStockOut { Saved, DuplicateNumber, NoStock, StockShort };

struct StockOutSaveResult {
    SaveStockOut outcome = SaveStockOut::Saved;
    int line = -1;   // index into the lines of the refused line
    QString prdCode; // the stock row's code and product name of a StockShort line
    QString prdName;
};

// Header and lines in one transaction, each line checked against the warehouse's stock as it is
// inserted: a line asking for more than the stock (or for anything where the warehouse holds no row)
// ends the save, and nothing of the note is stored. Nothing is reserved. The number is refused when
// the period already holds it, also when another desk takes it between the test and the insert.
StockOutSaveResult saveStockOut(const QString &connString, const StockOutHeader &header, qint64 warehouseId,
                                const QList<StockOutLine> &lines, qint64 *newId = nullptr);

using VoidStockOut = document::VoidNote;

// Voids a valid unposted note of the period; a posting at another desk in between wins.
VoidStockOut voidStockOut(const QString &connString, int year, int period, qint64 numid);

struct StoredStockOut {
    qint64 id = 0;
    StockOutHeader header;
    QString flag;
    QString checkFlag;
    QString checkMan;
};

using StoredStockOutLine = document::StoredNoteLine;

std::optional<StoredStockOut> loadStockOut(const QString &connString, int year, int period, qint64 numid);
// The note's lines in the order they were entered.
QList<StoredStockOutLine> stockOutLines(const QString &connString, qint64 headerId);

QStringList stockOutTypes(const QString &connString);

// An approved order with at least one open line, once.
struct OpenSalesOrder {
    QString dDate;
    QString orderId;
    QString cstmId;
    QString cstmName;
};
QList<OpenSalesOrder> openSalesOrders(const QString &connString);

// The open lines of an order in the order they were entered; texts trimmed.
struct OpenOrderLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString qty; // the ordered quantity as plain number text
};
QList<OpenOrderLine> openOrderLines(const QString &connString, const QString &orderId);

// A product's stock row in a warehouse, as the stock query shows it.
struct StockFigure {
    double qty = 0;
    QString unit;
};
std::optional<StockFigure> stockFigure(const QString &connString, qint64 warehouseId, const QString &prdCode);

} // namespace sales
