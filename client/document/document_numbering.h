#pragma once

#include <QString>

#include <optional>

namespace document {

// The document tables whose numbers run per year and period. Only these names reach the SQL text.
enum class NumberedDocument {
    PurchaseContract,
    StockInReceipt,
    SalesOrder,
    SalesInvoice,
    StockOut,
    VendorPayment,      // Pur_Fukuan_detail
    CustomerReceipt,    // HuiKuanDetail
    PurchaseSettlement, // pur_acc_detail
    SalesSettlement,    // Sale_Accdetail
};

// The table of the document; only these names reach the SQL text.
QString numberedTable(NumberedDocument document);

// The next number of the year and period: the largest numid stored there plus 1, void documents
// included, or 1. Nothing is reserved. Throws DbError.
qint64 nextDocumentNumber(const QString &connString, NumberedDocument document, int year, int period);

// Whether the year and period hold a document of that number, valid or void. Throws DbError.
bool documentNumberTaken(const QString &connString, NumberedDocument document, int year, int period, qint64 numid);

// The document code: the letter, the last two digits of the year, the period as two digits and the
// number with at least four digits ("P" 2024 3 1 -> "P24030001"; 10000 gives five digits).
QString documentCode(const QString &letter, int year, int period, qint64 numid);

// The number box as saving and voiding read it: a whole number from 1 on, nothing else.
std::optional<qint64> readDocumentNumber(const QString &text);

} // namespace document
