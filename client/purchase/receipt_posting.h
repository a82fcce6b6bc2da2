#pragma once

#include "client/purchase/receipt_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

namespace purchase {

// Posting a stock-in receipt: the stamp on the header, each line into the warehouse's stock and the
// vendor's goods awaiting invoice, and the contract lines the clerk declared complete. Lines, contract
// and vendor come from the stored receipt, never from what a form shows; a receipt without a contract
// code touches neither vendor goods nor contract lines. A negative quantity returns goods.

struct ReceiptPosting {
    qint64 receiptId = 0; // Inv_InFile.id
    qint64 warehouseId = 0;
    QString checkMan;
    QStringList closeContractLines; // product codes whose contract line the clerk declared complete
};

// StockClosed, PurchaseClosed: month-end closed the receipt's period meanwhile.
enum class PostReceipt { Posted, VoidOrPosted, StockShort, GoodsShort, StockClosed, PurchaseClosed };

struct PostingResult {
    PostReceipt outcome = PostReceipt::Posted;
    QString prdCode; // the product of the refused line
};

// Posts on a connection the caller holds, inside the caller's transaction. Each balance changes
// in one statement that tests it at the same time (changeBalance), so two desks posting at once can
// neither take it below zero nor lose an update; the rows change in the fixed key order, so two
// receipts of the same products never deadlock. After a refusal the caller must roll back: the
// changes made before it are still in the transaction. The statements stay prepared on the connection.
class ReceiptPoster {
public:
    explicit ReceiptPoster(Db &db);
    ReceiptPoster(const ReceiptPoster &) = delete;
    ReceiptPoster &operator=(const ReceiptPoster &) = delete;

    PostingResult post(const ReceiptPosting &posting);

private:
    struct Line {
        QString prdCode;
        double qty = 0;
    };
    // Runs the statement; true when it changed a row.
    bool changedRow(const QString &sql, const QVariantList &values);
    std::optional<qint64> contractId(const QString &purCode);
    // The stored lines in product-code order, codes trimmed.
    QList<Line> storedLines(qint64 receiptId);

    Db &m_db;
};

// Posts in one transaction on its own connection: all of it, or nothing after a refusal or a
// failure. A database failure throws DbError.
PostingResult postReceipt(const QString &connString, const ReceiptPosting &posting);

// What the clerk is asked about before posting: the stored receipt's contract code (trimmed; empty
// when it has none, or there is no such receipt) and its lines as the form shows them. Throws DbError.
struct ReceiptToPost {
    QString purCode;
    QList<StoredReceiptLine> lines;
};
ReceiptToPost receiptToPost(const QString &connString, qint64 receiptId);

} // namespace purchase
