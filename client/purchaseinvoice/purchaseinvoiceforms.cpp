/*
 * Enters three forms in the FormRegistry singleton as MDI children, each under its class name with
 * a factory that builds the form when called.
 */
#include "client/purchaseinvoice/purchaseinvoiceforms.h"

#include "client/purchaseinvoice/frmgj.h"
#include "client/purchaseinvoice/frmprdleavereport.h"
#include "client/purchaseinvoice/frmpurinvoice.h"
#include "platform/ui/formregistry.h"

namespace purchaseinvoice {

// Openers look a form up by the string, so it must stay the same even if the class is renamed.
void registerPurchaseInvoiceForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("FrmPurInvoice"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmPurInvoice; });
    FormRegistry::instance().registerForm(QStringLiteral("FrmPrdLeaveReport"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmPrdLeaveReport; });
    FormRegistry::instance().registerForm(QStringLiteral("Frmgj"), FormRegistry::Kind::MdiChild,
                                          [] { return new Frmgj; });
}

} // namespace purchaseinvoice
