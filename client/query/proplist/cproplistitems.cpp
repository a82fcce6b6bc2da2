/*
 * Keeps rows in the order of adding and finds them by key or by position. Add, Item and Remove
 * settle which row is meant through indexOf, so they agree on what counts as a match. Paint does
 * not walk this object's own entries: it goes through the owning control to that control's
 * collection and hands the rows the width stored here.
 */
#include "client/query/proplist/cproplistitems.h"

#include "client/query/proplist/cproplistitem.h"
#include "client/query/proplist/proplist.h"

#include <cmath>

namespace query {

CPropListItems::CPropListItems() = default;
CPropListItems::~CPropListItems() = default;

void CPropListItems::Paint()
{
    // Null until setPropList is called, and null again once the control is destroyed, since the
    // pointer is a QPointer.
    if (!m_propList)
        return;
    for (const CPropListItemPtr &item : m_propList->PropListItems()->NewEnum())
        item->setWidth(m_width);
}

CPropListItemPtr CPropListItems::Add(const CPropListItemPtr &propItem, const QString &sKey)
{
    if (!propItem)
        return nullptr;
    if (!sKey.isEmpty() && indexOf(sKey) >= 0)
        return nullptr;
    m_entries.append(Entry{sKey, propItem});
    return propItem;
}

CPropListItemPtr CPropListItems::Item(const QVariant &vntIndexKey) const
{
    const qsizetype i = indexOf(vntIndexKey);
    return i >= 0 ? m_entries.at(i).item : nullptr;
}

bool CPropListItems::Remove(const QVariant &vntIndexKey)
{
    const qsizetype i = indexOf(vntIndexKey);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

QList<CPropListItemPtr> CPropListItems::NewEnum() const
{
    QList<CPropListItemPtr> items;
    items.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        items.append(entry.item);
    return items;
}

qsizetype CPropListItems::indexOf(const QVariant &vntIndexKey) const
{
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const QString key = vntIndexKey.toString();
        // Rows without a key store an empty one, so an empty search text would otherwise match the
        // first of them.
        if (key.isEmpty())
            return -1;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    switch (vntIndexKey.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return -1;
    }
    const double number = vntIndexKey.toDouble();
    // A NaN would slip through both range comparisons below, as each is false for it, and reach
    // the integer conversion.
    if (!std::isfinite(number))
        return -1;
    // Positions round half to even, as the desktop's collections take them.
    const double position = std::nearbyint(number);
    if (position < 1 || position > double(m_entries.size()))
        return -1;
    return qsizetype(position) - 1;
}

} // namespace query
