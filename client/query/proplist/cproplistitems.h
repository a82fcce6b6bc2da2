#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace query {

class CPropListItem;
class PropList;

using CPropListItemPtr = std::shared_ptr<CPropListItem>;

// The rows of a property list in the order of adding, each with an optional key. A key is found
// whatever its letter case, as the desktop's collections do; a position counts from 1.
class CPropListItems {
public:
    CPropListItems();
    ~CPropListItems();
    Q_DISABLE_COPY(CPropListItems)

    // Gives every row of the owning control's list this collection's width, so each draws again.
    void Paint();
    query::PropList *PropList() const { return m_propList; }
    void setPropList(query::PropList *oPropList) { m_propList = oPropList; }
    int Width() const { return m_width; }
    void setWidth(int iVal) { m_width = iVal; }

    // The row added, or nullptr when there is no row or the key is already taken.
    CPropListItemPtr Add(const CPropListItemPtr &propItem, const QString &sKey = {});
    // A text is a key, a number a position; nullptr when there is no such row.
    CPropListItemPtr Item(const QVariant &vntIndexKey) const;
    int Count() const { return int(m_entries.size()); }
    // False when there is no such row.
    bool Remove(const QVariant &vntIndexKey);
    // The rows in the order of adding, as they are now.
    QList<CPropListItemPtr> NewEnum() const;

private:
    struct Entry {
        QString key;
        CPropListItemPtr item;
    };

    qsizetype indexOf(const QVariant &vntIndexKey) const;

    QList<Entry> m_entries;
    QPointer<query::PropList> m_propList;
    int m_width = 0;
};

} // namespace query
