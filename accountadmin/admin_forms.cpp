/*
 * Tells the form registry how to make each form of the program and wires the login and the main
 * window to each other. A successful login shows the main window and unloads the login; logging
 * off goes the other way. The forms refer to each other by their registered names, so a name
 * changed here must change wherever it is shown, unloaded or looked up.
 */
#include "accountadmin/admin_forms.h"

#include "accountadmin/frmbasicinfo.h"
#include "accountadmin/frmabout.h"
#include "accountadmin/frmaccmgt.h"
#include "accountadmin/frmbackup.h"
#include "accountadmin/frmconnset.h"
#include "accountadmin/frmdatabaseinstall.h"
#include "accountadmin/frmfixpwd.h"
#include "accountadmin/frminacc.h"
#include "accountadmin/frmlogin.h"
#include "accountadmin/frmresdb.h"
#include "accountadmin/mdiform1.h"
#include "platform/ui/formregistry.h"

namespace accountadmin {

void registerAdminForms(std::function<void()> quit)
{
    FormRegistry &forms = FormRegistry::instance();
    using Kind = FormRegistry::Kind;
    // The factory keeps its own copy of quit, since it can run long after registerAdminForms() has
    // returned.
    forms.registerForm(QStringLiteral("FrmLogin"), Kind::Window, [quit] {
        auto *login = new FrmLogin;
        // The login is also the connection's context object, so the connection ends with it. The
        // main window is shown before the login is unloaded: with no window left, Qt would by
        // default end the program.
        QObject::connect(login, &FrmLogin::loggedIn, login, [] {
            FormRegistry::instance().show(QStringLiteral("MDIForm1"));
            FormRegistry::instance().unload(QStringLiteral("FrmLogin"));
        });
        QObject::connect(login, &FrmLogin::exitRequested, login, [quit] { quit(); });
        return login;
    });
    forms.registerForm(QStringLiteral("MDIForm1"), Kind::Window, [quit] {
        auto *main = new MDIForm1;
        // Closing the main window destroys it instead of only hiding it.
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->setQuitHandler(quit);
        // Logging off: a fresh login first, so the program never runs without a window, then the
        // main window goes with its child.
        QObject::connect(main, &MDIForm1::loggedOff, main, [] {
            FormRegistry &f = FormRegistry::instance();
            // A login form left from before is unloaded first, so that show() makes a new one
            // without the earlier input.
            f.unload(QStringLiteral("FrmLogin"));
            f.show(QStringLiteral("FrmLogin"));
            // The list goes before the main window that holds it.
            f.unload(QStringLiteral("FrmAccMGT"));
            // existing() can answer null, so the window is hidden only when there is one.
            if (QWidget *w = f.existing(QStringLiteral("MDIForm1")))
                w->hide();
            f.unload(QStringLiteral("MDIForm1"));
        });
        return main;
    });
    // Sizable: the list follows its window when the main window tiles it.
    forms.registerSizableForm(QStringLiteral("FrmAccMGT"), [] { return new FrmAccMGT; });
    // The forms from here on are modal and need neither quit nor a signal connected here, so a
    // bare constructor call is enough.
    forms.registerForm(QStringLiteral("FrmFixPWD"), Kind::Modal, [] { return new FrmFixPWD; });
    forms.registerForm(QStringLiteral("frmAbout"), Kind::Modal, [] { return new frmAbout; });
    forms.registerForm(QStringLiteral("FrmDatabaseInstall"), Kind::Modal, [] { return new FrmDatabaseInstall; });
    forms.registerForm(QStringLiteral("Frm_基本信息"), Kind::Modal, [] { return new Frm_基本信息; });
    forms.registerForm(QStringLiteral("FrmConnSet"), Kind::Modal, [] { return new FrmConnSet; });
    forms.registerForm(QStringLiteral("FrmBackup"), Kind::Modal, [] { return new FrmBackup; });
    forms.registerForm(QStringLiteral("FrmResDB"), Kind::Modal, [] { return new FrmResDB; });
    forms.registerForm(QStringLiteral("FrmInAcc"), Kind::Modal, [] { return new FrmInAcc; });
}

} // namespace accountadmin
