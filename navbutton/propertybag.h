#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

#include "navbutton/navorel_export.h"

namespace Navorel {

// The container's persistent store of a control: named values in the order they were written.
// A value equal to its default is left out; reading a missing name gives the default.
class NAVOREL_EXPORT PropertyBag {
public:
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());

    bool contains(const QString &name) const;
    QStringList names() const;
    int count() const { return static_cast<int>(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    qsizetype indexOf(const QString &name) const;

    QList<std::pair<QString, QVariant>> m_entries;
};

} // namespace Navorel
