/*
 * Ties two form names to factories in FormRegistry, both as MDI children. Each factory call
 * creates a new form and passes it no parent.
 */
#include "client/purchase/purchaseforms.h"

#include "client/purchase/frminvorder.h"
#include "client/purchase/frmpurorder.h"
#include "platform/ui/formregistry.h"

namespace purchase {

void registerPurchaseForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("FrmPurOrder"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrmPurOrder; });
    FormRegistry::instance().registerForm(QStringLiteral("FrminvOrder"), FormRegistry::Kind::MdiChild,
                                          [] { return new FrminvOrder; });
}

} // namespace purchase
