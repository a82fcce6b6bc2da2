#pragma once

// Registers the forms of the sales invoices with the form registry.
void registerSalesInvoiceForms();
