#pragma once

namespace purchaseinvoice {

// Registers the purchase invoice forms in FormRegistry, so the main window's entries open them by name.
void registerPurchaseInvoiceForms();

} // namespace purchaseinvoice
