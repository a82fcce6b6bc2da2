#pragma once

#include <QMainWindow>

#include <functional>

class QMdiArea;
class QMenuBar;
class QToolBar;

namespace accountadmin {

// The main window "帐套管理": the account-set list as its child, and the menu and tool band whose
// entries are told apart by caption alone.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);

    // The dispatch of every menu and tool entry, by its caption exactly as given.
    void ActiveBar2_ToolClick(const QString &caption);
    // How "退出系统" ends the program.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QMenuBar *ActiveBar2 = nullptr;
    QToolBar *shortcutBand = nullptr; // "快捷菜单"

signals:
    void loggedOff();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void showAccountList();
    void showIfRegistered(const QString &form);

    QMdiArea *m_mdiArea = nullptr;
    std::function<void()> m_quit;
    bool m_shown = false;
};

// The help document beside the programs.
QString adminHelpDocumentPath();

} // namespace accountadmin
