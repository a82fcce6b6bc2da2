#include "client/shell/login/frm_flash.h"
#include "client/shell/mainwindow/frmabout.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/mainwindow/shell_forms.h"
#include "client/shell/mainwindow/stock_alarm.h"
#include "platform/settings/settings.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using namespace shell;

namespace {

using Kind = FormRegistry::Kind;

// Ticks a timer as if its interval had passed.
void tick(QTimer *timer)
{
    // QVERIFY in a helper returns from the helper alone, so a null timer marks the test as failed
    // but the calling test goes on.
    QVERIFY(timer);
    // The signal is emitted by name as a direct call, so the connected slots have finished when
    // this returns. That lets a test count ticks exactly without waiting for real time.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// Completes pending deleteLater calls, so that a QPointer to a closed form can be checked for null
// right afterwards.
void processDeletes()
{
    // Deferred deletions are sent explicitly because processEvents alone does not carry out those
    // that wait for control to return to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Every form the main window can open, registered as a plain stand-in.
const QStringList kTargetForms = {
    QStringLiteral("FrmCompany"),
    QStringLiteral("frmAbout"),
    QStringLiteral("Frm_库房设置"),
    QStringLiteral("FrmSeller"),
    QStringLiteral("FrmFuKuanClass"),
    QStringLiteral("FrmSendType"),
    QStringLiteral("FrmPayType"),
    QStringLiteral("FrmFixPwd"),
    QStringLiteral("FrmVendMGT"),
    QStringLiteral("FrmPrd"),
    QStringLiteral("FrmPrdClass"),
    QStringLiteral("FrmSubOrderType"),
    QStringLiteral("FrmPurOrder"),
    QStringLiteral("FrminvOrder"),
    QStringLiteral("FrmOutInv"),
    QStringLiteral("Frm_PrdPd"),
    QStringLiteral("FrmPurInvoice"),
    QStringLiteral("Frmgj"),
    QStringLiteral("FrmAccPurInvoice"),
    QStringLiteral("Frm_会计期设置"),
    QStringLiteral("月末暂估入帐"),
    QStringLiteral("Frmcstm"),
    QStringLiteral("FrmSaleOrder"),
    QStringLiteral("frm_销售发票"),
    QStringLiteral("Frm_发票登记"),
    QStringLiteral("FrmAccSaleOrder"),
    QStringLiteral("Frm月末处理"),
    QStringLiteral("FrmFuKuan"),
    QStringLiteral("Frmhuikuan"),
    QStringLiteral("Frm_采购查询"),
    QStringLiteral("Frm_销售查询"),
    QStringLiteral("Frm_库存查询"),
    QStringLiteral("Frm_库存初始化"),
    QStringLiteral("权限管理"),
    QStringLiteral("用户维护"),
    QStringLiteral("其他部门维护"),
    QStringLiteral("Frm_预收账款余额"),
    QStringLiteral("Frm_应收账款余额"),
    QStringLiteral("Frm_应付货物余额"),
    QStringLiteral("Frm_应付账款余额"),
    QStringLiteral("Frm_预付余额报表"),
    QStringLiteral("Frm_销售货物余额"),
    QStringLiteral("Frm_库存物品余额表"),
    QStringLiteral("Frm_销售帐龄分析"),
    QStringLiteral("Frm_本期销售利润分析"),
    QStringLiteral("Frm_PrdYi"),
    QStringLiteral("Frm_销售区域分析"),
};

// The dialogs opened modal from the menu are registered modeless, as the ledgers reopen them.
const QSet<QString> kDialogForms = {QStringLiteral("Frm月末处理"), QStringLiteral("Frm_采购查询"),
                                    QStringLiteral("Frm_销售查询"), QStringLiteral("Frm_库存查询")};

void registerStandIns()
{
    FormRegistry &forms = FormRegistry::instance();
    for (const QString &name : kTargetForms) {
        if (kDialogForms.contains(name))
            forms.registerForm(name, Kind::Window, [] { return new QDialog; });
        else if (name == QStringLiteral("frmAbout"))
            forms.registerForm(name, Kind::Window, [] { return new QWidget; });
        else
            forms.registerForm(name, Kind::MdiChild, [] { return new QWidget; });
    }
}

// Finds an entry below root by its exact text, leading blanks and ampersands included, and returns
// null if there is none. The captions passed here must therefore match what the menu shows, not
// the trimmed form used for dispatching.
QAction *findAction(QWidget *root, const QString &text)
{
    for (QAction *a : root->findChildren<QAction *>()) {
        // Actions that carry a submenu are skipped, so a menu title with the same text cannot be
        // returned in place of a clickable entry.
        if (a->text() == text && !a->menu())
            return a;
    }
    return nullptr;
}

} // namespace

// Stands in for the desktop's default application.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, so it has to stay a slot called "open" that
    // takes a single QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

class TstMainWin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formNotYetRegisteredDoesNothing();
    void windowHasItsTitlePanelsBandsAndAlarm();
    void everyEntryOfMenuAndBarIsInTheTable();
    void captionOpensItsForm_data();
    void captionOpensItsForm();
    void refusedRightOpensNothing();
    void captionsThatDoNothing_data();
    void captionsThatDoNothing();
    void shortcutButtonsDispatchByTrimmedCaption();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void logOffShowsFreshLoginAndClosesEverything();
    void arrangementCodes();
    void alarmSwitch();
    void helpOpensTheDocumentBesideThePrograms();
    void splashReachesTheMainWindow();
    void aboutBoxShowsVersionAndClosesOnEnterAndEsc();
    void aboutShowsOneInstance();
    void sysInfoRunsTheConfiguredProgram_data();
    void sysInfoRunsTheConfiguredProgram();

private:
    FrmMain *newMain();

    // Becomes null by itself when the window is deleted, so logging off can be checked here and
    // cleanup can delete it without a second deletion.
    QPointer<FrmMain> m_main;
    // Rights the window asked for, in the order of asking, since the last init.
    QStringList m_rightsAsked;
    // The answer given to each right request; refusedRightOpensNothing sets it to false after the
    // window is built.
    bool m_grant = true;
};

// Runs before each test function and, for data-driven ones, before each row, so no row sees rights
// or a report caption left by the previous one.
void TstMainWin::init()
{
    if (QByteArray(QTest::currentTestFunction()) != "formNotYetRegisteredDoesNothing")
        registerStandIns();
    m_rightsAsked.clear();
    m_grant = true;
    PubVar.ReportMenuCaption.clear();
}

// Runs after each test even when it failed. The main window goes first, then whatever the registry
// still has loaded, and finally the deletions that those two steps have only scheduled.
void TstMainWin::cleanup()
{
    delete m_main;
    FormRegistry::instance().unloadAll();
    processDeletes();
}

// Builds and shows a main window whose right check is answered by the test. It is kept in m_main
// so that cleanup deletes it; a test must not delete it itself through the returned pointer.
FrmMain *TstMainWin::newMain()
{
    m_main = new FrmMain;
    m_main->setRightCheck([this](const QString &right) {
        m_rightsAsked.append(right);
        return m_grant;
    });
    m_main->show();
    return m_main;
}

void TstMainWin::windowHasItsTitlePanelsBandsAndAlarm()
{
    FrmMain *w = newMain();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tradivo管理"));
    // The state is a set of flags, so the bit is tested instead of comparing the whole value.
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(w->Panels.size(), 6);
    // The labels are named from 1, "Panels(1)" to "Panels(6)".
    for (int i = 1; i <= 6; ++i)
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("Panels(%1)").arg(i)));
    QCOMPARE(w->Panels[1]->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(!w->Panels[2]->text().isEmpty());
    QVERIFY(w->Panels[4]->text().isEmpty());
    QStringList bands;
    for (QAction *a : w->ActiveBar2->actions())
        bands << a->text();
    QCOMPARE(bands, (QStringList{"系统操作(&F)", "采购管理(&P)", "库存管理(&C)", "销售管理(&S)", "基础信息(&B)",
                                 "月末处理(&M)", "帐表查询(&S)", "窗口显示(&W)", "关于系统(&H)"}));
    auto *alarmTimer = w->findChild<QTimer *>(QStringLiteral("Timer2"));
    QVERIFY(alarmTimer && alarmTimer->isActive());
    // In milliseconds: the alarm timer fires every 20 seconds.
    QCOMPARE(alarmTimer->interval(), 20000);
}

// Compares menu and shortcut bar with the dispatch table in both directions: each entry needs a
// row in the table, and the rows without an entry must be exactly the known four.
void TstMainWin::everyEntryOfMenuAndBarIsInTheTable()
{
    FrmMain *w = newMain();
    QList<QAction *> tools;
    // Held in a std::function because the lambda calls itself for submenus; a lambda declared with
    // auto could not refer to itself. Menu titles and separators are left out, so what remains are
    // the clickable entries.
    const std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->menu())
                collect(a->menu()->actions());
            else if (!a->isSeparator())
                tools.append(a);
        }
    };
    collect(w->ActiveBar2->actions());
    for (QToolButton *button : w->shortcutBar->findChildren<QToolButton *>()) {
        if (button->defaultAction())
            tools.append(button->defaultAction());
    }
    QSet<QString> onEntries;
    for (QAction *a : tools) {
        // Trimmed because some entries carry a leading blank while the table holds the bare
        // caption.
        const QString caption = a->text().trimmed();
        QVERIFY2(findMainDispatch(caption).has_value(), qPrintable(caption));
        onEntries.insert(caption);
    }
    QSet<QString> inTable;
    for (const MainDispatchEntry &e : mainDispatchTable())
        inTable.insert(e.caption);
    // The number of rows equals the number of distinct captions, so no caption occurs twice in the
    // table. Adding or removing a row means changing both counts, and the set of captions without
    // an entry if the new row has none.
    QCOMPARE(mainDispatchTable().size(), 68);
    QCOMPARE(inTable.size(), 68);
    // "发票配货" has its entry under 采购管理, after "发票录入": without it the matching could not be reached.
    QCOMPARE(inTable - onEntries, (QSet<QString>{"采购类别", "发运类型", "库房月结", "库房保管帐"}));
    QVERIFY(onEntries.contains(QStringLiteral("注销系统")));
    // The log-off entry is shown with a leading blank, although its trimmed caption is what the
    // table is matched against.
    QVERIFY(findAction(w, QStringLiteral(" 注销系统")));
}

// One row per caption: the right to be asked for, empty if none is asked, the form that must open,
// and how it opens. "mdi" is a child of the main window, "window" a free one, "modal" a dialog,
// and "ledger" a dialog that also finds its caption in PubVar.ReportMenuCaption.
void TstMainWin::captionOpensItsForm_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("window");
    // The caption doubles as the row's name in the test output. Most forms are MDI children, so
    // that is the default.
    auto row = [](const char *caption, const char *right, const char *form, const char *window = "mdi") {
        QTest::newRow(caption) << QString::fromUtf8(caption) << QString::fromUtf8(right) << QString::fromUtf8(form)
                               << QString::fromUtf8(window);
    };
    row("公司信息", "FrmCompany", "FrmCompany");
    row("系统关于", "", "frmAbout", "window");
    row("库房设置", "Frm_库房设置", "Frm_库房设置");
    row("业务员信息", "", "FrmSeller");
    row("付款方式", "", "FrmFuKuanClass");
    row("发运方式", "", "FrmSendType");
    row("回款方式", "", "FrmPayType");
    row("修改密码", "FrmFixPwd", "FrmFixPwd");
    row("供货商管理", "FrmVendMGT", "FrmVendMGT");
    row("产品信息", "FrmPrd", "FrmPrd");
    row("产品类别", "FrmPrdClass", "FrmPrdClass");
    // This caption and "发运类型" have no entry in menu or bar, but calling the dispatcher with them
    // still opens their forms.
    row("采购类别", "", "FrmSubOrderType");
    row("发运类型", "", "FrmSendType");
    row("采购合同", "FrmPurOrder", "FrmPurOrder");
    row("入库单", "FrminvOrder", "FrminvOrder");
    row("出库单", "FrmOutInv", "FrmOutInv");
    row("库房盘点", "Frm_PrdPd", "Frm_PrdPd");
    row("发票录入", "FrmPurInvoice", "FrmPurInvoice");
    row("发票配货", "Frmgj", "Frmgj");
    row("采购结算", "FrmAccPurInvoice", "FrmAccPurInvoice");
    row("会计期设置", "Frm_会计期设置", "Frm_会计期设置");
    // Caption and form name are written with different characters, 账 and 帐, so neither can be
    // derived from the other or "corrected" on one side alone.
    row("暂估入账", "月末暂估入帐", "月末暂估入帐");
    row("客户信息", "", "Frmcstm");
    row("销售订单", "FrmSaleOrder", "FrmSaleOrder");
    row("销售开票", "frm_销售发票", "frm_销售发票");
    row("发票登记", "Frm_发票登记", "Frm_发票登记");
    row("销售结算", "FrmAccSaleOrder", "FrmAccSaleOrder");
    row("月末结账", "Frm月末处理", "Frm月末处理", "modal");
    row("采购付款", "FrmFuKuan", "FrmFuKuan");
    row("销售回款", "Frmhuikuan", "Frmhuikuan");
    // Several ledgers share one dialog and one right. What tells them apart is the caption left in
    // PubVar.ReportMenuCaption while the dialog is open.
    row("本期应付期货明细账", "Frm_采购查询", "Frm_采购查询", "ledger");
    row("本期应付账款明细账", "Frm_采购查询", "Frm_采购查询", "ledger");
    row("本期预付账款明细账", "Frm_采购查询", "Frm_采购查询", "ledger");
    row("本期冲回发票", "Frm_采购查询", "Frm_采购查询", "ledger");
    row("本期应收期货明细账", "Frm_销售查询", "Frm_销售查询", "ledger");
    row("本期应收账款明细账", "Frm_销售查询", "Frm_销售查询", "ledger");
    row("本期预收账款明细账", "Frm_销售查询", "Frm_销售查询", "ledger");
    row("本月库存明细账", "Frm_库存查询", "Frm_库存查询", "ledger");
    row("库存日报表", "Frm_库存查询", "Frm_库存查询", "ledger");
    row("月产品总账报表", "Frm_库存查询", "Frm_库存查询", "ledger");
    row("库存初始化", "Frm_库存初始化", "Frm_库存初始化");
    row("权限管理", "权限管理", "权限管理");
    // The right asked for is named after the form, not after the caption.
    row("用户管理", "用户维护", "用户维护");
    row("部门设置", "", "其他部门维护");
    row("本期预收账款余额", "", "Frm_预收账款余额");
    row("本期应收账款余额", "", "Frm_应收账款余额");
    row("本期应付期货余额", "", "Frm_应付货物余额");
    row("本期应付账款余额", "", "Frm_应付账款余额");
    row("本期预付账款余额", "", "Frm_预付余额报表");
    row("本期应收期货余额", "", "Frm_销售货物余额");
    row("库存物品余额表", "", "Frm_库存物品余额表");
    row("销售帐龄分析", "", "Frm_销售帐龄分析");
    row("本期销售利润分析", "", "Frm_本期销售利润分析");
    row("移库管理", "Frm_PrdYi", "Frm_PrdYi");
    row("销售区域分析", "", "Frm_销售区域分析");
}

void TstMainWin::captionOpensItsForm()
{
    QFETCH(QString, caption);
    QFETCH(QString, right);
    QFETCH(QString, form);
    QFETCH(QString, window);
    FrmMain *w = newMain();
    const bool modal = window == QStringLiteral("modal") || window == QStringLiteral("ledger");
    QPointer<QWidget> shownModal;
    QString captionWhileOpen;
    if (modal) {
        // A modal form blocks ActiveBar2_ToolClick until it closes, so the check has to be queued
        // before the click. It then runs inside the dialog's own event loop, notes what is shown
        // and closes it. Capturing the locals by reference works because the click returns only
        // after the dialog has closed.
        QTimer::singleShot(0, this, [&] {
            shownModal = QApplication::activeModalWidget();
            captionWhileOpen = PubVar.ReportMenuCaption;
            if (shownModal)
                shownModal->close();
        });
    }

    // The blanks around the caption check that the dispatcher trims it, as entries with a leading
    // blank require.
    w->ActiveBar2_ToolClick(QStringLiteral("  ") + caption + QStringLiteral(" "));

    // Compares the whole list, so asking for the right twice, or for any right on a row that needs
    // none, fails as well.
    QCOMPARE(m_rightsAsked, right.isEmpty() ? QStringList() : QStringList{right});
    // Looks the form up without creating it. The modal ones are found too, because closing them
    // does not unload them from the registry.
    QWidget *opened = FormRegistry::instance().existing(form);
    QVERIFY(opened);
    if (window == QStringLiteral("mdi")) {
        // An MDI child is wrapped in a QMdiSubWindow, which is its parent; a form opened as a free
        // window would fail this cast.
        auto *sub = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), w->mdiArea());
        QVERIFY(opened->isVisible());
    } else if (window == QStringLiteral("window")) {
        QVERIFY(opened->isWindow());
        QVERIFY(opened->isVisible());
    } else {
        QCOMPARE(shownModal.data(), opened);
    }
    // For a ledger the caption noted while the dialog was open counts. For other forms the
    // variable must still be empty, as init left it.
    QCOMPARE(window == QStringLiteral("ledger") ? captionWhileOpen : PubVar.ReportMenuCaption,
             window == QStringLiteral("ledger") ? caption : QString());
}

void TstMainWin::refusedRightOpensNothing()
{
    FrmMain *w = newMain();
    // No closing step is queued for the modal captions below: a refused right means that no dialog
    // runs. If one did open, the test would stand still at that call.
    m_grant = false;
    // A marker value, so that a refused ledger overwriting or clearing the caption would show.
    PubVar.ReportMenuCaption = QStringLiteral("before");
    for (const char *caption : {"采购合同", "本期应付期货明细账", "月末结账", "用户管理", "权限管理"})
        w->ActiveBar2_ToolClick(QString::fromUtf8(caption));
    QCOMPARE(m_rightsAsked, (QStringList{"FrmPurOrder", "Frm_采购查询", "Frm月末处理", "用户维护", "权限管理"}));
    for (const char *form : {"FrmPurOrder", "Frm_采购查询", "Frm月末处理", "用户维护", "权限管理"})
        QVERIFY(!FormRegistry::instance().existing(QString::fromUtf8(form)));
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(PubVar.ReportMenuCaption, QStringLiteral("before"));
}

void TstMainWin::formNotYetRegisteredDoesNothing()
{
    // Runs first, before any stand-in is registered.
    QVERIFY(!FormRegistry::instance().isRegistered(QStringLiteral("FrmPurOrder")));
    FrmMain *w = newMain();
    MsgBoxScript boxes;
    w->ActiveBar2_ToolClick(QStringLiteral("采购合同"));
    // The missing registration is noticed before the right is asked for, so the user is not
    // checked for a form that cannot open.
    QVERIFY(m_rightsAsked.isEmpty());
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());

    // From the moment the form registers itself, the same caption opens it.
    FormRegistry::instance().registerForm(QStringLiteral("FrmPurOrder"), Kind::MdiChild, [] { return new QWidget; });
    w->ActiveBar2_ToolClick(QStringLiteral("采购合同"));
    QCOMPARE(m_rightsAsked, QStringList{"FrmPurOrder"});
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
}

// "库房月结" and "库房保管帐" are in the dispatch table yet open nothing. The other rows include the title
// of a menu band, an empty caption and one that exists nowhere.
void TstMainWin::captionsThatDoNothing_data()
{
    QTest::addColumn<QString>("caption");
    for (const char *c : {"库房月结", "库房保管帐", "系统操作(&F)", "采购帐表", "采购余额报表", "【 控 制 台 】", "",
                          "—", "不存在的菜单"})
        QTest::newRow(c) << QString::fromUtf8(c);
}

void TstMainWin::captionsThatDoNothing()
{
    QFETCH(QString, caption);
    FrmMain *w = newMain();
    MsgBoxScript boxes;
    w->ActiveBar2_ToolClick(caption);
    QVERIFY(m_rightsAsked.isEmpty());
    // An unknown caption is ignored silently; no message box may appear.
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    QVERIFY(w->isVisible());
}

void TstMainWin::shortcutButtonsDispatchByTrimmedCaption()
{
    FrmMain *w = newMain();
    // The buttons are found by object name, so renumbering them breaks this test even when their
    // captions stay the same.
    QAction *purchase = w->findChild<QAction *>(QStringLiteral("按钮168"));
    QVERIFY(purchase);
    QCOMPARE(purchase->text(), QStringLiteral("供货商管理"));
    QCOMPARE(w->findChild<QAction *>(QStringLiteral("按钮180"))->text(), QStringLiteral("销售结算"));
    // Triggers the action instead of calling the dispatcher, which covers the connection between
    // the button and ActiveBar2_ToolClick too.
    purchase->trigger();
    QCOMPARE(m_rightsAsked, QStringList{"FrmVendMGT"});
    QVERIFY(FormRegistry::instance().existing(QStringLiteral("FrmVendMGT")));
}

void TstMainWin::exitAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::newRow("ok ends the program") << int(MsgBoxResult::Ok) << true;
    QTest::newRow("cancel leaves everything open") << int(MsgBoxResult::Cancel) << false;
}

void TstMainWin::exitAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, quits);
    FrmMain *w = newMain();
    bool quit = false;
    // Takes the place of ending the application; otherwise the OK row would end the test run as
    // well.
    w->setQuitHandler([&] { quit = true; });
    w->ActiveBar2_ToolClick(QStringLiteral("公司信息"));
    MsgBoxScript boxes;
    // The answer has to be in place before the entry is triggered, because the box is shown and
    // answered within that call.
    boxes.answer(MsgBoxResult(answer));
    findAction(w, QStringLiteral("退出系统"))->trigger();
    QCOMPARE(boxes.boxes().size(), 1);
    const MsgBoxRecord box = boxes.boxes().first();
    QCOMPARE(box.text, QStringLiteral("您确信要退出系统？"));
    QCOMPARE(box.title, QStringLiteral("Tradivo管理"));
    QCOMPARE(box.buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(box.icon, MsgBoxIcon::None);
    QCOMPARE(quit, quits);
    // Any deletion scheduled by the exit entry would take effect here. With the quit handler
    // replaced, window and child must survive both answers: OK calls the handler and nothing else.
    processDeletes();
    QVERIFY(m_main);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
}

void TstMainWin::logOffShowsFreshLoginAndClosesEverything()
{
    int logins = 0;
    // Counts how often a login form is built. The expected total is 2: the one loaded below and
    // the fresh one that logging off creates.
    FormRegistry::instance().registerForm(QStringLiteral("frmLogin"), Kind::Window, [&logins] {
        ++logins;
        return new QWidget;
    });
    // Here the main window comes out of the registry, so that logging off can unload it by name.
    // Going through newMain keeps the right check and m_main in place.
    FormRegistry::instance().registerForm(QStringLiteral("FrmMain"), Kind::Window, [this] { return newMain(); });
    auto *w = qobject_cast<FrmMain *>(FormRegistry::instance().form(QStringLiteral("FrmMain")));
    QVERIFY(w);
    // A login form still loaded is replaced by a fresh one.
    QPointer<QWidget> oldLogin = FormRegistry::instance().form(QStringLiteral("frmLogin"));
    w->ActiveBar2_ToolClick(QStringLiteral("公司信息"));
    w->ActiveBar2_ToolClick(QStringLiteral("产品信息"));
    QPointer<QWidget> company = FormRegistry::instance().existing(QStringLiteral("FrmCompany"));
    QPointer<QWidget> product = FormRegistry::instance().existing(QStringLiteral("FrmPrd"));
    QVERIFY(company && product);
    auto *alarm = w->findChild<StockAlarm *>();
    QVERIFY(alarm && alarm->isOn());

    findAction(w, QStringLiteral(" 注销系统"))->trigger();
    // Checked before the pending deletions run, since the alarm is a child of the main window and
    // is gone after them.
    QVERIFY(!alarm->isOn());
    processDeletes();

    QVERIFY(!m_main);
    QVERIFY(!company && !product);
    QVERIFY(!oldLogin);
    QCOMPARE(logins, 2);
    QWidget *login = FormRegistry::instance().existing(QStringLiteral("frmLogin"));
    QVERIFY(login && login->isVisible());
    // Replaces the factory that captured this test object with one that builds a plain main
    // window.
    FormRegistry::instance().registerForm(QStringLiteral("FrmMain"), Kind::Window, [] { return new FrmMain; });
}

void TstMainWin::arrangementCodes()
{
    // Two forms of fixed size and one sizable report.
    FormRegistry &forms = FormRegistry::instance();
    for (const QString &name : {QStringLiteral("FrmCompany"), QStringLiteral("FrmVendMGT")})
        forms.registerForm(name, Kind::MdiChild, [] {
            auto *form = new QWidget;
            form->resize(300, 150);
            return form;
        });
    forms.registerSizableForm(QStringLiteral("FrmPrd"), [] {
        auto *form = new QWidget;
        form->resize(300, 150);
        return form;
    });
    FrmMain *w = newMain();
    // The window opens maximised; it has to leave that state for the fixed size to take effect.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1000, 700);
    for (const char *caption : {"公司信息", "产品信息", "供货商管理"})
        w->ActiveBar2_ToolClick(QString::fromUtf8(caption));
    QMdiArea *area = w->mdiArea();
    // In creation order, index 0 is "公司信息", 1 the sizable "产品信息" and 2 "供货商管理". This stays true
    // while the arrangements change the stacking.
    const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(subs.size(), 3);
    const QSize space = area->viewport()->size();
    // A fixed form keeps its size wherever it goes: its sub-window shows it exactly, with no band.
    const auto keepsItsSize = [](const QMdiSubWindow *sub) {
        // Checks both sides: the frame's inner area is exactly 300 by 150, and the form fills it
        // completely.
        return sub->contentsRect().size() == QSize(300, 150) && sub->widget()->geometry() == sub->contentsRect();
    };

    // "层叠" tiles horizontally: one below the other, the sizable one as wide as the area.
    w->ActiveBar2_ToolClick(QStringLiteral("层叠"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(subs[i]->x(), 0);
        // Multiplied before dividing, so rounding does not add up: a height of 602 gives 0, 200
        // and 401.
        QCOMPARE(subs[i]->y(), space.height() * i / 3);
    }
    QVERIFY(keepsItsSize(subs[0]));
    // The middle tile reaches from its own start to the start of the next one. With a height of
    // 602 that is 401 - 200 = 201, not 602 / 3 = 200, so no gap is left.
    QCOMPARE(subs[1]->size(), QSize(space.width(), space.height() * 2 / 3 - space.height() / 3));
    QVERIFY(keepsItsSize(subs[2]));
    // "平铺" tiles vertically: side by side, the sizable one as high as the area.
    w->ActiveBar2_ToolClick(QStringLiteral("平铺"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(subs[i]->y(), 0);
        QCOMPARE(subs[i]->x(), space.width() * i / 3);
    }
    QVERIFY(keepsItsSize(subs[0]));
    QCOMPARE(subs[1]->size(), QSize(space.width() * 2 / 3 - space.width() / 3, space.height()));
    QVERIFY(keepsItsSize(subs[2]));
    // "排列图标" cascades: each window a step further right and down.
    w->ActiveBar2_ToolClick(QStringLiteral("排列图标"));
    // The steps follow the stacking order from back to front, which need not be the creation order
    // used in subs.
    QList<QMdiSubWindow *> stacked = area->subWindowList(QMdiArea::StackingOrder);
    for (int i = 1; i < stacked.size(); ++i) {
        QVERIFY(stacked[i]->x() > stacked[i - 1]->x());
        QVERIFY(stacked[i]->y() > stacked[i - 1]->y());
        QVERIFY(stacked[i]->width() < space.width());
    }
    QVERIFY(keepsItsSize(subs[0]));
    QVERIFY(keepsItsSize(subs[2]));
    // "垂直" lines up the minimised children along the bottom.
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    w->ActiveBar2_ToolClick(QStringLiteral("垂直"));
    // QRect::bottom() is the last row inside the rectangle, so touching the lower edge means
    // height - 1.
    QCOMPARE(subs[0]->geometry().bottom(), space.height() - 1);
    QCOMPARE(subs[2]->geometry().bottom(), space.height() - 1);
    QCOMPARE(subs[0]->x(), 0);
    // QRect::right() is likewise the last column inside, hence the + 1. The sizable child is not
    // minimised and takes no place between the two.
    QCOMPARE(subs[2]->x(), subs[0]->geometry().right() + 1);
}

void TstMainWin::alarmSwitch()
{
    FrmMain *w = newMain();
    auto *timer = w->findChild<QTimer *>(QStringLiteral("Timer2"));
    QAction *tool = findAction(w, QStringLiteral("报警控制"));
    // The alarm is already running when the window opens, so the first click switches it off and
    // the second one on again.
    tool->trigger();
    QVERIFY(!timer->isActive());
    QCOMPARE(w->Panels[4]->text(), QStringLiteral("报警关闭"));
    tool->trigger();
    QVERIFY(timer->isActive());
    QCOMPARE(w->Panels[4]->text(), QStringLiteral("重启报警"));
}

void TstMainWin::helpOpensTheDocumentBesideThePrograms()
{
    QCOMPARE(helpDocumentPath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/help/Quorvel进销存软件操作手册.doc"));
    FrmMain *w = newMain();
    UrlRecorder opener;
    // Catches file addresses before they reach the desktop, so no program is started by the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    // Declared after opener, so it runs first on leaving, also after a failed check, and the
    // handler is gone before the object it points to is destroyed.
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

    // A missing document shows nothing and opens nothing.
    QFile::remove(helpDocumentPath());
    findAction(w, QStringLiteral("系统帮助"))->trigger();
    QVERIFY(opener.urls.isEmpty());

    QVERIFY(QDir().mkpath(QFileInfo(helpDocumentPath()).path()));
    QFile doc(helpDocumentPath());
    // An empty file is enough, because the recorder notes the address without reading the
    // document.
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.close();
    const auto removeDoc = qScopeGuard([] { QFile::remove(helpDocumentPath()); });
    findAction(w, QStringLiteral("系统帮助"))->trigger();
    QCOMPARE(opener.urls, QList<QUrl>{QUrl::fromLocalFile(helpDocumentPath())});
}

void TstMainWin::splashReachesTheMainWindow()
{
    registerShellForms();
    FormRegistry &forms = FormRegistry::instance();
    forms.show(QStringLiteral("Frm_Flash"));
    QPointer<Frm_Flash> splash = qobject_cast<Frm_Flash *>(forms.existing(QStringLiteral("Frm_Flash")));
    QVERIFY(splash && splash->isVisible());
    QCOMPARE(splash->windowTitle(), QStringLiteral("正在载入系统请稍后... ..."));
    QCOMPARE(splash->Label1->y(), twips(5400));
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());
    QCOMPARE(splash->Label1->palette().color(QPalette::Window), QColor(255, 0, 0));

    // Each tick widens the bar by a hundredth of the image. For an image 400 wide, tick 50 gives
    // 200 and tick 101 gives 404, slightly more than the image.
    for (int i = 0; i < 50; ++i)
        tick(splash->Timer1);
    QCOMPARE(splash->Label1->width(), splash->Image1->width() / 2);
    for (int i = 50; i < 101; ++i)
        tick(splash->Timer1);
    QCOMPARE(splash->Label1->width(), splash->Image1->width() * 101 / 100);
    // The main window is not built while the bar grows; that is left to the tick of Timer2.
    QVERIFY(!forms.existing(QStringLiteral("FrmMain")));
    tick(splash->Timer1); // tick 102 hands over
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(splash->Timer2->isActive());

    tick(splash->Timer2);
    // This window was made by the registry, not by newMain, so it is stored here for cleanup to
    // delete.
    m_main = qobject_cast<FrmMain *>(forms.existing(QStringLiteral("FrmMain")));
    QVERIFY(m_main && m_main->isVisible());
    processDeletes();
    QVERIFY(!splash);
    registerStandIns();
}

void TstMainWin::aboutBoxShowsVersionAndClosesOnEnterAndEsc()
{
    // Each key needs its own box, because the first one is gone once it has been closed.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QPointer<frmAbout> box = new frmAbout;
        QCOMPARE(box->windowTitle(), QStringLiteral("关于程序"));
        QCOMPARE(box->lblTitle->text(), QStringLiteral("Tradivo"));
        // The expected text is derived from the version the build defines; a version 1.2.3 would
        // have to read "版本: 1 2 3", with blanks in place of dots.
        const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(TRADIVO_VERSION));
        QCOMPARE(box->lblVersion->text(),
                 QStringLiteral("版本: %1 %2 %3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion()));
        QCOMPARE(box->lblDescription->text().count(QLatin1Char('\n')), 1);
        QCOMPARE(box->cmdOK->text(), QStringLiteral("确定"));
        QCOMPARE(box->cmdSysInfo->text(), QStringLiteral("系统信息(&S)..."));
        // The title bar offers no close button, so the keyboard and the buttons in the box are the
        // ways to leave it.
        QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
        box->show();
        // Waits for the box to become active, so that the key meets a window ready to handle it.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, key);
        processDeletes();
        QVERIFY2(!box, "Enter and Esc unload the box");
    }
}

void TstMainWin::aboutShowsOneInstance()
{
    registerShellForms();
    FormRegistry::instance().registerForm(QStringLiteral("FrmMain"), Kind::Window, [this] { return newMain(); });
    auto *w = qobject_cast<FrmMain *>(FormRegistry::instance().form(QStringLiteral("FrmMain")));
    w->ActiveBar2_ToolClick(QStringLiteral("系统关于"));
    QPointer<QWidget> first = FormRegistry::instance().existing(QStringLiteral("frmAbout"));
    // The cast tells the real about box from the plain QWidget that stands in for it elsewhere.
    QVERIFY(qobject_cast<frmAbout *>(first));
    QVERIFY(first->isVisible());
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    w->ActiveBar2_ToolClick(QStringLiteral("系统关于"));
    // The second click must reuse the open box: same address, no second instance.
    QCOMPARE(FormRegistry::instance().existing(QStringLiteral("frmAbout")), first.data());
    registerStandIns();
    // The main window factory registered above captured this test object, so it is replaced before
    // the test ends.
    FormRegistry::instance().registerForm(QStringLiteral("FrmMain"), Kind::Window, [] { return new FrmMain; });
}

void TstMainWin::sysInfoRunsTheConfiguredProgram_data()
{
    QTest::addColumn<QString>("folder");  // where the program lies, below a temporary folder
    QTest::addColumn<QString>("command"); // %P is the program, %O the file it writes its arguments to
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("unavailable");
    QTest::newRow("no command set") << "bin" << QString() << QStringList() << true;
    // A setting made of blanks counts as no command at all.
    QTest::newRow("blanks only") << "bin" << QStringLiteral("   ") << QStringList() << true;
    QTest::newRow("program missing") << "bin" << QStringLiteral("%P-missing %O") << QStringList() << true;
    QTest::newRow("program with arguments") << "bin" << QStringLiteral("%P %O a b") << QStringList{"a", "b"} << false;
    // The quotes keep a path containing a blank together as one program name.
    QTest::newRow("chinese folder with blank")
        << QStringLiteral("系统 信息") << QStringLiteral("\"%P\" %O 参数") << QStringList{"参数"} << false;
    // Shell characters must arrive literally: "a;b" stays one argument without its quotes, and
    // neither $HOME nor the backticks are expanded.
    QTest::newRow("no shell runs") << "bin" << QStringLiteral("%P %O \"a;b\" $HOME `id`")
                                   << QStringList{"a;b", "$HOME", "`id`"} << false;
}

void TstMainWin::sysInfoRunsTheConfiguredProgram()
{
    QFETCH(QString, folder);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(bool, unavailable);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString program = dir.filePath(folder + QStringLiteral("/sysinfo"));
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script takes its first argument as the output file and writes the others to it, one per
    // line. It writes to a temporary name and renames at the end, so the file is complete as soon
    // as it exists under its final name.
    script.write("#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString configured = command;
    configured.replace(QStringLiteral("%P"), program).replace(QStringLiteral("%O"), out);
    // StartSysInfo takes no arguments; the command reaches it through this setting.
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("SystemInfoCommand"), configured);

    MsgBoxScript boxes;
    // The answer is queued just for the rows that must show the box, so the successful rows can
    // insist that none appeared.
    if (unavailable)
        boxes.answer(MsgBoxResult::Ok);
    StartSysInfo();
    if (unavailable) {
        QCOMPARE(boxes.texts(), QStringList{"此时系统信息不可用"});
        QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::None);
        QCOMPARE(boxes.boxes().first().title, QStringLiteral("Tradivo"));
        return;
    }
    QVERIFY(boxes.boxes().isEmpty());
    // The program runs as a separate process and may finish after StartSysInfo has returned, so
    // the test polls for its file.
    QTRY_VERIFY(QFile::exists(out));
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The last line also ends with a newline; skipping empty parts keeps that from adding an empty
    // argument to the list.
    QCOMPARE(QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), arguments);
}

// Both QObject classes are defined in this source file, so the moc output has to be included below
// for their slots and signals to link.
QTEST_MAIN(TstMainWin)
#include "tst_mainwin.moc"
