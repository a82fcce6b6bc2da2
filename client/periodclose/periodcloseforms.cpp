/*
 * Enters three forms in the form registry, each under its own name with a kind and a factory.
 * Registering creates no form: each factory makes a new one when it is called. One form is modal,
 * the other two are MDI children.
 */
#include "client/periodclose/periodcloseforms.h"

#include "client/periodclose/frmmonthend.h"
#include "client/periodclose/frmprovisionalentry.h"
#include "client/periodclose/frmstockinit.h"
#include "platform/ui/formregistry.h"

namespace periodclose {

void registerPeriodCloseForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("Frm月末处理"), FormRegistry::Kind::Modal,
                                          [] { return new Frm月末处理; });
    FormRegistry::instance().registerForm(QStringLiteral("月末暂估入帐"), FormRegistry::Kind::MdiChild,
                                          [] { return new 月末暂估入帐; });
    FormRegistry::instance().registerForm(QStringLiteral("Frm_库存初始化"), FormRegistry::Kind::MdiChild,
                                          [] { return new Frm_库存初始化; });
}

} // namespace periodclose
