-- The purchase invoice list gives a period's invoices by number and each one's lines in the order
-- entered. The lines' unique key holds them by product: this index gives them in that order instead,
-- so the list is read without sorting its lines.
CREATE INDEX IF NOT EXISTS PurInvoiceDetail_lines ON PurInvoiceDetail (PurInvoiceID, ID);
