#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

namespace sales {

// Posting a stock-out note: the stamp on the header, each line out of the warehouse's stock and into
// the customer's goods awaiting invoice, and the order lines the clerk declared complete. Lines,
// customer and order come from the stored note, never from what a form shows.

// StockClosed: month-end closed the note's period meanwhile.
enum class PostStockOut { Posted, VoidOrPosted, StockShort, GoodsShort, NoGoods, StockClosed };

struct StockOutPostingResult {
    PostStockOut outcome = PostStockOut::Posted;
    int line = -1; // index into the note's lines, in the order entered, of the refused line
};

struct StockOutPosting {
    qint64 noteId = 0; // Inv_OutFile.id
    qint64 warehouseId = 0;
    QString checkMan;
    QStringList closeOrderLines; // product codes whose order line the clerk declared complete
};

// Posts on a connection the caller holds, inside the caller's transaction. The stamp comes first and
// finds the note still valid and unposted; each balance changes in one statement that tests it at
// the same time, in the fixed key order. After a refusal the caller must roll back.
class StockOutPoster {
public:
    explicit StockOutPoster(Db &db);
    StockOutPoster(const StockOutPoster &) = delete;
    StockOutPoster &operator=(const StockOutPoster &) = delete;

    StockOutPostingResult post(const StockOutPosting &posting);

private:
    bool changedRow(const QString &sql, const QVariantList &values);

    Db &m_db;
};

// Posts in one transaction on its own connection: all of it, or nothing after a refusal or a
// failure. A database failure throws DbError.
StockOutPostingResult postStockOut(const QString &connString, const StockOutPosting &posting);

struct StockOutNoteLine {
    QString prdCode;
    QString prdName;
    double qty = 0;
};

// What posting the note would meet now, read without writing: the note's state, then each line in
// the order entered, the first refusal reported. Throws DbError.
struct StockOutReview {
    StockOutPostingResult result;
    QString saleCode;
    QList<StockOutNoteLine> lines;
};
StockOutReview reviewStockOut(const QString &connString, qint64 noteId, qint64 warehouseId);

// The review and, when it finds nothing to refuse and the note names no order (whose lines the clerk
// is asked about first), the posting, in one transaction. posted is empty when nothing was posted
// for want of the clerk's answers or after a refusal of the review. Throws DbError.
struct ReviewedStockOut {
    StockOutReview review;
    std::optional<StockOutPostingResult> posted;
};
ReviewedStockOut reviewAndPostStockOut(const QString &connString, const StockOutPosting &posting);

} // namespace sales
