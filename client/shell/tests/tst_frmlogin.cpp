/*
 * Drives the real login form through its named child controls and checks what reaches PubVar, the
 * saved settings, the signals and the message boxes. Each case starts from cleared settings, a
 * reset PubVar and a new SQLite account set in a temporary folder, and only then builds the form,
 * which reads the settings while it is constructed. Most cases call fillValidLogin and then change
 * the one input they are about.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/shell/login/frmlogin.h"
#include "client/shell/login/login_sequence.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/passwordhash.h"
#include "platform/settings/settings.h"
#include "schema/accountset.h"

#include <memory>

using namespace shell;

namespace {

// The settings live outside the temporary folder and would carry over from one case to the next.
// The sync writes the emptied store to disk at once.
void clearSettings()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, loginSettingsApplication());
    store.clear();
    store.sync();
}

// The name is passed twice because a login value is stored under a section and a key of the same
// name, for example SERVER within SERVER.
QString savedLoginSetting(const QString &name)
{
    return GetSetting(loginSettingsApplication(), name, name);
}

QStringList entries(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

} // namespace

// The form names its account set by folder, so these cases always run on a SQLite account set;
// the checks behind OK are tested on both backends in tst_login.
class TstFrmLogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controls();
    void loadShowsSettingsAndToday();
    void dateSetsYearAndPeriod_data();
    void dateSetsYearAndPeriod();
    void okLogsInAndUnloads();
    void failedOkKeepsTheFormOpen();
    void enterMovesToPasswordThenLogsIn();
    void exitTouchesNoSettings();

private:
    // A missing control ends the whole run through qFatal, so callers can use the result without a
    // null check. QVERIFY would not do here, as it returns without a value.
    template <class T> T *control(const QString &name) const
    {
        T *found = m_form->findChild<T *>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    void fillValidLogin();

    // Holds the SQLite account set on disk, and removes the folder when it is reset.
    std::unique_ptr<QTemporaryDir> m_dir;
    ConnInfo m_info;
    // Becomes null by itself when the form is destroyed, which happens after a successful login.
    // Cleanup can therefore delete it in either state.
    QPointer<frmLogin> m_form;
};

// The order matters: settings and PubVar are reset before the form is built, or it would start
// with values from the case before.
void TstFrmLogin::init()
{
    clearSettings();
    PubVar = PubVarState{};
    m_dir = std::make_unique<QTemporaryDir>();
    m_info.backend = Backend::SQLite;
    m_info.dataSource = m_dir->path();
    m_info.catalog = QStringLiteral("formtest");
    createAccountSet(m_info);
    Db db(m_info);
    // The one accounting period of the set, March 2024. The date used by fillValidLogin,
    // 2024-03-15, lies inside it.
    db.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
            {2024, 3, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")});
    // The user number 002 and the login name clerk differ on purpose; the form is given the login
    // name. The password is stored only as a hash.
    db.exec(QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, pause) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("002"), QStringLiteral("张三"), QStringLiteral("clerk"),
             PasswordHash::hash(QStringLiteral("Secret1"), 1000), QStringLiteral("Y")});
    m_form = new frmLogin;
}

void TstFrmLogin::cleanup()
{
    // The form is deleted before the folder its account set lies in. After a successful login the
    // pointer is already null and the delete does nothing.
    delete m_form;
    m_dir.reset();
}

// Fills in everything a login needs except the year and period lists, which follow from the date:
// 2024-03-15 selects 2024 and 3.
void TstFrmLogin::fillValidLogin()
{
    control<QLineEdit>(QStringLiteral("Text2"))->setText(m_info.dataSource);
    control<QLineEdit>(QStringLiteral("Text3"))->setText(m_info.catalog);
    control<QLineEdit>(QStringLiteral("Text1(0)"))->setText(QStringLiteral("clerk"));
    control<QLineEdit>(QStringLiteral("Text1(1)"))->setText(QStringLiteral("Secret1"));
    control<QDateEdit>(QStringLiteral("DTPicker1"))->setDate(QDate(2024, 3, 15));
}

void TstFrmLogin::controls()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("frmLogin"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("进销存管理"));
    QVERIFY(!(m_form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(control<QLineEdit>(QStringLiteral("Text1(1)"))->echoMode(), QLineEdit::Password);
    QCOMPARE(control<QPushButton>(QStringLiteral("Command1(0)"))->text(), QStringLiteral("登录系统"));
    QCOMPARE(control<QPushButton>(QStringLiteral("Command1(1)"))->text(), QStringLiteral("退出系统"));
    // The results are dropped on purpose: the lookup alone proves that the control exists, since
    // control() aborts otherwise.
    control<QLineEdit>(QStringLiteral("Text2"));
    control<QLineEdit>(QStringLiteral("Text3"));
    control<QLineEdit>(QStringLiteral("Text1(0)"));
    QVERIFY(control<QDateEdit>(QStringLiteral("DTPicker1"))->calendarPopup());

    const auto *years = control<QComboBox>(QStringLiteral("Combo2"));
    const auto *periods = control<QComboBox>(QStringLiteral("Combo3"));
    QVERIFY(!years->isEditable());
    QVERIFY(!periods->isEditable());
    QCOMPARE(years->itemText(0), QStringLiteral("2004"));
    QCOMPARE(years->itemText(years->count() - 1), QString::number(QDate::currentDate().year() + 1));
    // The list runs from 2004 to next year, both included. In 2024 that makes 2024 + 1 - 2004 + 1
    // = 22 entries, the last being 2025.
    QCOMPARE(years->count(), QDate::currentDate().year() + 1 - 2004 + 1);
    QCOMPARE(entries(periods), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
}

void TstFrmLogin::loadShowsSettingsAndToday()
{
    const QString app = loginSettingsApplication();
    QCOMPARE(app, QStringLiteral("Quorvel软件进销存管理"));
    SaveSetting(app, QStringLiteral("SERVER"), QStringLiteral("SERVER"), QStringLiteral("dbhost"));
    SaveSetting(app, QStringLiteral("DATABASE"), QStringLiteral("DATABASE"), QStringLiteral("acct2024"));
    SaveSetting(app, QStringLiteral("USER"), QStringLiteral("USER"), QStringLiteral("clerk"));
    // The form from init was built before these settings were saved, so a second one is needed to
    // see them. The system name is cleared to show that the new form sets it again.
    delete m_form;
    PubVar.SystemName.clear();
    m_form = new frmLogin;

    QCOMPARE(PubVar.SystemName, QStringLiteral("进销存管理"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("dbhost"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("acct2024"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("Text1(0)"))->text(), QStringLiteral("clerk"));
    // The account comes back from the settings, but the password has to be typed each time.
    QVERIFY(control<QLineEdit>(QStringLiteral("Text1(1)"))->text().isEmpty());
    const QDate today = QDate::currentDate();
    QCOMPARE(control<QDateEdit>(QStringLiteral("DTPicker1"))->date(), today);
    QCOMPARE(control<QComboBox>(QStringLiteral("Combo2"))->currentText(), QString::number(today.year()));
    QCOMPARE(control<QComboBox>(QStringLiteral("Combo3"))->currentText(), QString::number(today.month()));
}

void TstFrmLogin::dateSetsYearAndPeriod_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("period");
    // The first and last years of the list and the first and last months are the edges here. An
    // empty year means that no entry is selected.
    QTest::newRow("first year") << QDate(2004, 1, 1) << QStringLiteral("2004") << QStringLiteral("1");
    QTest::newRow("december") << QDate(2024, 12, 31) << QStringLiteral("2024") << QStringLiteral("12");
    QTest::newRow("next year") << QDate(QDate::currentDate().year() + 1, 6, 1)
                               << QString::number(QDate::currentDate().year() + 1) << QStringLiteral("6");
    QTest::newRow("year before the list") << QDate(2003, 5, 20) << QString() << QStringLiteral("5");
}

void TstFrmLogin::dateSetsYearAndPeriod()
{
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QFETCH(QString, period);
    // The valid login leaves 2024 and 3 selected, so a list that ignored the new date would show.
    // It also ensures that only the year can make OK fail below.
    fillValidLogin();
    auto *years = control<QComboBox>(QStringLiteral("Combo2"));
    auto *periods = control<QComboBox>(QStringLiteral("Combo3"));
    control<QDateEdit>(QStringLiteral("DTPicker1"))->setDate(date);
    // An index below zero means no selection, which is mapped to the empty text used in the data
    // table.
    QCOMPARE(years->currentIndex() < 0 ? QString() : years->currentText(), year);
    QCOMPARE(periods->currentText(), period);
    if (!year.isEmpty())
        return;
    // A year the list does not hold shows no entry, and OK asks for the period.
    MsgBoxScript script;
    // The expected box is announced before the click, because it is shown and answered while the
    // click is still being handled.
    expectBoxes(script, 1);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
    QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("进销存管理 | information | 没有选择会计期! ")});
}

void TstFrmLogin::okLogsInAndUnloads()
{
    fillValidLogin();
    // The lists may be changed by hand after the date.
    control<QComboBox>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("3"));
    // The spy has to be connected before the click, since the signal is emitted during it.
    QSignalSpy loggedIn(m_form.data(), &frmLogin::loggedIn);
    MsgBoxScript script;
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
    QCOMPARE(loggedIn.count(), 1);
    // The form must arrive at the same connection string from its two text fields as the test does
    // from its own connection data.
    QCOMPARE(PubVar.ConnString, buildConnString(m_info));
    QCOMPARE(PubVar.LoginAccount, QStringLiteral("clerk"));
    QCOMPARE(PubVar.BusinessDate, QStringLiteral("2024-03-15"));
    QCOMPARE(savedLoginSetting(QStringLiteral("SERVER")), m_info.dataSource);
    QCOMPARE(savedLoginSetting(QStringLiteral("DATABASE")), m_info.catalog);
    QCOMPARE(savedLoginSetting(QStringLiteral("USER")), QStringLiteral("clerk"));
    // The form is removed by a deferred deletion, which waits for an event loop. Sending those
    // events by hand lets the case see the form go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_form.isNull());
}

void TstFrmLogin::failedOkKeepsTheFormOpen()
{
    fillValidLogin();
    // Differs from the stored Secret1 only in the case of the first letter, so it also shows that
    // passwords are case-sensitive.
    control<QLineEdit>(QStringLiteral("Text1(1)"))->setText(QStringLiteral("secret1"));
    // Shown first, because the visibility check at the end would fail for a form that was never
    // opened.
    m_form->show();
    QSignalSpy loggedIn(m_form.data(), &frmLogin::loggedIn);
    MsgBoxScript script;
    expectBoxes(script, 1);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
    QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("登陆提示 | error | 密码不正确！")});
    QCOMPARE(loggedIn.count(), 0);
    // Flushes deferred deletions as the successful case does; otherwise a form wrongly marked for
    // deletion would still seem alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_form.isNull());
    QVERIFY(m_form->isVisible());
    // The account name was typed in but must not be remembered, as settings are saved only for a
    // login that succeeds.
    QVERIFY(savedLoginSetting(QStringLiteral("USER")).isEmpty());
}

void TstFrmLogin::enterMovesToPasswordThenLogsIn()
{
    fillValidLogin();
    m_form->show();
    QApplication::setActiveWindow(m_form);
    // Keyboard focus is only given inside the active window, so the focus check below depends on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    auto *account = control<QLineEdit>(QStringLiteral("Text1(0)"));
    auto *password = control<QLineEdit>(QStringLiteral("Text1(1)"));
    account->setFocus();
    QSignalSpy loggedIn(m_form.data(), &frmLogin::loggedIn);
    MsgBoxScript script;
    // Return in the account field only moves on to the password, even though every field is
    // already valid.
    QTest::keyClick(account, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QCOMPARE(loggedIn.count(), 0);
    // Key_Enter is the keypad key and Key_Return the main one. The case uses one of each.
    QTest::keyClick(password, Qt::Key_Enter);
    QCOMPARE(loggedIn.count(), 1);
}

void TstFrmLogin::exitTouchesNoSettings()
{
    fillValidLogin();
    QSignalSpy exitRequested(m_form.data(), &frmLogin::exitRequested);
    QSignalSpy loggedIn(m_form.data(), &frmLogin::loggedIn);
    MsgBoxScript script;
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1(1)")), Qt::LeftButton);
    QCOMPARE(exitRequested.count(), 1);
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(PubVar.ConnString.isEmpty());
    // Reads the store directly and asks for every key, so a value saved under an unexpected name
    // would be noticed too.
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, loginSettingsApplication());
    QVERIFY(store.allKeys().isEmpty());
}

QTEST_MAIN(TstFrmLogin)
#include "tst_frmlogin.moc"
