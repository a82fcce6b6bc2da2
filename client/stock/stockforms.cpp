/*
 * Ties each form's name to a factory: registering builds no form, and each call of a factory
 * creates a new one without a parent for its caller.
 */
#include "client/stock/stockforms.h"

#include "client/stock/frm_prdpd.h"
#include "client/stock/frm_prdyi.h"
#include "platform/ui/formregistry.h"

namespace stock {

void registerStockForms()
{
    FormRegistry::instance().registerForm(QStringLiteral("Frm_PrdPd"), FormRegistry::Kind::MdiChild,
                                          [] { return new Frm_PrdPd; });
    FormRegistry::instance().registerForm(QStringLiteral("Frm_PrdYi"), FormRegistry::Kind::MdiChild,
                                          [] { return new Frm_PrdYi; });
}

} // namespace stock
