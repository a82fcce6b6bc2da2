#pragma once

#include <QtGlobal>

#include <vector>

#include "navbutton/navorel_export.h"

namespace Navorel {

// Items kept sorted by signed 32-bit keys, no two keys equal; indices are one-based.
// Items are 64-bit so that the timer list can hold an object's address.
// Errors: 457 duplicate key, 5 missing key, 9 index outside 1..Count (NavorelError).
class NAVOREL_EXPORT SortedList {
public:
    qint32 Count() const { return m_count; }
    qint64 ItemByIndex(qint32 index) const;
    qint64 ItemByKey(qint32 key) const;
    qint32 KeyByIndex(qint32 index) const;
    void Add(qint64 item, qint32 key);
    qint64 Remove(qint32 key);
    void Clear();
    // True when key is present (index is its entry); otherwise index is where key would be inserted.
    bool FindItem(qint32 key, qint32 &index) const;

private:
    struct Entry {
        qint64 item = 0;
        qint32 key = 0;
    };
    const Entry &entry(qint32 index) const;

    std::vector<Entry> m_entries; // entry i lives at m_entries[i - 1]; may be longer than m_count
    qint32 m_count = 0;
};

} // namespace Navorel
