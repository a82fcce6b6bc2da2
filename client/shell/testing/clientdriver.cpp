/*
 * Plays the clerk in tests of the whole client: it logs in to a test account set, then clicks,
 * types and presses keys on the real widgets. The constructor prepares the configuration folder
 * and the accounting period, login brings up the main window that the menu and MDI helpers work
 * on, and the destructor unloads the forms. Input helpers end in settle, so queued work has run
 * before a test looks at the result. Message boxes gather in m_boxes, and takeBoxes hands out
 * those not yet taken. A failed QVERIFY leaves just the helper it stands in.
 */
#include "client/shell/testing/clientdriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>

#include "client/shell/frm_flash.h"
#include "client/shell/frmmain.h"
#include "client/shell/login_sequence.h"
#include "client/shell/main_dispatch.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <optional>

namespace {

// The main window's size in the tests: room for the largest form beside the shortcut bar.
constexpr QSize kMainWindowSize(1440, 1000);

// processEvents does not carry out a deleteLater by itself, so the deferred deletions are sent
// explicitly. The last pass delivers what those deletions posted in turn.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Raises the timer's signal directly, so its slots have run when this returns and the test does
// not wait for the interval.
void tick(QTimer *timer)
{
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// QPoint(0, 0) counts as null, so it stands for the middle; the exact top-left corner cannot be
// asked for.
QPoint middleOr(const QWidget *widget, QPoint at)
{
    return at.isNull() ? widget->rect().center() : at;
}

// The cell's centre in the grid's viewport, scrolled into view; nothing (and a failed test) when
// the grid has no such cell.
std::optional<QPoint> cellCentre(QAbstractItemView *grid, int row, int column)
{
    const QModelIndex index = grid ? grid->model()->index(row, column) : QModelIndex();
    if (!index.isValid()) {
        QTest::qFail("no such cell", __FILE__, __LINE__);
        return std::nullopt;
    }
    // Scrolling comes first because visualRect gives the position at the current scroll offset.
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

} // namespace

ClientDriver::ClientDriver(const TestAccountSet &set) : m_set(set)
{
    // Kept for the destructor, so that one test's configuration folder does not leak into the
    // next.
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    const QDate &today = m_today;
    // The current month needs a row in AccDateSet, and one that is already there is left as it is.
    if (m_set
            .scalar(QStringLiteral("SELECT count(*) FROM AccDateSet WHERE iyear = ? AND iperiod = ?"),
                    {today.year(), today.month()})
            .toInt() == 0) {
        // The last day is found as the first of the next month less one day, which handles leap
        // years: 2024-02-01 leads to 2024-03-01 and back to 2024-02-29.
        const QDate first(today.year(), today.month(), 1);
        m_set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                   {today.year(), today.month(), first.toString(Qt::ISODate),
                    first.addMonths(1).addDays(-1).toString(Qt::ISODate)});
    }
}

// The forms go first, and settle carries out their deferred deletions while the test's
// configuration folder is still in force.
ClientDriver::~ClientDriver()
{
    FormRegistry::instance().unloadAll();
    settle();
    // A null value means the variable was not set, so it is removed again and not left behind as
    // an empty one.
    if (m_oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

// Ends with the main window active at a fixed size. An SQLite set goes through the login form as
// the clerk would; another backend starts at the login sequence and shows the splash itself. From
// the splash on, both take the same path.
void ClientDriver::login(const QString &account, const QString &password)
{
    FormRegistry &forms = FormRegistry::instance();
    const ConnInfo &info = m_set.info();
    if (info.backend == Backend::SQLite) {
        forms.show(QStringLiteral("frmLogin"));
        QWidget *login = forms.existing(QStringLiteral("frmLogin"));
        QVERIFY(login);
        // The form must be on the screen before it is typed into, since type and click refuse a
        // widget that is not visible.
        QVERIFY(QTest::qWaitForWindowExposed(login));
        type(control<QLineEdit>(login, QStringLiteral("Text2")), info.dataSource);
        type(control<QLineEdit>(login, QStringLiteral("Text3")), info.catalog);
        type(control<QLineEdit>(login, QStringLiteral("Text1(0)")), account);
        type(control<QLineEdit>(login, QStringLiteral("Text1(1)")), password);
        click(control<QWidget>(login, QStringLiteral("Command1(0)")));
    } else {
        // The test cluster listens on a socket folder, which the server box would take for a folder
        // of SQLite account sets: the login's own sequence runs on the account set's ConnString.
        LoginInput input;
        input.server = info.dataSource;
        input.database = info.catalog;
        input.connString = m_set.connString();
        input.account = account;
        input.password = password;
        input.date = m_today;
        // Year and period go in as text without padding, so March is "3"; they name the month the
        // constructor made sure of.
        input.year = QString::number(input.date.year());
        input.period = QString::number(input.date.month());
        QVERIFY(runLoginSequence(input));
        forms.show(QStringLiteral("Frm_Flash"));
    }
    // A message box during the login is a failure, and its text shows up in the comparison.
    QCOMPARE(takeBoxes(), QStringList());

    // The splash's bar fills tick by tick, then its second timer opens the main window.
    auto *splash = qobject_cast<Frm_Flash *>(forms.existing(QStringLiteral("Frm_Flash")));
    QVERIFY2(splash, "the login did not hand over to the splash");
    // The loop stops as soon as the second timer runs; the limit of 200 keeps a bar that never
    // fills from hanging the test.
    for (int i = 0; i < 200 && !splash->Timer2->isActive(); ++i)
        tick(splash->Timer1);
    tick(splash->Timer2);
    settle();
    FrmMain *main = mainWindow();
    QVERIFY(main);
    // The window leaves a maximised state first, so that the fixed size takes effect.
    main->setWindowState(Qt::WindowNoState);
    main->resize(kMainWindowSize);
    main->activateWindow();
    // Without an active window there is no focus widget, and type and tab depend on one.
    QVERIFY(QTest::qWaitForWindowActive(main));
}

FrmMain *ClientDriver::mainWindow() const
{
    return qobject_cast<FrmMain *>(FormRegistry::instance().existing(QStringLiteral("FrmMain")));
}

QAction *ClientDriver::menuEntry(const QString &caption) const
{
    FrmMain *main = mainWindow();
    if (!main)
        return nullptr;
    // An action that carries a submenu is skipped, so a menu title with the same text is not taken
    // for the entry. The caption must match the action's text exactly, including any & in it.
    for (QAction *a : main->ActiveBar2->findChildren<QAction *>())
        if (!a->menu() && a->text() == caption)
            return a;
    return nullptr;
}

QWidget *ClientDriver::openFromMenu(const QString &caption)
{
    QAction *entry = menuEntry(caption);
    if (!entry) {
        QTest::qFail(qPrintable(QStringLiteral("no menu entry ") + caption), __FILE__, __LINE__);
        return nullptr;
    }
    entry->trigger();
    settle();
    // This is the child window active after the trigger, so an entry that opens none gives the one
    // that was active before, or null when there is none.
    QMdiSubWindow *sub = mainWindow()->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void ClientDriver::click(QWidget *widget, QPoint at)
{
    if (!widget)
        return;
    // Qt Test can deliver a click to a hidden widget, so a button the clerk cannot see has to be
    // refused here.
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName() + QStringLiteral(" is not showing")));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    settle();
}

void ClientDriver::doubleClick(QWidget *widget, QPoint at)
{
    if (!widget)
        return;
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    settle();
}

// Replaces the content of an input the way the clerk does: focus it, select everything and type
// over it.
void ClientDriver::type(QWidget *input, const QString &text)
{
    if (!input)
        return;
    // A hidden box takes no typing from the clerk; keys sent to it anyway would pass unnoticed.
    QVERIFY2(input->isVisible(), qPrintable(input->objectName() + QStringLiteral(" is not showing")));
    // A scroll area takes its mouse clicks on the viewport, while the keys below go to the input
    // itself.
    QWidget *target = input;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(input))
        target = area->viewport();
    if (QApplication::focusWidget() != input)
        click(target);
    // With everything selected, the first character typed replaces the old text. An empty text
    // types nothing, so Delete has to remove the selection.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Delete);
    // Letters and digits come as keys; Chinese text as the input method commits it.
    for (qsizetype i = 0; i < text.size();) {
        // Each round takes the longest run of one kind: "AB钢管12" is sent as the keys AB, the
        // committed text 钢管 and the keys 12, in that order.
        qsizetype end = i;
        const bool keys = text.at(i).unicode() < 128;
        while (end < text.size() && (text.at(end).unicode() < 128) == keys)
            ++end;
        const QString run = text.mid(i, end - i);
        if (keys) {
            QTest::keyClicks(input, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(input, &commit);
        }
        i = end;
    }
    settle();
}

// The key goes straight to the given widget, whether or not it has the focus.
void ClientDriver::press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!widget)
        return;
    QTest::keyClick(widget, key, modifiers);
    settle();
}

void ClientDriver::tab()
{
    // Sending Tab to the widget that has the focus makes the test follow the form's real tab
    // order.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    press(focused, Qt::Key_Tab);
}

void ClientDriver::clickCell(QAbstractItemView *grid, int row, int column)
{
    // Without a grid or a cell there is no point, so the grid is not touched after cellCentre has
    // failed the test.
    if (const std::optional<QPoint> at = cellCentre(grid, row, column))
        click(grid->viewport(), *at);
}

void ClientDriver::doubleClickCell(QAbstractItemView *grid, int row, int column)
{
    if (const std::optional<QPoint> at = cellCentre(grid, row, column))
        doubleClick(grid->viewport(), *at);
}

// Call this before the action that opens the dialog. A modal exec() blocks the caller, so the step
// waits in a zero timer that the dialog's own event loop runs. If events are processed before a
// dialog is up, the step finds none and the test fails.
void ClientDriver::whenModal(std::function<void(QWidget *dialog)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY2(dialog, "no modal dialog is showing");
        step(dialog);
    });
}

void ClientDriver::clickText(QAbstractItemView *view, const QString &text)
{
    if (!view)
        return;
    QAbstractItemModel *model = view->model();
    // One hit is enough; the recursive search also reaches the child entries of a tree.
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    // An empty result gives an invalid index here, which starts the cell-by-cell search below.
    QModelIndex index = found.value(0);
    // match() walks the first column only; a grid's text may stand in any column.
    for (int r = 0; !index.isValid() && r < model->rowCount(); ++r)
        for (int c = 0; !index.isValid() && c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == text)
                index = model->index(r, c);
    if (!index.isValid()) {
        QTest::qFail(qPrintable(QStringLiteral("nothing shows ") + text), __FILE__, __LINE__);
        return;
    }
    view->scrollTo(index);
    click(view->viewport(), view->visualRect(index).center());
}

void ClientDriver::choose(QComboBox *list, const QString &text)
{
    if (!list)
        return;
    // The clerk clicks the arrow: the middle of an editable list is its text box, which opens nothing.
    QStyleOptionComboBox option;
    // The style places the arrow by these options, so the editable flag has to be set as well,
    // since initFrom fills in just the general widget state.
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
    // A style that reports no arrow gets the click in the middle, because a null point means the
    // centre.
    click(list, arrow.isValid() ? arrow.center() : QPoint());
    QAbstractItemView *entries = list->view();
    QVERIFY2(entries->isVisible(), "the list did not open");
    // The open list takes no click for a moment, as a double click might still come: the clerk
    // moves to the entry with the arrow keys and takes it with Enter instead.
    const int index = list->findText(text, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("the list holds no ") + text));
    // The entry is set in the column the box displays, then taken with Enter, so that the box's
    // own signals run as in real use.
    entries->setCurrentIndex(entries->model()->index(index, list->modelColumn()));
    press(entries, Qt::Key_Return);
    // The choice counts once the list has closed and the box shows the text.
    QVERIFY(!entries->isVisible());
    QCOMPARE(list->currentText(), text);
}

void ClientDriver::clickTool(QWidget *form, const QString &caption)
{
    auto *bar = form ? form->findChild<QToolBar *>() : nullptr;
    QVERIFY2(bar, "the form has no toolbar");
    for (QAction *a : bar->actions()) {
        if (a->text() == caption) {
            // The click goes to the button and not to the action, so a button that is hidden fails
            // the test, which triggering the action would not notice.
            QWidget *button = bar->widgetForAction(a);
            QVERIFY(button);
            click(button);
            return;
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no toolbar button ") + caption), __FILE__, __LINE__);
}

QWidget *ClientDriver::focusWidget() const
{
    return QApplication::focusWidget();
}

void ClientDriver::answer(std::initializer_list<MsgBoxResult> results)
{
    for (MsgBoxResult r : results)
        m_boxes.answer(r);
}

// m_boxes keeps every text, and m_boxesTaken marks how far they were handed out: with 3 texts and
// 2 taken, this returns the third and moves the mark to 3. A later check therefore sees new boxes
// alone.
QStringList ClientDriver::takeBoxes()
{
    const QStringList all = m_boxes.texts();
    const QStringList fresh = all.mid(m_boxesTaken);
    m_boxesTaken = int(all.size());
    return fresh;
}

// Opens each registered MDI child in turn, checks its frame and layout, and unloads it before the
// next one. It needs the main window, so login comes first.
void ClientDriver::verifyMdiChildren()
{
    FormRegistry &forms = FormRegistry::instance();
    QMdiArea *area = mainWindow() ? mainWindow()->mdiArea() : nullptr;
    QVERIFY(area);
    QStringList names = forms.names();
    // Sorting gives the same order on every run.
    names.sort();
    for (const QString &name : names) {
        if (forms.kind(name) != FormRegistry::Kind::MdiChild)
            continue;
        QString caption;
        for (const MainDispatchEntry &e : mainDispatchTable())
            if (e.command == MainCommand::ShowForm && e.form == name && e.window == FormRegistry::Kind::MdiChild)
                caption = e.caption;
        // A form with a menu entry is opened through it, which tests the menu's wiring too; the
        // others are shown directly from the registry.
        if (!caption.isEmpty() && menuEntry(caption))
            openFromMenu(caption);
        else
            forms.show(name);
        settle();
        QWidget *form = forms.existing(name);
        QVERIFY2(form, qPrintable(name));
        // The area wraps a child form in a sub-window, so a form with another parent was not
        // opened as an MDI child.
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY2(sub, qPrintable(name + QStringLiteral(" is no MDI child")));
        const QByteArray what = name.toUtf8();
        QVERIFY2(sub->isVisible(), what.constData());
        QVERIFY2(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
                 what.constData());
        // The sub-window shows the whole form, which holds every control it shows.
        QVERIFY2(sub->contentsRect().width() >= form->width() && sub->contentsRect().height() >= form->height(),
                 what.constData());
        // childrenRect leaves hidden children out, so a control parked outside the form while
        // hidden does not fail this.
        QVERIFY2(form->rect().contains(form->childrenRect()), qPrintable(name + QStringLiteral(" cuts off a control")));
        for (const QGroupBox *frame : form->findChildren<QGroupBox *>())
            if (frame->isVisible())
                QVERIFY2(frame->rect().contains(frame->childrenRect()),
                         qPrintable(name + QStringLiteral(" cuts off a control in ") + frame->objectName()));
        QVERIFY2(form->width() >= 200 && form->height() >= 150, what.constData());
        // A fixed border: the clerk cannot make it smaller than its controls.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // Unloading makes sure that no form opened earlier is still the active child when the next
        // one is checked.
        forms.unload(name);
        settle();
    }
    QCOMPARE(takeBoxes(), QStringList());
}

void ClientDriver::screenshot(const QString &path) const
{
    if (FrmMain *main = mainWindow())
        QVERIFY(main->grab().save(path));
}

void ClientDriver::screenshotIfAsked(const QString &name) const
{
    // Unset and empty both turn the screenshots off. The folder must exist, because save() creates
    // none and the check in screenshot would fail.
    const QByteArray folder = qgetenv("TRADIVO_SCREENSHOTS");
    if (!folder.isEmpty())
        screenshot(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

// Enters a text through the editor that floats over the grid: the click makes the cell current,
// Enter in the grid brings up the editor, and Enter in the editor finishes the entry.
void ClientDriver::typeIntoCell(QAbstractItemView *grid, QLineEdit *editor, int row, int column, const QString &text)
{
    clickCell(grid, row, column);
    press(grid, Qt::Key_Return);
    // Checked before typing, so that an Enter which opened no editor is reported at this step.
    QVERIFY(editor->isVisible());
    type(editor, text);
    press(editor, Qt::Key_Return);
}
