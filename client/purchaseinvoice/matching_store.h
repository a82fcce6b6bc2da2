#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace purchaseinvoice {

// The receipt matching's database work: the lists of the matching form and the matching save.

// An invoice of the picker: posted and not yet fully matched.
struct MatchInvoice {
    QString number; // PurInvoiceIDTrue
    QString vendorName;
    QString date;
    qint64 id = 0;
    QString vendorId;
};

struct MatchInvoiceLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString remQty; // as read
};

struct MatchOpenReceipt {
    QString invId;
    QString date; // empty when NULL
    QString qty;
    qint64 goodsId = 0;
    QString vendorName;
};

// Every posted invoice still to match, oldest invoice date first.
QList<MatchInvoice> openInvoices(const QString &connString);
// The first open invoice of that number, as the database returns it.
std::optional<MatchInvoice> openInvoiceOfNumber(const QString &connString, const QString &number);
// The invoice's lines still to match, in the order entered.
QList<MatchInvoiceLine> openLines(const QString &connString, qint64 invoiceId);
// The receipts of the product still open for matching; of the vendor only when vendorId is given.
QList<MatchOpenReceipt> openReceipts(const QString &connString, const std::optional<QString> &vendorId,
                                     const QString &prdCode);

// A matching row as the save takes it.
struct MatchingRow {
    QString prdCode;
    QString checkInId; // the receipt number
    double qty = 0;
    qint64 goodsId = 0; // the vendor's goods row the receipt list carried
};

enum class SaveMatching {
    Saved,
    GoodsShort,     // a receipt holds less than its row matches, or its goods row is gone
    InvoiceChanged, // the invoice is not posted, or its line is no longer open or would pass 0
};

// Stores one matching document for the rows, in one transaction: the header, one line per row with
// the invoice line's amounts split by the matched share, the line's open quantity lowered and the
// tokens of lines and invoice closed at 0. A receipt dated outside the period is flagged
// (Chgj_token 1, zg_qty); periodFrom and periodTo are the period's first and last day, "yyyy-MM-dd". The goods awaiting
// invoice are left as they are: the invoice's posting took the invoiced quantity off them already. Nothing is written
// after a refusal. Throws DbError.
SaveMatching saveMatching(const QString &connString, qint64 invoiceId, const QList<MatchingRow> &rows,
                          const QString &businessDate, const QString &periodFrom, const QString &periodTo,
                          qint64 *newId = nullptr);

} // namespace purchaseinvoice
