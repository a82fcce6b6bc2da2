/*
 * Plays a clerk's work on the purchase contract and goods receipt forms through a driver that
 * clicks, types and answers message boxes, then checks both the form fields and the rows written
 * to a seeded account set. enterContract saves a two-line contract and startReceipt fills the
 * header of a receipt against a contract; the longer tests build on these two. Both run their
 * checks inside a lambda, because they return a value and the Qt Test macros leave the enclosing
 * function with a bare return. Answers have to be queued before the click that raises the boxes.
 * Much of the checking is about focus: which moves into the number or code box begin a new
 * document and which must leave the entered one alone.
 */
#include "client/document/document_numbering.h"
#include "client/document/floatingcelleditor.h"
#include "client/purchase/frminvorder.h"
#include "client/purchase/frmpurorder.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/app/testing/flowtest.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace purchase;

namespace {

// The vendor code is the key stored in documents and also the first half of the leaf text in the
// vendor tree.
const QString kVendor = QStringLiteral("V01010001");
// This is the text of the combo entry, made of the seeded deptcode and deptname joined by a
// hyphen, so it must change together with the B_Deptment row below.
const QString kWarehouse = QStringLiteral("01-总库");
const QString kReceiptType = QStringLiteral("采购入库");

// Products, a vendor filed under a province and city, and a warehouse: what a clerk finds in a
// fresh account set after the master data is kept.
void seedMasterData(const TestAccountSet &set)
{
    // The FZCode values are what enterContract types into the grid to find a product, and cgPrice
    // is the price a new contract line starts with: 12 for the first product and 5 for the second.
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, cgPrice) VALUES "
                            "('A0010001', '阿莫西林', 'AMXL', '0.25g*24', '盒', 12), "
                            "('A0010002', '布洛芬', 'BLF', '0.2g*20', '盒', 5)"));
    // The province and city become the two tree levels clicked on the way to the vendor, and
    // SXName, not VencherName, is the name the contract form shows after the pick.
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, ProviceName, CityName) "
                            "VALUES (?, '北京医药有限公司', '北京医药', '北京市', '东城区')"),
             {kVendor});
    set.exec(QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES ('01', '总库')"));
}

} // namespace

// The driver m_driver and the account set m_set come from FlowTest. Qt Test runs the private slots
// as tests and feeds a slot with the rows of the slot that has the same name plus _data.
class TstPurchaseFlow : public FlowTest {
    Q_OBJECT
protected:
    void seed(const TestAccountSet &set) override { seedMasterData(set); }

private slots:
    void everyFormOpensAtItsSize();
    void contractThenReceiptThenPosting();
    void focusStartsANewReceiptOnlyWhenTheClerkMovesIt_data();
    void focusStartsANewReceiptOnlyWhenTheClerkMovesIt();
    void refusedSaveKeepsTheFocusAndAClickIntoTheNumberStartsANewContract_data();
    void refusedSaveKeepsTheFocusAndAClickIntoTheNumberStartsANewContract();

private:
    // Enters and saves a contract of two lines through the contract form; returns its code.
    QString enterContract();
    // Opens the receipt, starts a new one and picks the warehouse, type, receiver and contract.
    FrminvOrder *startReceipt(const QString &purCode);
};

void TstPurchaseFlow::everyFormOpensAtItsSize()
{
    // The driver does the whole check, so a failure here has to be traced in verifyMdiChildren.
    m_driver->verifyMdiChildren();
}

QString TstPurchaseFlow::enterContract()
{
    ClientDriver &d = *m_driver;
    auto *contract = qobject_cast<FrmPurOrder *>(d.openFromMenu(QStringLiteral("采购合同")));
    if (!contract) {
        // QFAIL would expand to a return without a value, which does not compile in a function
        // returning a QString, so the failure is recorded by hand and an empty code goes back.
        QTest::qFail("the contract did not open", __FILE__, __LINE__);
        return {};
    }
    // Clicking into the number box makes the form propose the next free number, which is 1 because
    // the account set holds no contract yet.
    d.click(contract->ID);
    // The expected code is built with the same function family the client uses for numbering, from
    // the driver's year and period, so the test does not depend on a fixed month.
    const QString purCode = document::documentCode(QStringLiteral("P"), d.year(), d.period(), 1);
    // A failed check leaves only this lambda; the function then still returns the expected code,
    // and the test is already marked as failed.
    [&] {
        QCOMPARE(contract->ID->text(), QStringLiteral("1"));
        QCOMPARE(contract->PurCode->text(), purCode);
        d.click(contract->NavorelButton1);
        QVERIFY(contract->part5->isVisible());
        // The tree is walked from province to city to vendor, following the seeded address; the
        // leaf reads as code, bar, short name.
        d.clickText(contract->part5->TreeView1, QStringLiteral("北京市"));
        d.clickText(contract->part5->TreeView1, QStringLiteral("东城区"));
        d.clickText(contract->part5->TreeView1, kVendor + QStringLiteral("|北京医药"));
        QCOMPARE(contract->VencherID->text(), kVendor);
        QCOMPARE(contract->VencherName->text(), QStringLiteral("北京医药"));
        d.type(contract->buyseller, QStringLiteral("王采购"));
        d.type(contract->Remark, QStringLiteral("一季度框架合同"));

        // Each column has its own editor laid over the grid: Txt_Edit for the product in column 0,
        // Tqty_Edit for the numbers in columns 3 and 4. Passing the wrong one would type into an
        // editor that does not belong to the cell.
        d.typeIntoCell(contract->Msg_Detail, contract->Txt_Edit, 1, 0, QStringLiteral("AMXL"));
        d.typeIntoCell(contract->Msg_Detail, contract->Tqty_Edit, 1, 4, QStringLiteral("10"));
        d.typeIntoCell(contract->Msg_Detail, contract->Txt_Edit, 2, 0, QStringLiteral("BLF"));
        d.typeIntoCell(contract->Msg_Detail, contract->Tqty_Edit, 2, 3, QStringLiteral("6"));
        d.typeIntoCell(contract->Msg_Detail, contract->Tqty_Edit, 2, 4, QStringLiteral("20"));
        // The short code AMXL was typed, so finding A0010001 here shows that the grid replaced it
        // with the product code.
        QCOMPARE(contract->Msg_Detail->TextMatrix(1, 0), QStringLiteral("A0010001"));
        QCOMPARE(contract->Msg_Detail->TextMatrix(1, 5), QStringLiteral("120.00"));
        QCOMPARE(contract->Msg_Detail->TextMatrix(2, 5), QStringLiteral("120.00"));
        QCOMPARE(contract->Text7->text(), QStringLiteral("240.00"));
        // Picking a vendor and entering lines moves the focus about; the unchanged code shows that
        // none of it began another contract.
        QCOMPARE(contract->PurCode->text(), purCode);
        d.screenshotIfAsked(QStringLiteral("contract.png"));

        // The answer is queued first because the box opens during the click on the tool button.
        // takeBoxes then hands over the texts shown since it was last called, so a later test step
        // starts from an empty list.
        d.answer({MsgBoxResult::Ok});
        d.clickTool(contract, QStringLiteral("存盘"));
        QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    }();
    return purCode;
}

// Returns null only when the form did not open, which callers check with QVERIFY. The contract
// must already be stored, since it is picked from the form's own list by its code.
FrminvOrder *TstPurchaseFlow::startReceipt(const QString &purCode)
{
    ClientDriver &d = *m_driver;
    auto *receipt = qobject_cast<FrminvOrder *>(d.openFromMenu(QStringLiteral("入库单")));
    if (!receipt) {
        QTest::qFail("the receipt did not open", __FILE__, __LINE__);
        return nullptr;
    }
    [&] {
        d.click(receipt->ID);
        QCOMPARE(receipt->INVID->text(), document::documentCode(QStringLiteral("D"), d.year(), d.period(), 1));
        d.choose(receipt->Combo1, kWarehouse);
        d.choose(receipt->Combo2, kReceiptType);
        // The receiver and remark are typed before the contract is picked. Later steps compare
        // them again to notice a form that was cleared unexpectedly.
        d.type(receipt->RKMan, QStringLiteral("李四"));
        d.type(receipt->remark, QStringLiteral("第一批"));
        d.click(receipt->NavorelButton1);
        QVERIFY(receipt->Picture2->isVisible());
        // Clicking the contract's row is enough to choose it: the list closes and the contract
        // code and its vendor are filled in, although the vendor was never entered on this form.
        d.clickText(receipt->MSFlexGrid1, purCode);
        QVERIFY(!receipt->Picture2->isVisible());
        QCOMPARE(receipt->PurCode->text(), purCode);
        QCOMPARE(receipt->VencherID->text(), kVendor);
    }();
    return receipt;
}

// Follows one purchase through to stock: contract of 10 and 20 pieces, receipt of 6 and 20, save,
// reload and posting, with the database checked after each stage.
void TstPurchaseFlow::contractThenReceiptThenPosting()
{
    ClientDriver &d = *m_driver;
    const QString purCode = enterContract();
    // No step typed an operator name, so the value in the row must have come from the signed-in
    // user.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TUserName FROM Proc_OrderFile WHERE PurCode = ?"), {purCode}),
             QVariant(QStringLiteral("系统管理员")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT remark FROM Proc_OrderFile WHERE PurCode = ?"), {purCode}),
             QVariant(QStringLiteral("一季度框架合同")));
    // No filter on the contract is needed, because this is the only one in the account set.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail")).toInt(), 2);

    FrminvOrder *receipt = startReceipt(purCode);
    QVERIFY(receipt);
    // Two lines picked from the contract's lines: each pick leaves the receipt as it was.
    for (int row : {1, 2}) {
        d.clickCell(receipt->Msg_Detail, row, 0);
        // Return in the product column opens the panel with the contract's lines instead of a text
        // editor.
        d.press(receipt->Msg_Detail, Qt::Key_Return);
        QVERIFY(receipt->P_Vendor->isVisible());
        d.clickText(receipt->MtrlHelp, row == 1 ? QStringLiteral("A0010001") : QStringLiteral("A0010002"));
        QVERIFY(!receipt->P_Vendor->isVisible());
        // After the panel hides, the focus must be back in the grid. If it fell into the number
        // box and counted as the clerk's move, the receipt would be cleared, which the next three
        // checks would show.
        QCOMPARE(d.focusWidget(), receipt->Msg_Detail);
        QCOMPARE(receipt->PurCode->text(), purCode);
        QCOMPARE(receipt->RKMan->text(), QStringLiteral("李四"));
        QCOMPARE(receipt->remark->toPlainText(), QStringLiteral("第一批"));
    }
    // Four rows are the heading row, the two picked lines and one blank row for the next entry.
    QCOMPARE(receipt->Msg_Detail->Rows(), 4);
    QCOMPARE(receipt->Msg_Detail->TextMatrix(2, 4), QStringLiteral("20"));
    d.typeIntoCell(receipt->Msg_Detail, receipt->Tqty_Edit, 1, 4, QStringLiteral("6"));
    QCOMPARE(receipt->Msg_Detail->TextMatrix(1, 4), QStringLiteral("6"));
    QCOMPARE(receipt->ID->text(), QStringLiteral("1"));
    d.screenshotIfAsked(QStringLiteral("receipt.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(receipt, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    // The row is found by the number the clerk sees, but the detail lines and the later queries
    // refer to its id, which need not be the same value.
    const QVariant receiptId = m_set->scalar(QStringLiteral("SELECT id FROM Inv_InFile WHERE numid = 1"));
    QVERIFY(!receiptId.isNull());
    // The five columns are joined with bars so that one comparison covers them all and a failure
    // prints the whole header.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT TUserName || '|' || RKMan || '|' || InvName || '|' || InvClass || "
                                         "'|' || PurCode FROM Inv_InFile WHERE id = ?"),
                          {receiptId})
                 .toString(),
             QStringLiteral("系统管理员|李四|01-总库|采购入库|") + purCode);
    // 6 pieces of the first product and 20 of the second make 26.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(qty) FROM Inv_InDetail WHERE ID = ?"), {receiptId}).toDouble(),
             26.0);
    // The save started the next receipt.
    QCOMPARE(receipt->ID->text(), QStringLiteral("2"));

    // Loaded by its number, then posted: the first line completes its contract line, the second not.
    d.type(receipt->ID, QStringLiteral("1"));
    // Return in the number box loads the stored receipt. This is needed because the save has
    // already moved the form on to number 2.
    d.press(receipt->ID, Qt::Key_Return);
    QCOMPARE(receipt->PurCode->text(), purCode);
    QVERIFY(receipt->Command3->isVisible());
    // The answers are used in the order of the boxes: confirm the posting, close the first
    // contract line, keep the second open, acknowledge the success message.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Cancel, MsgBoxResult::Ok});
    d.click(receipt->Command3);
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"),
                          QStringLiteral("是否确认合同编码[%1]分录产品名称[阿莫西林]合同执行完成！").arg(purCode),
                          QStringLiteral("是否确认合同编码[%1]分录产品名称[布洛芬]合同执行完成！").arg(purCode),
                          QStringLiteral("系统成功记账！")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CheckFlag FROM Inv_InFile WHERE id = ?"), {receiptId}),
             QVariant(QStringLiteral("Y")));
    // Stock rows refer to the warehouse by its id, while the form and the seed data know it by its
    // code 01.
    const QVariant warehouse = m_set->scalar(QStringLiteral("SELECT id FROM B_Deptment WHERE deptcode = '01'"));
    const QString stock = QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = ? AND PrdCode = ?");
    QCOMPARE(m_set->scalar(stock, {warehouse, QStringLiteral("A0010001")}).toDouble(), 6.0);
    QCOMPARE(m_set->scalar(stock, {warehouse, QStringLiteral("A0010002")}).toDouble(), 20.0);
    const QString goods = QStringLiteral("SELECT sum(Qty) FROM Prd_For_PurInvioce_Detail WHERE VencherID = ? AND "
                                         "PrdCode = ?");
    QCOMPARE(m_set->scalar(goods, {kVendor, QStringLiteral("A0010001")}).toDouble(), 6.0);
    QCOMPARE(m_set->scalar(goods, {kVendor, QStringLiteral("A0010002")}).toDouble(), 20.0);
    // The flags follow the clerk's answers and not the quantities: the first line is closed with 6
    // of 10 received, the second stays open although all 20 arrived.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT invFlag FROM Proc_OrderDetail WHERE PrdCode = 'A0010001'")),
             QVariant(QStringLiteral("Y")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT invFlag FROM Proc_OrderDetail WHERE PrdCode = 'A0010002'")),
             QVariant(QStringLiteral("N")));
}

// Each row names a way for the focus to move and whether it must begin a new receipt. The cases
// "hide" and "tab" both end in the code box with opposite results, so the target alone cannot
// decide; the reason for the move has to count.
void TstPurchaseFlow::focusStartsANewReceiptOnlyWhenTheClerkMovesIt_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("newReceipt");
    QTest::newRow("product panel hides") << QStringLiteral("panel") << false;
    QTest::newRow("quantity editor hides") << QStringLiteral("editor") << false;
    QTest::newRow("the input before the code box hides") << QStringLiteral("hide") << false;
    QTest::newRow("message box closes") << QStringLiteral("box") << false;
    QTest::newRow("window activated again") << QStringLiteral("window") << false;
    QTest::newRow("click into the number box") << QStringLiteral("click") << true;
    QTest::newRow("Backtab into the number box") << QStringLiteral("backtab") << true;
    QTest::newRow("Tab into the code box") << QStringLiteral("tab") << true;
}

void TstPurchaseFlow::focusStartsANewReceiptOnlyWhenTheClerkMovesIt()
{
    QFETCH(QString, move);
    QFETCH(bool, newReceipt);
    ClientDriver &d = *m_driver;
    // The contract is written straight into the tables, which is quicker than the contract form
    // and leaves that window unopened for the "window" case below.
    m_set->exec(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, pctime, rate) "
                               "VALUES (?, ?, 1, 'P-OPEN', ?, '2026-01-02', 17)"),
                {d.year(), d.period(), kVendor});
    // The line takes its Fileid from a select without a filter, which yields exactly one line only
    // while the account set holds this single contract.
    m_set->exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num, sub, runfee) "
                               "SELECT id, 'A0010001', 12, 10, 120, 0 FROM Proc_OrderFile"));
    FrminvOrder *receipt = startReceipt(QStringLiteral("P-OPEN"));
    QVERIFY(receipt);
    QMdiArea *area = d.mainWindow()->mdiArea();
    // The receipt is the window opened last, so it is the active one here; it is kept so that the
    // "window" case can return to it.
    QMdiSubWindow *sub = area->activeSubWindow();

    if (move == QStringLiteral("panel")) {
        d.clickCell(receipt->Msg_Detail, 1, 0);
        d.press(receipt->Msg_Detail, Qt::Key_Return);
        d.clickText(receipt->MtrlHelp, QStringLiteral("A0010001"));
    } else if (move == QStringLiteral("editor")) {
        d.clickCell(receipt->Msg_Detail, 1, 0);
        d.press(receipt->Msg_Detail, Qt::Key_Return);
        d.clickText(receipt->MtrlHelp, QStringLiteral("A0010001"));
        // Typing a quantity shows the number editor over the cell and hides it again, which is the
        // focus move this case is about.
        d.typeIntoCell(receipt->Msg_Detail, receipt->Tqty_Edit, 1, 4, QStringLiteral("3"));
    } else if (move == QStringLiteral("hide")) {
        // Qt hands the focus of a hidden input on to the next one in the tab order, here the code box.
        receipt->ID->setFocus(Qt::OtherFocusReason);
        receipt->ID->hide();
        QCOMPARE(d.focusWidget(), receipt->INVID);
        receipt->ID->show();
    } else if (move == QStringLiteral("box") || move == QStringLiteral("window")) {
        // The number box keeps the focus while a box, or another window, is in front.
        receipt->ID->setFocus(Qt::OtherFocusReason);
        QCOMPARE(d.focusWidget(), receipt->ID);
        if (move == QStringLiteral("box")) {
            QDialog box(d.mainWindow());
            box.setModal(true);
            box.show();
            box.activateWindow();
            // The window system activates windows asynchronously, so the test has to wait until
            // the focus has really left the main window, and below until it is back. Without the
            // waits the case could pass with no change of focus at all.
            QVERIFY(QTest::qWaitForWindowActive(&box));
            box.close();
            d.mainWindow()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d.mainWindow()));
        } else {
            d.openFromMenu(QStringLiteral("采购合同"));
            // Confirms that the contract window really came to the front; otherwise bringing the
            // receipt back would change nothing and prove nothing.
            QVERIFY(area->activeSubWindow() != sub);
            area->setActiveSubWindow(sub);
        }
        // Lets pending activation and focus events run, so that a reset they cause would show up
        // in the checks that follow.
        QCoreApplication::processEvents();
        QCOMPARE(d.focusWidget(), receipt->ID);
    } else if (move == QStringLiteral("click")) {
        d.click(receipt->ID);
    } else {
        // Backtab from the code box into the number box; Tab from the number box into the code box.
        const bool intoNumber = move == QStringLiteral("backtab");
        QLineEdit *from = intoNumber ? receipt->INVID : receipt->ID;
        QLineEdit *target = intoNumber ? receipt->ID : receipt->INVID;
        // The starting box is focused with a neutral reason, so that only the key press afterwards
        // can count as the clerk's move.
        from->setFocus(Qt::OtherFocusReason);
        d.press(from, intoNumber ? Qt::Key_Backtab : Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), target);
    }
    // A new receipt begins without asking and an untouched one stays silent, so no case may have
    // raised a box.
    QCOMPARE(d.takeBoxes(), QStringList());
    // These are the values startReceipt entered. The receipt counts as kept only if all three
    // survived, so losing a single one already fails the cases that expect no new receipt.
    const bool kept = receipt->PurCode->text() == QStringLiteral("P-OPEN") &&
                      receipt->RKMan->text() == QStringLiteral("李四") &&
                      receipt->remark->toPlainText() == QStringLiteral("第一批");
    QCOMPARE(!kept, newReceipt);
    // Makes sure that the product was really picked in these two cases, so that the focus moves
    // under test did take place.
    if (move == QStringLiteral("panel") || move == QStringLiteral("editor"))
        QCOMPARE(receipt->Msg_Detail->TextMatrix(1, 0), QStringLiteral("A0010001"));
}

void TstPurchaseFlow::refusedSaveKeepsTheFocusAndAClickIntoTheNumberStartsANewContract_data()
{
    QTest::addColumn<bool>("otherWindow");
    QTest::newRow("main window stays active") << false;
    // The clerk's click into the number box also brings the main window back to the front.
    QTest::newRow("click activates the main window") << true;
}

// Saving under a number already in use must be refused without losing what the clerk typed, and a
// click into the number box afterwards must begin an empty contract with the next number.
void TstPurchaseFlow::refusedSaveKeepsTheFocusAndAClickIntoTheNumberStartsANewContract()
{
    QFETCH(bool, otherWindow);
    ClientDriver &d = *m_driver;
    const QString first = enterContract();
    // The form opened by enterContract is still there and is fetched from the registry, so the
    // test goes on with the same window.
    auto *contract = qobject_cast<FrmPurOrder *>(FormRegistry::instance().existing(QStringLiteral("FrmPurOrder")));
    QVERIFY(contract);
    // The stored contract, loaded by its number and saved again with another remark.
    d.type(contract->ID, QStringLiteral("1"));
    d.press(contract->ID, Qt::Key_Return);
    QCOMPARE(contract->PurCode->text(), first);
    d.type(contract->Remark, QStringLiteral("补充条款"));
    d.answer({MsgBoxResult::Ok});
    d.clickTool(contract, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("该单据已经存在请选择其他单据号!")});
    // The remark was the last input used. The focus must still be there after the tool button and
    // the box, since landing in the number box could wipe the refused entry.
    QCOMPARE(d.focusWidget(), contract->Remark);
    QCOMPARE(contract->Remark->toPlainText(), QStringLiteral("补充条款"));
    QCOMPARE(contract->ID->text(), QStringLiteral("1"));

    std::unique_ptr<QWidget> other;
    if (otherWindow) {
        // A widget without a parent is a window of its own and can take the activation from the
        // main window. The pointer outside the block keeps it open until the test ends, so the
        // click below has to win the activation back.
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    }
    d.click(contract->ID);
    QVERIFY(d.mainWindow()->isActiveWindow());
    QCOMPARE(d.focusWidget(), contract->ID);
    // Number 1 is stored, so the next free one is 2. The empty remark and vendor show that the
    // refused entry was cleared and not just renumbered.
    QCOMPARE(contract->ID->text(), QStringLiteral("2"));
    QCOMPARE(contract->PurCode->text(), document::documentCode(QStringLiteral("P"), d.year(), d.period(), 2));
    QCOMPARE(contract->Remark->toPlainText(), QString());
    QCOMPARE(contract->VencherID->text(), QString());
    QCOMPARE(d.takeBoxes(), QStringList());
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it;
// without that the meta-object would be missing at link time.
QTEST_MAIN(TstPurchaseFlow)
#include "tst_purchase_flow.moc"
