#include "client/shell/mainwindow/shell_forms.h"

#include "client/shell/login/frm_flash.h"
#include "client/shell/mainwindow/frmabout.h"
#include "client/shell/login/frmlogin.h"
#include "client/shell/mainwindow/frmmain.h"
#include "platform/ui/formregistry.h"

#include <QApplication>

namespace shell {

void registerShellForms()
{
    FormRegistry &forms = FormRegistry::instance();
    using Kind = FormRegistry::Kind;
    // Each load of the login (again after a log-off) is a fresh instance. A successful login hands
    // over to the splash, which opens the main window.
    forms.registerForm(QStringLiteral("frmLogin"), Kind::Window, [] {
        auto *login = new frmLogin;
        QObject::connect(login, &frmLogin::loggedIn, qApp,
                         [] { FormRegistry::instance().show(QStringLiteral("Frm_Flash")); });
        QObject::connect(login, &frmLogin::exitRequested, qApp, [] { QApplication::exit(0); });
        return login;
    });
    forms.registerForm(QStringLiteral("Frm_Flash"), Kind::Window, [] { return new Frm_Flash; });
    forms.registerForm(QStringLiteral("FrmMain"), Kind::Window, [] { return new FrmMain; });
    // Owned by the main window, so it stays out of the task bar.
    forms.registerForm(QStringLiteral("frmAbout"), Kind::Window,
                       [] { return new frmAbout(FormRegistry::instance().existing(QStringLiteral("FrmMain"))); });
}

} // namespace shell
