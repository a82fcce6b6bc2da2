#pragma once

namespace sales {

// Registers the sales forms in FormRegistry, so the main window's entries and the other forms'
// buttons open them by name.
void registerSalesForms();

} // namespace sales
