/*
 * Keeps item and key pairs in one contiguous array in ascending key order and finds them by binary
 * search. Lookup, insertion and removal by key all start with FindItem, whose one-based index is
 * either the entry found or the place where the key belongs.
 */
#include "navbutton/sortedlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "navbutton/navorelerror.h"

namespace Navorel {

namespace {

NavorelError missingKey(qint32 key)
{
    return NavorelError(5, QStringLiteral("There is no item with the key %1.").arg(key));
}

} // namespace

const SortedList::Entry &SortedList::entry(qint32 index) const
{
    if (index < 1 || index > m_count)
        throw NavorelError(9);
    return m_entries[static_cast<size_t>(index - 1)];
}

qint64 SortedList::ItemByIndex(qint32 index) const
{
    return entry(index).item;
}

qint32 SortedList::KeyByIndex(qint32 index) const
{
    return entry(index).key;
}

qint64 SortedList::ItemByKey(qint32 key) const
{
    qint32 index = 0;
    if (!FindItem(key, index))
        throw missingKey(key);
    return m_entries[static_cast<size_t>(index - 1)].item;
}

bool SortedList::FindItem(qint32 key, qint32 &index) const
{
    qint32 low = 1;
    qint32 high = m_count;
    qint32 middle = 0;
    while (low <= high) {
        // Rounds halves to the even neighbour, so 1.5 gives 2 and 2.5 gives 2.
        middle = static_cast<qint32>(std::nearbyint((static_cast<double>(low) + high) / 2.0));
        const qint32 found = m_entries[static_cast<size_t>(middle - 1)].key;
        if (found == key) {
            index = middle;
            return true;
        }
        if (found < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // The larger of the two is the insertion point, also for an empty list, where low = 1 and
    // middle = 0 give 1. With keys 10, 20, 30 and key 25 the loop probes 2, then 3, and ends with
    // low = 3, so 25 goes before 30.
    index = std::max(low, middle);
    return false;
}

void SortedList::Add(qint64 item, qint32 key)
{
    qint32 index = 0;
    if (FindItem(key, index))
        throw NavorelError(457);
    // The count grows first, so the shift uses the new length: inserting at 2 among 3 entries
    // moves 4 - 2 = 2 entries up one slot.
    ++m_count;
    m_entries.resize(static_cast<size_t>(m_count));
    if (index < m_count)
        std::memmove(&m_entries[static_cast<size_t>(index)], &m_entries[static_cast<size_t>(index - 1)],
                     static_cast<size_t>(m_count - index) * sizeof(Entry));
    m_entries[static_cast<size_t>(index - 1)] = Entry{item, key};
}

qint64 SortedList::Remove(qint32 key)
{
    qint32 index = 0;
    if (!FindItem(key, index))
        throw missingKey(key);
    const qint64 item = m_entries[static_cast<size_t>(index - 1)].item;
    if (index < m_count)
        std::memmove(&m_entries[static_cast<size_t>(index - 1)], &m_entries[static_cast<size_t>(index)],
                     static_cast<size_t>(m_count - index) * sizeof(Entry));
    --m_count;
    return item;
}

void SortedList::Clear()
{
    m_count = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Entry>().swap(m_entries);
}

} // namespace Navorel
