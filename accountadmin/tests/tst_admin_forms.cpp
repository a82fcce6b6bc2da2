/*
 * Drives the administration program's forms the way a clerk would, with clicks, keys and menu
 * entries, and checks what they show, ask, store and delete. Before each test init() sets up a new
 * local store and removes the set folder, and cleanup() unloads the registered forms, so tests
 * don't build on each other's rows or windows. A form is either built on the stack and tested
 * alone, or reached through the FormRegistry after a login and tested inside the main window.
 * Expected message boxes get their answers from a MsgBoxScript filled before the action, and modal
 * dialogs are closed by a zero timer queued before the call that opens them.
 */
#include "accountadmin/account_set_server.h"
#include "accountadmin/admin_forms.h"
#include "accountadmin/frmabout.h"
#include "accountadmin/frmaccmgt.h"
#include "accountadmin/frmfixpwd.h"
#include "accountadmin/frmlogin.h"
#include "accountadmin/local_store.h"
#include "accountadmin/mdiform1.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/ui/twips.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace accountadmin;

// Receives what the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival; dispatch() expects exactly one entry after asking for the help.
    QList<QUrl> urls;
public slots:
    // setUrlHandler() gets this slot's name as a string and invokes it through the meta-object, so
    // a rename here still compiles but no longer receives anything.
    void open(const QUrl &url) { urls.append(url); }
};

// The administration program's forms, and its road through the real main window.
class TstAdminForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots through the meta-object and runs the tests in the order of
    // declaration: initTestCase() once, init() and cleanup() around each test and each data row. A
    // slot named like a test with _data added supplies that test's rows and isn't run as a test
    // itself.
    void initTestCase();
    void init();
    void cleanup();
    void login_data();
    void login();
    void passwordChange_data();
    void passwordChange();
    void passwordChangeEmptiesTheBoxes();
    void dispatch();
    void logOffGivesAFreshLogin();
    void listShowsNewestFirstWithoutPasswords();
    void emptyRowDoesNothing();
    void rightPressKeepsTheCurrentRow();
    void deletionDropsOnlyThatRowsSet();
    void deletionOfASetWhoseDatabaseIsGone_data();
    void deletionOfASetWhoseDatabaseIsGone();
    void deletionErrorKeepsTheRegistration();
    void aboutBox();
    void aboutBoxShowsItsTextsWhole();
    void listFollowsItsWindow_data();
    void listFollowsItsWindow();
    void workAreaScrollsToAListLargerThanIt();
    void deleteASetThroughTheMainWindow();

private:
    // Writes only the registration. A test that also needs the database behind it calls
    // createFromTemplate() with the same database name. The returned id finds the record again
    // through accountSetById(), even when two sets share a name.
    qint64 registerSet(const QString &accname, const QString &database, const QString &created,
                       const QString &server = QStringLiteral("(local)"));
    // For the database "second" this gives second.db below m_sets, which is also the folder named
    // in the AccountSetFolder setting, so the file's existence shows what a deletion did.
    QString setFile(const QString &database) const { return QDir(m_sets).filePath(database + QStringLiteral(".db")); }
    FrmAccMGT *list() { return FormRegistry::instance().form<FrmAccMGT>(QStringLiteral("FrmAccMGT")); }
    MDIForm1 *logIn();
    QAction *menuEntry(QMenuBar *bar, const QString &menu, const QString &caption);
    int registrations();
    void selectRow(FlexGrid *grid, int row);

    // Holds configuration, data and sets for the whole run and is removed with its content when
    // the test object is destroyed.
    QTemporaryDir m_home;
    QString m_sets;
    // Counts the calls of the quit callback given to registerAdminForms(). init() sets it back to
    // 0, so each test counts from the start.
    int m_quits = 0;
};

void TstAdminForms::initTestCase()
{
    // The XDG variables come before everything else, so that settings and data resolve below the
    // temporary folder and not in the home of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    m_sets = m_home.filePath(QStringLiteral("sets"));
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("AccountSetFolder"), m_sets);
    setProgramTitle(QStringLiteral("帐套管理"));
    // The callback only counts, so a test can choose the exit command and carry on with its checks
    // afterwards.
    registerAdminForms([this] { ++m_quits; });
}

void TstAdminForms::init()
{
    // A fresh store and set folder: this program's kept connections to the old ones go first.
    Db::closeIdleConnections(*parseConnString(localStoreConnString()));
    // SQLite keeps its write-ahead log and shared memory in files beside the database. Left
    // behind, they would belong to a store that no longer exists, so they go together with the
    // main file, for which the suffix is empty.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(localStoreFile() + suffix);
    // A folder that doesn't exist counts as removed, so this also holds before the first set has
    // been created.
    QDir(m_sets).removeRecursively();
    LocalConnString = localStoreConnString();
    // Leaves the store as at a first start, with the row "admin" and an empty password; logIn()
    // depends on that.
    prepareLocalStore(LocalConnString);
    m_quits = 0;
}

void TstAdminForms::cleanup()
{
    FormRegistry::instance().unloadAll();
    // Objects handed to deleteLater() wait for an event loop, and none is running between tests.
    // Carrying out these deletions now keeps old forms from living on while init() replaces the
    // store beneath them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 TstAdminForms::registerSet(const QString &accname, const QString &database, const QString &created,
                                  const QString &server)
{
    AccountSetRecord r;
    r.accname = accname;
    r.serverIP = server;
    r.userID = QStringLiteral("sa");
    // Must not be empty: listShowsNewestFirstWithoutPasswords() expects a blank password column,
    // which would prove nothing if there were no password to leave out.
    r.pwd = QStringLiteral("hidden-pw");
    r.databasename = database;
    // The blanks around the word matter, since the list is expected to show "备注" without them.
    r.remark = QStringLiteral("  备注  ");
    r.path = QStringLiteral("/srv/");
    r.creatdate = created;
    return registerAccountSet(LocalConnString, r);
}

int TstAdminForms::registrations()
{
    // Counts the rows in the store itself, not those in the grid, so a list that wasn't read again
    // can't hide a wrong count.
    Db db(LocalConnString);
    return db.scalar(QStringLiteral("SELECT count(*) FROM DataBaseinfor")).toInt();
}

// Logs in through the real form with the empty password that init() leaves, so it doesn't work
// after a test has changed the password. If the login is refused there is no main window and the
// result is null; each caller checks that with its own QVERIFY, because a failed check in here
// could not end the calling test.
MDIForm1 *TstAdminForms::logIn()
{
    FormRegistry &forms = FormRegistry::instance();
    forms.show(QStringLiteral("FrmLogin"));
    auto *login = forms.form<FrmLogin>(QStringLiteral("FrmLogin"));
    login->Text2->clear();
    QTest::mouseClick(login->command1, Qt::LeftButton);
    // Carries out the deletions the click left pending, so that the caller goes on without the old
    // login form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qobject_cast<MDIForm1 *>(forms.existing(QStringLiteral("MDIForm1")));
}

// Compares texts exactly, including the mnemonic's ampersand: "窗口显示(&W)" must be given in just
// that form. Looks only at the direct entries of the named menu, not into submenus, and returns
// null when nothing matches.
QAction *TstAdminForms::menuEntry(QMenuBar *bar, const QString &menu, const QString &caption)
{
    for (QAction *band : bar->actions()) {
        if (band->text() != menu || !band->menu())
            continue;
        for (QAction *entry : band->menu()->actions()) {
            if (entry->text() == caption)
                return entry;
        }
    }
    return nullptr;
}

// The form must be shown and laid out first, because the click goes to the place where the cell is
// drawn. Rows count as in the grid, with the headings as row 0. The QCOMPARE leaves only this
// helper: on a mismatch the test is marked as failed, but its remaining steps still run.
void TstAdminForms::selectRow(FlexGrid *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the grid, whose frame would shift it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->Row(), row);
}

void TstAdminForms::login_data()
{
    QTest::addColumn<QString>("stored"); // null: the first start's empty password; "-": no row "admin"
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty password") << QString() << QStringLiteral("admin") << QString() << true;
    // The name in the account box plays no part in the decision; the typed password alone is
    // compared.
    QTest::newRow("account box ignored") << QString() << QStringLiteral("someone") << QString() << true;
    QTest::newRow("wrong password") << QString() << QStringLiteral("admin") << QStringLiteral("x") << false;
    QTest::newRow("letter case") << QStringLiteral("Abc") << QStringLiteral("admin") << QStringLiteral("abc") << false;
    QTest::newRow("changed password") << QStringLiteral("Abc") << QStringLiteral("admin") << QStringLiteral("Abc")
                                      << true;
    // The typed password is empty here too, so a missing row must not be taken for an empty
    // password.
    QTest::newRow("no admin row") << QStringLiteral("-") << QStringLiteral("admin") << QString() << false;
}

void TstAdminForms::login()
{
    QFETCH(QString, stored);
    QFETCH(QString, account);
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    if (stored == QLatin1String("-")) {
        Db db(LocalConnString);
        db.exec(QStringLiteral("DELETE FROM login"));
    } else if (!stored.isNull()) {
        // Reached only for rows with a stored password. The test is for null and not for empty,
        // since the null QString means that the first start's password stays as init() left it.
        changeAdminPassword(LocalConnString, stored);
    }
    FormRegistry &forms = FormRegistry::instance();
    forms.show(QStringLiteral("FrmLogin"));
    auto *login = forms.form<FrmLogin>(QStringLiteral("FrmLogin"));
    QCOMPARE(login->Text1->text(), QStringLiteral("admin"));
    QCOMPARE(login->Text2->echoMode(), QLineEdit::Password);
    login->Text1->setText(account);
    login->Text2->setText(typed);
    MsgBoxScript boxes;
    // Only a refusal may raise a box. For the passing rows the script stays empty, and the check
    // below confirms that nothing asked.
    if (!passes)
        boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(login->command1, Qt::LeftButton);
    // The login form leaves by a deferred deletion; without this step the registry could still
    // report it below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (passes) {
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(forms.existing(QStringLiteral("MDIForm1")));
        QVERIFY(!forms.existing(QStringLiteral("FrmLogin")));
        return;
    }
    QCOMPARE(boxes.texts(), QStringList{"密码错误!"});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("帐套管理"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);
    QVERIFY(!forms.existing(QStringLiteral("MDIForm1")));
    // A refusal keeps the form open, so the pointer is still valid and the box still holds what
    // was typed.
    QCOMPARE(login->Text2->text(), typed);
}

void TstAdminForms::passwordChange_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("password"); // what logs in afterwards
    // The two entries also differ from each other, so the expected message pins the order of the
    // checks: emptiness is tested before equality.
    QTest::newRow("empty") << QString() << QStringLiteral("x") << QStringLiteral("密码不能为空!") << QString();
    QTest::newRow("differ") << QStringLiteral("abc") << QStringLiteral("abd")
                            << QStringLiteral("确认密码和输入密码不相同不能保存!") << QString();
    QTest::newRow("differ in letter case") << QStringLiteral("abc") << QStringLiteral("ABC")
                                           << QStringLiteral("确认密码和输入密码不相同不能保存!") << QString();
    // The apostrophe and the blank must reach the store unchanged, which would go wrong if the
    // password were pasted into an SQL text without quoting.
    QTest::newRow("changed") << QStringLiteral("n'eu 1") << QStringLiteral("n'eu 1") << QStringLiteral("密码正确修改!")
                             << QStringLiteral("n'eu 1");
}

void TstAdminForms::passwordChange()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QString, password);
    // Built directly and not through the registry, so the form needs neither a login nor a main
    // window.
    FrmFixPWD form;
    QCOMPARE(form.Text1->echoMode(), QLineEdit::Password);
    form.Text1->setText(first);
    form.Text2->setText(second);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("修改密码"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);
    // For the refused rows the expected password is empty, so this shows that the old one still
    // holds; for "changed" it shows that the new one was stored.
    QVERIFY(checkAdminPassword(LocalConnString, password));
}

void TstAdminForms::passwordChangeEmptiesTheBoxes()
{
    {
        // The surrounding block ends this Db before the form starts its own work on the store.
        Db db(LocalConnString);
        db.exec(QStringLiteral("DELETE FROM login"));
    }
    FrmFixPWD form;
    form.Text1->setText(QStringLiteral("neu"));
    form.Text2->setText(QStringLiteral("neu"));
    MsgBoxScript boxes;
    // One answer for each of the two presses below: first the success notice, then the refusal.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.command1, Qt::LeftButton);
    // Also without the row "admin" the change holds: the row is added.
    QVERIFY(checkAdminPassword(LocalConnString, QStringLiteral("neu")));
    QVERIFY(form.Text1->text().isEmpty() && form.Text2->text().isEmpty());
    // Pressed again without typing. The message about an empty password shows that the form itself
    // reads its boxes as empty after a change.
    QTest::mouseClick(form.command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"密码正确修改!", "密码不能为空!"}));
}

// Sends the captions of the tool band and the menu through ActiveBar2_ToolClick() and checks what
// each one opens. The script stays empty throughout, so a message box at any step makes the last
// check fail.
void TstAdminForms::dispatch()
{
    MDIForm1 *main = logIn();
    QVERIFY(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("帐套管理"));
    // The login alone has already opened the list; no command has been given yet.
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(main->mdiArea()->subWindowList().first()->widget()->objectName(), QStringLiteral("FrmAccMGT"));

    // The tool band and the menu carry the same captions and do the same.
    QStringList band;
    for (QAction *a : main->shortcutBand->actions())
        band << a->text();
    QCOMPARE(band, (QStringList{"创建帐套", "帐套管理", "登录密码", "连接设置", "退出系统"}));
    QVERIFY(menuEntry(main->ActiveBar2, QStringLiteral("窗口显示(&W)"), QStringLiteral("排列图标")));

    MsgBoxScript boxes; // none expected below
    main->ActiveBar2_ToolClick(QStringLiteral("帐套管理"));
    // The second call must find the open list and not add another window, so the count below stays
    // at 1.
    main->ActiveBar2_ToolClick(QStringLiteral("帐套管理"));
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    // The list is tiled over the whole area.
    QTRY_COMPARE(main->mdiArea()->subWindowList().first()->geometry(), main->mdiArea()->viewport()->rect());

    // Captions are matched exactly. A blank before or after the text makes it an unknown command,
    // and nothing happens.
    main->ActiveBar2_ToolClick(QStringLiteral(" 退出系统"));
    main->ActiveBar2_ToolClick(QStringLiteral("退出系统 "));
    QCOMPARE(m_quits, 0);
    // The creation and the connection settings open modally.
    for (const char *caption : {"创建帐套", "连接设置"}) {
        // The command doesn't return until the dialog closes, so the closing step is queued first
        // and runs inside the dialog's own event loop. A QVERIFY that fails in such a lambda
        // leaves only the lambda.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->reject();
        });
        main->ActiveBar2_ToolClick(QString::fromUtf8(caption));
    }
    // The rejected dialogs are deleted later; the registry is free of them only once these events
    // have been handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmDatabaseInstall")));
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmConnSet")));

    UrlCatcher catcher;
    // Takes over the file scheme, so that the help document reaches the catcher and no program is
    // started on the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    main->ActiveBar2_ToolClick(QStringLiteral("系统帮助"));
    // The catcher lives on this stack, so the handler is taken back before it can go out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls.size(), 1);
    // Only the end of the path is compared, because the folder above it depends on where the
    // program lies.
    QVERIFY(catcher.urls.first().toLocalFile().endsWith(QStringLiteral("/help/系统介绍.doc")));

    // Modal forms: closed by their own buttons from inside their event loop.
    QTimer::singleShot(0, [] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        QVERIFY(about);
        QCOMPARE(about->lblTitle->text(), QStringLiteral("帐套管理"));
        about->cmdOK->click();
    });
    main->ActiveBar2_ToolClick(QStringLiteral("系统关于"));
    QTimer::singleShot(0, [] {
        auto *fix = qobject_cast<FrmFixPWD *>(QApplication::activeModalWidget());
        QVERIFY(fix);
        fix->command2->click();
    });
    main->ActiveBar2_ToolClick(QStringLiteral("登录密码"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmFixPWD")));

    QTest::keyClick(main, Qt::Key_Escape); // nothing pending
    menuEntry(main->ActiveBar2, QStringLiteral("系统操作(&F)"), QStringLiteral("退出系统"))->trigger();
    // Exactly one: the menu entry reached the callback, and the two captions with stray blanks did
    // not.
    QCOMPARE(m_quits, 1);
    QVERIFY(boxes.boxes().isEmpty());
}

void TstAdminForms::logOffGivesAFreshLogin()
{
    registerSet(QStringLiteral("a"), QStringLiteral("a1"), {});
    MDIForm1 *main = logIn();
    QVERIFY(main);
    // A QPointer turns null when its object is destroyed, so the check below tells a list that is
    // really gone from one that is merely hidden.
    QPointer<FrmAccMGT> firstList = list();
    main->ActiveBar2_ToolClick(QStringLiteral("注销系统"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormRegistry &forms = FormRegistry::instance();
    QVERIFY(!forms.existing(QStringLiteral("MDIForm1")));
    QVERIFY(firstList.isNull());
    QVERIFY(forms.existing(QStringLiteral("FrmLogin")));
    QVERIFY(forms.existing(QStringLiteral("FrmLogin"))->isVisible());

    // Works on the login form that the log-off has just shown, and expects a new main window with
    // a list that has read the store afresh.
    MDIForm1 *again = logIn();
    QVERIFY(again);
    QCOMPARE(again->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(list()->Msg_Detail->TextMatrix(1, 0), QStringLiteral("a"));
}

void TstAdminForms::listShowsNewestFirstWithoutPasswords()
{
    // Registered as old, new, mid. The expected new, mid, old is neither this order nor its
    // reverse, nor the names sorted either way, so only sorting by creation date gives it.
    registerSet(QStringLiteral("old"), QStringLiteral("d1"), QStringLiteral("2024-01-05 10:00:00"));
    registerSet(QStringLiteral("new"), QStringLiteral("d2"), QStringLiteral("2025-03-01 09:00:00"));
    registerSet(QStringLiteral("mid"), QStringLiteral("d3"), QStringLiteral("2024-11-30 23:59:59"));
    FrmAccMGT form;
    FlexGrid *grid = form.Msg_Detail;
    // Heading, three sets and one empty row at the end, which makes 5. The later tests count the
    // same way: n sets give n + 2 rows.
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE(grid->Cols(), 8);
    QStringList names;
    for (int r = 1; r <= 4; ++r)
        names << grid->TextMatrix(r, 0);
    QCOMPARE(names, (QStringList{"new", "mid", "old", ""}));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("d2"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("备注"));
    QCOMPARE(grid->TextMatrix(1, 7), QStringLiteral("2025-03-01 09:00:00"));
    // The password column is there, empty and hidden.
    for (int r = 1; r < grid->Rows(); ++r)
        QCOMPARE(grid->TextMatrix(r, 3), QString());
    QCOMPARE(grid->columnWidth(3), 0);
    // Headings as the list has always shown them, blanks included.
    const QList<std::pair<QString, int>> headings{{"帐套名称", 8},   {"服务器IP", 6}, {"用户", 5},  {"密码", 4},
                                                  {"数据库名称", 6}, {"说明", 23},    {"路径", 25}, {"建帐日期", 10}};
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(grid->TextMatrix(0, c), headings[c].first + QString(headings[c].second, QLatin1Char(' ')));
    QCOMPARE(form.windowTitle(), QStringLiteral("帐套管理"));
    QStringList entries;
    // Name and caption are joined so that one comparison pins both, along with the order. The
    // order counts: deleteASetThroughTheMainWindow() takes "删除帐套" as entry 4, counted from 0, and
    // the last toolbar key as the exit.
    for (QAction *a : form.menu->actions())
        entries << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(entries, (QStringList{"CreateDB=创建帐套", "BackupDB=备份帐套", "ResDB=还原帐套", "INDB=引入帐套",
                                   "DelDB=删除帐套", "CreatBase=创建基本信息"}));
    QStringList keys;
    for (QAction *a : form.Toolbar2->actions())
        keys << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(keys, (QStringList{"backup=备份", "in=引入", "exit=退出"}));
}

void TstAdminForms::emptyRowDoesNothing()
{
    FrmAccMGT form;
    FlexGrid *grid = form.Msg_Detail;
    // With no set registered there are only the headings and the empty row, and that empty row is
    // the one selected below.
    QCOMPARE(grid->Rows(), 2);
    form.resize(800, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    selectRow(grid, 1);
    MsgBoxScript boxes; // nothing may ask
    // CreateDB is left out because it works without a chosen set; it is triggered separately at
    // the end.
    for (QAction *a : {form.BackupDB, form.ResDB, form.INDB, form.DelDB, form.CreatBase})
        a->trigger();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    QVERIFY(boxes.boxes().isEmpty());
    // Id 0 stands for no set, which is why the commands above have nothing to act on.
    QCOMPARE(form.currentId(), 0);
    // Creating a set needs no row.
    QTimer::singleShot(0, [] {
        auto *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("FrmDatabaseInstall"));
        qobject_cast<QDialog *>(dialog)->reject();
    });
    form.CreateDB->trigger();
    QVERIFY(boxes.boxes().isEmpty());
}

void TstAdminForms::rightPressKeepsTheCurrentRow()
{
    registerSet(QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("2025-01-01 00:00:00"));
    registerSet(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("2024-01-01 00:00:00"));
    FrmAccMGT form;
    form.resize(800, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    FlexGrid *grid = form.Msg_Detail;
    selectRow(grid, 1);
    // Row 1 is current and the press falls on row 2. The menu must open without moving the
    // selection, since its commands go by the current row and not by the place of the pointer.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    QCOMPARE(grid->Row(), 1);
    QTRY_VERIFY(form.menu->isVisible());
    // An open popup holds the mouse and the keyboard, so it is closed before the form goes.
    form.menu->close();
}

void TstAdminForms::deletionDropsOnlyThatRowsSet()
{
    // The local server is asked for with an empty user and password. It creates the two files
    // whose presence is checked after the deletion.
    std::unique_ptr<AccountSetServer> server = accountSetServer(QStringLiteral("(local)"), {}, {});
    server->createFromTemplate(QStringLiteral("first"));
    server->createFromTemplate(QStringLiteral("second"));
    // Two registrations under one name: the deletion takes the current row's only.
    const qint64 keep =
        registerSet(QStringLiteral("same"), QStringLiteral("first"), QStringLiteral("2024-01-01 00:00:00"));
    registerSet(QStringLiteral("same"), QStringLiteral("second"), QStringLiteral("2025-01-01 00:00:00"));
    FrmAccMGT form;
    form.resize(800, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // "second" has the later date and therefore stands in row 1, although it was registered last.
    selectRow(form.Msg_Detail, 1);
    QCOMPARE(form.Msg_Detail->TextMatrix(1, 4), QStringLiteral("second"));

    MsgBoxScript boxes;
    // Cancel must leave both the file and the registration in place, and brings no second box.
    boxes.answer(MsgBoxResult::Cancel);
    form.DelDB->trigger();
    QVERIFY(QFile::exists(setFile(QStringLiteral("second"))));
    QCOMPARE(registrations(), 2);

    // The list was read again: the clerk chooses the row anew.
    selectRow(form.Msg_Detail, 1);
    // The first answer confirms the question, the second closes the success notice.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    form.DelDB->trigger();
    // The script keeps collecting over both attempts: box 0 is the cancelled question, box 1 the
    // confirmed one and box 2 the notice. The indexes below follow from that.
    QCOMPARE(boxes.texts(), (QStringList{"是否确信删除该帐套！", "是否确信删除该帐套！", "删除成功!"}));
    QCOMPARE(boxes.boxes()[1].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(boxes.boxes()[1].icon, MsgBoxIcon::None);
    QCOMPARE(boxes.boxes()[1].title, QStringLiteral("帐套管理"));
    QCOMPARE(boxes.boxes()[2].icon, MsgBoxIcon::Information);
    QVERIFY(!QFile::exists(setFile(QStringLiteral("second"))));
    QVERIFY(QFile::exists(setFile(QStringLiteral("first"))));
    QCOMPARE(registrations(), 1);
    // Both sets are called "same", so the id is what shows that the right one is left.
    QVERIFY(accountSetById(LocalConnString, keep));
    // The list is read again.
    QCOMPARE(form.Msg_Detail->Rows(), 3);
    QCOMPARE(form.Msg_Detail->TextMatrix(1, 4), QStringLiteral("first"));
}

void TstAdminForms::deletionOfASetWhoseDatabaseIsGone_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK removes the registration") << true;
    QTest::newRow("Cancel keeps it") << false;
}

void TstAdminForms::deletionOfASetWhoseDatabaseIsGone()
{
    QFETCH(bool, ok);
    // Nothing creates a database "nothere", and init() has removed the folder, so only the
    // registration exists.
    registerSet(QStringLiteral("gone"), QStringLiteral("nothere"), {});
    FrmAccMGT form;
    form.resize(800, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    selectRow(form.Msg_Detail, 1);
    MsgBoxScript boxes;
    boxes.answer(ok ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    // The success notice comes only after OK. With Cancel a second answer would have no box to go
    // to.
    if (ok)
        boxes.answer(MsgBoxResult::Ok);
    form.DelDB->trigger();
    const QStringList expected =
        ok ? QStringList{"是否确信删除该帐套！", "删除成功!"} : QStringList{"是否确信删除该帐套！"};
    QCOMPARE(boxes.texts(), expected);
    // The absent database doesn't hold up the deletion: after OK the registration goes all the
    // same, and the grid shrinks from 3 rows to 2.
    QCOMPARE(registrations(), ok ? 0 : 1);
    QCOMPARE(form.Msg_Detail->Rows(), ok ? 2 : 3);
}

void TstAdminForms::deletionErrorKeepsTheRegistration()
{
    registerSet(QStringLiteral("blank"), QStringLiteral("has blank"), {});
    FrmAccMGT form;
    form.resize(800, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    selectRow(form.Msg_Detail, 1);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    form.DelDB->trigger();
    // The one box is the error itself. The blank in "has blank" makes the database name invalid,
    // and that is reported without the question or a success notice being shown.
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(boxes.texts().first().startsWith(QStringLiteral("数据库名称无效")));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);
    QCOMPARE(registrations(), 1);
}

void TstAdminForms::aboutBox()
{
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于软件... ..."));
    QCOMPARE(about.lblTitle->text(), QStringLiteral("帐套管理"));
    QCOMPARE(about.lblVersion->text(), QStringLiteral("版本： ") + QStringLiteral(TRADIVO_VERSION));
    // A part with two digits must come through whole, as in 1.0.10.
    QCOMPARE(aboutVersionText(QStringLiteral("1.0.10")), QStringLiteral("版本： 1.0.10"));
    QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("系统信息..."));
    // Names a program that doesn't exist, so that starting it fails and the button has to report
    // that in a box.
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("SystemInfoCommand"),
                QStringLiteral("/nonexistent/msinfo"));
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"System Information Is Unavailable At This Time"});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("帐套管理"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::None);
    QCOMPARE(boxes.boxes().first().buttons, MsgBoxButtons::Ok);
}

void TstAdminForms::aboutBoxShowsItsTextsWhole()
{
    frmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const QByteArray name = label->objectName().toUtf8();
        // Every line of the text within the label, and every label within the box.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), name.constData());
        // A wrapping label breaks its text to fit, so the width is compared only for the others.
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), name.constData());
        // geometry() is in the coordinates of the label's parent, so the comparison holds for
        // labels placed directly on the box.
        QVERIFY2(about.rect().contains(label->geometry()), name.constData());
    }
    for (const QPushButton *button : {about.cmdOK, about.cmdSysInfo})
        QVERIFY(button->sizeHint().width() <= button->width());
}

void TstAdminForms::listFollowsItsWindow_data()
{
    QTest::addColumn<QString>("caption"); // a window command, or empty for the clerk's own resize
    QTest::addColumn<QSize>("size");
    // A default QSize is invalid, which the test takes as an order to leave the window as it
    // opened.
    QTest::newRow("tiled when the program opens") << QString() << QSize();
    QTest::newRow("made smaller") << QString() << QSize(520, 330);
    QTest::newRow("made larger") << QString() << QSize(900, 640);
    // The window commands start from a window made smaller first, so that tiling has something to
    // change.
    QTest::newRow("层叠") << QStringLiteral("层叠") << QSize(520, 330);
    QTest::newRow("平铺") << QStringLiteral("平铺") << QSize(520, 330);
    QTest::newRow("垂直") << QStringLiteral("垂直") << QSize(520, 330);
}

void TstAdminForms::listFollowsItsWindow()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    MDIForm1 *main = logIn();
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    FrmAccMGT *accounts = list();
    QVERIFY(accounts);
    // The area wraps each form in a subwindow of its own. That frame is what gets moved and
    // resized, and the form follows it.
    auto *sub = qobject_cast<QMdiSubWindow *>(accounts->parentWidget());
    QVERIFY(sub);
    QTRY_COMPARE(sub->geometry(), main->mdiArea()->viewport()->rect());
    // A sizable border with minimise and maximise buttons.
    QVERIFY(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits would mean a fixed size, and the clerk could not drag the border.
    QVERIFY(accounts->minimumSize() != accounts->maximumSize());
    if (size.isValid())
        sub->resize(size);
    if (!caption.isEmpty())
        main->ActiveBar2_ToolClick(caption);
    QCoreApplication::processEvents();
    // With a single window both ways of tiling must cover the whole area again. Cascading sets no
    // such rule, so for it only the list's place within the form is checked.
    if (caption == QStringLiteral("平铺") || caption == QStringLiteral("垂直"))
        QCOMPARE(sub->geometry(), main->mdiArea()->viewport()->rect());

    // The list fills the form below its toolbar, up to a narrow margin, and nothing of it is cut off.
    FlexGrid *grid = accounts->Msg_Detail;
    // The grid's corner is translated into the form's coordinates, so that it can be compared with
    // the form's rectangle and its toolbar.
    const QRect shown(grid->mapTo(accounts, QPoint(0, 0)), grid->size());
    QVERIFY(accounts->rect().contains(shown));
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. A toolbar from 0
    // with a height of 30 ends at 29, and the list must start at 30.
    QCOMPARE(shown.top(), accounts->Toolbar2->geometry().bottom() + 1);
    // A twip is 1/1440 inch, so at 96 dots an inch 150 twips make 10 pixels and the 300 below make
    // 20.
    QVERIFY2(accounts->width() - shown.width() <= twips(150), qPrintable(QString::number(shown.width())));
    QVERIFY2(accounts->height() - 1 - shown.bottom() <= twips(300), qPrintable(QString::number(shown.bottom())));
}

void TstAdminForms::workAreaScrollsToAListLargerThanIt()
{
    MDIForm1 *main = logIn();
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QMdiArea *area = main->mdiArea();
    auto *sub = qobject_cast<QMdiSubWindow *>(list()->parentWidget());
    QVERIFY(sub);
    QTRY_COMPARE(sub->geometry(), area->viewport()->rect());
    // The clerk drags the list's window beyond the area: the area scrolls to it, nothing is cut off.
    sub->resize(area->viewport()->width() + 300, area->viewport()->height() + 200);
    QCoreApplication::processEvents();
    QVERIFY(area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Scrolling moves the subwindow inside the viewport, so geometry() already has the shift in
    // it. With both bars at their end the far corner must lie in view.
    QVERIFY(area->viewport()->rect().contains(sub->geometry().bottomRight()));
    // "帐套管理" brings it back, tiled over the area, its corner in view.
    main->ActiveBar2_ToolClick(QStringLiteral("帐套管理"));
    QCoreApplication::processEvents();
    // After the scrolling above the corner lay at negative coordinates, so (0, 0) shows that the
    // command also undid the scrolling.
    QCOMPARE(sub->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(area->viewport()->rect().contains(sub->geometry().topLeft()));
}

// Follows a clerk's whole way: login by keyboard, closing and reopening the list, and deleting the
// older of two sets from the context menu. Each step needs the window state left by the one
// before.
void TstAdminForms::deleteASetThroughTheMainWindow()
{
    std::unique_ptr<AccountSetServer> server = accountSetServer(QStringLiteral("(local)"), {}, {});
    server->createFromTemplate(QStringLiteral("shop2024"));
    server->createFromTemplate(QStringLiteral("shop2025"));
    registerSet(QStringLiteral("门店2024"), QStringLiteral("shop2024"), QStringLiteral("2024-01-02 08:00:00"));
    registerSet(QStringLiteral("门店2025"), QStringLiteral("shop2025"), QStringLiteral("2025-01-02 08:00:00"));

    FormRegistry &forms = FormRegistry::instance();
    forms.show(QStringLiteral("FrmLogin"));
    auto *login = forms.form<FrmLogin>(QStringLiteral("FrmLogin"));
    QVERIFY(QTest::qWaitForWindowExposed(login));
    FormDriver::screenshotIfAsked(login, QStringLiteral("admin_login.png"));
    // Logs in with the Enter key from the empty password box, where logIn() clicks the button.
    QTest::keyClick(login->Text2, Qt::Key_Enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *main = qobject_cast<MDIForm1 *>(forms.existing(QStringLiteral("MDIForm1")));
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // The clerk closes the list and opens it again from the menu.
    FrmAccMGT *first = list();
    // The last toolbar key is the exit. Once the deferred deletion has run, this pointer is no
    // longer valid, and the list is fetched anew further down.
    first->Toolbar2->actions().last()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!forms.existing(QStringLiteral("FrmAccMGT")));
    menuEntry(main->ActiveBar2, QStringLiteral("操作菜单(&D)"), QStringLiteral("帐套管理"))->trigger();
    FrmAccMGT *accounts = list();
    QVERIFY(accounts);
    QTRY_VERIFY(accounts->isVisible());
    QTRY_COMPARE(main->mdiArea()->subWindowList().first()->geometry(), main->mdiArea()->viewport()->rect());
    FlexGrid *grid = accounts->Msg_Detail;
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("门店2025"));
    QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("门店2024"));
    FormDriver::screenshotIfAsked(main, QStringLiteral("admin_main.png"));
    FormDriver::screenshotIfAsked(accounts, QStringLiteral("admin_list.png"));

    // The older set: click its row, press the right button, choose "删除帐套", answer both boxes.
    selectRow(grid, 2);
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    QTRY_VERIFY(accounts->menu->isVisible());
    MsgBoxScript boxes;
    // Both answers are ready before the key press that sets off the deletion, because the boxes
    // appear while it is being handled.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    // Taken by position; the comparison of its text guards against a changed order choosing
    // another command.
    QAction *del = accounts->menu->actions().at(4);
    QCOMPARE(del->text(), QStringLiteral("删除帐套"));
    // Return triggers the highlighted entry, so the entry is highlighted first.
    accounts->menu->setActiveAction(del);
    QTest::keyClick(accounts->menu, Qt::Key_Return);
    QTRY_COMPARE(boxes.texts(), (QStringList{"是否确信删除该帐套！", "删除成功!"}));

    QVERIFY(!QFile::exists(setFile(QStringLiteral("shop2024"))));
    QVERIFY(QFile::exists(setFile(QStringLiteral("shop2025"))));
    const QList<AccountSetRecord> left = listAccountSets(LocalConnString);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().accname, QStringLiteral("门店2025"));
    // Heading, the remaining set and the empty row. The form has read its list again into the same
    // grid, so the pointer taken earlier still serves.
    QCOMPARE(grid->Rows(), 3);
    QCOMPARE(grid->TextMatrix(2, 0), QString());
}

// Supplies a main() with a QApplication, which widgets need. The .moc include after it brings in
// the meta-object code for the Q_OBJECT classes, which is necessary because they are defined in a
// .cpp and not in a header.
QTEST_MAIN(TstAdminForms)
#include "tst_admin_forms.moc"
