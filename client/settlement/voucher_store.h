#pragma once

#include "client/document/document_numbering.h"

#include <QList>
#include <QString>

#include <optional>

namespace settlement {

// The database work of the payment, receipt and settlement vouchers. Each function opens its own connection on
// the ConnString; a database failure throws DbError, a refusal is the return value.

// A voucher by its key: the table's document, the year, the period and the number.
struct VoucherKey {
    document::NumberedDocument document = document::NumberedDocument::VendorPayment;
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
};

struct PaymentVoucher {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString fkCode;
    qint64 payclass = 0; // B_FukuanClass.id
    QString vencherId;
    QString pctime;
    double sub = 0;
    QString lrMan;
    QString remark;
};

struct ReceiptVoucher {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString payCode;
    QString cstmid;
    QString pctime;
    QString lrMan;
    QString payType; // the type's id as text, or the clerk's own text
    double huikSub = 0;
};

// A settlement: one posted invoice settled out of the party's balance.
struct SettlementVoucher {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString code;
    qint64 invoiceId = 0;
    QString party; // the vendor or the customer
    QString pctime;
    double sub = 0;
    QString lrMan;
};

enum class SaveVoucher { Saved, NumberTaken };

// One row, valid and unposted by the column defaults. A number taken in the period, valid or void, is
// refused, also when another desk takes it between the test and the insert.
SaveVoucher savePayment(const QString &connString, const PaymentVoucher &v);
SaveVoucher saveReceipt(const QString &connString, const ReceiptVoucher &v);
SaveVoucher savePurchaseSettlement(const QString &connString, const SettlementVoucher &v); // pur_acc_detail
SaveVoucher saveSalesSettlement(const QString &connString, const SettlementVoucher &v);    // Sale_Accdetail

// A voucher as its form shows it after a load.
struct StoredVoucher {
    QString code;
    QString partyCode;
    QString partyName;
    double amount = 0;
    QString flag;
    QString checkFlag;
    QString checkman;
    QString typeName;      // payments: the payment type's name
    QString remark;        // payments
    QString maker;         // payments
    qint64 invoiceId = 0;  // settlements: the settled invoice
    QString invoiceNumber; // ... and its number as printed
};

// The voucher from its load view; nothing when the period holds no voucher of that number.
std::optional<StoredVoucher> loadVoucher(const QString &connString, const VoucherKey &key);

// Whether the voucher is stored, valid and unposted: the only state that can be voided or posted.
bool voucherOpen(const QString &connString, const VoucherKey &key);
// Marks a valid unposted voucher void; false when there is none to void.
bool voidVoucher(const QString &connString, const VoucherKey &key);

// The balances shown beside a party; nothing when the party has no row.
std::optional<double> vendorPrepaid(const QString &connString, const QString &vencherId);
std::optional<double> vendorOpenInvoices(const QString &connString, const QString &vencherId);
std::optional<double> customerPrereceived(const QString &connString, const QString &cstmid);
std::optional<double> customerOpenInvoices(const QString &connString, const QString &cstmid);

// A posted invoice still open for settlement, as the settlement's picker lists it.
struct OpenInvoice {
    QString date;
    QString number;
    double openAmount = 0;
    qint64 id = 0;
};
// The party's open invoices by their date.
QList<OpenInvoice> vendorOpenInvoiceList(const QString &connString, const QString &vencherId);
QList<OpenInvoice> customerOpenInvoiceList(const QString &connString, const QString &cstmid);
// One invoice's open amount now: the purchase invoice's item finished or not, the sales invoice's
// only while it is open; nothing when there is none.
std::optional<double> purchaseInvoiceOpenAmount(const QString &connString, qint64 invoiceId);
std::optional<double> salesInvoiceOpenAmount(const QString &connString, qint64 invoiceId);

// An entry of a type list: "<id padded to five>  |  <code>  |  <name>" and the type's id.
struct TypeEntry {
    qint64 id = 0;
    QString text;
};
QString typeEntryText(qint64 id, const QString &code, const QString &name);
QList<TypeEntry> paymentTypeEntries(const QString &connString); // B_FukuanClass
QList<TypeEntry> receiptTypeEntries(const QString &connString); // B_Payclass

} // namespace settlement
