// The purchase invoice's posting apart: its result types share their names with the sales invoice's,
// so the two headers never meet in one file.
#include "client/purchaseinvoice/purchase_invoice_posting.h"

bool postPurchaseInvoiceStep(const QString &connString, qint64 id, const QString &checkMan)
{
    return postPurchaseInvoice(connString, id, checkMan).outcome == PostInvoice::Posted;
}
