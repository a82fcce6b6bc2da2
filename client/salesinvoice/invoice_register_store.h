#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace salesinvoice {

// The register of blank invoice numbers (发票领用): one row per number, addressed by group and
// number, registered by groups and moved through its states by the register's form.

struct InvoiceEdition {
    QString code;   // 版别代码
    QString name;   // 版别名称
    QString remark; // 备注
};

// The editions of 发票版别 in the order read, each text trimmed, a null as empty text. Throws DbError.
QList<InvoiceEdition> invoiceEditions(const QString &connString);

// One row of the entry grid: a group as the clerk typed it.
struct InvoiceGroupEntry {
    QString editionCode;
    QString editionName;
    QString group;
    QString type;   // "普通发票" or "专用发票"
    QString copies; // 份数
    QString start;
    QString end;
    QString remark;
};

// The widest text each column of a group's rows may hold. Every row of the group carries them all,
// so a wider text grows the account set by that much for each of up to kMaxGroupNumbers rows. The
// group, start and end take the width of an invoice number and the remark the length of the other
// forms' remarks. 发票版别 bounds none of its texts and the clerk may overwrite a picked edition, so
// an edition code takes the width of the register's other codes, and a name (an edition's, the
// clerk's) 50 characters.
constexpr int kMaxInvoiceNumberWidth = 20;
constexpr int kMaxEditionCodeWidth = 20;
constexpr int kMaxRegisterNameWidth = 50; // an edition's name and the clerk's
constexpr int kMaxInvoiceTypeWidth = 4;   // "普通发票" and "专用发票"
constexpr int kMaxRegisterDateWidth = 10; // yyyy-MM-dd
constexpr int kMaxRegisterRemarkLength = 200;

enum class RegisterGroupResult {
    Registered,
    NumberTooWide,      // the group, start or end has more than kMaxInvoiceNumberWidth characters
    RemarkTooLong,      // the remark has more than kMaxRegisterRemarkLength characters
    EditionCodeTooWide, // the edition code has more than kMaxEditionCodeWidth characters
    EditionNameTooWide, // the edition name has more than kMaxRegisterNameWidth characters
    TypeTooWide,        // the type has more than kMaxInvoiceTypeWidth characters
    ClerkTooWide,       // the clerk's name has more than kMaxRegisterNameWidth characters
    DateTooWide,        // the date has more than kMaxRegisterDateWidth characters
    GroupTaken,         // the group name is registered already, or another desk registered it first
    EmptyRange,         // the end lies below the start: nothing to write
    CopiesNotNumber,    // 份数 is no number
    NumberOutOfRange,   // the start or end lies outside the 64-bit range
    TooManyNumbers,     // the range holds more than kMaxGroupNumbers numbers
};

// The refusal of the first text that is wider than its column may hold, as it would be written (the
// group trimmed, every other text as given); else nothing.
std::optional<RegisterGroupResult> textTooWide(const InvoiceGroupEntry &entry, const QString &clerk,
                                               const QString &date);

// Registers every number of the group in the state "登记", in one transaction through one prepared
// insert: a refusal or a failure writes none of the group's numbers. The clerk and date stamp
// 登记人 and 登记时间. Throws DbError.
RegisterGroupResult registerInvoiceGroup(const QString &connString, const InvoiceGroupEntry &entry,
                                         const QString &clerk, const QString &date);

enum class RegisterChange {
    ReportLost, // "挂失": one number in "登记" or "领用"
    Void,       // "作废": one number in "登记" or "领用"
    Issue,      // "领用": every "登记" number of the group
    Reopen,     // "重开": one number in any state but "登记", back to "领用"
};

// Changes the state (and replaces the remark with the state's marker) where the state allows it, so
// a number another desk changed meanwhile stays as it is. Returns the rows changed. Throws DbError.
int changeInvoiceState(const QString &connString, RegisterChange change, const QString &number, const QString &group);

// Deletes every number of the group, whatever its state. Returns the rows deleted. Throws DbError.
int deleteInvoiceGroup(const QString &connString, const QString &group);

} // namespace salesinvoice
