#pragma once

#include <QList>
#include <QString>

#include <optional>

class Db;

// Posting a stock-in receipt: the stamp on the header, each line into the warehouse's stock and the
// vendor's goods awaiting invoice, and the contract lines the clerk declared complete.

struct PostingLine {
    QString prdCode;
    double qty = 0;                 // negative returns goods
    bool closeContractLine = false; // the clerk's answer to the line's contract question
};

struct ReceiptPosting {
    qint64 receiptId = 0; // Inv_InFile.id
    qint64 warehouseId = 0;
    QString purCode; // empty: the lines touch neither vendor goods nor contract lines
    QString vencherId;
    QString checkMan;
    QList<PostingLine> lines;
};

// StockClosed, PurchaseClosed: month-end closed the receipt's period meanwhile.
enum class PostReceipt { Posted, VoidOrPosted, StockShort, GoodsShort, StockClosed, PurchaseClosed };

struct PostingResult {
    PostReceipt outcome = PostReceipt::Posted;
    int line = -1; // index into the lines of the refused line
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
    // Runs the statement; true when it changed a row.
    bool changedRow(const QString &sql, const QVariantList &values);
    std::optional<qint64> contractId(const QString &purCode);

    Db &m_db;
};

// Posts in one transaction on its own connection: all of it, or nothing after a refusal or a
// failure. A database failure throws DbError.
PostingResult postReceipt(const QString &connString, const ReceiptPosting &posting);

// What the receipt form shows when "记账" is pressed.
struct ReceiptOnForm {
    qint64 receiptId = 0;
    std::optional<qint64> warehouseId; // the selected warehouse entry, if any
    QString purCode;
    QString vencherId;
    struct Line {
        QString prdCode;
        QString prdName;
        QString qtyText;
    };
    QList<Line> lines; // grid rows below the heading; rows without a product code are skipped
};

// The clerk's side of posting: the stock and purchase period guards, the confirmation, each line's
// contract question, all asked before the transaction begins so that no box is open while the
// database is locked; then the posting and its message, titled with the form's caption where the
// receipt form shows it. True when the receipt was posted.
bool askAndPostReceipt(const ReceiptOnForm &shown, const QString &caption);
