#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace salesinvoice {

// What the sales invoice form holds when the clerk saves: the texts of its boxes and of the line
// grid's rows below the headings, the entry row last.
struct SalesInvoiceEntry {
    bool red = false;     // Check3 "录入红票"
    QString sellerCode;   // Label17
    QString customerCode; // Label9
    QString invoiceCode;  // Text1
    QString group;        // Combo1
    QString numberBox;    // TxtID
    QString sellerName;   // Text2
    QString address;      // Text3
    QString freight;      // TxtYZFee
    QString taxRate;      // TxtTaxRate, percent
    QString net;          // text6
    QString tax;          // Text5
    QString total;        // daxie
    QList<QStringList> rows;
};

struct SalesInvoiceLine {
    QString prdCode;
    double qty = 0;
    double price = 0;
    double sub = 0;
    double net = 0; // F_JiaE
    double tax = 0; // F_ShuiE
};

// An invoice as it is stored; year, period, date and clerk come from the login.
struct SalesInvoice {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString invoiceCode;
    QString group;
    QString sellerCode;
    QString customerCode;
    double taxRate = 0;
    double net = 0;
    double tax = 0;
    double total = 0;
    double fee = 0;
    QString pctime;
    QString lrMan;
    bool red = false;
    QList<SalesInvoiceLine> lines;
};

enum class InvoiceRefusal {
    None,
    NotRed,
    NoParties,
    NoNumber,
    EmptyCell,
    ZeroQuantity,
    ZeroPrice,
    WrongSign, // a positive quantity on a red invoice, or a negative one on a normal invoice
    Duplicate,
    Incomplete,
    Unreadable,
};

// The first refusal of the save's checks, with the message as shown; an empty title is the
// program's. row and column name the grid cell at fault (grid rows, headings at 0), else -1.
struct InvoiceCheck {
    InvoiceRefusal refusal = InvoiceRefusal::None;
    QString text;
    QString title;
    int row = -1;
    int column = -1;
};

extern const QString kSalesInvoiceCaption; // "销售发票管理"
extern const QString kInvoiceTrapText;     // " 数据输入有错误或网络忙，请梢后..."
extern const QString kInvoiceNoticeTitle;  // "操作提示"

// The save's checks in their order, then every value read; on success fills the invoice's values
// (not year, period, date or clerk). Nothing is read from the database.
InvoiceCheck checkSalesInvoice(const SalesInvoiceEntry &entry, SalesInvoice *invoice);

enum class SaveInvoiceResult { Saved, NumberTaken };

// One transaction: the register's number marked '已开' (not for a red invoice), the header and its
// lines. NumberTaken, with nothing written, when the period holds the number already or the
// register holds the invoice number for the group as used. Throws DbError.
SaveInvoiceResult saveSalesInvoice(const QString &connString, const SalesInvoice &invoice, qint64 *newId = nullptr);

// "发票号<number>已经存在，请修改！"
QString invoiceNumberTakenText(const QString &invoiceCode);

// The lists of the form, each on its own connection; throw DbError.
QStringList invoiceGroups(const QString &connString);
QStringList availableInvoiceNumbers(const QString &connString, const QString &group);

struct SellerEntry {
    qint64 id = 0;
    QString code;
    QString name;
};
QList<SellerEntry> invoiceSellers(const QString &connString);

struct BankAccount {
    QString name;
    QString number;
};
QList<BankAccount> companyBankAccounts(const QString &connString);

// A stored invoice as the form shows it, its numbers as plain text.
struct StoredInvoiceLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString qty;
    QString price;
    QString sub;
    QString tax; // F_ShuiE
    QString net; // F_JiaE
};

struct StoredInvoice {
    qint64 id = 0;
    qint64 numid = 0;
    QString invoiceCode;
    QString pctime;
    QString sellerCode;
    QString sellerName;
    QString lrMan;
    QString customerCode;
    QString customerName;
    QString address;
    QString taxRate;
    QString fee;
    QString net;
    QString tax;
    QString total;
    QString flag;
    QString checkMan;
    QList<StoredInvoiceLine> lines; // in the order entered
};

// The invoice of that number in the year and period, or of that id in any period; nothing when there
// is none. Throws DbError.
std::optional<StoredInvoice> loadInvoiceByNumber(const QString &connString, int year, int period, qint64 numid);
std::optional<StoredInvoice> loadInvoiceById(const QString &connString, qint64 id);

enum class InvoiceState { Missing, Open, VoidOrPosted };
// Whether the invoice is there, valid and unposted. Throws DbError.
InvoiceState invoiceState(const QString &connString, qint64 id);

enum class VoidInvoice { Voided, Missing, VoidOrPosted };
// Voids a valid, unposted invoice; the register keeps its number as used. Throws DbError.
VoidInvoice voidSalesInvoice(const QString &connString, qint64 id);

} // namespace salesinvoice
