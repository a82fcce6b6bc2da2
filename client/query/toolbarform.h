#pragma once

#include "client/query/toolbarmember.h"

#include <QList>
#include <QWidget>

#include <functional>

class FlexGrid;
class QAction;
class QToolBar;

namespace query {

// The frame of the list and document forms: the toolbar Toolbar1, the result list MsgFind, the find
// through frmsearch, the list query, print, export, the switch between the detail view and the list,
// picking a listed row, and one error trap around every toolbar click. A form passes its member of
// the member table and overrides the steps that are its own.
class ToolbarForm : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarForm(const ToolbarMember &member, QWidget *parent = nullptr);
    ~ToolbarForm() override;

    const ToolbarMember &member() const { return m_member; }

    // Fills the field list, shows the query dialog and lists the rows of an accepted condition.
    virtual void FindData();
    // Prints the shown list through the client's print server; nothing with two rows or fewer.
    // Throws CreateObjectError when there is no print server: run it under trapped(), as clicks do.
    void PrintData();
    // Hands the list (shown or not) to the export server "Lumerac.clsServer"; nothing with two rows or
    // fewer. Throws CreateObjectError when the server is missing: run it under trapped().
    void ExportData();
    // The close button of the typed-key forms: unloads the form, or leaves the list.
    void QuitSystem();

    // A toolbar button by its key, or by its position from 1, as the forms address them.
    QAction *actionByKey(const QString &key) const;
    QAction *actionByIndex(int index) const;
    QAction *closeAction() const;
    bool listShown() const;
    // Whether the list is filling: the form takes the clerk's input between its batches.
    bool filling() const { return m_fillDepth > 0; }

    QToolBar *Toolbar1 = nullptr;
    FlexGrid *MsgFind = nullptr;

    // The click of a toolbar button, under the error trap.
    void Toolbar1_ButtonClick(QAction *button);

protected:
    // The member's list query into MsgFind, with the shared exchange's condition and order.
    virtual void ShowList();
    // The same with a condition and order of the form's own. Asked for while the list fills, it runs
    // once that fill has unwound, after the caller has returned, with a failure under the trap.
    void runList(const SearchCondition &where, const SearchOrder &order);

    // The member's own steps; the frame calls them after its guards.
    virtual void Save() {}
    virtual void del() {}
    // Whether "删除" goes on (a number in the number box, a voucher neither posted nor void ...); a
    // refusal shows its own message.
    virtual bool deleteAllowed() { return true; }
    virtual void loadPickedRow(const QString &key) { Q_UNUSED(key); }
    virtual void extraButton(QAction *button) { Q_UNUSED(button); }
    // Columns a form works out from the listed rows, before a report's totals row is written.
    virtual void computeColumns() {}
    virtual void writeTotals();
    virtual void afterList() {}
    virtual void afterReturn() {}
    // The detail grid that print and export take while the list is hidden (detailGridFallback).
    virtual FlexGrid *detailGrid() const { return nullptr; }
    // F5 to F8 of the forms with functionKeys, under the error trap: F5 saves with the period guards
    // of "存盘", F6 finds, F7 prints, F8 unloads.
    virtual void functionKey(int key);

    // Runs a step as a toolbar click does: a failure shows the member's trap message and ends it.
    void trapped(const std::function<void()> &step);
    void showList();
    void leaveList();
    void unloadForm();
    void emptyList();

    // The form opens at the top left of the main window's client area, not where the next window
    // would cascade to (the typed-key forms).
    void openAtTopLeft() { m_opensAtTopLeft = true; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Fill;

    void createControls();
    void connectSignals();
    void addButton(const ToolbarButton &b);
    void dispatchByCaption(QAction *button);
    void dispatchByKey(QAction *button);
    void saveStep();
    void deleteStep();
    void findStep();
    void MsgFind_Pick();
    bool guardsRefuse(const QList<PeriodGuard> &guards) const;
    // False when the list was left while it filled.
    bool fillList(const BoundSql &sql);
    // Runs the step now, or, while the list fills, once the fill has given way: a step that leaves the
    // list stops the fill first, any other waits for the whole list and goes with a fill that stops.
    void afterFill(bool leavesList, std::function<void()> step);
    bool leavesList(const QAction *button) const;
    void stopFill();
    void runLater(bool leavesList, const std::function<void()> &step);
    void layOutList();
    void setHeadings(const QString &headings);
    void ledgerFind();

    const ToolbarMember m_member;
    QList<QAction *> m_buttons;
    bool m_opensAtTopLeft = false;
    int m_fillDepth = 0;
    // Counts the fills and the stops: a fill whose number is no longer the last one was left.
    quint64 m_fills = 0;
    // Counts the lists asked for: one asked for during a fill runs unless a later one was asked for.
    quint64 m_listRequests = 0;
    QList<std::function<void()>> m_afterStop;
    QList<std::function<void()>> m_afterWhole;
};

} // namespace query
