#include "client/salesinvoice/salesinvoiceforms.h"

#include "client/salesinvoice/frm_sales_invoice.h"
#include "platform/ui/formregistry.h"

void registerSalesInvoiceForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("frm_销售发票"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmSalesInvoice; });
}
