#pragma once

#include <QString>

#include <optional>

namespace purchase {

// What the receipt form shows when "记账" is pressed.
struct ReceiptOnForm {
    qint64 receiptId = 0;
    std::optional<qint64> warehouseId; // the selected warehouse entry, if any
};

// The clerk's side of posting: the stock and purchase period guards, the confirmation, each stored
// line's contract question, all asked before the transaction begins so that no box is open while the
// database is locked; then the posting and its message, titled with the form's caption where the
// receipt form shows it. True when the receipt was posted.
bool askAndPostReceipt(const ReceiptOnForm &shown, const QString &caption);

} // namespace purchase
