/*
 * Drives the real client inside the test's own process. The constructor registers the forms,
 * redirects the settings and makes sure the account set has today's period; login() must then
 * succeed before the menu methods can work, since they all start from the registered FrmMain.
 * Forms are found by name in the shared FormRegistry, and takeBoxes() checks that no message box
 * came up unexpectedly. Checks use the QtTest macros, which leave only the method they stand in,
 * so a caller goes on after a failed step unless it looks at the test's state.
 */
#include "client/app/testing/clientdriver.h"

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include "client/app/startclient.h"
#include "client/shell/login/frm_flash.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/login/login_sequence.h"
#include "client/shell/mainwindow/main_dispatch.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

using namespace shell;

namespace {

// Fires the timer's signal by hand, so its slots have run by the time this returns and the test
// needn't wait for the interval.
void tick(QTimer *timer)
{
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

} // namespace

ClientDriver::ClientDriver(const TestAccountSet &set) : m_set(set)
{
    // Every form, as the program registers them at start-up.
    registerClientForms();
    // Null here means the variable was not set, which the destructor tells apart from set but
    // empty.
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    // Qt reads the variable once per process: each driver's settings go to its own folder, Qt's own
    // (the file dialog's) too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    const QDate &today = m_today;
    // An account set that already has this month keeps its own dates; a second row for the same
    // period is never added here.
    if (m_set
            .scalar(QStringLiteral("SELECT count(*) FROM AccDateSet WHERE iyear = ? AND iperiod = ?"),
                    {today.year(), today.month()})
            .toInt() == 0) {
        // The last day is found from the first: 1 February 2028 plus a month is 1 March, less a
        // day is 29 February, so month lengths and leap years need no table.
        const QDate first(today.year(), today.month(), 1);
        m_set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                   {today.year(), today.month(), first.toString(Qt::ISODate),
                    first.addMonths(1).addDays(-1).toString(Qt::ISODate)});
    }
}

// The forms go while the settings folder still exists: m_config, a member, removes it only after
// this body has ended.
ClientDriver::~ClientDriver()
{
    FormRegistry::instance().unloadAll();
    settle();
    // An unset variable has to be removed again; writing back the null value would leave it set to
    // an empty text.
    if (m_oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

void ClientDriver::login(const QString &account, const QString &password)
{
    FormRegistry &forms = FormRegistry::instance();
    const ConnInfo &info = m_set.info();
    if (info.backend == Backend::SQLite) {
        forms.show(QStringLiteral("frmLogin"));
        QWidget *login = forms.existing(QStringLiteral("frmLogin"));
        QVERIFY(login);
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
        // These fields stand for what the clerk would type. Year and period follow from the one
        // date, so 15 March 2026 gives "2026" and "3", without a leading zero.
        input.server = info.dataSource;
        input.database = info.catalog;
        input.connString = m_set.connString();
        input.account = account;
        input.password = password;
        input.date = m_today;
        input.year = QString::number(input.date.year());
        input.period = QString::number(input.date.month());
        QVERIFY(runLoginSequence(input));
        forms.show(QStringLiteral("Frm_Flash"));
    }
    // A refused login would speak through a message box, so its text shows up in this comparison
    // before the splash is looked for.
    QCOMPARE(takeBoxes(), QStringList());

    // The splash's bar fills tick by tick, then its second timer opens the main window.
    auto *splash = qobject_cast<Frm_Flash *>(forms.existing(QStringLiteral("Frm_Flash")));
    QVERIFY2(splash, "the login did not hand over to the splash");
    // The limit of 200 ticks keeps a bar that never fills from hanging the test.
    for (int i = 0; i < 200 && !splash->Timer2->isActive(); ++i)
        tick(splash->Timer1);
    tick(splash->Timer2);
    settle();
    FrmMain *main = mainWindow();
    QVERIFY(main);
    // Maximised on the clerk's screen, as the program opens it.
    QVERIFY(main->isMaximized());
    // Key presses go to the active window, so the test waits until the main window really is the
    // active one.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
}

FrmMain *ClientDriver::mainWindow() const
{
    return qobject_cast<FrmMain *>(FormRegistry::instance().existing(QStringLiteral("FrmMain")));
}

// Looks through the actions at every depth of the menu bar, passing over those that only open a
// submenu. The caption must match exactly, and the first match wins. Null when the main window
// isn't up or no entry has the caption.
QAction *ClientDriver::menuEntry(const QString &caption) const
{
    FrmMain *main = mainWindow();
    if (!main)
        return nullptr;
    for (QAction *a : main->ActiveBar2->findChildren<QAction *>())
        if (!a->menu() && a->text() == caption)
            return a;
    return nullptr;
}

QWidget *ClientDriver::openFromMenu(const QString &caption)
{
    QAction *entry = menuEntry(caption);
    if (!entry) {
        // qFail() records the failure but doesn't leave the method, hence the return after it.
        QTest::qFail(qPrintable(QStringLiteral("no menu entry ") + caption), __FILE__, __LINE__);
        return nullptr;
    }
    entry->trigger();
    settle();
    // The form is taken from whichever child is active once the entry has run; it is not looked up
    // by name.
    QMdiSubWindow *sub = mainWindow()->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// Stops at the first form that fails a check, leaving that form open and the later ones unvisited.
void ClientDriver::verifyMdiChildren()
{
    FormRegistry &forms = FormRegistry::instance();
    QMdiArea *area = mainWindow() ? mainWindow()->mdiArea() : nullptr;
    QVERIFY(area);
    QStringList names = forms.names();
    // Sorted, so the forms open in the same order on each run.
    names.sort();
    for (const QString &name : names) {
        if (forms.kind(name) != FormRegistry::Kind::MdiChild)
            continue;
        // The dispatch table links a form to its caption. A form without one, or whose caption has
        // no entry in the menu, is shown straight from the registry.
        QString caption;
        for (const MainDispatchEntry &e : mainDispatchTable())
            if (e.command == MainCommand::ShowForm && e.form == name && e.window == FormRegistry::Kind::MdiChild)
                caption = e.caption;
        if (!caption.isEmpty() && menuEntry(caption))
            openFromMenu(caption);
        else
            forms.show(name);
        settle();
        QWidget *form = forms.existing(name);
        QVERIFY2(form, qPrintable(name));
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY2(sub, qPrintable(name + QStringLiteral(" is no MDI child")));
        const QByteArray what = name.toUtf8();
        QVERIFY2(sub->isVisible(), what.constData());
        const bool sizable = forms.isSizable(name);
        const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        // Both buttons or neither: a sub-window with just one of them fails in either case.
        QVERIFY2((sub->windowFlags() & buttons) == (sizable ? buttons : Qt::WindowFlags()), what.constData());
        // The sub-window shows the whole form, which holds every control it shows.
        QVERIFY2(sub->contentsRect().width() >= form->width() && sub->contentsRect().height() >= form->height(),
                 what.constData());
        QVERIFY2(form->rect().contains(form->childrenRect()), qPrintable(name + QStringLiteral(" cuts off a control")));
        // The form's childrenRect() covers only its direct children, so controls inside a frame
        // need this check against the frame itself.
        for (const QGroupBox *frame : form->findChildren<QGroupBox *>())
            if (frame->isVisible())
                QVERIFY2(frame->rect().contains(frame->childrenRect()),
                         qPrintable(name + QStringLiteral(" cuts off a control in ") + frame->objectName()));
        // A form that collapsed or came up without controls could pass the checks above; a least
        // size of 200 by 150 catches it.
        QVERIFY2(form->width() >= 200 && form->height() >= 150, what.constData());
        // It opens with its top-left corner in the work area, and what does not fit there is reached
        // with the area's scroll bars.
        const QRect view = area->viewport()->rect();
        QVERIFY2(view.contains(sub->geometry().topLeft()),
                 qPrintable(name + QStringLiteral(" opens with its corner out of the work area")));
        // In a 1000 by 600 view, a 400 by 300 child at (700, 400) ends at (1099, 699). Scrolling
        // 100 both ways brings that corner to (999, 599), the last visible point.
        if (!view.contains(sub->geometry())) {
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            settle();
            QVERIFY2(area->viewport()->rect().contains(sub->geometry().bottomRight()),
                     qPrintable(name + QStringLiteral(" cannot be scrolled to")));
            // Scrolled back, so the next form is measured from the area's origin.
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        }
        // A fixed border: the clerk cannot make it smaller than its controls; a sizable one he can.
        QCOMPARE(form->minimumSize() == form->maximumSize(), !sizable);
        screenshotIfAsked(name + QStringLiteral(".png"));
        // Each form is closed before the next opens, so active-window lookups and scroll ranges
        // concern one form at a time.
        forms.unload(name);
        settle();
    }
    QCOMPARE(takeBoxes(), QStringList());
}

// Does nothing when the main window isn't up. The picture is PNG whatever the path's ending, and
// leaves out separate top-level windows.
void ClientDriver::screenshot(const QString &path) const
{
    if (FrmMain *main = mainWindow())
        QVERIFY(main->grab().save(path, "PNG"));
}

void ClientDriver::screenshotIfAsked(const QString &name) const
{
    if (FrmMain *main = mainWindow())
        screenshotIfAsked(main, name);
}
