#include "client/masterdata/masterdata_forms.h"
#include "client/purchase/document_numbering.h"
#include "client/purchase/floatingcelleditor.h"
#include "client/purchase/partytreepicker.h"
#include "client/sales/frmsaleorder.h"
#include "client/sales/salesforms.h"
#include "client/shell/account_forms.h"
#include "client/shell/shell_forms.h"
#include "client/shell/testing/clientdriver.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString kCustomer = QStringLiteral("C01010001");

// A customer filed under a province and city, two products, a salesperson and a way of sending.
void seedMasterData(const TestAccountSet &set)
{
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName) "
                            "VALUES (?, '杭州百货公司', '杭百', '浙江', '杭州')"),
             {kCustomer});
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) VALUES "
                            "('A0001', '中天螺丝', 'ZTLS', 'M6', '盒', 50), "
                            "('A0002', '大中天', 'DZT', 'M8', '盒', 80)"));
    set.exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES ('赵六')"));
    set.exec(QStringLiteral("INSERT INTO B_SendClass (SendType) VALUES ('快递')"));
}

} // namespace

class TstSalesFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyFormOpensAtItsSize();
    void orderThenApproval();

private:
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

void TstSalesFlow::initTestCase()
{
    registerShellForms();
    registerAccountForms();
    registerMasterDataForms();
    registerSalesForms();
}

void TstSalesFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seedMasterData(*m_set);
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
}

void TstSalesFlow::cleanup()
{
    m_driver.reset();
    m_set.reset();
}

void TstSalesFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

void TstSalesFlow::orderThenApproval()
{
    ClientDriver &d = *m_driver;
    auto *order = qobject_cast<FrmSaleOrder *>(d.openFromMenu(QStringLiteral("销售订单")));
    QVERIFY(order);
    // Only the click starts the order.
    d.click(order->TxtID);
    const QString code = documentCode(QStringLiteral("S"), d.year(), d.period(), 1);
    QCOMPARE(order->TxtID->text(), QStringLiteral("1"));
    QCOMPARE(order->SaleCode->text(), code);

    d.click(order->NavorelButton1);
    QVERIFY(order->part5->isVisible());
    d.clickText(order->part5->TreeView1, QStringLiteral("浙江"));
    d.clickText(order->part5->TreeView1, QStringLiteral("杭州"));
    d.clickText(order->part5->TreeView1, kCustomer + QStringLiteral("|杭百"));
    QCOMPARE(order->CstmID->text(), kCustomer);
    QCOMPARE(order->CstmName->text(), QStringLiteral("杭百"));
    d.choose(order->DataCombo1, order->DataCombo1->itemText(0));
    d.choose(order->DataCombo3, order->DataCombo3->itemText(0));
    d.type(order->TransCost, QStringLiteral("20"));

    d.typeIntoCell(order->Msg_Detail, order->Txt_Edit, 1, 0, QStringLiteral("ZTLS"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 1, 4, QStringLiteral("2"));
    d.typeIntoCell(order->Msg_Detail, order->Txt_Edit, 2, 0, QStringLiteral("DZT"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 2, 4, QStringLiteral("1"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 2, 5, QStringLiteral("0.75"));
    QCOMPARE(order->Msg_Detail->TextMatrix(1, 0), QStringLiteral("A0001"));
    QCOMPARE(order->Msg_Detail->TextMatrix(1, 6), QStringLiteral("100.00"));
    QCOMPARE(order->Msg_Detail->TextMatrix(2, 0), QStringLiteral("A0002"));
    QCOMPARE(order->Msg_Detail->TextMatrix(2, 6), QStringLiteral("60.00"));
    QCOMPARE(order->JiaE->text(), QStringLiteral("160.00"));
    // A fresh account set keeps no tax rate: the clerk types it.
    d.type(order->SaleRate, QStringLiteral("0.17"));
    d.tab();
    QCOMPARE(order->ShuiE->text(), QStringLiteral("27.20"));
    QCOMPARE(order->TTotalSub->text(), QStringLiteral("207.20"));
    QCOMPARE(order->SaleCode->text(), code);
    d.screenshotIfAsked(QStringLiteral("saleorder.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(order, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM Sale_SaleOrderFile WHERE Orderid = ?"), {code});
    QVERIFY(!id.isNull());
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT CstmID || '|' || SellerCode || '|' || SendType || '|' || Flag || "
                                         "CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"),
                          {id})
                 .toString(),
             kCustomer + QStringLiteral("|1|1|YN"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT JiaE FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toDouble(), 160.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotleSub FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toDouble(),
             207.2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail")).toInt(), 2);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT discount FROM Sale_SaleOrderDetail WHERE PrdCode = 'A0002'")).toDouble(),
        0.75);
    QCOMPARE(order->SaleCode->text(), QString());

    // Loaded by its number and approved.
    d.type(order->TxtID, QStringLiteral("1"));
    d.press(order->TxtID, Qt::Key_Return);
    QCOMPARE(order->SaleCode->text(), code);
    d.answer({MsgBoxResult::Ok});
    d.clickTool(order, QStringLiteral("记账"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("记账成功！")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"), {id}),
             QVariant(QStringLiteral("Y")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKMAN FROM Sale_SaleOrderFile WHERE id = ?"), {id}),
             QVariant(QStringLiteral("系统管理员")));
}

QTEST_MAIN(TstSalesFlow)
#include "tst_sales_flow.moc"
