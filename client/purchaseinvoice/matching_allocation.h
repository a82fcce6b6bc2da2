#pragma once

#include <QList>
#include <QString>

namespace purchaseinvoice {

// The matching form's allocation of one invoice line over the receipts the clerk picks: each pick
// matches the smaller of what the line still holds and what the receipt still awaits. Texts are kept
// as the grids show them, since the save stores what the grid displays.

// The chosen invoice line as the line grid shows it.
struct MatchLine {
    QString prdCode;
    QString prdName;
    QString guige;  // "guige/unit"
    QString remQty; // the line's quantity not yet matched, as listed
};

// A receipt as the receipt grid shows it.
struct MatchReceipt {
    QString invId;
    QString date;
    QString qty;  // the receipt's open quantity (hidden column)
    QString open; // the same, shown as "剩余数量"
    QString goodsId;
    QString vendorName;
};

// One matching row: the grid's columns 0 to 7.
struct MatchRow {
    QString prdCode;
    QString prdName;
    QString guige; // the line's "guige/unit", "/" and its open quantity at the pick
    QString receipt;
    QString receiptQty;
    QString openQty;
    QString matched;
    QString goodsId;
};

enum class MatchPick {
    Added,
    Duplicate, // the receipt is matched already: "该入库单已经选择，不能重复选择！"
    Ignored,   // an empty receipt row, or the line is used up
};

class MatchingAllocation {
public:
    // A line was chosen (again): earlier rows are dropped and the next pick is a first pick.
    void chooseLine();
    // The receipt grid was emptied without choosing a line: rows go, the first-pick state stays.
    void dropRows()
    {
        m_rows.clear();
        m_remaining.clear();
    }

    // Throws std::runtime_error when a quantity text is not a number.
    MatchPick pick(const MatchLine &line, const MatchReceipt &receipt);

    const QList<MatchRow> &rows() const { return m_rows; }
    bool firstMatch() const { return m_firstMatch; }
    // The remaining row's quantity text; empty before the first row.
    QString remaining() const { return m_remaining; }

private:
    QList<MatchRow> m_rows;
    QString m_remaining;
    bool m_firstMatch = false;
};

// The value of a text: its leading number, 0 when it has none.
double cellValue(const QString &text);
// The whole text as a number; throws std::runtime_error ("类型不匹配") when it is not one.
double convertedNumber(const QString &text);

} // namespace purchaseinvoice
