/*
 * Brings the client up to its login window: the program's names come first, then the forms of each
 * subsystem, then the login form, which the registry looks up by name. Registration stands apart
 * from showing, so the test driver can have the same forms without opening a window. Nothing here
 * runs an event loop.
 */
#include "client/app/startclient.h"

#include "client/masterdata/masterdata_forms.h"
#include "client/periodclose/periodcloseforms.h"
#include "client/purchase/purchaseforms.h"
#include "client/purchaseinvoice/purchaseinvoiceforms.h"
#include "client/query/printserver/clsserver.h"
#include "client/reports/reportforms.h"
#include "client/sales/salesforms.h"
#include "client/settlement/settlementforms.h"
#include "client/shell/accounts/account_forms.h"
#include "client/shell/mainwindow/shell_forms.h"
#include "client/salesinvoice/salesinvoiceforms.h"
#include "client/stock/stockforms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

// A new subsystem needs its call here: without it the registry doesn't know its forms, and menu
// entries that name them open nothing.
void registerClientForms()
{
    query::installPrintServer();
    shell::registerShellForms();
    shell::registerAccountForms();
    masterdata::registerMasterDataForms();
    purchase::registerPurchaseForms();
    sales::registerSalesForms();
    stock::registerStockForms();
    purchaseinvoice::registerPurchaseInvoiceForms();
    salesinvoice::registerSalesInvoiceForms();
    settlement::registerSettlementForms();
    periodclose::registerPeriodCloseForms();
    reports::registerReportForms();
}

void startClient()
{
    // Both names are set before any form or message box can appear.
    QCoreApplication::setApplicationName(QStringLiteral("Tradivo"));
    setProgramTitle(QStringLiteral("Tradivo"));
    registerClientForms();
    // The program starts with the login.
    FormRegistry::instance().show(QStringLiteral("frmLogin"));
}
