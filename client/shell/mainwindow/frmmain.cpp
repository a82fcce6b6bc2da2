/*
 * Builds the main window, a menu bar, shortcut bar and status bar around an MDI work area, and
 * carries out what the user picks there. Menu entries and shortcut buttons are both made by
 * addTool, so a click on either sends its caption to ActiveBar2_ToolClick, which looks up the
 * command for it. Forms are opened through the shared FormRegistry once the user's right has been
 * tested. The controls must exist before connectSignals runs, as the clock and the stock alarm
 * write into the status bar's panels.
 */
#include "client/shell/mainwindow/frmmain.h"

#include "client/shell/mainwindow/clipboard.h"
#include "client/shell/accounts/limitmodule.h"
#include "client/shell/login/login_sequence.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/mainwindow/stock_alarm.h"
#include "platform/ui/mdibackground.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace shell {

namespace {

// Serves as a marker: the menu builder compares captions with it and adds a separator instead of
// an action.
const QString kSeparator = QStringLiteral("—");

struct MenuNode {
    QString caption;
    std::vector<MenuNode> children; // a submenu when not empty
};

MenuNode entry(const char *caption)
{
    return {QString::fromUtf8(caption), {}};
}

MenuNode menu(const char *caption, std::vector<MenuNode> children)
{
    return {QString::fromUtf8(caption), std::move(children)};
}

// The bands of the menu bar "主菜单"; "—" is a separator.
std::vector<MenuNode> mainMenu()
{
    const MenuNode sep{kSeparator, {}};
    return {
        menu("系统操作(&F)", {entry("修改密码"), entry("注销系统"), entry("退出系统")}),
        menu("采购管理(&P)", {entry("供货商管理"), entry("采购合同"), sep, entry("发票录入"), entry("发票配货"),
                              entry("采购付款"), entry("采购结算"), sep, entry("暂估入账")}),
        menu("库存管理(&C)", {entry("入库单"), entry("出库单"), sep, entry("库房盘点"), sep, entry("移库管理")}),
        menu("销售管理(&S)", {entry("客户信息"), entry("销售订单"), sep, entry("销售开票"), entry("销售回款"),
                              entry("销售结算"), sep, entry("发票登记")}),
        menu("基础信息(&B)",
             {entry("公司信息"), sep, entry("产品类别"), entry("产品信息"), sep, entry("发运方式"), entry("付款方式"),
              entry("回款方式"), sep, entry("会计期设置"), sep, entry("库房设置"), entry("库存初始化"), sep,
              entry("业务员信息"), entry("部门设置"), entry("用户管理"), entry("权限管理")}),
        menu("月末处理(&M)", {entry("月末结账")}),
        menu("帐表查询(&S)",
             {menu("采购帐表", {entry("本期应付期货明细账"), entry("本期应付账款明细账"), entry("本期预付账款明细账"),
                                menu("采购余额报表",
                                     {entry("本期应付期货余额"), entry("本期应付账款余额"), entry("本期预付账款余额")}),
                                entry("本期冲回发票")}),
              menu("库存帐表",
                   {entry("库存日报表"), entry("本月库存明细账"), entry("库存物品余额表"), entry("月产品总账报表")}),
              menu("销售帐表",
                   {entry("本期应收期货明细账"), entry("本期应收账款明细账"), entry("本期预收账款明细账"),
                    menu("销售余额报表",
                         {entry("本期应收期货余额"), entry("本期应收账款余额"), entry("本期预收账款余额")}),
                    menu("销售分析", {entry("销售帐龄分析"), entry("销售区域分析"), entry("本期销售利润分析")})})}),
        menu("窗口显示(&W)", {entry("层叠"), entry("平铺"), entry("排列图标"), entry("垂直"), sep, entry("复制"),
                              entry("粘贴"), entry("剪贴")}),
        menu("关于系统(&H)", {entry("系统帮助"), entry("系统关于"), entry("报警控制")}),
    };
}

struct ShortcutGroup {
    const char *title;
    std::vector<const char *> buttons;
};

// The groups of the shortcut bar "快捷菜单栏"; " 注销系统" carries its leading blank.
std::vector<ShortcutGroup> shortcutGroups()
{
    return {
        {"【 控 制 台 】", {"修改密码", " 注销系统", "退出系统"}},
        {"【采购管理】", {"供货商管理", "采购合同", "发票录入", "采购付款", "采购结算"}},
        {"【库房管理】", {"入库单", "出库单", "库房盘点"}},
        {"【销售管理】", {"客户信息", "销售订单", "销售开票", "销售回款", "销售结算"}},
        {"【关于系统】", {"系统帮助", "系统关于"}},
    };
}

QLabel *statusPanel(QWidget *parent, int number)
{
    auto *panel = new QLabel(parent);
    // The number counts from 1, while the Panels list counts from 0: "Panels(5)" is Panels[4].
    panel->setObjectName(QStringLiteral("Panels(%1)").arg(number));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(90);
    return panel;
}

} // namespace

QString helpDocumentPath()
{
    // The manual is looked for beside the program, whatever the working directory is.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/Quorvel进销存软件操作手册.doc");
}

FrmMain::FrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tradivo管理"));
    // showForm tests rights through this member and exitSystem quits through m_quit, so either can
    // be exchanged without touching those methods.
    m_rightCheck = HasRight;
    // As the last window closing quits: a list filling under the handler that asked stops at once.
    m_quit = [] { QCoreApplication::quit(); };
    createControls();
    connectSignals();
    // Restoring from maximised, or a desktop without a window manager, still gives the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

FrmMain::~FrmMain() = default;

void FrmMain::createControls()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(
        QBrush(mdiBackgroundTile(QStringLiteral("Tradivo 进销存"), QColor(255, 255, 223), QColor(236, 232, 196))));
    makeWorkArea(m_mdiArea);
    setCentralWidget(m_mdiArea);
    // Set while the window is still being built, so the registry knows the work area before a
    // click can ask for a form.
    FormRegistry::instance().setMdiArea(m_mdiArea);

    createMenus();
    createShortcutBar();
    createStatusBar();

    m_alarm = new StockAlarm(this);
    // The title is already set here, because the constructor calls setWindowTitle before
    // createControls.
    m_alarm->setErrorTitle(windowTitle());
    m_clock = new QTimer(this);
    // Only the interval is set; connectSignals starts the timer once updateClock is connected.
    m_clock->setInterval(1000);
}

QAction *FrmMain::addTool(QWidget *band, const QString &caption)
{
    auto *action = new QAction(caption, band);
    // In a QMenu this adds a visible entry. On a page of the shortcut bar it only attaches the
    // action, and a tool button has to show it.
    band->addAction(action);
    // The caption is the key of the command and is read at the click. A caption changed here must
    // be changed in the dispatch table too, or the click finds no entry.
    connect(action, &QAction::triggered, this, [this, action] { ActiveBar2_ToolClick(action->text()); });
    return action;
}

void FrmMain::createMenus()
{
    ActiveBar2 = new QMenuBar(this);
    ActiveBar2->setObjectName(QStringLiteral("ActiveBar2"));
    ActiveBar2->setAccessibleName(QStringLiteral("主菜单"));
    setMenuBar(ActiveBar2);

    // A named std::function, because the lambda calls itself for submenus. "帐表查询" leads to "采购帐表",
    // that to "采购余额报表", and only there do the three balance entries become actions.
    const std::function<void(QMenu *, const std::vector<MenuNode> &)> fill = [&](QMenu *parent,
                                                                                 const std::vector<MenuNode> &nodes) {
        for (const MenuNode &node : nodes) {
            // Tested first, since a separator has no children either and would otherwise become an
            // action that can be clicked.
            if (node.caption == kSeparator) {
                parent->addSeparator();
            } else if (!node.children.empty()) {
                fill(parent->addMenu(node.caption), node.children);
            } else {
                QAction *action = addTool(parent, node.caption);
                // Only the object name differs; the click still sends the caption "系统帮助".
                if (node.caption == QStringLiteral("系统帮助"))
                    action->setObjectName(QStringLiteral("帮助"));
            }
        }
    };
    for (const MenuNode &band : mainMenu())
        fill(ActiveBar2->addMenu(band.caption), band.children);
}

void FrmMain::createShortcutBar()
{
    shortcutBar = new QDockWidget(QStringLiteral("快捷菜单栏"), this);
    shortcutBar->setObjectName(QStringLiteral("快捷菜单栏"));
    // The bar can be moved to another edge, but it can be neither closed nor floated.
    shortcutBar->setFeatures(QDockWidget::DockWidgetMovable);
    m_shortcutGroups = new QToolBox(shortcutBar);
    m_shortcutGroups->setMinimumWidth(150);
    int buttonNumber = 168; // the purchase, warehouse and sales buttons are "按钮168" to "按钮180"
    for (const ShortcutGroup &group : shortcutGroups()) {
        auto *page = new QWidget(m_shortcutGroups);
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(4);
        for (const char *caption : group.buttons) {
            QAction *action = addTool(page, QString::fromUtf8(caption));
            const QString title = QString::fromUtf8(group.title);
            // The two groups left out use up no number. The five purchase buttons get 168 to 172,
            // the three warehouse buttons 173 to 175 and the five sales buttons 176 to 180, so a
            // button added to one group shifts the names in the groups after it.
            if (title != QStringLiteral("【 控 制 台 】") && title != QStringLiteral("【关于系统】"))
                action->setObjectName(QStringLiteral("按钮%1").arg(buttonNumber++));
            auto *button = new QToolButton(page);
            // The button takes its text and state from the action and triggers it when clicked, so
            // it needs no connection of its own.
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setMinimumHeight(30);
            // The clipboard commands work on the control that keeps the focus.
            button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(button);
        }
        // The stretch takes the spare height and keeps the buttons together at the top of the
        // page.
        layout->addStretch();
        m_shortcutGroups->addItem(page, QString::fromUtf8(group.title));
    }
    // The headers are buttons that the tool box creates as pages are added, so this must follow
    // the loop. The search also finds the tool buttons on the pages, which already refuse the
    // focus.
    for (QAbstractButton *header : m_shortcutGroups->findChildren<QAbstractButton *>())
        header->setFocusPolicy(Qt::NoFocus);
    shortcutBar->setWidget(m_shortcutGroups);
    addDockWidget(Qt::LeftDockWidgetArea, shortcutBar);
}

void FrmMain::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    for (int i = 1; i <= 6; ++i) {
        QLabel *panel = statusPanel(StatusBar1, i);
        Panels.append(panel);
        // Only the fifth panel stretches. It takes the spare width because it shows the longer
        // texts, the login's notice and the stock alarm's message.
        StatusBar1->addWidget(panel, i == 5 ? 1 : 0);
    }
    Panels[0]->setText(QStringLiteral("Tradivo进销存管理系统"));
    Panels[3]->setText(QStringLiteral("欢迎使用"));
    // The notice is handed out once, so it is taken here and stays in the panel until the alarm
    // sends a text of its own.
    Panels[4]->setText(takeSchemaNotice());
    // Fills the date and time at once; the first tick of the timer comes a second later.
    updateClock();
}

void FrmMain::connectSignals()
{
    connect(m_alarm, &StockAlarm::panelText, Panels[4], &QLabel::setText);
    connect(m_clock, &QTimer::timeout, this, &FrmMain::updateClock);
    m_clock->start();
}

void FrmMain::updateClock()
{
    // The date is set on each tick along with the time, so it also changes when the program runs
    // past midnight.
    Panels[1]->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void FrmMain::ActiveBar2_ToolClick(const QString &caption)
{
    // The caption goes into the lookup as it stands, so the shortcut button's " 注销系统" arrives with
    // its leading blank. A caption without an entry does nothing.
    const std::optional<MainDispatchEntry> e = findMainDispatch(caption);
    if (!e)
        return;
    switch (e->command) {
    case MainCommand::ShowForm:
        showForm(*e);
        break;
    case MainCommand::Exit:
        exitSystem();
        break;
    case MainCommand::LogOff:
        logOff();
        break;
    case MainCommand::Arrange:
        arrange(e->arrangeCode);
        break;
    case MainCommand::EditCopy:
        EditCopy();
        break;
    case MainCommand::EditCut:
        EditCut();
        break;
    case MainCommand::EditPaste:
        EditPaste();
        break;
    case MainCommand::AlarmSwitch:
        m_alarm->toggle();
        break;
    case MainCommand::Help:
        openHelp();
        break;
    case MainCommand::Nothing:
        break;
    }
}

void FrmMain::showForm(const MainDispatchEntry &entry)
{
    FormRegistry &forms = FormRegistry::instance();
    // A form of a later part of the system is in the table already and opens once it registers.
    if (!forms.isRegistered(entry.form))
        return;
    // An entry with an empty right is open to every user. The test comes before anything is
    // changed, so a refused click leaves open forms and the report caption as they were.
    if (!entry.right.isEmpty() && !m_rightCheck(entry.right))
        return;
    // Set before the form is fetched or shown, so that a form shared by several reports can find
    // the chosen one while it loads.
    if (entry.setsReportMenuCaption)
        PubVar.ReportMenuCaption = entry.caption;
    // The window kind of the table entry decides here. For example, an MDI child is left to the
    // registry and the method ends.
    if (entry.window != FormRegistry::Kind::Modal) {
        forms.show(entry.form);
        return;
    }
    // Modal from here even where the form is registered modeless: a ledger reopens its dialog modeless.
    // One still open modeless is closed and shown afresh, loaded for the caption just chosen.
    if (QWidget *open = forms.existing(entry.form); open && open->isVisible() && !open->isModal()) {
        open->hide();
        forms.unload(entry.form);
    }
    // Fetched only after the unload above, so that a form just closed is built anew and not found
    // again.
    QWidget *w = forms.form(entry.form);
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        // exec runs its own event loop and returns only when the dialog is closed.
        dialog->exec();
    } else if (w) {
        // The modality must be set before show, as it has no effect on a visible window. Unlike
        // exec, show returns at once.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

void FrmMain::exitSystem()
{
    // Any answer but OK, closing the box included, keeps the program running.
    if (MsgBox(QStringLiteral("您确信要退出系统？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, windowTitle()) ==
        MsgBoxResult::Ok)
        m_quit();
}

void FrmMain::logOff()
{
    // Stopped first, so that the alarm does not go on working while the windows are being closed.
    m_alarm->stop();
    FormRegistry &forms = FormRegistry::instance();
    // A fresh login form, then the main window goes with every child in it.
    forms.unload(QStringLiteral("frmLogin"));
    // The login form is shown before the main window goes, so the program is not left without a
    // window, which by default ends a Qt application.
    forms.show(QStringLiteral("frmLogin"));
    // subWindowList returns a list of its own, so closing windows does not disturb the loop.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        sub->close();
    // A window held by the registry must go through it, so that no entry for a deleted window
    // stays behind. One created outside it deletes itself, and only later, because this method
    // still runs inside the handler of one of its own actions.
    if (forms.existing(QStringLiteral("FrmMain")) == this)
        forms.unload(QStringLiteral("FrmMain"));
    else
        deleteLater();
    // deleteLater waits for the event loop, so hiding makes the window disappear at once.
    hide();
}

void FrmMain::arrange(int code)
{
    arrangeMdiChildren(m_mdiArea, code);
}

void FrmMain::openHelp()
{
    // A missing document shows nothing.
    const QString path = helpDocumentPath();
    // fromLocalFile builds a proper file address even when the path holds blanks or Chinese
    // characters, as the manual's name does.
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace shell
