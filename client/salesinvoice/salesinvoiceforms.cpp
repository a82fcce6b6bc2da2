/*
 * Registers two MDI child forms, each under its own name with a factory that makes a new form
 * whenever it is called, so registering creates no window by itself.
 */
#include "client/salesinvoice/salesinvoiceforms.h"

#include "client/salesinvoice/frminvoiceregister.h"
#include "client/salesinvoice/frmsalesinvoice.h"
#include "platform/ui/formregistry.h"

namespace salesinvoice {

void registerSalesInvoiceForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("frm_销售发票"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmSalesInvoice; });
    FormRegistry::instance().registerForm(QStringLiteral("Frm_发票登记"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmInvoiceRegister; });
}

} // namespace salesinvoice
