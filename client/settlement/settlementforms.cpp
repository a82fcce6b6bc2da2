/*
 * Hands the shared FormRegistry one factory for each of five forms, so a form can be opened by its
 * name string without the caller including its class. SettlementForm::openInvoiceForm finds an
 * invoice's form this way, after checking the right of the same name.
 */
#include "client/settlement/settlementforms.h"

#include "client/settlement/frmaccpurinvoice.h"
#include "client/settlement/frmaccsaleorder.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/settlement/frmfukuan.h"
#include "client/settlement/frmhuikuan.h"
#include "platform/ui/formregistry.h"

namespace settlement {

void registerSettlementForms()
{
    // Nothing is constructed here: each lambda captures nothing and builds its form when it is
    // invoked.
    FormRegistry &registry = FormRegistry::instance();
    registry.registerForm(QStringLiteral("FrmFuKuan"), FormRegistry::Kind::MdiChild, [] { return new FrmFuKuan; });
    registry.registerForm(QStringLiteral("Frmhuikuan"), FormRegistry::Kind::MdiChild, [] { return new Frmhuikuan; });
    registry.registerForm(QStringLiteral("FrmAccPurInvoice"), FormRegistry::Kind::MdiChild,
                          [] { return new FrmAccPurInvoice; });
    registry.registerForm(QStringLiteral("FrmAccSaleOrder"), FormRegistry::Kind::MdiChild,
                          [] { return new FrmAccSaleOrder; });
    registry.registerForm(QStringLiteral("FrmCstmRemsub"), FormRegistry::Kind::MdiChild,
                          [] { return new FrmCstmRemsub; });
}

} // namespace settlement
