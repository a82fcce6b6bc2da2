/*
 * Passes tool captions to the click handler of a real main window and checks which child forms
 * open for the account in PubVar. Every case gets a fresh account set in which the clerk holds one
 * right, and blank widgets stand in for the forms in the shared registry. PubVar is filled before
 * the window is built, and a case can switch the account afterwards.
 */
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <QMdiArea>
#include <QtTest>

#include <memory>

using namespace shell;

// The main window asks HasRight itself: an account's rights in the database decide what opens.
class TstDispatchRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passwordRightOpensOnlyThePasswordForm_data();
    void passwordRightOpensOnlyThePasswordForm();
    void administratorOpensEverything();

private:
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<FrmMain> m_main;
};

void TstDispatchRights::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
    for (const char *form : {"FrmFixPwd", "用户维护", "权限管理", "FrmPurOrder"})
        FormRegistry::instance().registerForm(QString::fromUtf8(form), FormRegistry::Kind::MdiChild,
                                              [] { return new QWidget; });
}

void TstDispatchRights::init()
{
    m_set = std::make_unique<TestAccountSet>();
    PubVar = PubVarState{};
    PubVar.ConnString = m_set->connString();
    PubVar.SystemName = QStringLiteral("进销存管理");
    PubVar.LoginAccount = QStringLiteral("clerk");
    // The clerk's one right, stored under the same system name that PubVar carries. The captions
    // tried later that have no row here must be refused.
    m_set->exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("clerk"), PubVar.SystemName, QStringLiteral("修改密码"), QStringLiteral("FrmFixPwd")});
    m_main = std::make_unique<FrmMain>();
}

void TstDispatchRights::cleanup()
{
    // The window goes first and the account set last, so no form outlives its database. Deferred
    // deletions are flushed by hand because no event loop runs between cases.
    m_main.reset();
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_set.reset();
}

void TstDispatchRights::passwordRightOpensOnlyThePasswordForm_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("opens");
    QTest::newRow("修改密码") << QStringLiteral("修改密码") << QStringLiteral("FrmFixPwd") << true;
    // Caption and form name can differ: the caption 用户管理 stands for the form registered as 用户维护.
    QTest::newRow("用户管理") << QStringLiteral("用户管理") << QStringLiteral("用户维护") << false;
    QTest::newRow("权限管理") << QStringLiteral("权限管理") << QStringLiteral("权限管理") << false;
    QTest::newRow("采购合同") << QStringLiteral("采购合同") << QStringLiteral("FrmPurOrder") << false;
}

void TstDispatchRights::passwordRightOpensOnlyThePasswordForm()
{
    QFETCH(QString, caption);
    QFETCH(QString, form);
    QFETCH(bool, opens);
    MsgBoxScript boxes;
    // The refusal box is answered in advance, since it comes up inside the click call.
    if (!opens)
        boxes.answer(MsgBoxResult::Ok);
    m_main->ActiveBar2_ToolClick(caption);
    QCOMPARE(FormRegistry::instance().existing(form) != nullptr, opens);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), opens ? 1 : 0);
    if (opens) {
        QVERIFY(boxes.boxes().isEmpty());
    } else {
        QCOMPARE(boxes.texts(), QStringList{"您没有该模块的使用权限！"});
        QCOMPARE(boxes.boxes().first().title, QStringLiteral("提示"));
        QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Exclamation);
    }
}

void TstDispatchRights::administratorOpensEverything()
{
    // The window already exists, so this passes only if the account is looked up at click time. No
    // right is inserted for admin here.
    PubVar.LoginAccount = QStringLiteral("admin");
    MsgBoxScript boxes;
    for (const char *caption : {"修改密码", "用户管理", "权限管理", "采购合同"})
        m_main->ActiveBar2_ToolClick(QString::fromUtf8(caption));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 4);
    QVERIFY(boxes.boxes().isEmpty());
}

QTEST_MAIN(TstDispatchRights)
#include "tst_dispatch_rights.moc"
