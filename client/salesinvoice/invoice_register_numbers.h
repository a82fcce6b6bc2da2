#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace salesinvoice {

// The most numbers one group may hold. A group is written in one transaction, and on SQLite that
// keeps the whole account set locked while it runs: other desks' postings wait for it.
constexpr qint64 kMaxGroupNumbers = 100000;

// The number pattern of a group: n zeros, a single zero when n is below 2.
QString ChangeChr(qint32 n);

// The numbers of a group typed as start and end texts. Each text counts by the number it begins
// with (0 when it begins with none): the start rounded to the nearest whole number, the end cut down
// to a whole number. Every number is written with leading zeros to the start text's length.
struct InvoiceNumberRange {
    qint64 first = 0;
    qint64 last = -1;
    int width = 1;

    bool isEmpty() const { return last < first; }
    // More numbers than one group may hold; exact over the whole 64-bit range.
    bool tooLarge() const { return !isEmpty() && quint64(last) - quint64(first) >= quint64(kMaxGroupNumbers); }
    QString text(qint64 number) const;
};

// Nothing when a text's number lies outside the 64-bit range.
std::optional<InvoiceNumberRange> invoiceNumberRange(const QString &start, const QString &end);
// Every number text of the range, in order; for small ranges (tests and previews).
QStringList invoiceNumberTexts(const InvoiceNumberRange &range);

} // namespace salesinvoice
