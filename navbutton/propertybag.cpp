/*
 * Keeps named values in a flat list and finds them by a linear, case-sensitive comparison of
 * names. Reading, writing and the presence test share that search, and a write replaces the entry
 * it finds, so a name occurs at most once.
 */
#include "navbutton/propertybag.h"

namespace Navorel {

qsizetype PropertyBag::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == name)
            return i;
    }
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : m_entries[i].second;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    const qsizetype i = indexOf(name);
    // An invalid default, which is what leaving out the argument gives, turns this filter off and
    // the value is stored.
    if (defaultValue.isValid() && value == defaultValue) {
        // An earlier value under this name must not outlive a write of the default.
        if (i >= 0)
            m_entries.removeAt(i);
        return;
    }
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

bool PropertyBag::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

QStringList PropertyBag::names() const
{
    QStringList result;
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

} // namespace Navorel
