#pragma once

#include <QString>

#include <optional>

namespace sales {

// What the note form shows when "记账" is pressed.
struct StockOutOnForm {
    qint64 noteId = 0;
    std::optional<qint64> warehouseId; // the selected warehouse entry, if any
};

// The clerk's side of posting: the stock period guard, the confirmation, the read-only review whose
// first refusal is told before any question, each line's order question, then the posting in one
// transaction with no box open, and its message. True when the note was posted.
bool askAndPostStockOut(const StockOutOnForm &shown, const QString &caption);

} // namespace sales
