#pragma once

#include "client/document/warehouse_note_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace purchase {

// The database work of the stock-in receipt form. Each function opens its own connection on
// connString; a database failure throws DbError, a business refusal is the return value. Numbers and
// codes come from document_numbering.h.

struct ReceiptHeader {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString invId; // the receipt code
    QString purCode;
    QString vencherId;
    QString tUserName;
    QString pctime; // yyyy-MM-dd
    QString rkMan;
    QString invClass; // text of the receipt-type entry
    QString invName;  // text of the warehouse entry, deptcode-deptname
    QString remark;
};

struct ReceiptLine {
    QString prdCode;
    double qty = 0;
};

enum class SaveReceipt { Saved, DuplicateNumber };

// Header and lines in one transaction. The number is refused when the period already holds it,
// also when another desk takes it between the test and the insert.
SaveReceipt saveReceipt(const QString &connString, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                        qint64 *newId = nullptr);

using VoidReceipt = document::VoidNote;

// Voids a valid unposted receipt of the period. The flag changes only while the receipt is still
// valid and unposted, so a posting at another desk in between wins.
VoidReceipt voidReceipt(const QString &connString, int year, int period, qint64 numid);

struct StoredReceipt {
    qint64 id = 0;
    ReceiptHeader header;
    QString flag;
    QString checkFlag;
    QString checkMan;
};

using StoredReceiptLine = document::StoredNoteLine;

std::optional<StoredReceipt> loadReceipt(const QString &connString, int year, int period, qint64 numid);
// The first receipt made against the contract, of any period, void ones included.
std::optional<StoredReceipt> loadReceiptOfContract(const QString &connString, const QString &purCode);
QList<StoredReceiptLine> receiptLines(const QString &connString, qint64 headerId);

QStringList receiptTypes(const QString &connString);

// A valid contract with at least one open line, once.
struct OpenContract {
    QString pctime;
    QString purCode;
    QString vencherId;
    QString vencherName;
};
QList<OpenContract> openContracts(const QString &connString);

// Every line of the contract, completed ones included; texts trimmed.
struct ContractedLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString num; // the contracted quantity as plain number text
};
QList<ContractedLine> contractedLines(const QString &connString, const QString &purCode);

} // namespace purchase
