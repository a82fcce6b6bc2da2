#pragma once

namespace salesinvoice {

// Registers the forms of the sales invoices with the form registry.
void registerSalesInvoiceForms();

} // namespace salesinvoice
