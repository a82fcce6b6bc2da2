#pragma once

#include <QString>
#include <QVariant>

class TestAccountSet;

// Small account-set contents for the voucher tests: parties, types, vouchers and closed periods,
// written straight into the tables. The login to them is in voucher_login.h.
namespace voucherfixture {

constexpr int kYear = 2024;
constexpr int kPeriod = 3;

void addVendor(const TestAccountSet &set, const QString &code, const QString &name,
               const QString &province = QStringLiteral("上海市"), const QString &city = QStringLiteral("浦东新区"));
void addCustomer(const TestAccountSet &set, const QString &code, const QVariant &name,
                 const QString &province = QStringLiteral("江苏省"), const QString &city = QStringLiteral("南京市"));
// The new type's id.
qint64 addPaymentType(const TestAccountSet &set, const QString &code, const QString &name);
qint64 addReceiptType(const TestAccountSet &set, const QString &code, const QString &name);

void addPayment(const TestAccountSet &set, qint64 numid, const QString &vencherId, double sub,
                const QString &flag = QStringLiteral("Y"), const QString &checkFlag = QStringLiteral("N"),
                int year = kYear, int period = kPeriod);
void addReceipt(const TestAccountSet &set, qint64 numid, const QString &cstmid, double huikSub,
                const QString &flag = QStringLiteral("Y"), const QString &checkFlag = QStringLiteral("N"),
                int year = kYear, int period = kPeriod);

// The party's balance row, or a NULL QVariant when there is none.
QVariant prepaid(const TestAccountSet &set, const QString &vencherId);
QVariant prereceived(const TestAccountSet &set, const QString &cstmid);
void setPrereceived(const TestAccountSet &set, const QString &cstmid, const QVariant &sub);

// A posted invoice of 2024/3 numbered numid, with its open item: RemSUB left, finished or not. The
// invoice's id.
qint64 addOpenPurchaseInvoice(const TestAccountSet &set, qint64 numid, const QString &vencherId, const QString &number,
                              double remSub, const QString &finishToken = QStringLiteral("N"));
qint64 addOpenSalesInvoice(const TestAccountSet &set, qint64 numid, const QString &cstmid, const QString &number,
                           double remSub, const QString &finishToken = QStringLiteral("N"));
// The open item of the invoice as "RemSUB|finishtoken", or "" when it has none.
QString purchaseItem(const TestAccountSet &set, qint64 invoiceId);
QString salesItem(const TestAccountSet &set, qint64 invoiceId);

// A settlement voucher of 2024/3.
void addPurchaseSettlement(const TestAccountSet &set, qint64 numid, const QString &vencherId, qint64 invoiceId,
                           double sub, const QString &flag = QStringLiteral("Y"),
                           const QString &checkFlag = QStringLiteral("N"));
void addSalesSettlement(const TestAccountSet &set, qint64 numid, const QString &cstmid, qint64 invoiceId, double sub,
                        const QString &flag = QStringLiteral("Y"), const QString &checkFlag = QStringLiteral("N"));
void setPrepaid(const TestAccountSet &set, const QString &vencherId, const QVariant &sub);

// A flag of a voucher of 2024/3: "flag", "CheckFlag" or "checkman".
QString paymentColumn(const TestAccountSet &set, qint64 numid, const QString &column);
QString receiptColumn(const TestAccountSet &set, qint64 numid, const QString &column);
QString purchaseSettlementColumn(const TestAccountSet &set, qint64 numid, const QString &column);
QString salesSettlementColumn(const TestAccountSet &set, qint64 numid, const QString &column);

// Closes 2024/3 for purchases, stock or sales, as month-end does.
void closePurchase(const TestAccountSet &set);
void closeStock(const TestAccountSet &set);
void closeSales(const TestAccountSet &set);

} // namespace voucherfixture
