#pragma once

namespace purchase {

// Registers the purchase forms in FormRegistry, so the main window's entries and the other forms'
// buttons open them by name.
void registerPurchaseForms();

} // namespace purchase
