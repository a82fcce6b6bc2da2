#include "client/query/toolbarform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include "client/query/frmsearch.h"
#include "client/query/printserver.h"
#include "client/query/search_store.h"
#include "client/shell/procedures/getjzm.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/printreport.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/rowsahead.h"
#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <optional>
#include <stdexcept>
#include <utility>

using shell::PubVar;

namespace query {

namespace {

const QString kClose = QStringLiteral("退出");
const QString kReturn = QStringLiteral("返回");
const QColor kHeadingBack(67, 169, 218);
// A long list shows its first screenful at once, then takes the clerk's clicks every so often while it
// fills, and repaints less often: a repaint of the list costs more than the rows that come meanwhile.
// The rows between two such passes go into the grid together, as one insertion of at most
// kMostRowsPerBatch: each insertion costs the views a copy of their row sizes.
constexpr int kFirstBatch = 40;
constexpr int kMostRowsPerBatch = 8192;
constexpr int kRowsBetweenClocks = 64;
constexpr qint64 kMsBetweenEvents = 25;
constexpr qint64 kMsBetweenPaints = 200;

} // namespace

// One fill of the list. The clerk's clicks run while it fills, so it holds off the deletion of the form,
// or of a window the form lies in, until it has unwound; such a deletion, or the program's end, stops
// it. Gone, it hands the form the steps the clerk asked for meanwhile.
class ToolbarForm::Fill : public QObject {
public:
    explicit Fill(ToolbarForm *form) : m_form(form), m_number(++form->m_fills)
    {
        ++form->m_fillDepth;
        s_running << this;
        qApp->installEventFilter(this);
    }
    ~Fill() override
    {
        qApp->removeEventFilter(this);
        m_form->MsgFind->setUpdatesEnabled(true);
        s_running.removeOne(this);
        --m_form->m_fillDepth;
        const QList<std::function<void()>> leaving = std::exchange(m_form->m_afterStop, {});
        const QList<std::function<void()>> waiting = std::exchange(m_form->m_afterWhole, {});
        if (!m_gone) {
            for (const std::function<void()> &step : leaving)
                m_form->runLater(true, step);
            if (m_whole)
                for (const std::function<void()> &step : waiting)
                    m_form->runLater(false, step);
        }
        // The deletions held off come where Qt would have put them, once this handler has returned (a second
        // deleteLater() of an object whose first one was held off never comes: a fresh object's carries it),
        // unless a fill under it still holds them.
        for (const QPointer<QObject> &o : m_deletes) {
            if (!o)
                continue;
            auto *carrier = new QObject;
            connect(carrier, &QObject::destroyed, o, [target = o.data()] { deleteUnlessHeld(target); });
            carrier->deleteLater();
        }
    }
    Fill(const Fill &) = delete;
    Fill &operator=(const Fill &) = delete;

    // The clerk's input and the other windows' repaints; the list's own only where it repaints. What
    // the clerk's steps posted meanwhile (a window's deletion) comes in the same pass.
    void passEvents(bool repaintList)
    {
        m_form->MsgFind->setUpdatesEnabled(repaintList);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // Whether the clerk left the list, or another fill of the form took its place.
    bool left() const { return m_form->m_fills != m_number; }
    bool finished()
    {
        m_whole = true;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit)
            stop();
        if (event->type() != QEvent::DeferredDelete || !holdsForm(watched))
            return false;
        hold(watched);
        return true;
    }

private:
    static void deleteUnlessHeld(QObject *target)
    {
        for (auto fill = s_running.crbegin(); fill != s_running.crend(); ++fill)
            if ((*fill)->holdsForm(target)) {
                (*fill)->hold(target);
                return;
            }
        delete target;
    }
    void hold(QObject *target)
    {
        m_deletes << target;
        stop();
    }
    void stop()
    {
        m_gone = true;
        m_form->stopFill();
    }
    bool holdsForm(const QObject *o) const
    {
        for (const QObject *p = m_form; p; p = p->parent())
            if (p == o)
                return true;
        return false;
    }

    ToolbarForm *const m_form;
    const quint64 m_number;
    bool m_whole = false;
    bool m_gone = false; // the form, or the program, goes: nothing more is run on it
    QList<QPointer<QObject>> m_deletes;
    static inline QList<Fill *> s_running; // innermost last
};

ToolbarForm::ToolbarForm(const ToolbarMember &member, QWidget *parent) : QWidget(parent), m_member(member)
{
    createControls();
    connectSignals();
}

ToolbarForm::~ToolbarForm()
{
    if (m_member.functionKeys)
        qApp->removeEventFilter(this);
}

void ToolbarForm::createControls()
{
    setObjectName(m_member.form);
    setWindowTitle(m_member.caption);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->setGeometry(0, 0, width(), twips(540));
    for (const ToolbarButton &b : m_member.buttons)
        addButton(b);

    MsgFind = new FlexGrid(this);
    MsgFind->setObjectName(QStringLiteral("MsgFind"));
    MsgFind->setFixedCols(0);
    MsgFind->setFixedRows(1);
    MsgFind->setBackColorFixed(kHeadingBack);
    MsgFind->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192); }"));
    MsgFind->setGeometry(0, twips(600), width(), qMax(0, height() - twips(600)));
    if (m_member.deleteKeyTooltip)
        MsgFind->setToolTip(QStringLiteral("按[DEL]健删除所选记录"));
    setHeadings(m_member.loadHeadings.isEmpty() ? m_member.headings : m_member.loadHeadings);
    // Reports and ledgers show their list for their whole life; the others start in the detail view.
    MsgFind->setVisible(m_member.kind == MemberKind::Report || m_member.kind == MemberKind::Ledger);

    if (m_member.functionKeys)
        qApp->installEventFilter(this);
}

void ToolbarForm::addButton(const ToolbarButton &b)
{
    auto *action = new QAction(b.caption, this);
    action->setObjectName(b.key);
    action->setData(b.picture);
    if (!b.menu.isEmpty()) {
        auto *menu = new QMenu(this);
        for (const ToolbarButton &entry : b.menu) {
            QAction *item = menu->addAction(entry.caption);
            item->setObjectName(entry.key);
            connect(item, &QAction::triggered, this,
                    [this, item] { afterFill(false, [this, item] { trapped([this, item] { extraButton(item); }); }); });
        }
        action->setMenu(menu);
    }
    Toolbar1->addAction(action);
    m_buttons << action;
}

void ToolbarForm::connectSignals()
{
    for (QAction *action : m_buttons)
        connect(action, &QAction::triggered, this, [this, action] { Toolbar1_ButtonClick(action); });
    // A pick that leaves the list for the row takes the row shown; one that keeps the list waits for it.
    const auto pick = [this] { afterFill(m_member.pickHidesList, [this] { MsgFind_Pick(); }); };
    if (m_member.pick == PickEvent::DoubleClick)
        connect(MsgFind, &FlexGrid::DblClick, this, pick);
    else if (m_member.pick == PickEvent::Click)
        connect(MsgFind, &FlexGrid::Click, this, pick);
}

void ToolbarForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Toolbar1->setGeometry(0, 0, width(), twips(540));
}

QAction *ToolbarForm::actionByKey(const QString &key) const
{
    for (QAction *a : m_buttons)
        if (!key.isEmpty() && a->objectName() == key)
            return a;
    return nullptr;
}

QAction *ToolbarForm::actionByIndex(int index) const
{
    return index >= 1 && index <= m_buttons.size() ? m_buttons[index - 1] : nullptr;
}

QAction *ToolbarForm::closeAction() const
{
    return actionByKey(m_member.closeKey);
}

bool ToolbarForm::listShown() const
{
    return !MsgFind->isHidden();
}

void ToolbarForm::trapped(const std::function<void()> &step)
{
    QString description;
    try {
        step();
        return;
    } catch (const DbError &e) {
        description = e.description();
    } catch (const CreateObjectError &e) {
        description = e.description();
    } catch (const std::exception &e) {
        description = QString::fromUtf8(e.what());
    }
    MsgBox(m_member.trapText.isEmpty() ? description : m_member.trapText, MsgBoxButtons::Ok, MsgBoxIcon::Information,
           m_member.caption);
}

void ToolbarForm::Toolbar1_ButtonClick(QAction *button)
{
    if (filling()) {
        afterFill(leavesList(button), [this, button] { Toolbar1_ButtonClick(button); });
        return;
    }
    trapped([this, button] {
        if (m_member.dispatch == Dispatch::ByKey)
            dispatchByKey(button);
        else
            dispatchByCaption(button);
    });
}

bool ToolbarForm::leavesList(const QAction *button) const
{
    if (m_member.dispatch == Dispatch::ByKey)
        return button->objectName() == QStringLiteral("find") || button->objectName() == m_member.closeKey;
    const QString caption = button->text();
    const bool listForm = m_member.kind == MemberKind::Report || m_member.kind == MemberKind::Ledger;
    return caption == QStringLiteral("查询") || caption == kClose || (caption == kReturn && !listForm);
}

void ToolbarForm::afterFill(bool leavesList, std::function<void()> step)
{
    if (!filling()) {
        step();
        return;
    }
    if (leavesList) {
        stopFill();
        m_afterStop << std::move(step);
    } else {
        m_afterWhole << std::move(step);
    }
}

void ToolbarForm::stopFill()
{
    ++m_fills;
    m_afterWhole.clear();
}

void ToolbarForm::runLater(bool leavesList, const std::function<void()> &step)
{
    // After the handler that filled the list has returned, on a form still there; a list an earlier
    // step started meanwhile is left or waited for as the step was asked for.
    QMetaObject::invokeMethod(
        this, [this, leavesList, step] { afterFill(leavesList, step); }, Qt::QueuedConnection);
}

void ToolbarForm::dispatchByCaption(QAction *button)
{
    const QString caption = button->text();
    const bool listForm = m_member.kind == MemberKind::Report || m_member.kind == MemberKind::Ledger;
    if (caption == QStringLiteral("存盘"))
        saveStep();
    else if (caption == QStringLiteral("删除"))
        deleteStep();
    else if (caption == QStringLiteral("查询"))
        findStep();
    else if (caption == QStringLiteral("打印"))
        PrintData();
    else if (caption == QStringLiteral("导出"))
        ExportData();
    else if (caption == kClose)
        unloadForm();
    else if (caption == kReturn) {
        if (!listForm)
            leaveList();
    } else
        extraButton(button);
}

void ToolbarForm::dispatchByKey(QAction *button)
{
    const QString key = button->objectName();
    if (key == QStringLiteral("add"))
        saveStep();
    else if (key == QStringLiteral("kill"))
        deleteStep();
    else if (key == QStringLiteral("find"))
        FindData();
    else if (key == QStringLiteral("print"))
        PrintData();
    else if (key == QStringLiteral("Export"))
        ExportData();
    else if (key == m_member.closeKey)
        QuitSystem();
    else
        extraButton(button);
}

bool ToolbarForm::guardsRefuse(const QList<PeriodGuard> &guards) const
{
    for (PeriodGuard g : guards) {
        const bool closed = g == PeriodGuard::Purchase ? shell::IsPurClosed()
                            : g == PeriodGuard::Stock  ? shell::IsStockClosed()
                                                       : shell::IsSaleClosed();
        if (closed)
            return true;
    }
    return false;
}

void ToolbarForm::saveStep()
{
    if (m_member.kind == MemberKind::Report || m_member.kind == MemberKind::Ledger)
        return;
    if (guardsRefuse(m_member.saveGuards))
        return;
    if (m_member.saveNeedsDetailView && listShown())
        return;
    if (!m_member.saveQuestion.isEmpty() &&
        MsgBox(m_member.saveQuestion, MsgBoxButtons::OkCancel, MsgBoxIcon::None, m_member.caption) != MsgBoxResult::Ok)
        return;
    Save();
}

void ToolbarForm::deleteStep()
{
    if (m_member.kind == MemberKind::Report || m_member.kind == MemberKind::Ledger)
        return;
    if (guardsRefuse(m_member.deleteGuards))
        return;
    if (m_member.deleteNeedsDetailView && listShown())
        return;
    if (!deleteAllowed())
        return;
    if (!m_member.deleteQuestion.isEmpty() && MsgBox(m_member.deleteQuestion, MsgBoxButtons::OkCancel, MsgBoxIcon::None,
                                                     m_member.deleteQuestionTitle) != MsgBoxResult::Ok)
        return;
    del();
}

void ToolbarForm::findStep()
{
    if (m_member.findEmptiesList)
        emptyList();
    if (m_member.kind == MemberKind::Ledger)
        ledgerFind();
    else
        FindData();
}

void ToolbarForm::ledgerFind()
{
    const QString dialog = m_member.ledgerQueryDialog;
    unloadForm();
    if (QWidget *w = FormRegistry::instance().form(dialog))
        w->show();
}

void ToolbarForm::emptyList()
{
    MsgFind->setRows(1);
    MsgFind->setRows(2);
}

void ToolbarForm::FindData()
{
    setSearchFields(m_member.searchFields);
    // The answer belongs to this showing of the dialog: a flag left from another form's search must
    // not run this list.
    SearchAccepted = 0;
    {
        frmsearch dialog(this);
        dialog.exec();
    }
    if (SearchAccepted == -1)
        ShowList();
}

void ToolbarForm::setHeadings(const QString &headings)
{
    if (headings.isEmpty())
        return;
    MsgFind->setFormatString(headings);
    for (int c = 0; c < MsgFind->Cols(); ++c)
        MsgFind->setCellForeColor(0, c, Qt::white);
}

void ToolbarForm::ShowList()
{
    runList(SearchWhere, SearchOrderBy);
}

void ToolbarForm::runList(const SearchCondition &where, const SearchOrder &order)
{
    // A list asked for while the list fills (by a handler of the form, or by another form) takes the
    // place of the one filling once that has unwound, its statement ended and its reader gone: no two
    // fills of a form nest. It runs under the trap, as a click does, since the handler that asked has
    // returned by then; of several asked for meanwhile, only the last.
    const quint64 request = ++m_listRequests;
    if (filling()) {
        afterFill(true, [this, request, where, order] {
            if (request == m_listRequests)
                trapped([&] { runList(where, order); });
        });
        return;
    }
    emptyList();
    setHeadings(m_member.headings);
    MsgFind->resize(qMax(0, width() - twips(100)), qMax(0, height() - twips(1000)));
    if (where.isEmpty() && !m_member.emptyConditionText.isEmpty()) {
        MsgBox(m_member.emptyConditionText, MsgBoxButtons::Ok, MsgBoxIcon::Information, m_member.caption);
        if (m_member.hideListOnEmptyCondition)
            MsgFind->hide();
        return;
    }
    // A list shows its first rows while the rest come; a report shows nothing before its last row.
    std::optional<Backend> firstRowsOn;
    if (const std::optional<ConnInfo> conn = parseConnString(PubVar.ConnString);
        conn && m_member.kind != MemberKind::Report)
        firstRowsOn = conn->backend;
    const BoundSql sql = listQuerySql(m_member.select, where, m_member.periodFilter, PubVar.CurYear, PubVar.CurPeriod,
                                      order, m_member.listOrder, firstRowsOn);
    if (!fillList(sql))
        return;
    computeColumns();
    if (!m_member.totals.isEmpty()) {
        writeTotals();
        MsgFind->setRows(MsgFind->Rows() + 1);
    }
    if (m_member.mergeColumns > 0) {
        MsgFind->setMergeCells(FlexGrid::flexMergeFree);
        for (int c = 0; c < m_member.mergeColumns; ++c)
            MsgFind->setMergeCol(c, true);
    }
    layOutList();
    if (m_member.kind != MemberKind::Report)
        showList();
    afterList();
}

bool ToolbarForm::fillList(const BoundSql &sql)
{
    // Made before the reader, gone after it: the statement is stopped before the clerk's steps run.
    Fill running(this);
    ListQueryReader query(PubVar.ConnString, sql, m_member.trimValues);
    // Read on a thread of its own while the grid takes the rows, and stopped before the statement.
    db::RowsAhead list(query.rows());
    if (!list.next())
        return running.finished();
    // Field i goes into column i: a SELECT with more fields than the headings is a fault of the form.
    const int fields = list.fieldCount();
    if (fields > MsgFind->Cols())
        throw std::runtime_error("下标越界");
    // The rows go in before the closing empty row in batches, each row's texts written straight into
    // the grid: the first screenful shows at once, and the window repaints now and then while a long
    // list fills.
    const int screenful = qMax(kFirstBatch, MsgFind->height() / qMax(1, MsgFind->rowHeight(0)) + 1);
    QElapsedTimer sinceEvents;
    QElapsedTimer sincePaint;
    bool more = true;
    bool shown = false;
    int rows = 0;
    const FlexGrid::RowFill fill = [&](FlexGrid::NewRow &row) {
        // A document's lines repeat its header's fields: the reader gives a value it keeps as one
        // numbered text, which the grid holds once. A text of one cell's own is moved into the grid.
        for (int c = 0; c < fields; ++c) {
            if (const quint32 shared = list.shared(c); shared != db::ListRows::kOwnText)
                row.setShared(c, shared, list.text(c));
            else if (QString *own = list.own(c))
                row.setText(c, std::move(*own));
            else
                row.setText(c, list.text(c));
        }
        more = list.next();
        // Once the list shows, a batch ends when the clerk's input is due.
        return more && (!shown || ++rows % kRowsBetweenClocks != 0 || sinceEvents.elapsed() < kMsBetweenEvents);
    };
    while (more) {
        MsgFind->insertRows(MsgFind->Rows() - 1, shown ? kMostRowsPerBatch : screenful, fill);
        if (!more)
            break;
        if (!shown) {
            layOutList();
            if (m_member.kind != MemberKind::Report)
                showList();
            shown = true;
        } else if (sinceEvents.elapsed() < kMsBetweenEvents) {
            continue;
        }
        const bool repaint = !sincePaint.isValid() || sincePaint.elapsed() >= kMsBetweenPaints;
        running.passEvents(repaint);
        if (running.left()) {
            query.abandon();
            return false;
        }
        sinceEvents.start();
        if (repaint)
            sincePaint.start();
    }
    return running.finished();
}

void ToolbarForm::writeTotals()
{
    const ListTotals &t = m_member.totals;
    const int row = MsgFind->Rows() - 1;
    MsgFind->setTextMatrix(row, t.labelColumn, QStringLiteral("合计:"));
    for (int c : t.sumColumns) {
        const double sum = shell::SumColumn(*MsgFind, c);
        MsgFind->setTextMatrix(row, c, t.format.isEmpty() ? plainNumber(sum) : Format(sum, t.format));
    }
}

void ToolbarForm::layOutList()
{
    shell::FormatGridHeader(MsgFind, this);
}

void ToolbarForm::showList()
{
    MsgFind->show();
    MsgFind->raise();
    if (QAction *close = closeAction())
        close->setText(kReturn);
    for (const QString &key : m_member.listDisables)
        if (QAction *a = actionByKey(key))
            a->setEnabled(false);
    for (const QString &key : m_member.listEnables)
        if (QAction *a = actionByKey(key))
            a->setEnabled(true);
}

void ToolbarForm::leaveList()
{
    MsgFind->hide();
    if (QAction *close = closeAction())
        close->setText(kClose);
    for (const QString &key : m_member.listDisables)
        if (QAction *a = actionByKey(key))
            a->setEnabled(true);
    for (const QString &key : m_member.returnDisables)
        if (QAction *a = actionByKey(key))
            a->setEnabled(false);
    afterReturn();
}

void ToolbarForm::QuitSystem()
{
    const QAction *close = closeAction();
    if (!close || close->text() == kClose)
        unloadForm();
    else
        leaveList();
}

void ToolbarForm::unloadForm()
{
    FormRegistry &registry = FormRegistry::instance();
    if (registry.existing(objectName()) == this) {
        registry.unload(objectName());
        return;
    }
    close();
    deleteLater();
}

void ToolbarForm::MsgFind_Pick()
{
    const int column = m_member.pickColumn < 0 ? MsgFind->Cols() - 1 : m_member.pickColumn;
    const QString key = MsgFind->TextMatrix(MsgFind->Row(), column);
    if (key.isEmpty()) {
        if (m_member.pickEmptyRowHidesList) {
            MsgFind->hide();
            if (QAction *close = closeAction())
                close->setText(kClose);
        }
        return;
    }
    if (m_member.pickHidesList) {
        MsgFind->hide();
        if (QAction *close = closeAction())
            close->setText(kClose);
    }
    trapped([this, key] { loadPickedRow(key); });
}

void ToolbarForm::PrintData()
{
    FlexGrid *grid = listShown() ? MsgFind : (m_member.detailGridFallback ? detailGrid() : nullptr);
    if (!grid || grid->Rows() <= 2)
        return;
    std::unique_ptr<_clsServer> server = createPrintServer();
    server->ChtTitle(m_member.printTitle.isEmpty() ? m_member.caption : m_member.printTitle);
    server->IsTotal(grid == MsgFind && m_member.listEndsWithTotals());
    server->TitleNum(1);
    server->fgReport(std::make_shared<const GridSnapshot>(grid->snapshot()));
    server->Export();
}

void ToolbarForm::ExportData()
{
    if (m_member.exportsNothing)
        return;
    if (!m_member.exportRight.isEmpty() && !shell::HasRight(m_member.exportRight))
        return;
    FlexGrid *grid = MsgFind;
    std::unique_ptr<QObject> object;
    if (m_member.detailGridFallback) {
        // These forms create the server before they look at a grid, so a missing server always shows.
        object = CreateObject(QStringLiteral("Lumerac.clsServer"));
        grid = listShown() ? MsgFind : detailGrid();
        if (!grid || grid->Rows() <= 2)
            return;
    } else {
        if (m_member.exportOnlyInList && !listShown())
            return;
        if (grid->Rows() <= 2)
            return;
        object = CreateObject(QStringLiteral("Lumerac.clsServer"));
    }
    _clsServer *server = asInterface<_clsServer>(object.get());
    if (!server)
        throw CreateObjectError(QStringLiteral("ActiveX 部件不能创建对象：Lumerac.clsServer"));
    server->ChtTitle(m_member.exportTitle.isEmpty() ? m_member.caption : m_member.exportTitle);
    // A detail grid never ends with totals.
    server->IsTotal(grid == MsgFind && m_member.listEndsWithTotals());
    server->TitleNum(1);
    // A copy: the server's dialogs stay open after this form may have gone.
    server->fgReport(std::make_shared<const GridSnapshot>(grid->snapshot()));
    server->Export();
}

void ToolbarForm::functionKey(int key)
{
    trapped([this, key] {
        switch (key) {
        case Qt::Key_F5:
            // With the period guards of "存盘": a key must not save into a closed period.
            saveStep();
            break;
        case Qt::Key_F6:
            FindData();
            break;
        case Qt::Key_F7:
            PrintData();
            break;
        case Qt::Key_F8:
            unloadForm();
            break;
        default:
            break;
        }
    });
}

bool ToolbarForm::eventFilter(QObject *watched, QEvent *event)
{
    // The typed-key forms preview the keyboard: F5 to F8 act wherever the focus is on the form.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool mine = w->window() == window() && (w == this || isAncestorOf(w));
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (mine && plain && key->key() >= Qt::Key_F5 && key->key() <= Qt::Key_F8) {
            // F6 finds and F8 closes: they leave a filling list; saving and printing wait for it.
            const int pressed = key->key();
            afterFill(pressed == Qt::Key_F6 || pressed == Qt::Key_F8, [this, pressed] { functionKey(pressed); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToolbarForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_opensAtTopLeft)
        return;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->move(0, 0);
        m_opensAtTopLeft = false;
    }
}

} // namespace query
