#pragma once

#include "client/document/invoice_posting_outcome.h"
#include "client/shell/procedures/getjzm.h"

#include <QString>

namespace document {

// The box that tells the clerk how posting an invoice ended; the plain ones carry the form's caption,
// a closed period is told for the invoice's side.
void tellInvoicePosting(PostInvoice outcome, const QString &caption, shell::ClosedSide side);

} // namespace document
