/*
 * Opens the advance-receipt list on the shared balance frame, replacing only the window's starting
 * size.
 */
#include "client/reports/frmadvancereceiptbalance.h"

#include "platform/ui/twips.h"

namespace reports {

FrmAdvanceReceiptBalance::FrmAdvanceReceiptBalance(QWidget *parent)
    : BalanceReportForm(QStringLiteral("Frm_预收账款余额"), parent)
{
    resize(twips(8115), twips(5025));
}

} // namespace reports
