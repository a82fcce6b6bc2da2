#include "client/masterdata/masterdata_forms.h"
#include "client/periodclose/periodcloseforms.h"
#include "client/purchase/purchaseforms.h"
#include "client/purchaseinvoice/purchaseinvoiceforms.h"
#include "client/reports/reportforms.h"
#include "client/sales/salesforms.h"
#include "client/salesinvoice/salesinvoiceforms.h"
#include "client/settlement/settlementforms.h"
#include "client/shell/account_forms.h"
#include "client/shell/frmmain.h"
#include "client/shell/shell_forms.h"
#include "client/shell/testing/flowtest.h"
#include "client/stock/stockforms.h"
#include "platform/ui/formregistry.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QtTest>

// Every form of the program, registered as main() registers them, opened through the main window on
// the clerk's screen.
class TstEveryForm : public FlowTest {
    Q_OBJECT
private slots:
    void initTestCase();

    void everyFormOpensWithinReach();
};

void TstEveryForm::initTestCase()
{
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
}

void TstEveryForm::everyFormOpensWithinReach()
{
    // The screen the tests run on is the one the system recommends; a larger one would hide faults.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    FrmMain *main = m_driver->mainWindow();
    QVERIFY(main->frameGeometry().width() <= 1024 && main->frameGeometry().height() <= 768);
    m_driver->verifyMdiChildren();
}

QTEST_MAIN(TstEveryForm)
#include "tst_every_form.moc"
