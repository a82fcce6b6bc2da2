#pragma once

#include "client/shell/mainwindow/main_dispatch.h"
#include "platform/ui/mdiarrange.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBox;

namespace shell {

class StockAlarm;

// The client's MDI frame: the menu "主菜单" and the shortcut bar send every click, by its trimmed
// caption, to one dispatch over the fixed caption table.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // The tool-click dispatch; also reached for captions that no menu entry carries.
    void ActiveBar2_ToolClick(const QString &caption);

    // The module-right check asked before a guarded form opens (HasRight by default).
    void setRightCheck(RightCheck check) { m_rightCheck = std::move(check); }
    // How "退出系统" ends the program once confirmed.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QMenuBar *ActiveBar2 = nullptr;
    QDockWidget *shortcutBar = nullptr; // "快捷菜单栏"
    QStatusBar *StatusBar1 = nullptr;
    QList<QLabel *> Panels; // "Panels(1)" to "Panels(6)"; Panels[i - 1] is panel i

private:
    void createControls();
    void createMenus();
    void createShortcutBar();
    void createStatusBar();
    void connectSignals();
    QAction *addTool(QWidget *band, const QString &caption);
    void updateClock();

    void showForm(const MainDispatchEntry &entry);
    void exitSystem();
    void logOff();
    void arrange(int code);
    void openHelp();

    QMdiArea *m_mdiArea = nullptr;
    QToolBox *m_shortcutGroups = nullptr;
    QTimer *m_clock = nullptr;
    StockAlarm *m_alarm = nullptr;
    RightCheck m_rightCheck;
    std::function<void()> m_quit;
};

// The help document beside the programs.
QString helpDocumentPath();

} // namespace shell
