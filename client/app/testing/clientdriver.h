#pragma once

// End-to-end tests through the real main window, as a clerk works: log in, open a form from the
// menu, type, click, press Enter, answer the message boxes, then check the stored rows.
//
// A subsystem adds its flow test in its own tests folder:
//   1. link the test with client_app_testing (which brings every subsystem: the driver registers
//      every form through registerClientForms(), as the program's startClient() does);
//   2. derive the test from FlowTest (flowtest.h), which makes a fresh TestAccountSet and a logged-in
//      ClientDriver on it for each case, seeded by its seed() override; each case then works it:
//        ClientDriver &d = *m_driver;
//        QWidget *form = d.openFromMenu(QStringLiteral("入库单"));
//        d.type(d.control<QLineEdit>(form, QStringLiteral("RKMan")), QStringLiteral("张三"));
//        d.answer({MsgBoxResult::Ok});
//        d.clickTool(form, QStringLiteral("存盘"));
//        QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
//      and check the rows through m_set; d.queryWithOneCondition() works "查询" with one condition;
//   3. register it with tradivo_add_test(<name> SOURCES ... LINKS ... DB), so it runs on both backends.
// verifyMdiChildren() checks that every registered MDI form opens at its full size and within reach.
// The tests run on the clerk's 1024 x 768 screen; the driver clicks and types only where the clerk
// sees, and scrollIntoView() scrolls the work area to what lies beyond it.

#include "platform/ui/testing/formdriver.h"

#include <QString>
#include <QDate>
#include <QTemporaryDir>

namespace shell {
class FrmMain;
}
class QAction;
class TestAccountSet;

class ClientDriver : public FormDriver {
public:
    // Registers every form, points the settings at a fresh folder; the account set gets the login's
    // period when it has none.
    explicit ClientDriver(const TestAccountSet &set);
    ~ClientDriver() override;

    // Types the account set, account and password into frmLogin, clicks OK and lets the splash
    // hand over to the main window. The login date is today, the period its month. On PostgreSQL,
    // whose test cluster no server box can name, the login's own sequence runs instead of the form.
    void login(const QString &account = QStringLiteral("admin"), const QString &password = {});
    shell::FrmMain *mainWindow() const;
    // The login's year and period: the month of the day the driver was made.
    int year() const { return m_today.year(); }
    int period() const { return m_today.month(); }

    // Clicks the main menu's entry of that caption (in any submenu) and returns the form it brought
    // up: the active MDI child, or nullptr.
    QWidget *openFromMenu(const QString &caption);

    // Opens every registered MDI form through the main window (by its menu caption where it has one)
    // and checks it is at least the size it needs, inside a sub-window without minimise or maximise
    // button (with both when it is sizable), with its top-left corner in the work area and the rest
    // in it or within reach of the area's scroll bars; each is closed again.
    void verifyMdiChildren();
    // Saves a picture of the main window, for a look at the forms.
    void screenshot(const QString &path) const;
    // The same into the folder TRADIVO_SCREENSHOTS names, when it is set.
    void screenshotIfAsked(const QString &name) const;
    using FormDriver::screenshotIfAsked;

private:
    QAction *menuEntry(const QString &caption) const;

    const QDate m_today = QDate::currentDate();
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    const TestAccountSet &m_set;
};
