/*
 * Spreads one invoice line's open quantity over receipts picked one after another. chooseLine must
 * come first: until it has, pick finds no remainder and adds nothing. The first pick then works
 * from the line's own quantity, later ones from the remainder that the pick before left behind.
 */
#include "client/purchaseinvoice/matching_allocation.h"

#include "platform/text/format.h"

#include <stdexcept>

namespace purchaseinvoice {

double cellValue(const QString &text)
{
    return leadingNumber(text);
}

double convertedNumber(const QString &text)
{
    const std::optional<double> n = strictNumber(text);
    if (!n)
        throw std::runtime_error("类型不匹配");
    return *n;
}

void MatchingAllocation::chooseLine()
{
    m_rows.clear();
    m_remaining.clear();
    m_firstMatch = true;
}

MatchPick MatchingAllocation::pick(const MatchLine &line, const MatchReceipt &receipt)
{
    const QString number = receipt.invId.trimmed();
    for (const MatchRow &row : m_rows)
        if (row.receipt.trimmed() == number)
            return MatchPick::Duplicate;
    if (number.isEmpty())
        return MatchPick::Ignored;

    MatchRow row;
    row.prdCode = line.prdCode;
    row.prdName = line.prdName;
    row.guige = line.guige + QLatin1Char('/') + line.remQty;
    row.receipt = receipt.invId;
    row.receiptQty = receipt.qty;
    row.openQty = receipt.open;
    row.goodsId = receipt.goodsId;
    if (m_firstMatch) {
        // The line's own text when the receipt covers it, so a whole line is matched as listed.
        const double open = convertedNumber(receipt.open);
        // A line of 10 against a receipt of 6 matches 6 and leaves 4; against a receipt of 12 it
        // matches its listed 10.
        row.matched = cellValue(line.remQty) > open ? plainNumber(open) : line.remQty;
    } else {
        if (cellValue(m_remaining) <= 0)
            return MatchPick::Ignored;
        const double remaining = convertedNumber(m_remaining);
        row.matched =
            remaining >= convertedNumber(receipt.open) ? plainNumber(convertedNumber(receipt.qty)) : m_remaining;
    }
    // Appended only after the conversions, so a text that is not a number throws and leaves the
    // rows as they were.
    m_rows.append(row);
    m_firstMatch = false;

    double matched = 0;
    for (const MatchRow &r : m_rows)
        matched += cellValue(r.matched);
    // Rounded as balances are, so that 0.3 less 0.1 and 0.2 shows 0.
    m_remaining = plainNumber(round6(cellValue(line.remQty) - matched));
    return MatchPick::Added;
}

} // namespace purchaseinvoice
