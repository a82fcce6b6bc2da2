#pragma once

#include <QStackedWidget>
#include <QStandardItemModel>

class QListView;
class QTreeView;

namespace shell {

// The desktop's list-view control: entries of a text and sub-items, shown as large icons, small
// icons, a list, or a report with column headings; optional tick boxes; keys and a tag per entry.
// Entries are counted from 0.
class ListView : public QStackedWidget {
    Q_OBJECT
public:
    enum View { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };

    explicit ListView(QWidget *parent = nullptr);

    void setColumnHeaders(const QStringList &headings);
    void setColumnWidth(int column, int twipsWidth);
    View view() const { return m_view; }
    void setView(View view);
    bool checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool on);
    void setMultiSelect(bool on);
    void setIcon(const QIcon &icon) { m_icon = icon; }

    int count() const { return m_model.rowCount(); }
    void clear();
    void addItem(const QString &key, const QString &text, const QStringList &subItemKeys, const QStringList &subItems,
                 const QString &tag = {}, const QString &toolTip = {});
    QString key(int i) const;
    QString text(int i) const;
    QString subItem(int i, int index) const; // index from 1, as the control counts sub-items
    QString tag(int i) const;
    QString toolTip(int i) const;
    bool isSelected(int i) const;
    void setSelected(int i, bool on);
    bool isChecked(int i) const;
    void setChecked(int i, bool on);
    // The entry with the focus when it is selected, else -1.
    int selectedItem() const;
    void setCurrentItem(int i);

signals:
    void KeyDown(int &KeyCode, int Shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItem *item(int i, int column = 0) const { return m_model.item(i, column); }

    QStandardItemModel m_model;
    QListView *m_icons = nullptr;
    QTreeView *m_report = nullptr;
    QIcon m_icon;
    View m_view = lvwReport;
    bool m_checkboxes = false;
};

} // namespace shell
