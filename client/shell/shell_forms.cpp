#include "client/shell/shell_forms.h"

#include "client/shell/frm_flash.h"
#include "client/shell/frmabout.h"
#include "client/shell/frmmain.h"
#include "platform/ui/formregistry.h"

void registerShellForms()
{
    FormRegistry &forms = FormRegistry::instance();
    using Kind = FormRegistry::Kind;
    forms.registerForm(QStringLiteral("Frm_Flash"), Kind::Window, [] { return new Frm_Flash; });
    forms.registerForm(QStringLiteral("FrmMain"), Kind::Window, [] { return new FrmMain; });
    // Owned by the main window, so it stays out of the task bar.
    forms.registerForm(QStringLiteral("frmAbout"), Kind::Window,
                       [] { return new frmAbout(FormRegistry::instance().existing(QStringLiteral("FrmMain"))); });
}
