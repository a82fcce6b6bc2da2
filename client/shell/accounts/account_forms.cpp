/*
 * Tells the FormRegistry how to build the four account forms. Registering constructs none of them;
 * it only hands over a name, a kind and a factory.
 */
#include "client/shell/accounts/account_forms.h"

#include "client/shell/accounts/departmentmaintenanceform.h"
#include "client/shell/accounts/rightsmanagementform.h"
#include "client/shell/accounts/usermaintenanceform.h"
#include "client/shell/accounts/frmfixpwd.h"
#include "platform/ui/formregistry.h"

// formregistry.h keeps a QPointer<QMdiArea>, which needs the complete type.
#include <QMdiArea>

namespace shell {

void registerAccountForms()
{
    FormRegistry &forms = FormRegistry::instance();
    const auto child = FormRegistry::Kind::MdiChild;
    // Keep the name equal to the objectName the form sets in its constructor, because unloadForm
    // looks the form up by that name.
    forms.registerForm(QStringLiteral("FrmFixPwd"), child, [] { return new FrmFixPwd; });
    forms.registerForm(QStringLiteral("用户维护"), child, [] { return new 用户维护; });
    forms.registerForm(QStringLiteral("其他部门维护"), child, [] { return new 其他部门维护; });
    forms.registerForm(QStringLiteral("权限管理"), child, [] { return new 权限管理; });
}

} // namespace shell
