#include "client/masterdata/masterdata_forms.h"
#include "client/periodclose/periodcloseforms.h"
#include "client/purchase/purchaseforms.h"
#include "client/purchaseinvoice/purchaseinvoiceforms.h"
#include "client/query/printserver/clsserver.h"
#include "client/reports/reportforms.h"
#include "client/sales/salesforms.h"
#include "client/settlement/settlementforms.h"
#include "client/shell/account_forms.h"
#include "client/shell/shell_forms.h"
#include "client/salesinvoice/salesinvoiceforms.h"
#include "client/stock/stockforms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/programlook.h"

#include <QApplication>
#include <QColor>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tradivo"));
    setProgramTitle(QStringLiteral("Tradivo"));
    setUpProgramLook(programIcon(QStringLiteral("进"), QColor(67, 169, 218)));
    installPrintServer();
    registerShellForms();
    registerAccountForms();
    registerMasterDataForms();
    registerPurchaseForms();
    registerSalesForms();
    registerStockForms();
    registerPurchaseInvoiceForms();
    registerSalesInvoiceForms();
    registerSettlementForms();
    registerPeriodCloseForms();
    registerReportForms();

    // The program starts with the login.
    FormRegistry::instance().show(QStringLiteral("frmLogin"));
    const int status = app.exec();
    // Top-level forms still loaded when the program ends have no parent to delete them.
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
