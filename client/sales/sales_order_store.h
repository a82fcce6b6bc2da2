#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sales {

// An order header as the form saves it; every value already parsed. The number within the period
// is not part of it: the save takes the next one itself.
struct SalesOrderHeader {
    int iyear = 0;
    int iperiod = 0;
    QString orderId; // the order code
    QString cstmId;
    QString sellerCode; // the salesperson's id as text
    double taxRate = 0; // a fraction, 0.17 for 17 per cent
    QString dDate;      // yyyy-MM-dd
    QString sDate;
    QString sendType; // the shipping type's id as text
    double jiaE = 0;
    double shuiE = 0;
    double tranCost = 0;
    double totleSub = 0;
};

struct SalesOrderLine {
    QString prdCode;
    double noTaxPrice = 0;
    double qty = 0;
    double discount = 0;
    double ssub = 0;
};

// The consignment of an order; an empty consignee means the order has none.
struct ShippingInfo {
    QString ower;
    QString addr;
    QString priovice;
    QString city;
    QString postCode;
    QString tel;
};

enum class SaveSalesOrder { Saved, DuplicateCode };

// Header, lines and consignment in one transaction, numbered with the period's next number, the
// header's id taken from the insert itself. A code or number already stored (void orders included)
// is refused, also when another workstation saves it between the check and the insert. Throws
// DbError when the database fails; nothing of the order is then stored.
SaveSalesOrder saveSalesOrder(const QString &connString, const SalesOrderHeader &header,
                              const QList<SalesOrderLine> &lines, const ShippingInfo &shipping,
                              qint64 *newId = nullptr);

enum class OrderChange { Done, Missing, VoidOrApproved };

// Voids or approves the order of that id while it is valid and unapproved; another desk that voided
// or approved it first leaves it unchanged. Throws DbError.
OrderChange voidSalesOrder(const QString &connString, qint64 id);
OrderChange approveSalesOrder(const QString &connString, qint64 id, const QString &approver);

// A stored order as the form shows it: texts as the database returns them, NULL as empty.
struct LoadedSalesOrderLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString noTaxPrice;
    QString qty;
    QString discount;
    QString ssub;
};

struct LoadedSalesOrder {
    qint64 id = 0;
    QString dDate;
    QString sDate;
    QString orderId;
    QString cstmId;
    QString cstmName;
    QString sellerCode;
    QString sellerName;
    QString sendClassId;
    QString sendType;
    QString taxRate;
    QString jiaE;
    QString tranCost;
    QString shuiE;
    QString totleSub;
    QString flag;
    QString checkman;
    QList<LoadedSalesOrderLine> lines;
};

// The order of that number in the year and period; nothing when there is none. Throws DbError.
std::optional<LoadedSalesOrder> loadSalesOrderByNumber(const QString &connString, int year, int period, qint64 numid);
// The order of that id, whatever its period. Throws DbError.
std::optional<LoadedSalesOrder> loadSalesOrderById(const QString &connString, qint64 id);
// The id of the order with that code, as the stock-out side sees orders (one with lines). Throws
// DbError.
std::optional<qint64> salesOrderIdByCode(const QString &connString, const QString &orderId);

// The stored consignment of the order; nothing when it has none. Throws DbError.
std::optional<ShippingInfo> loadShipping(const QString &connString, qint64 orderId);

// The lookup lists of the order form, each entry "<id padded to five>  |  <name>" (products
// "<code>  |  <name>  |  <size>  |  <unit>"). Throw DbError.
QStringList sendTypeEntries(const QString &connString);
QStringList sellerEntries(const QString &connString);
QStringList productEntries(const QString &connString);

} // namespace sales
