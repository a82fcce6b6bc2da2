/*
 * Builds the main window and turns menu and toolbar clicks into actions. Each entry passes its
 * caption to ActiveBar2_ToolClick, which opens a form through FormRegistry, arranges the child
 * windows, or signals log-off or quit. The registry must know the MDI area before a form is shown,
 * so createControls comes before Form_Load. The children are arranged once during construction and
 * again after the first show, when the area has its real size.
 */
#include "accountadmin/mdiform1.h"

#include "platform/ui/formregistry.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/mdibackground.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace accountadmin {

namespace {

// Passed on to arrangeMdiChildren as plain numbers, so the values matter and not just the names.
enum ArrangeCode { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

} // namespace

QString adminHelpDocumentPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/系统介绍.doc");
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("帐套管理"));
    // The default ends the event loop with status 0; setQuitHandler may replace it, but not with
    // an empty function, since calling one throws.
    m_quit = [] { QCoreApplication::exit(0); };
    createControls();
    // primaryScreen is null when no screen is attached; the window then keeps its default size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    Form_Load();
}

void MDIForm1::createControls()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(
        QBrush(mdiBackgroundTile(QStringLiteral("Tradivo 帐套管理"), QColor(230, 238, 248), QColor(205, 218, 236))));
    makeWorkArea(m_mdiArea);
    setCentralWidget(m_mdiArea);
    // Has to happen before Form_Load shows the account list, which is meant to open inside this
    // area.
    FormRegistry::instance().setMdiArea(m_mdiArea);

    // Each band gets an action of its own, owned by that band, even where menu and toolbar share a
    // caption. The text is read at the click, so changing an action's text later also changes what
    // it does.
    auto addEntry = [this](QWidget *band, const QString &caption) {
        auto *action = new QAction(caption, band);
        band->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { ActiveBar2_ToolClick(action->text()); });
    };
    ActiveBar2 = new QMenuBar(this);
    ActiveBar2->setObjectName(QStringLiteral("ActiveBar2"));
    ActiveBar2->setAccessibleName(QStringLiteral("主菜单"));
    setMenuBar(ActiveBar2);
    // Only the titles carry an & shortcut. One in an entry would become part of its text and no
    // longer match in ActiveBar2_ToolClick.
    const struct {
        const char *title;
        QStringList entries;
    } menus[] = {
        {"系统操作(&F)", {QStringLiteral("注销系统"), QStringLiteral("退出系统")}},
        {"操作菜单(&D)",
         {QStringLiteral("创建帐套"), QStringLiteral("帐套管理"), QStringLiteral("登录密码"),
          QStringLiteral("连接设置")}},
        {"窗口显示(&W)",
         {QStringLiteral("层叠"), QStringLiteral("平铺"), QStringLiteral("排列图标"), QStringLiteral("垂直")}},
        {"关于(&H)", {QStringLiteral("系统帮助"), QStringLiteral("系统关于")}},
    };
    for (const auto &m : menus) {
        QMenu *band = ActiveBar2->addMenu(QString::fromUtf8(m.title));
        for (const QString &caption : m.entries)
            addEntry(band, caption);
    }

    shortcutBand = new QToolBar(QStringLiteral("快捷菜单"), this);
    shortcutBand->setObjectName(QStringLiteral("快捷菜单"));
    shortcutBand->setMovable(false);
    shortcutBand->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &caption : {QStringLiteral("创建帐套"), QStringLiteral("帐套管理"), QStringLiteral("登录密码"),
                                   QStringLiteral("连接设置"), QStringLiteral("退出系统")})
        addEntry(shortcutBand, caption);
    addToolBar(Qt::TopToolBarArea, shortcutBand);
}

void MDIForm1::Form_Load()
{
    showAccountList();
}

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The children can be tiled only once the area has its size on screen.
    if (!m_shown) {
        // Set once and never cleared, so showing the window again after hiding it does not undo
        // the user's own arrangement.
        m_shown = true;
        // A zero timer fires only when control is back in the event loop, after this show event
        // has been handled.
        QTimer::singleShot(0, this, [this] { arrangeMdiChildren(m_mdiArea, TileVertical); });
    }
}

void MDIForm1::showAccountList()
{
    // Showing comes first, so that the list is among the children being tiled. Choosing 帐套管理
    // therefore also rearranges windows that are already open.
    FormRegistry::instance().show(QStringLiteral("FrmAccMGT"));
    arrangeMdiChildren(m_mdiArea, TileVertical);
}

void MDIForm1::showIfRegistered(const QString &form)
{
    // The forms of the later operations open here once they are built.
    FormRegistry &forms = FormRegistry::instance();
    // An unregistered name is passed over silently: the click does nothing and reports no error.
    if (forms.isRegistered(form))
        forms.show(form);
}

// Captions are compared in full with those in createControls, so a caption changed in one place
// only leaves an entry without effect. An unknown caption falls through all branches and does
// nothing.
void MDIForm1::ActiveBar2_ToolClick(const QString &caption)
{
    if (caption == QStringLiteral("创建帐套")) {
        showIfRegistered(QStringLiteral("FrmDatabaseInstall"));
    } else if (caption == QStringLiteral("帐套管理")) {
        showAccountList();
    } else if (caption == QStringLiteral("登录密码")) {
        showIfRegistered(QStringLiteral("FrmFixPWD"));
    } else if (caption == QStringLiteral("退出系统")) {
        m_quit();
    } else if (caption == QStringLiteral("层叠")) {
        arrangeMdiChildren(m_mdiArea, Cascade);
    } else if (caption == QStringLiteral("垂直")) {
        arrangeMdiChildren(m_mdiArea, TileVertical);
    } else if (caption == QStringLiteral("排列图标")) {
        arrangeMdiChildren(m_mdiArea, ArrangeIcons);
    } else if (caption == QStringLiteral("平铺")) {
        arrangeMdiChildren(m_mdiArea, TileHorizontal);
    } else if (caption == QStringLiteral("注销系统")) {
        // Only announces the log-off; this window neither closes itself nor opens the login, which
        // is left to whoever is connected to the signal.
        emit loggedOff();
    } else if (caption == QStringLiteral("连接设置")) {
        showIfRegistered(QStringLiteral("FrmConnSet"));
    } else if (caption == QStringLiteral("系统关于")) {
        showIfRegistered(QStringLiteral("frmAbout"));
    } else if (caption == QStringLiteral("系统帮助")) {
        // Handed to the desktop, which opens it or says that it is missing; not waited for.
        QDesktopServices::openUrl(QUrl::fromLocalFile(adminHelpDocumentPath()));
    }
}

} // namespace accountadmin
