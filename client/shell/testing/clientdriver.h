#pragma once

// End-to-end tests through the real main window, as a clerk works: log in, open a form from the
// menu, type, click, press Enter, answer the message boxes, then check the stored rows.
//
// A subsystem adds its flow test in its own tests folder:
//   1. link the test with client_shell_testing and the subsystems whose forms the road opens;
//   2. in initTestCase() register those forms (registerShellForms() and each subsystem's own
//      register...Forms()), as the program's main() does;
//   3. in each case make a TestAccountSet and a ClientDriver on it, seed what the road needs, then:
//        ClientDriver d(set);
//        d.login();
//        QWidget *form = d.openFromMenu(QStringLiteral("入库单"));
//        d.type(d.control<QLineEdit>(form, QStringLiteral("RKMan")), QStringLiteral("张三"));
//        d.answer({MsgBoxResult::Ok});
//        d.clickTool(form, QStringLiteral("存盘"));
//        QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
//      and check the rows through the TestAccountSet;
//   4. register it with tradivo_add_test(<name> DB), so it runs on both backends.
// verifyMdiChildren() checks that every registered MDI form opens at its full size.

#include "platform/ui/msgbox.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class FrmMain;
class QAbstractItemView;
class QAction;
class QComboBox;
class QLineEdit;
class TestAccountSet;

class ClientDriver {
public:
    // Points the settings at a fresh folder; the account set gets the login's period when it has none.
    explicit ClientDriver(const TestAccountSet &set);
    ~ClientDriver();
    ClientDriver(const ClientDriver &) = delete;
    ClientDriver &operator=(const ClientDriver &) = delete;

    // Types the account set, account and password into frmLogin, clicks OK and lets the splash
    // hand over to the main window. The login date is today, the period its month. On PostgreSQL,
    // whose test cluster no server box can name, the login's own sequence runs instead of the form.
    void login(const QString &account = QStringLiteral("admin"), const QString &password = {});
    FrmMain *mainWindow() const;
    // The login's year and period: the month of the day the driver was made.
    int year() const { return m_today.year(); }
    int period() const { return m_today.month(); }

    // Clicks the main menu's entry of that caption (in any submenu) and returns the form it brought
    // up: the active MDI child, or nullptr.
    QWidget *openFromMenu(const QString &caption);
    // A control of the form by its objectName; fails the test when there is none.
    template <class T> T *control(QWidget *form, const QString &name) const
    {
        T *found = form ? form->findChild<T *>(name) : nullptr;
        if (!found)
            QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
        return found;
    }

    // The clerk's hand: each event goes to the widget as a click or key would, focus moves included.
    void click(QWidget *widget, QPoint at = {});
    void doubleClick(QWidget *widget, QPoint at = {});
    // Clicks into the input, selects what it holds and types the text over it.
    void type(QWidget *input, const QString &text);
    void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses Tab in the focused widget.
    void tab();
    void clickCell(QAbstractItemView *grid, int row, int column);
    void doubleClickCell(QAbstractItemView *grid, int row, int column);
    // Writes into a grid's cell through its floating editor: Enter opens the editor, Enter writes.
    void typeIntoCell(QAbstractItemView *grid, QLineEdit *editor, int row, int column, const QString &text);
    // Clicks the first item (of a grid, list or tree, its open branches included) that shows the text.
    void clickText(QAbstractItemView *view, const QString &text);
    // Opens the drop-down list and clicks its entry of that text.
    void choose(QComboBox *list, const QString &text);
    // Clicks the button of the form's toolbar (a QToolBar) that carries the caption.
    void clickTool(QWidget *form, const QString &caption);
    QWidget *focusWidget() const;

    // Runs the step on the next modal dialog once it shows (the query dialog of "查询"); the step
    // works the dialog as the clerk does and closes it.
    void whenModal(std::function<void(QWidget *dialog)> step);

    // The boxes to come are answered in this order; one that finds no answer fails the test.
    void answer(std::initializer_list<MsgBoxResult> results);
    // The texts of the boxes shown since the last call.
    QStringList takeBoxes();
    const MsgBoxScript &boxes() const { return m_boxes; }

    // Opens every registered MDI form through the main window (by its menu caption where it has one)
    // and checks it is at least the size it needs, inside a sub-window without minimise or maximise
    // button; each is closed again.
    void verifyMdiChildren();
    // Saves a picture of the main window, for a look at the forms.
    void screenshot(const QString &path) const;
    // The same into the folder TRADIVO_SCREENSHOTS names, when it is set.
    void screenshotIfAsked(const QString &name) const;

private:
    QAction *menuEntry(const QString &caption) const;

    const QDate m_today = QDate::currentDate();
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    const TestAccountSet &m_set;
    MsgBoxScript m_boxes;
    int m_boxesTaken = 0;
};
