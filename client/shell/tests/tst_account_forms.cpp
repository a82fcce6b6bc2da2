/*
 * Drives the password, user, department and rights forms against a database of their own and
 * checks both the message boxes and the stored rows. init() gives each case, and each row of a
 * case table, a fresh account set, a reset PubVar and an empty box script, and cleanup() takes the
 * forms down before the database they work on. A case opens a form by its registry name, finds its
 * controls by object name or caption, and scripts the answers to the boxes before the click that
 * raises them. It then compares the recorded boxes and queries the tables through m_set.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "client/shell/accounts/account_forms.h"
#include "client/shell/accounts/rightsmanagementform.h"
#include "client/shell/procedures/listview.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "platform/db/passwordhash.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <QMdiArea>

#include <memory>

using namespace shell;

namespace {

const QString kSystem = QStringLiteral("进销存管理");
// The question before a save, a delete or a grant, in the "title | icon | text" form of
// shownBoxes(). Its title is the one initTestCase() sets with setProgramTitle().
const QString kContinue = QStringLiteral("Tradivo | none | 是否继续该操作！");

} // namespace

// The four forms as the main window opens them, through the form registry.
class TstAccountForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first case, while init() and cleanup() run around each
    // case and each data row.
    void initTestCase();
    void init();
    void cleanup();

    void fixedFormsInTheMdiArea_data();
    void fixedFormsInTheMdiArea();
    void fixPwd_data();
    void fixPwd();
    void fixPwdAccountGone();

    void userSaveWithoutRowIsIncomplete();
    void loadedUserShowsNoPassword();
    void changeKeepsAnUntypedPassword_data();
    void changeKeepsAnUntypedPassword();
    void addShowsTheSameNextCodeTwice();
    void addOfAnExistingAccountKeepsItsCode();
    void deleteUser_data();
    void deleteUser();
    void userFailureLeavesTheFormOpen();

    void departmentCodeOfThreeIsRefused();
    void departmentAddOverwrites();

    void rightsListAccountsAndAnEmptyRow();
    void grantFromThePanel();
    void grantOnTheEmptyRowDoesNothing();
    void tickModeWithdrawsEverything();
    void importFromTheFixture();
    void importOfAnUnreadableFile();
    void deleteKeyRemovesAModule();
    void viewChoice();

private:
    // Both the type and the object name must match, at any depth below the form. A missing control
    // ends the whole program through qFatal(), so callers use the result without a null check.
    template <class T> T *control(QWidget *form, const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    // Finds a button by its exact caption, blanks included: the rights panel's "确  定" is not the
    // "确定" of the other forms. The first match wins, and a missing one ends the program.
    QPushButton *button(QWidget *form, const QString &caption) const;
    QWidget *open(const QString &name) { return FormRegistry::instance().form(name); }
    // Tells whether the form is still loaded without asking the registry to open it, so the cases
    // use it after a click to see whether the form closed itself.
    bool isLoaded(const QString &name) const { return FormRegistry::instance().existing(name) != nullptr; }
    void addUser(const QString &code, const QString &account, const QString &password);
    QString storedPassword(const QString &account) const;
    void clickUser(QWidget *form, const QString &account);
    void chooseSubsystem(QWidget *form, const QString &name);
    // For statements that give one number. Since each case starts on a new account set, the cases
    // compare absolute counts.
    int count(const QString &sql) const { return m_set->scalar(sql).toInt(); }

    // Outlives the forms and the box script in each case: cleanup() releases them in the order
    // forms, boxes, account set.
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
};

void TstAccountForms::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
    setProgramTitle(QStringLiteral("Tradivo"));
    // open() and the typed form<>() calls look the forms up by name, so the names must be
    // registered before the first case. Once is enough, as the registry is a single instance
    // shared by the cases.
    registerAccountForms();
}

void TstAccountForms::init()
{
    // Assigning a new set per case keeps the rows one case writes out of the next. The set already
    // holds the account "admin", so with the clerk added below there are two accounts.
    m_set = std::make_unique<TestAccountSet>();
    // The catalogue starts empty here, without the rights the seeds bring.
    m_set->exec(QStringLiteral("DELETE FROM SysClassDetail"));
    // PubVar is global and would carry the login of the previous case over, so it is cleared
    // before the fields these cases need are filled.
    PubVar = PubVarState{};
    PubVar.ConnString = m_set->connString();
    PubVar.SystemName = kSystem;
    // The password form takes its account from here: fixPwd() expects "clerk" in the read-only
    // box.
    PubVar.LoginAccount = QStringLiteral("clerk");
    // Code "002" makes "003" the next free code, which the cases for "增加" count on. The password
    // "old" is what the password cases verify against when nothing was changed.
    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("old"));
    // Starts without answers, so a box that a case did not announce fails that case.
    m_boxes = std::make_unique<MsgBoxScript>();
}

void TstAccountForms::cleanup()
{
    // The forms go first, while the account set they were opened on still exists.
    FormRegistry::instance().unloadAll();
    // Deferred deletes wait for the event loop, which does not run between cases. Sending them by
    // hand destroys the forms now, before the box script and the database are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_boxes.reset();
    m_set.reset();
}

QPushButton *TstAccountForms::button(QWidget *form, const QString &caption) const
{
    for (QPushButton *found : form->findChildren<QPushButton *>()) {
        if (found->text() == caption)
            return found;
    }
    qFatal("button %s missing", qPrintable(caption));
    return nullptr;
}

// The display name is the account with "名" added, so "clerk" is listed as "clerk名". The department
// D001 gets no DeptName row here; a case that needs its name inserts one. The password is stored
// as a hash, and pause "N" means the box Check1 comes up unticked.
void TstAccountForms::addUser(const QString &code, const QString &account, const QString &password)
{
    m_set->exec(QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, deptid, pause) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {code, account + QStringLiteral("名"), account, PasswordHash::hash(password, 1000),
                 QStringLiteral("D001"), QStringLiteral("N")});
}

// Gives the stored hash, not the password, so it is checked with PasswordHash::verify() rather
// than compared with a text.
QString TstAccountForms::storedPassword(const QString &account) const
{
    return m_set->scalar(QStringLiteral("SELECT pwdi FROM sysadmfile WHERE useri = ?"), {account}).toString();
}

// Selects the account's row as a mouse click would, which makes the form load it into its boxes.
// Column 2 of the list holds the account, after the code and the name.
void TstAccountForms::clickUser(QWidget *form, const QString &account)
{
    auto *grid = control<QTableView>(form, QStringLiteral("DataGrid1"));
    const QAbstractItemModel *list = grid->model();
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->index(r, 2).data().toString() == account) {
            grid->setCurrentIndex(list->index(r, 0));
            // Setting the current index does not emit clicked(), so the signal is sent by hand.
            // The current row is set before it so that both agree when the form reacts.
            emit grid->clicked(list->index(r, 0));
            return;
        }
    }
    qFatal("account %s not listed", qPrintable(account));
}

// Chooses an entry of Combo1 as the user does. Qt emits activated() on a user's choice only, not
// on setCurrentIndex(), so it is emitted here after the index is set.
void TstAccountForms::chooseSubsystem(QWidget *form, const QString &name)
{
    auto *subsystems = control<QComboBox>(form, QStringLiteral("Combo1"));
    const int index = subsystems->findText(name);
    QVERIFY(index >= 0);
    subsystems->setCurrentIndex(index);
    emit subsystems->activated(index);
}

// The name is both the registry key and the object name; the caption is the window title and may
// differ, as with "用户维护", whose window reads "用户管理".
void TstAccountForms::fixedFormsInTheMdiArea_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("password") << QStringLiteral("FrmFixPwd") << QStringLiteral("修改密码") << true;
    QTest::newRow("users") << QStringLiteral("用户维护") << QStringLiteral("用户管理") << true;
    QTest::newRow("departments") << QStringLiteral("其他部门维护") << QStringLiteral("部门维护") << true;
    QTest::newRow("rights") << QStringLiteral("权限管理") << QStringLiteral("权限管理") << true;
}

void TstAccountForms::fixedFormsInTheMdiArea()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, fixed);
    QMdiArea area;
    FormRegistry::instance().setMdiArea(&area);
    FormRegistry::instance().show(name);
    QWidget *form = FormRegistry::instance().existing(name);
    QVERIFY(form);
    QCOMPARE(form->objectName(), name);
    QCOMPARE(form->windowTitle(), caption);
    // Inside an MDI area the form's parent is the QMdiSubWindow that frames it, and that frame
    // carries the window buttons.
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(sub);
    // The mask gives true when either button is there. With fixed = true the expected value is
    // false, so the sub-window must have neither a minimise nor a maximise button.
    QCOMPARE(bool(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)), !fixed);
    // The area is a local object. The forms inside it are unloaded and really deleted first, and
    // then the registry, which outlives this function, drops its pointer to the area.
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormRegistry::instance().setMdiArea(nullptr);
}

// A refused change leaves "old" in place, an accepted one stores the text without its outer
// blanks. In the last row an empty text and two blanks both come down to the empty password, which
// counts as equal and is accepted.
void TstAccountForms::fixPwd_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored"); // the password the account then has
    QTest::newRow("letter case differs") << QStringLiteral("Abc") << QStringLiteral("abc")
                                         << QStringLiteral("密码不相同！") << QStringLiteral("old");
    QTest::newRow("blanks dropped") << QStringLiteral(" abc ") << QStringLiteral("abc") << QStringLiteral("成功修改！")
                                    << QStringLiteral("abc");
    QTest::newRow("both empty") << QString() << QStringLiteral("  ") << QStringLiteral("成功修改！") << QString();
}

// Types the new password twice, confirms, and checks the box, the stored hash and whether the form
// stayed open.
void TstAccountForms::fixPwd()
{
    QFETCH(QString, typed);
    QFETCH(QString, again);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QWidget *form = open(QStringLiteral("FrmFixPwd"));
    QCOMPARE(form->windowTitle(), QStringLiteral("修改密码"));
    auto *account = control<QLineEdit>(form, QStringLiteral("Text1"));
    QCOMPARE(account->text(), QStringLiteral("clerk"));
    QVERIFY(account->isReadOnly());
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text2"))->echoMode(), QLineEdit::Password);
    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(typed);
    control<QLineEdit>(form, QStringLiteral("Text3"))->setText(again);
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("确认"))->click();
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("修改密码 | information | ") + box});
    // For the refused row this verifies against "old", which shows that nothing was written before
    // the two entries were compared.
    QVERIFY(PasswordHash::verify(stored, storedPassword(QStringLiteral("clerk"))));
    // The form stays loaded only after the mismatch, so the user can type again; a successful
    // change closes it.
    QCOMPARE(isLoaded(QStringLiteral("FrmFixPwd")), box == QStringLiteral("密码不相同！"));
}

// The account vanishes while the form is open, so the save finds no row to change. That must be
// reported as a failure and leave the form open, and "取消" then closes it without another box.
void TstAccountForms::fixPwdAccountGone()
{
    QWidget *form = open(QStringLiteral("FrmFixPwd"));
    m_set->exec(QStringLiteral("DELETE FROM sysadmfile WHERE useri = 'clerk'"));
    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(QStringLiteral("new"));
    control<QLineEdit>(form, QStringLiteral("Text3"))->setText(QStringLiteral("new"));
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("确认"))->click();
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("修改密码 | information | 更新失败！")});
    QVERIFY(isLoaded(QStringLiteral("FrmFixPwd")));

    button(form, QStringLiteral("取消"))->click();
    QVERIFY(!isLoaded(QStringLiteral("FrmFixPwd")));
}

// "修改" with no row chosen leaves the boxes empty, and only the save notices it.
void TstAccountForms::userSaveWithoutRowIsIncomplete()
{
    QWidget *form = open(QStringLiteral("用户维护"));
    QCOMPARE(form->windowTitle(), QStringLiteral("用户管理"));
    QVERIFY(!button(form, QStringLiteral("确定"))->isEnabled());
    button(form, QStringLiteral("修改"))->click();
    // Two answers, because the form asks whether to go on before it checks the input: first the
    // question, then the notice that data is missing.
    expectBoxes(*m_boxes, 2);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(shownBoxes(*m_boxes), (QStringList{kContinue, QStringLiteral("Tradivo | information | 数据不全！")}));
    // After the refusal "确定" can still be clicked, though the name box is locked again.
    QVERIFY(button(form, QStringLiteral("确定"))->isEnabled());
    QVERIFY(control<QLineEdit>(form, QStringLiteral("Text2"))->isReadOnly());
}

// Neither the list nor the password boxes may give the stored hash away once a user is loaded.
void TstAccountForms::loadedUserShowsNoPassword()
{
    // Inserted before the form opens, so that the clerk's department code D001 can be shown with
    // its name in DataCombo1.
    m_set->exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName) VALUES ('D001', '销售部')"));
    QWidget *form = open(QStringLiteral("用户维护"));
    const QAbstractItemModel *list = control<QTableView>(form, QStringLiteral("DataGrid1"))->model();
    QCOMPARE(list->columnCount(), 5);
    // Goes through each cell of each account, so a hash would be found whatever column it came in.
    for (int r = 0; r < list->rowCount(); ++r) {
        for (int c = 0; c < list->columnCount(); ++c)
            QVERIFY(!PasswordHash::isHash(list->index(r, c).data().toString()));
    }
    clickUser(form, QStringLiteral("clerk"));
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text1"))->text(), QStringLiteral("002"));
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text2"))->text(), QStringLiteral("clerk名"));
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text4"))->text(), QStringLiteral("clerk"));
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("Check1"))->isChecked());
    QCOMPARE(control<QComboBox>(form, QStringLiteral("DataCombo1"))->currentText(), QStringLiteral("D001  |  销售部"));
    for (const QString &name : {QStringLiteral("Text5"), QStringLiteral("Text3")}) {
        auto *box = control<QLineEdit>(form, name);
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        // Eight characters stand in both boxes although the password "old" has three, so what is
        // shown does not give away the real length.
        QCOMPARE(box->text().size(), 8);
        QVERIFY(!PasswordHash::isHash(box->text()));
    }
    QVERIFY(m_boxes->boxes().isEmpty());
}

// An untouched password box keeps the old password when a user is changed. For a new account the
// same empty box means an empty password, as addShowsTheSameNextCodeTwice() checks.
void TstAccountForms::changeKeepsAnUntypedPassword_data()
{
    QTest::addColumn<QString>("typed"); // keys typed into the password box after "修改"
    QTest::addColumn<QString>("stored");
    QTest::newRow("not retyped") << QString() << QStringLiteral("old");
    QTest::newRow("retyped") << QStringLiteral("new pw") << QStringLiteral("new pw");
}

void TstAccountForms::changeKeepsAnUntypedPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QWidget *form = open(QStringLiteral("用户维护"));
    clickUser(form, QStringLiteral("clerk"));
    button(form, QStringLiteral("修改"))->click();
    auto *password = control<QLineEdit>(form, QStringLiteral("Text5"));
    // "修改" clears the filler text that loading the user put into the box; otherwise keys typed
    // here would be added to it.
    QVERIFY(password->text().isEmpty());
    // Sends real key events, so the box sees an edit by the user; setText() would not emit
    // textEdited(). With an empty text no key is sent at all, which is the row "not retyped".
    QTest::keyClicks(password, typed);
    // The blanks around the name must be gone in the stored row, and the tick set below must
    // arrive there as pause "Y".
    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(QStringLiteral(" 新名 "));
    control<QCheckBox>(form, QStringLiteral("Check1"))->setChecked(true);
    expectBoxes(*m_boxes, 2);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(shownBoxes(*m_boxes), (QStringList{kContinue, QStringLiteral("Tradivo | information | 数据更新成功！")}));
    QVERIFY(PasswordHash::verify(stored, storedPassword(QStringLiteral("clerk"))));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT username FROM sysadmfile WHERE useri = 'clerk'")).toString(),
             QStringLiteral("新名"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT pause FROM sysadmfile WHERE useri = 'clerk'")).toString(),
             QStringLiteral("Y"));
    // A finished save takes the form out of its editing state, so "确定" is disabled until the next
    // "增加" or "修改".
    QVERIFY(!button(form, QStringLiteral("确定"))->isEnabled());
}

// Showing a code does not use it up: with 002 as the highest one, "增加" offers 003 each time until
// a row with it is saved.
void TstAccountForms::addShowsTheSameNextCodeTwice()
{
    m_set->exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName) VALUES ('D002', '财务部')"));
    QWidget *form = open(QStringLiteral("用户维护"));
    auto *code = control<QLineEdit>(form, QStringLiteral("Text1"));
    button(form, QStringLiteral("增加"))->click();
    QCOMPARE(code->text(), QStringLiteral("003"));
    button(form, QStringLiteral("增加"))->click();
    QCOMPARE(code->text(), QStringLiteral("003"));

    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(QStringLiteral("张三"));
    control<QLineEdit>(form, QStringLiteral("Text4"))->setText(QStringLiteral("zhang"));
    // The box holds the code and the name as one text, and the save must store the code alone:
    // "D002  |  财务部" becomes "D002".
    control<QComboBox>(form, QStringLiteral("DataCombo1"))->setEditText(QStringLiteral("D002  |  财务部"));
    expectBoxes(*m_boxes, 2);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(m_boxes->boxes().size(), 2);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT userid || '/' || deptid || '/' || pause FROM sysadmfile "
                                         "WHERE useri = 'zhang'"))
                 .toString(),
             QStringLiteral("003/D002/N"));
    // Nothing typed into the password box: the new account logs in with the empty password.
    QVERIFY(PasswordHash::verify(QString(), storedPassword(QStringLiteral("zhang"))));
    // The list is filled again after the save: admin, clerk and the new account.
    QCOMPARE(control<QTableView>(form, QStringLiteral("DataGrid1"))->model()->rowCount(), 3);
}

// The account decides which row a save writes, not the code on screen. The form offers 003, but
// "clerk" exists under 002, so that row gets the new name and password, keeps its code, and no
// third row appears.
void TstAccountForms::addOfAnExistingAccountKeepsItsCode()
{
    QWidget *form = open(QStringLiteral("用户维护"));
    button(form, QStringLiteral("增加"))->click();
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text1"))->text(), QStringLiteral("003"));
    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(QStringLiteral("改名"));
    control<QLineEdit>(form, QStringLiteral("Text4"))->setText(QStringLiteral("clerk"));
    QTest::keyClicks(control<QLineEdit>(form, QStringLiteral("Text5")), QStringLiteral("pw2"));
    expectBoxes(*m_boxes, 2);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile")), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT userid || '/' || username FROM sysadmfile WHERE useri = 'clerk'"))
                 .toString(),
             QStringLiteral("002/改名"));
    QVERIFY(PasswordHash::verify(QStringLiteral("pw2"), storedPassword(QStringLiteral("clerk"))));
}

// "admin" is refused with a warning and no question, so its answer merely closes that warning. The
// other two rows differ in the answer to the question alone.
void TstAccountForms::deleteUser_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("admin") << QStringLiteral("admin") << true
                           << QStringList{QStringLiteral("Tradivo | warning | 没有权利删除这个用户！")} << false;
    QTest::newRow("confirmed") << QStringLiteral("clerk") << true << QStringList{kContinue} << true;
    QTest::newRow("cancelled") << QStringLiteral("clerk") << false << QStringList{kContinue} << false;
}

void TstAccountForms::deleteUser()
{
    QFETCH(QString, account);
    QFETCH(bool, confirm);
    QFETCH(QStringList, boxes);
    QFETCH(bool, deleted);
    // One right for the clerk. The count at the end expects it to be there still, so deleting a
    // user leaves the user's rights rows alone, even when the delete is confirmed.
    m_set->exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("clerk"), kSystem, QStringLiteral("采购合同"), QStringLiteral("FrmPurOrder")});
    QWidget *form = open(QStringLiteral("用户维护"));
    clickUser(form, account);
    m_boxes->answer(confirm ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    button(form, QStringLiteral("删除"))->click();
    QCOMPARE(shownBoxes(*m_boxes), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE useri = ?"), {account}).toInt(),
             deleted ? 0 : 1);
    // Of the two accounts listed one remains after a delete; a refused or cancelled one leaves
    // both.
    QCOMPARE(control<QTableView>(form, QStringLiteral("DataGrid1"))->model()->rowCount(), deleted ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 1);
}

void TstAccountForms::userFailureLeavesTheFormOpen()
{
    QWidget *form = open(QStringLiteral("用户维护"));
    clickUser(form, QStringLiteral("clerk"));
    button(form, QStringLiteral("修改"))->click();
    // Dropped only after the user was loaded, so opening the form works and the save is the first
    // step to fail.
    m_set->exec(QStringLiteral("DROP TABLE sysadmfile"));
    expectBoxes(*m_boxes, 2);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(m_boxes->boxes().size(), 2);
    QCOMPARE(m_boxes->boxes()[1].icon, MsgBoxIcon::Information);
    // Box 0 is the question, box 1 the database error. Only the table's name is looked for, in any
    // letter case, so the test does not depend on the rest of the message.
    QVERIFY(m_boxes->boxes()[1].text.contains(QLatin1String("sysadmfile"), Qt::CaseInsensitive));
    QVERIFY(isLoaded(QStringLiteral("用户维护")));
}

void TstAccountForms::departmentCodeOfThreeIsRefused()
{
    QWidget *form = open(QStringLiteral("其他部门维护"));
    QCOMPARE(form->windowTitle(), QStringLiteral("部门维护"));
    button(form, QStringLiteral("增加"))->click();
    // Three characters without the blanks and five with them, so the code is not of the required
    // four either way.
    control<QLineEdit>(form, QStringLiteral("Text1"))->setText(QStringLiteral(" D01 "));
    // One answer is enough: unlike the user form, this one asks no question before it checks the
    // input.
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("确定"))->click();
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("Tradivo | information | 其它部门编码为4位！")});
    QVERIFY(button(form, QStringLiteral("确定"))->isEnabled());
    QVERIFY(control<QLineEdit>(form, QStringLiteral("Text1"))->isReadOnly());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM DeptName")), 0);
}

// "增加" with a code that exists changes that department instead of failing or adding a second one:
// D001 goes from "销售部" to "营销部" and the list keeps one row. No answer is scripted, so the save
// must run without a box.
void TstAccountForms::departmentAddOverwrites()
{
    m_set->exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName, Remark) VALUES ('D001', '销售部', '旧备注')"));
    QWidget *form = open(QStringLiteral("其他部门维护"));
    auto *grid = control<QTableView>(form, QStringLiteral("DataGrid1"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Loads the row into the boxes, the remark included, which the save further down depends on.
    emit grid->clicked(grid->model()->index(0, 0));
    QCOMPARE(control<QLineEdit>(form, QStringLiteral("Text3"))->text(), QStringLiteral("旧备注"));

    button(form, QStringLiteral("增加"))->click();
    QVERIFY(control<QLineEdit>(form, QStringLiteral("Text1"))->text().isEmpty());
    control<QLineEdit>(form, QStringLiteral("Text1"))->setText(QStringLiteral("D001"));
    control<QLineEdit>(form, QStringLiteral("Text2"))->setText(QStringLiteral("营销部"));
    button(form, QStringLiteral("确定"))->click();
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("营销部"));
    // "增加" keeps the remark box, so the loaded department's remark goes with the save.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("旧备注"));
    QVERIFY(!button(form, QStringLiteral("确定"))->isEnabled());
}

void TstAccountForms::rightsListAccountsAndAnEmptyRow()
{
    QWidget *form = open(QStringLiteral("权限管理"));
    auto *grid = control<FlexGrid>(form, QStringLiteral("MsgFind"));
    // Row 0 is the heading, rows 1 and 2 are the accounts and row 3 is the empty one, which makes
    // four.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(0, 1).trimmed(), QStringLiteral("账号名"));
    QStringList accounts{grid->TextMatrix(1, 1), grid->TextMatrix(2, 1)};
    // Sorted because the order of the accounts in the grid is not part of what is checked.
    accounts.sort();
    QCOMPARE(accounts, (QStringList{QStringLiteral("admin"), QStringLiteral("clerk")}));
    QCOMPARE(grid->TextMatrix(3, 0), QString());
    QCOMPARE(grid->TextMatrix(3, 1), QString());
    QCOMPARE(grid->Row(), 1);
    // isHidden() reads the widget's own state, whereas isVisible() would also be false just
    // because the form is not on screen.
    QVERIFY(control<QFrame>(form, QStringLiteral("Picture1"))->isHidden());
    QVERIFY(control<QProgressBar>(form, QStringLiteral("ProgressBar1"))->isHidden());
}

namespace {

// Starts at 1 to skip the heading and gives -1 when the account is not listed. The callers ask for
// the clerk, whom init() adds, so they pass the result straight to setRow().
int rowOf(const FlexGrid *grid, const QString &account)
{
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 1) == account)
            return r;
    }
    return -1;
}

} // namespace

void TstAccountForms::grantFromThePanel()
{
    // Three modules in two subsystems: Combo1 must offer each subsystem once, which makes 2, and
    // choosing kSystem must leave "总账" out of the module list, which also makes 2.
    m_set->exec(QStringLiteral("INSERT INTO SysClassDetail (ClassName, Alias, SysName, REMARK) VALUES "
                               "('FrmPurOrder', '采购合同', '进销存管理', '采购'), "
                               "('FrmFixPwd', '修改密码', '进销存管理', NULL), "
                               "('FrmLedger', '总账', '财务系统', NULL)"));
    QWidget *form = open(QStringLiteral("权限管理"));
    auto *grid = control<FlexGrid>(form, QStringLiteral("MsgFind"));
    grid->setRow(rowOf(grid, QStringLiteral("clerk")));
    // The rights of an account are loaded on the grid's Click signal, so it is sent after the row
    // is set.
    emit grid->Click();
    button(form, QStringLiteral("添加"))->click();
    QVERIFY(!control<QFrame>(form, QStringLiteral("Picture1"))->isHidden());
    QCOMPARE(control<QComboBox>(form, QStringLiteral("Combo1"))->count(), 2);
    chooseSubsystem(form, kSystem);
    auto *modules = control<ListView>(form, QStringLiteral("ListView1"));
    QCOMPARE(modules->count(), 2);
    // The order of the two modules is not assumed. If the purchase contract is not at 0 it must be
    // at 1, and its remark, checked next, confirms the choice.
    const int purchase = modules->text(0) == QStringLiteral("采购合同") ? 0 : 1;
    QCOMPARE(modules->subItem(purchase, 1), QStringLiteral("采购"));
    modules->setSelected(purchase, true);
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("确  定"))->click();
    QCOMPARE(shownBoxes(*m_boxes), QStringList{kContinue});
    QVERIFY(control<QFrame>(form, QStringLiteral("Picture1"))->isHidden());

    auto *rights = control<ListView>(form, QStringLiteral("ListView2"));
    QCOMPARE(rights->count(), 1);
    QCOMPARE(rights->text(0), QStringLiteral("采购合同"));
    QCOMPARE(rights->subItem(0, 1), kSystem);
    // The tag carries the class name, which the list does not show as text, and the tool tip joins
    // subsystem and module with a colon.
    QCOMPARE(rights->tag(0), QStringLiteral("FrmPurOrder"));
    QCOMPARE(rights->toolTip(0), QStringLiteral("进销存管理:采购合同"));
    // The entry at index 0 has the key "A1", so the number in the key is not the index.
    QCOMPARE(rights->key(0), QStringLiteral("A1"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail WHERE UserID = 'clerk'")), 1);
}

void TstAccountForms::grantOnTheEmptyRowDoesNothing()
{
    m_set->exec(QStringLiteral("INSERT INTO SysClassDetail (ClassName, Alias, SysName) VALUES "
                               "('FrmPurOrder', '采购合同', '进销存管理')"));
    QWidget *form = open(QStringLiteral("权限管理"));
    auto *grid = control<FlexGrid>(form, QStringLiteral("MsgFind"));
    // The last of the grid's rows is the empty one, so there is no account to grant anything to.
    grid->setRow(grid->Rows() - 1);
    emit grid->Click();
    button(form, QStringLiteral("添加"))->click();
    chooseSubsystem(form, kSystem);
    button(form, QStringLiteral("全  选"))->click();
    // Shows that a module really was selected, so that nothing is stored for lack of an account
    // and not for lack of a module.
    QVERIFY(control<ListView>(form, QStringLiteral("ListView1"))->isSelected(0));
    button(form, QStringLiteral("确  定"))->click();
    // The grant must stop before its question; no answer is scripted, so a box would fail the
    // case.
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 0);
}

// "修改" ticks all rights of the account and "删除" withdraws the ticked ones, so clearing a tick
// keeps that right. The first round takes one of two, the second round the last.
void TstAccountForms::tickModeWithdrawsEverything()
{
    for (const QString &module : {QStringLiteral("采购合同"), QStringLiteral("修改密码")}) {
        m_set->exec(
            QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("clerk"), kSystem, module, QStringLiteral("Frm")});
    }
    QWidget *form = open(QStringLiteral("权限管理"));
    auto *grid = control<FlexGrid>(form, QStringLiteral("MsgFind"));
    grid->setRow(rowOf(grid, QStringLiteral("clerk")));
    emit grid->Click();
    auto *rights = control<ListView>(form, QStringLiteral("ListView2"));
    QCOMPARE(rights->count(), 2);
    button(form, QStringLiteral("修改"))->click();
    QVERIFY(rights->isChecked(0) && rights->isChecked(1));
    rights->setChecked(1, false);
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("删除"))->click();
    QCOMPARE(rights->count(), 1);
    // A withdrawal also ends the tick mode, so "修改" has to be clicked again before the second
    // round.
    QVERIFY(!rights->isChecked(0));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 1);

    button(form, QStringLiteral("修改"))->click();
    expectBoxes(*m_boxes, 1);
    button(form, QStringLiteral("删除"))->click();
    QCOMPARE(rights->count(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 0);
}

void TstAccountForms::importFromTheFixture()
{
    const QString path = QStringLiteral(TST_DATA_DIR "/rights.xls");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Kept to compare with the file after the import, which must leave the template unchanged.
    const QByteArray before = file.readAll();
    file.close();

    // The typed form() is needed because ImportSheet() belongs to the form's class, not to
    // QWidget. Calling it with a path takes the choice of a file out of the test.
    auto *form = FormRegistry::instance().form<权限管理>(QStringLiteral("权限管理"));
    button(form, QStringLiteral("添加"))->click();
    expectBoxes(*m_boxes, 1);
    form->ImportSheet(path);
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("提示 | information | 您成功导入模板数据！")});
    // init() empties the catalogue, so both rows come from the template.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail WHERE Alias = '修改密码' AND ClassName = "
                                  "'FrmFixPwd' AND SysName = '进销存管理'")),
             1);
    QVERIFY(control<QProgressBar>(form, QStringLiteral("ProgressBar1"))->isHidden());
    // "添加" opened the panel before the import, and it must still be open afterwards, with only the
    // progress bar hidden again.
    QVERIFY(!control<QFrame>(form, QStringLiteral("Picture1"))->isHidden());
    // The file was closed before the import, so opening it again reads from the start and gives
    // the whole content.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// A text file named like a workbook makes the import fail while reading. The catalogue must stay
// empty and the form open.
void TstAccountForms::importOfAnUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    auto *form = FormRegistry::instance().form<权限管理>(QStringLiteral("权限管理"));
    expectBoxes(*m_boxes, 1);
    form->ImportSheet(path);
    QCOMPARE(m_boxes->boxes().size(), 1);
    const QString prefix = QStringLiteral("模板数据导入失败！原因：");
    QVERIFY(m_boxes->boxes()[0].text.startsWith(prefix));
    // Something has to follow the prefix, so the user gets a reason; its wording is left open.
    QVERIFY(m_boxes->boxes()[0].text.size() > prefix.size());
    QCOMPARE(m_boxes->boxes()[0].title, QStringLiteral("Tradivo"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 0);
    QVERIFY(isLoaded(QStringLiteral("权限管理")));
}

void TstAccountForms::deleteKeyRemovesAModule()
{
    m_set->exec(QStringLiteral("INSERT INTO SysClassDetail (ClassName, Alias, SysName) VALUES "
                               "('FrmPurOrder', '采购合同', '进销存管理')"));
    QWidget *form = open(QStringLiteral("权限管理"));
    button(form, QStringLiteral("添加"))->click();
    chooseSubsystem(form, kSystem);
    auto *modules = control<ListView>(form, QStringLiteral("ListView1"));
    int key = 65; // any other key does nothing
    emit modules->KeyDown(key, 0);
    QVERIFY(m_boxes->boxes().isEmpty());
    // The delete works on the current entry of the list, so one is made current before the key is
    // sent.
    modules->setCurrentItem(0);
    expectBoxes(*m_boxes, 1);
    // The key code the list reacts to, here with a question first.
    key = 46;
    emit modules->KeyDown(key, 0);
    QCOMPARE(shownBoxes(*m_boxes), QStringList{QStringLiteral("Tradivo | none | 您确信要删除该模块吗？")});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 0);
    // The module is gone from the table, but the list on screen keeps its entry.
    QCOMPARE(modules->count(), 1);
}

void TstAccountForms::viewChoice()
{
    QWidget *form = open(QStringLiteral("权限管理"));
    auto *choice = control<QComboBox>(form, QStringLiteral("Combo3"));
    auto *rights = control<ListView>(form, QStringLiteral("ListView2"));
    const QList<std::pair<QString, ListView::View>> views{{QStringLiteral("图表格式"), ListView::lvwIcon},
                                                          {QStringLiteral("小图表格式"), ListView::lvwSmallIcon},
                                                          {QStringLiteral("列表格式"), ListView::lvwList},
                                                          {QStringLiteral("报表格式"), ListView::lvwReport}};
    for (const auto &[text, view] : views) {
        const int index = choice->findText(text);
        QVERIFY(index >= 0);
        choice->setCurrentIndex(index);
        // As in chooseSubsystem(), setting the index alone does not count as a user's choice, so
        // the signal that switches the view is emitted by hand.
        emit choice->activated(index);
        QCOMPARE(rights->view(), view);
    }
}

// The widgets need a QApplication, which this main() creates. The include below it brings in the
// meta-object code of the test class, needed here because a class with Q_OBJECT is defined in a
// source file.
QTEST_MAIN(TstAccountForms)
#include "tst_account_forms.moc"
