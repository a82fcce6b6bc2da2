/*
 * Ties the sales forms' names to the code that creates them, so a form can be opened without its
 * class being known to the opener.
 */
#include "client/sales/salesforms.h"

#include "client/sales/frmsaleorder.h"
#include "client/sales/frmoutinv.h"
#include "client/sales/frmsginfor.h"
#include "platform/ui/formregistry.h"

namespace sales {

void registerSalesForms()
{
    // Registering creates no form; each call of the lambda makes a new one.
    FormRegistry::instance().registerForm(QStringLiteral("FrmSaleOrder"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmSaleOrder; });
    FormRegistry::instance().registerForm(QStringLiteral("FrmSGInfor"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmSGInfor; });
    FormRegistry::instance().registerForm(QStringLiteral("FrmOutInv"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmOutInv; });
}

} // namespace sales
