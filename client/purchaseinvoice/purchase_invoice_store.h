#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace purchaseinvoice {

// A purchase invoice header as the form saves it; every value already parsed.
struct InvoiceHeader {
    int iyear = 0;
    int iperiod = 0;
    QString purInvoiceIdTrue; // the number printed on the invoice, trimmed
    QString purInvoiceDate;   // yyyy-MM-dd
    QString vendorId;         // trimmed
    QString fpType;           // the type code
    QString remark;
    int fpClass = 2;     // 1 enterprise purchase, 2 vendor supply
    double taxRatio = 0; // percent
    double fptotal = 0;
    double yunzafee = 0;
    QString emp;
    qint64 vouchid = 0;
};

struct InvoiceLine {
    QString mCode;
    double fpQty = 0;
    double noTaxPrice = 0;
    double taxRatio = 0;
    double costSub = 0;
    double taxSub = 0;
    double totalSub = 0;
    double yzfee = 0;
    double discount = 0; // the quantity still to match starts as fpQty + discount
};

// A stored invoice of the same vendor and invoice number.
struct StoredInvoice {
    qint64 id = 0;
    bool posted = false;
};

// The invoice the vendor's number names, posted or not; nothing when there is none. Throws DbError.
std::optional<StoredInvoice> findInvoice(const QString &connString, const QString &vendorId,
                                         const QString &purInvoiceIdTrue);

enum class SaveInvoice { Saved, ChangedMeanwhile };

// Header and lines in one transaction. The number is the period's largest plus one, taken inside the
// transaction. replaceId names the unposted invoice the clerk agreed to replace: it goes with its lines
// in the same transaction. When that invoice was posted or removed meanwhile, or another desk stored
// the same vendor's number or took the number first, nothing is written and ChangedMeanwhile comes
// back. Throws DbError when the database fails; nothing of the invoice is then stored.
SaveInvoice saveInvoice(const QString &connString, const InvoiceHeader &header, const QList<InvoiceLine> &lines,
                        std::optional<qint64> replaceId = std::nullopt, qint64 *newId = nullptr,
                        qint64 *newNumid = nullptr);

// Removes an unposted invoice with its lines; a posted or missing one is left alone (false).
// Throws DbError.
bool deleteInvoice(const QString &connString, qint64 id);

// The next number of the period: its largest plus one, 1 for the first. Throws DbError.
qint64 nextInvoiceNumber(const QString &connString, int year, int period);

struct InvoiceType {
    QString code;
    QString name;
};
// The invoice types, and the rates (percent) of one type. Throw DbError.
QList<InvoiceType> invoiceTypes(const QString &connString);
QList<double> invoiceRates(const QString &connString, const QString &typeCode);

struct VendorFound {
    QString code;
    QString name;
    bool byMnemonic = false; // found by the first of the three tries
};
// A vendor by its exact mnemonic (letter case ignored), else its exact code, else its exact name.
// Throws DbError.
std::optional<VendorFound> findVendorByTyped(const QString &connString, const QString &text);

struct Buyer {
    qint64 id = 0;
    QString code;
    QString name;
};
// The buyer groups, the buyers of one group, and whether a buyer of that id exists. Throw DbError.
QStringList buyerGroups(const QString &connString);
QList<Buyer> buyersOfGroup(const QString &connString, const QString &group);
bool buyerExists(const QString &connString, qint64 id);

// A stored invoice as the form shows it again. Numbers stay null where the row holds none.
struct LoadedInvoiceLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QVariant fpQty, noTaxPrice, taxRatio, costSub, taxSub, totalSub, yzfee, discount;
};
struct LoadedInvoice {
    qint64 id = 0;
    QVariant numid;
    QString purInvoiceIdTrue;
    QString purInvoiceDate;
    QString vendorId;
    QString vendorName;
    QString fpType;
    QString remark;
    int fpClass = 2;
    QVariant taxRatio, fptotal, yunzafee, vouchid;
    QString emp;
    QString aduemp;
    bool posted = false;
    QList<LoadedInvoiceLine> lines; // in the order entered
};

// The invoice of that id with its lines; nothing when there is none. Throws DbError.
std::optional<LoadedInvoice> loadInvoice(const QString &connString, qint64 id);
// The id of the invoice of that number in the period; nothing when there is none. Throws DbError.
std::optional<qint64> invoiceIdOfNumber(const QString &connString, int year, int period, qint64 numid);

} // namespace purchaseinvoice
