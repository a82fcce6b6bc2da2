#pragma once

namespace stock {

// Registers the stock forms in FormRegistry, so the main window's entries open them by name.
void registerStockForms();

} // namespace stock
