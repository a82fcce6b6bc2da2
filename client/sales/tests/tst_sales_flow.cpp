/*
 * Drives the sales order and stock-out forms as a clerk would, then compares both the form fields
 * and the database rows with the expected figures. The driver and the account set come from the
 * FlowTest base, and seedMasterData supplies the master data through its seed hook. A document
 * goes through the same steps in both flows: a click on its number box starts it, the fields are
 * filled, it is saved, loaded again by number, and approved or posted. Replies to message boxes
 * are queued before the action that raises them, and the texts shown are collected afterwards.
 * Both flows expect document number 1, so each needs order tables without earlier entries.
 */
#include "client/document/document_numbering.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/partytreepicker.h"
#include "client/document/lookuppanel.h"
#include "client/sales/frmoutinv.h"
#include "client/sales/frmsaleorder.h"
#include "client/app/testing/flowtest.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace sales;

namespace {

// Shared by the seeded row, the text clicked in the customer tree and the checks on saved rows, so
// these cannot drift apart.
const QString kCustomer = QStringLiteral("C01010001");

// A customer filed under a province and city, two products, a salesperson and a way of sending.
void seedMasterData(const TestAccountSet &set)
{
    // The province and city are the tree levels opened in orderThenApproval. SXName is what
    // follows the bar in the customer's node, and it is also what the form's CstmName box shows,
    // not the longer name.
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName) "
                            "VALUES (?, '杭州百货公司', '杭百', '浙江', '杭州')"),
             {kCustomer});
    // The FZCode values are what the test types into the product column; the form replaces them
    // with PrdCode. The prices 50 and 80 lie behind the expected amounts 100.00 and 60.00.
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) VALUES "
                            "('A0001', '中天螺丝', 'ZTLS', 'M6', '盒', 50), "
                            "('A0002', '大中天', 'DZT', 'M8', '盒', 80)"));
    set.exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES ('赵六')"));
    set.exec(QStringLiteral("INSERT INTO B_SendClass (SendType) VALUES ('快递')"));
}

} // namespace

class TstSalesFlow : public FlowTest {
    Q_OBJECT
protected:
    // Orders and stock are left out on purpose of this shared data: orderThenApproval counts all
    // detail rows, and stockOutThenPosting inserts its own order.
    void seed(const TestAccountSet &set) override { seedMasterData(set); }

private slots:
    void everyFormOpensAtItsSize();
    void orderThenApproval();
    void stockOutThenPosting();
};

void TstSalesFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

// Enters an order of two lines, saves it, checks the stored rows, then loads it again and approves
// it.
void TstSalesFlow::orderThenApproval()
{
    ClientDriver &d = *m_driver;
    auto *order = qobject_cast<FrmSaleOrder *>(d.openFromMenu(QStringLiteral("销售订单")));
    // The cast gives null if the menu opened another kind of form. QVERIFY then leaves the slot
    // before the pointer is used.
    QVERIFY(order);
    // Only the click starts the order.
    d.click(order->TxtID);
    const QString code = document::documentCode(QStringLiteral("S"), d.year(), d.period(), 1);
    QCOMPARE(order->TxtID->text(), QStringLiteral("1"));
    QCOMPARE(order->SaleCode->text(), code);

    // The button opens the tree panel. The clicks go down from province to city to customer, and
    // the last one fills both customer boxes.
    d.click(order->NavorelButton1);
    QVERIFY(order->part5->isVisible());
    d.clickText(order->part5->TreeView1, QStringLiteral("浙江"));
    d.clickText(order->part5->TreeView1, QStringLiteral("杭州"));
    d.clickText(order->part5->TreeView1, kCustomer + QStringLiteral("|杭百"));
    QCOMPARE(order->CstmID->text(), kCustomer);
    QCOMPARE(order->CstmName->text(), QStringLiteral("杭百"));
    // Takes the first entry of each list, so the seeded names need not be repeated here.
    d.choose(order->DataCombo1, order->DataCombo1->itemText(0));
    d.choose(order->DataCombo3, order->DataCombo3->itemText(0));
    d.type(order->TransCost, QStringLiteral("20"));

    // Detail lines start at row 1. Column 0 is the product, 4 the quantity, 5 the discount and 6
    // the amount. The product goes through Txt_Edit, the numbers through Tqty_Edit.
    d.typeIntoCell(order->Msg_Detail, order->Txt_Edit, 1, 0, QStringLiteral("ZTLS"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 1, 4, QStringLiteral("2"));
    d.typeIntoCell(order->Msg_Detail, order->Txt_Edit, 2, 0, QStringLiteral("DZT"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 2, 4, QStringLiteral("1"));
    d.typeIntoCell(order->Msg_Detail, order->Tqty_Edit, 2, 5, QStringLiteral("0.75"));
    QCOMPARE(order->Msg_Detail->TextMatrix(1, 0), QStringLiteral("A0001"));
    // 50 × 2 = 100.00, as no discount was typed for this line. The second line is 80 × 1 × 0.75 =
    // 60.00, and both add up to the 160.00 in JiaE.
    QCOMPARE(order->Msg_Detail->TextMatrix(1, 6), QStringLiteral("100.00"));
    QCOMPARE(order->Msg_Detail->TextMatrix(2, 0), QStringLiteral("A0002"));
    QCOMPARE(order->Msg_Detail->TextMatrix(2, 6), QStringLiteral("60.00"));
    QCOMPARE(order->JiaE->text(), QStringLiteral("160.00"));
    // A fresh account set keeps no tax rate: the clerk types it.
    d.type(order->SaleRate, QStringLiteral("0.17"));
    // Moves the focus out of the rate box before the figures are read: 160 × 0.17 = 27.20, and
    // with the freight of 20 the total is 207.20.
    d.tab();
    QCOMPARE(order->ShuiE->text(), QStringLiteral("27.20"));
    QCOMPARE(order->TTotalSub->text(), QStringLiteral("207.20"));
    QCOMPARE(order->SaleCode->text(), code);
    d.screenshotIfAsked(QStringLiteral("saleorder.png"));

    // The reply must be waiting before the click, since the box appears while the click is being
    // handled. Comparing the whole list of texts also catches an unexpected extra box.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(order, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM Sale_SaleOrderFile WHERE Orderid = ?"), {code});
    QVERIFY(!id.isNull());
    // Joined into one text, a NULL in any of the columns makes the whole result NULL and fails the
    // check. The seller and the way of sending are stored as the number 1, not as the names shown.
    // CHECKflag is N until the approval below.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT CstmID || '|' || SellerCode || '|' || SendType || '|' || Flag || "
                                         "CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"),
                          {id})
                 .toString(),
             kCustomer + QStringLiteral("|1|1|YN"));
    // QCOMPARE allows a small relative difference between doubles, so a stored 207.2 need not
    // match to the last bit.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT JiaE FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toDouble(), 160.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotleSub FROM Sale_SaleOrderFile WHERE id = ?"), {id}).toDouble(),
             207.2);
    // Counts the whole table, which works only while this order is the only one in it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail")).toInt(), 2);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT discount FROM Sale_SaleOrderDetail WHERE PrdCode = 'A0002'")).toDouble(),
        0.75);
    // Saving empties the form, so the order has to be loaded again before it can be approved.
    QCOMPARE(order->SaleCode->text(), QString());

    // Loaded by its number and approved.
    d.type(order->TxtID, QStringLiteral("1"));
    d.press(order->TxtID, Qt::Key_Return);
    QCOMPARE(order->SaleCode->text(), code);
    d.answer({MsgBoxResult::Ok});
    d.clickTool(order, QStringLiteral("记账"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("记账成功！")});
    // Approval turns the flag from N to Y and records the name of the user who is logged in.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM Sale_SaleOrderFile WHERE id = ?"), {id}),
             QVariant(QStringLiteral("Y")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKMAN FROM Sale_SaleOrderFile WHERE id = ?"), {id}),
             QVariant(QStringLiteral("系统管理员")));
}

// Delivers an approved order from the warehouse and posts the note. The order is inserted as rows,
// so this flow does not depend on orderThenApproval having run.
void TstSalesFlow::stockOutThenPosting()
{
    ClientDriver &d = *m_driver;
    // An approved order of two lines, and the stock of the warehouse.
    const QString orderCode = document::documentCode(QStringLiteral("S"), d.year(), d.period(), 1);
    m_set->exec(QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid, Cstmid, D_date, "
                               "CHECKflag) VALUES (?, ?, 1, ?, ?, '2026-03-02', 'Y')"),
                {d.year(), d.period(), orderCode, kCustomer});
    // Takes the order's id with an unfiltered SELECT. With a second order in the table, each
    // insert would add a line to both.
    m_set->exec(QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty, discount, Ssub) "
                               "SELECT id, 'A0001', 50, 2, 1, 100 FROM Sale_SaleOrderFile"));
    m_set->exec(QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty, discount, Ssub) "
                               "SELECT id, 'A0002', 80, 1.5, 1, 120 FROM Sale_SaleOrderFile"));
    const QVariant warehouse = m_set->scalar(QStringLiteral("SELECT id FROM B_Deptment WHERE deptcode = '01'"));
    // The stock is chosen against the order lines: 5 against 2 leaves a rest, 1.5 against 1.5
    // leaves none.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, 'A0001', 5), "
                               "(?, 'A0002', 1.5)"),
                {warehouse, warehouse});

    auto *note = qobject_cast<FrmOutInv *>(d.openFromMenu(QStringLiteral("出库单")));
    QVERIFY(note);
    // As with the order, the click on the number box starts the note. Its code begins with D, and
    // its numbering starts at 1 although an order already has number 1.
    d.click(note->ID);
    const QString code = document::documentCode(QStringLiteral("D"), d.year(), d.period(), 1);
    QCOMPARE(note->ID->text(), QStringLiteral("1"));
    QCOMPARE(note->INVID->text(), code);
    d.choose(note->Combo1, QStringLiteral("01-总库"));
    d.choose(note->Combo2, QStringLiteral("销售出库"));
    d.type(note->RKMan, QStringLiteral("李四"));
    d.type(note->Remark, QStringLiteral("第一批"));
    // Opens the list of orders. Picking one closes the list and carries the order code and the
    // customer into the note.
    d.click(note->NavorelButton1);
    QVERIFY(note->Picture2->isVisible());
    d.screenshotIfAsked(QStringLiteral("stockout-orders.png"));
    d.clickText(note->MSFlexGrid1, orderCode);
    QVERIFY(!note->Picture2->isVisible());
    QCOMPARE(note->PurCode->text(), orderCode);
    QCOMPARE(note->VencherID->text(), kCustomer);
    // F1 in the product column lists the order's open lines; each click takes one whole.
    for (int row : {1, 2}) {
        // The cell has to be current before F1 is pressed, because the same key does something
        // else in the quantity column.
        d.clickCell(note->Msg_Detail, row, 0);
        d.press(note->Msg_Detail, Qt::Key_F1);
        QVERIFY(note->Picture3->isVisible());
        if (row == 2)
            d.screenshotIfAsked(QStringLiteral("stockout-lines.png"));
        d.clickText(note->MSGrid, row == 1 ? QStringLiteral("A0001") : QStringLiteral("A0002"));
        QVERIFY(!note->Picture3->isVisible());
        // The focus must return to the grid, or the next keys would go elsewhere.
        QCOMPARE(d.focusWidget(), note->Msg_Detail);
    }
    // The rows run from 0 to 3: the two lines taken are rows 1 and 2, and one more row follows
    // them.
    QCOMPARE(note->Msg_Detail->Rows(), 4);
    QCOMPARE(note->Msg_Detail->TextMatrix(2, 4), QStringLiteral("1.5"));
    // F1 in the quantity column tells the warehouse's stock.
    d.answer({MsgBoxResult::Ok});
    d.clickCell(note->Msg_Detail, 1, 4);
    d.press(note->Msg_Detail, Qt::Key_F1);
    // The 5 is the stock of A0001, the product in row 1, not the 2 entered on the note; the unit
    // comes from the product file.
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("目前库存余额为:   5  盒")});
    QCOMPARE(note->RKMan->text(), QStringLiteral("李四"));
    d.screenshotIfAsked(QStringLiteral("stockout.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(note, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM Inv_OutFile WHERE INVID = ?"), {code});
    QVERIFY(!id.isNull());
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT TUserName || '|' || RKMan || '|' || InvName || '|' || OutClass || "
                                         "'|' || Salecode || '|' || CstmID || '|' || remark FROM Inv_OutFile "
                                         "WHERE id = ?"),
                          {id})
                 .toString(),
             QStringLiteral("系统管理员|李四|01-总库|销售出库|") + orderCode + QLatin1Char('|') + kCustomer +
                 QStringLiteral("|第一批"));
    // 2 + 1.5 = 3.5, the full quantities of both order lines.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(qty) FROM Inv_OutDetail WHERE ID = ?"), {id}).toDouble(), 3.5);
    QCOMPARE(note->INVID->text(), QString());

    // Loaded by its number, then posted: the first line completes its order line, the second not.
    d.type(note->ID, QStringLiteral("1"));
    d.press(note->ID, Qt::Key_Return);
    QCOMPARE(note->INVID->text(), code);
    // A loaded note has its grid locked and offers the posting button.
    QVERIFY(!note->Msg_Detail->isEnabled());
    QVERIFY(note->Command3->isVisible());
    d.screenshotIfAsked(QStringLiteral("stockout-loaded.png"));
    // The replies are used in the order of the boxes: confirm the posting, close the first order
    // line, leave the second open, acknowledge success. Another box in between would shift the
    // rest.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Cancel, MsgBoxResult::Ok});
    d.click(note->Command3);
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"),
                          QStringLiteral("是否确认订单编码[%1]分录产品名称[中天螺丝]合同执行完成！").arg(orderCode),
                          QStringLiteral("是否确认订单编码[%1]分录产品名称[大中天]合同执行完成！").arg(orderCode),
                          QStringLiteral("系统成功记账！")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CheckFlag || CheckMan FROM Inv_OutFile WHERE id = ?"), {id}),
             QVariant(QStringLiteral("Y系统管理员")));
    const QString stock = QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = ? AND PrdCode = ?");
    // 5 - 2 = 3 and 1.5 - 1.5 = 0. The Cancel for the second line does not hold back its stock
    // movement.
    QCOMPARE(m_set->scalar(stock, {warehouse, QStringLiteral("A0001")}).toDouble(), 3.0);
    QCOMPARE(m_set->scalar(stock, {warehouse, QStringLiteral("A0002")}).toDouble(), 0.0);
    // The customer's goods grow by what was delivered. No rows were inserted beforehand, so the
    // quantities equal those of this note.
    const QString goods = QStringLiteral("SELECT qty FROM cstm_prd_qty_status WHERE cstmid = ? AND prdcode = ?");
    QCOMPARE(m_set->scalar(goods, {kCustomer, QStringLiteral("A0001")}).toDouble(), 2.0);
    QCOMPARE(m_set->scalar(goods, {kCustomer, QStringLiteral("A0002")}).toDouble(), 1.5);
    // Only the line confirmed with Ok is marked as completed; A0002 stays open although its full
    // quantity went out.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdCode FROM Sale_SaleOrderDetail WHERE invFlag = 'Y'")),
             QVariant(QStringLiteral("A0001")));
    // The form moved on to the next note.
    QCOMPARE(note->ID->text(), QStringLiteral("2"));
    // The fields can be edited again, in contrast to the locked note that was just posted.
    QVERIFY(note->Combo1->isEnabled());

    // The order drops out of the picker once it has no open line.
    m_set->exec(QStringLiteral("UPDATE Sale_SaleOrderDetail SET invFlag = 'Y'"));
    d.click(note->NavorelButton1);
    // Two grid rows is the count expected when no order is left to pick.
    QCOMPARE(note->MSFlexGrid1->Rows(), 2);
}

// The forms are widgets, so this test needs a full GUI application, unlike the arithmetic tests.
QTEST_MAIN(TstSalesFlow)
#include "tst_sales_flow.moc"
