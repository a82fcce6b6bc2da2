/*
 * Shows one item model through two stacked views: an icon view for the icon and list styles, and a
 * tree view for the report. Both share the model and one selection, so reads and changes work the
 * same whichever view is in front. Column 0 holds the entry with its key, tag and tick box, and
 * the later columns hold its sub-items. Key presses in either view pass through an event filter
 * that offers them to KeyDown first.
 */
#include "client/shell/procedures/listview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QTreeView>

#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

namespace shell {

namespace {

// This is also the default role of QStandardItem::setData, so a call without a role would
// overwrite the key.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;

} // namespace

// The icon view needs its model first, because setting it creates the selection model that the
// report then takes over.
ListView::ListView(QWidget *parent) : QStackedWidget(parent)
{
    m_icons = new QListView(this);
    m_icons->setObjectName(QStringLiteral("icons"));
    m_icons->setModel(&m_model);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setWrapping(true);
    m_icons->setResizeMode(QListView::Adjust);

    m_report = new QTreeView(this);
    m_report->setObjectName(QStringLiteral("report"));
    m_report->setModel(&m_model);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selection for every view, so switching views keeps what is selected.
    m_report->setSelectionModel(m_icons->selectionModel());

    for (QAbstractItemView *shown :
         {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_report)}) {
        shown->installEventFilter(this);
        addWidget(shown);
    }
    setMultiSelect(false);
    setView(lvwReport);
}

// Fewer headings than before also remove the surplus columns with their sub-items.
void ListView::setColumnHeaders(const QStringList &headings)
{
    m_model.setColumnCount(headings.size());
    m_model.setHorizontalHeaderLabels(headings);
}

void ListView::setColumnWidth(int column, int twipsWidth)
{
    m_report->setColumnWidth(column, twips(twipsWidth));
}

// Large icons use icon mode; small icons and the list both use list mode and differ in flow,
// across or down. Movement is fixed as Static because icon mode would otherwise let the user drag
// entries about.
void ListView::setView(View view)
{
    m_view = view;
    if (view == lvwReport) {
        setCurrentWidget(m_report);
        return;
    }
    const bool large = view == lvwIcon;
    m_icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(view == lvwList ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    m_icons->setMovement(QListView::Static);
    setCurrentWidget(m_icons);
}

// Switching on clears every tick, even if the boxes were already shown. Switching off must also
// erase the stored state, since a view draws a box as long as that data exists.
void ListView::setCheckboxes(bool on)
{
    m_checkboxes = on;
    for (int i = 0; i < count(); ++i) {
        QStandardItem *entry = item(i);
        entry->setCheckable(on);
        if (on)
            entry->setCheckState(Qt::Unchecked);
        else
            entry->setData(QVariant(), Qt::CheckStateRole);
    }
}

// Both views get the same mode because they share one selection.
void ListView::setMultiSelect(bool on)
{
    const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_icons->setSelectionMode(mode);
    m_report->setSelectionMode(mode);
}

// Removes only the rows; clearing the model itself would drop the headings too.
void ListView::clear()
{
    m_model.removeRows(0, m_model.rowCount());
}

// The entry takes the icon and tick-box setting in force now; a later setIcon does not reach it.
// The model owns the items once the row is appended.
void ListView::addItem(const QString &key, const QString &text, const QStringList &subItemKeys,
                       const QStringList &subItems, const QString &tag, const QString &toolTip)
{
    QList<QStandardItem *> row;
    auto *entry = new QStandardItem(m_icon, text);
    entry->setData(key, kKeyRole);
    entry->setData(tag, kTagRole);
    if (!toolTip.isEmpty())
        entry->setToolTip(toolTip);
    entry->setEditable(false);
    if (m_checkboxes) {
        entry->setCheckable(true);
        entry->setCheckState(Qt::Unchecked);
    }
    row.append(entry);
    for (int s = 0; s < subItems.size(); ++s) {
        auto *sub = new QStandardItem(subItems[s]);
        // A key list shorter than the sub-items gives the rest an empty key.
        sub->setData(subItemKeys.value(s), kKeyRole);
        sub->setEditable(false);
        row.append(sub);
    }
    m_model.appendRow(row);
}

// An index out of range gives an empty string, as in the other text readers below.
QString ListView::key(int i) const
{
    return item(i) ? item(i)->data(kKeyRole).toString() : QString();
}

QString ListView::text(int i) const
{
    return item(i) ? item(i)->text() : QString();
}

// Column 0 is the entry, so index 1 is the first sub-item and index 0 returns the entry's own
// text.
QString ListView::subItem(int i, int index) const
{
    const QStandardItem *sub = item(i, index);
    return sub ? sub->text() : QString();
}

QString ListView::tag(int i) const
{
    return item(i) ? item(i)->data(kTagRole).toString() : QString();
}

QString ListView::toolTip(int i) const
{
    return item(i) ? item(i)->toolTip() : QString();
}

bool ListView::isSelected(int i) const
{
    return m_icons->selectionModel()->isRowSelected(i, QModelIndex());
}

// Leaves other entries as they are, and single-selection mode does not limit it. Rows extends the
// change over all columns, which isSelected relies on.
void ListView::setSelected(int i, bool on)
{
    const QModelIndex index = m_model.index(i, 0);
    m_icons->selectionModel()->select(index, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                 QItemSelectionModel::Rows);
}

bool ListView::isChecked(int i) const
{
    return m_checkboxes && item(i) && item(i)->checkState() == Qt::Checked;
}

void ListView::setChecked(int i, bool on)
{
    if (m_checkboxes && item(i))
        item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The current entry can be unselected, for instance after setSelected(i, false), so both are
// tested.
int ListView::selectedItem() const
{
    const QModelIndex current = m_icons->selectionModel()->currentIndex();
    return current.isValid() && isSelected(current.row()) ? current.row() : -1;
}

// Drops any other selection, unlike setSelected.
void ListView::setCurrentItem(int i)
{
    m_icons->selectionModel()->setCurrentIndex(m_model.index(i, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// KeyDown passes the code by reference: a handler that sets it to 0 swallows the key, and the view
// never sees it. This needs a direct connection, because the code is tested right after the emit.
// Keys that map to 0 skip the signal and go to the view.
bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_icons || watched == m_report)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int code = vbKeyCode(key);
        if (code != 0) {
            emit KeyDown(code, vbShiftState(key));
            if (code == 0)
                return true;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

} // namespace shell
