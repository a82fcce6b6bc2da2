#pragma once

#include <QString>
#include <QVariant>

class TestAccountSet;

// Account-set contents for the report tests, written straight into the tables the postings fill. The
// login to them is in analysis_login.h.
namespace analysisfixture {

constexpr int kYear = 2010;
constexpr int kPeriod = 3;

void addCustomer(const TestAccountSet &set, const QString &code, const QString &name,
                 const QVariant &province = QStringLiteral("浙江"));
void addProduct(const TestAccountSet &set, const QString &code, const QString &name,
                const QString &guige = QStringLiteral("10mg"), const QString &unit = QStringLiteral("盒"));

struct Invoice {
    int year = kYear;
    int period = kPeriod;
    qint64 numid = 1;
    QString cstmid;
    QVariant totalSub;
    QString pctime = QStringLiteral("2010-03-01");
    QString flag = QStringLiteral("Y");
    QString checkFlag = QStringLiteral("Y");
};
// The invoice's id.
qint64 addInvoice(const TestAccountSet &set, const Invoice &invoice);
void addInvoiceLine(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode, const QVariant &qty,
                    const QVariant &sub, const QVariant &jiae);
void addOpenItem(const TestAccountSet &set, qint64 invoiceId, const QString &cstmid, const QVariant &remSub,
                 const QString &finishToken = QStringLiteral("N"));

void setStock(const TestAccountSet &set, int warehouse, const QString &prdCode, const QVariant &qty);
void setPrereceived(const TestAccountSet &set, const QString &cstmid, const QVariant &sub);
// The closing unit cost of a period, as the costing stores it.
void addCost(const TestAccountSet &set, int year, int period, const QString &prdCode, const QVariant &price);
// A contract line of its own contract: the last purchase price with its tax rate.
void addContractLine(const TestAccountSet &set, qint64 numid, const QString &prdCode, double price, double rate);

} // namespace analysisfixture
