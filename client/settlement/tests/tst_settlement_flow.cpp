/*
 * Works the whole client from its menu as a clerk would: vouchers are entered, saved, loaded again
 * and posted, and after each step the boxes, the screen and the tables are compared. A voucher
 * test opens its form, clicks the number box to draw a number, picks the vendor or customer in the
 * tree and fills in the amount. Answers to boxes are queued before the click that raises them. The
 * last tests list 20,000 payments and leave the form or the program while the list is still
 * filling, then save one more payment to prove that the connection is still usable.
 */
#include "client/document/document_numbering.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/purchaseinvoice/frmpurinvoice.h"
#include "client/salesinvoice/frmsalesinvoice.h"
#include "client/settlement/frmaccpurinvoice.h"
#include "client/settlement/frmaccsaleorder.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/settlement/frmfukuan.h"
#include "client/settlement/frmhuikuan.h"
#include "client/settlement/settlementform.h"
#include "client/settlement/voucher_store.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "client/app/testing/flowtest.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace settlement;

namespace {

const QString kVendor = QStringLiteral("V01010001");
const QString kCustomer = QStringLiteral("C0101001");

// Read from the clock, because the client numbers its vouchers in the current month. The seeded
// rows and the expected codes have to fall in the same period.
int year()
{
    return QDate::currentDate().year();
}

int period()
{
    return QDate::currentDate().month();
}

// A vendor and a customer filed under a province and city, a payment type and a receipt type.
void seedMasterData(const TestAccountSet &set)
{
    // The province and city become the branches that pick clicks on its way to the vendor or
    // customer.
    voucherfixture::addVendor(set, kVendor, QStringLiteral("北京医药"), QStringLiteral("北京市"),
                              QStringLiteral("东城区"));
    voucherfixture::addCustomer(set, kCustomer, QStringLiteral("南京百货"), QStringLiteral("江苏省"),
                                QStringLiteral("南京市"));
    // Both type tables are emptied first, so that the types added below are the only ones. The
    // tests rely on it when they choose itemText(0) and when they read the single id from
    // B_Payclass.
    set.exec(QStringLiteral("DELETE FROM B_FukuanClass"));
    set.exec(QStringLiteral("DELETE FROM B_Payclass"));
    voucherfixture::addPaymentType(set, QStringLiteral("01"), QStringLiteral("电汇"));
    voucherfixture::addReceiptType(set, QStringLiteral("01"), QStringLiteral("现金"));
}

// A period of payments to the vendor, more than a list fills at once.
constexpr int kPayments = 20000;

void seedPayments(const TestAccountSet &set)
{
    // One statement makes all the rows: c counts from 1 to kPayments, and each i becomes a payment
    // of 100 with the code FK1, FK2 and so on. The casts give the year and period parameters a
    // definite type inside the select list.
    set.exec(
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) INSERT INTO "
                       "Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, VencherID, pctime, sub, LRMan) SELECT "
                       "CAST(? AS INTEGER), CAST(? AS INTEGER), i, 'FK' || CAST(i AS TEXT), ?, ?, 100, '出纳' FROM c"),
        {kPayments, year(), period(), kVendor, QDate::currentDate().toString(Qt::ISODate)});
}

// The connection that listed takes the next payment whole.
void paymentIsSavedAfterwards(const TestAccountSet &set)
{
    PaymentVoucher v;
    v.iyear = year();
    v.iperiod = period();
    // The first number after the seeded ones, 20001. A number already in use would be refused as
    // taken.
    v.numid = kPayments + 1;
    v.fkCode = QStringLiteral("FK-NEXT");
    v.vencherId = kVendor;
    v.pctime = QDate::currentDate().toString(Qt::ISODate);
    v.sub = 250;
    v.lrMan = QStringLiteral("出纳");
    // Uses the client's own connection string, so a listing that was left half read on that
    // connection would show up here.
    QCOMPARE(savePayment(shell::PubVar.ConnString, v), SaveVoucher::Saved);
    const std::optional<StoredVoucher> stored =
        loadVoucher(shell::PubVar.ConnString, {document::NumberedDocument::VendorPayment, v.iyear, v.iperiod, v.numid});
    // The result is empty when no voucher has that key, so it is checked before it is read.
    QVERIFY(stored);
    QCOMPARE(stored->code, QStringLiteral("FK-NEXT"));
    QCOMPARE(stored->amount, 250.0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail")).toInt(), kPayments + 1);
}

} // namespace

class TstSettlementFlow : public FlowTest {
    Q_OBJECT
protected:
    // Hook of FlowTest, which hands in the account set to be filled with the vendor, the customer
    // and the types that the tests name.
    void seed(const TestAccountSet &set) override { seedMasterData(set); }

private slots:
    void everyFormOpensAtItsSize();
    void paymentIsEnteredSavedAndPosted();
    void receiptIsEnteredSavedPostedAndListed();
    void purchaseInvoiceIsSettledInPart();
    void salesInvoiceIsSettledWhole();
    void amountNotANumberIsRefusedAtSave_data();
    void amountNotANumberIsRefusedAtSave();
    void listIsLeftWhileItFills_data();
    void listIsLeftWhileItFills();
    void mainWindowClosesWhileAListFills_data();
    void mainWindowClosesWhileAListFills();

private:
    void pick(VoucherForm *form, const QStringList &nodes);
    // Opens the payments, lists them all and runs the step once the list's first screenful shows
    // while the rest fills.
    QPointer<FrmFuKuan> listPaymentsAnd(const std::function<void(FrmFuKuan *)> &step);
};

void TstSettlementFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

// Opens the tree panel and clicks the given nodes from the outside in, since an inner node can be
// clicked only once its branch is open. Clicking the vendor or customer itself takes it into the
// form and closes the panel, which the last check confirms.
void TstSettlementFlow::pick(VoucherForm *form, const QStringList &nodes)
{
    ClientDriver &d = *m_driver;
    d.click(form->NavorelButton1);
    QVERIFY(form->part5->isVisible());
    for (const QString &node : nodes)
        d.clickText(form->part5->TreeView1, node);
    QVERIFY(!form->part5->isVisible());
}

void TstSettlementFlow::paymentIsEnteredSavedAndPosted()
{
    ClientDriver &d = *m_driver;
    auto *payment = qobject_cast<FrmFuKuan *>(d.openFromMenu(QStringLiteral("采购付款")));
    QVERIFY(payment);
    d.click(payment->TxtID);
    // No payment is stored yet, so the first number drawn is 1. The code is built from the letter,
    // the year, the period and this number.
    QCOMPARE(payment->TxtID->text(), QStringLiteral("1"));
    QCOMPARE(payment->AccCode->text(), document::documentCode(QStringLiteral("P"), year(), period(), 1));
    pick(payment, {QStringLiteral("北京市"), QStringLiteral("东城区"), kVendor + QStringLiteral("|北京医药")});
    QCOMPARE(payment->VencherID->text(), kVendor);
    QCOMPARE(payment->TxtRemsub->text(), QStringLiteral("0.00"));
    QCOMPARE(payment->TxtSum->text(), QStringLiteral("0"));
    d.choose(payment->DataCombo1, payment->DataCombo1->itemText(0));
    d.type(payment->remark, QStringLiteral("预付货款"));
    d.type(payment->TxtFukuan, QStringLiteral("1234.5"));
    d.tab();
    // Leaving the box with Tab formats the amount, 1234.5 becoming 1,234.50.
    QCOMPARE(payment->TxtFukuan->text(), QStringLiteral("1,234.50"));
    d.screenshotIfAsked(QStringLiteral("payment.png"));

    // Two answers, because a payment asks before it saves and then reports success. The receipt
    // further down saves without a question and needs one.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(payment, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), QStringLiteral("信息成功保存！")}));
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT FKCode || '|' || VencherID || '|' || remark || '|' || LRMan || '|' "
                                         "|| flag || CheckFlag FROM Pur_Fukuan_detail WHERE numid = 1"))
                 .toString(),
             document::documentCode(QStringLiteral("P"), year(), period(), 1) +
                 QStringLiteral("|V01010001|预付货款|系统管理员|YN"));
    // The column holds the plain number, without the separator shown in the box.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Pur_Fukuan_detail")).toDouble(), 1234.5);

    // Loaded by its number and posted: the vendor's prepaid balance is raised.
    d.type(payment->TxtID, QStringLiteral("1"));
    d.press(payment->TxtID, Qt::Key_Return);
    QCOMPARE(payment->VencherName->text(), QStringLiteral("北京医药"));
    QVERIFY(payment->Command3->isVisible());
    // Posting a payment asks first as well, unlike posting a receipt or a settlement.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.click(payment->Command3);
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("该操作为不可恢复您确信姚记帐吗?"), QStringLiteral("成功记账!")}));
    // The vendor had no prepaid balance, so it now equals the payment.
    QCOMPARE(voucherfixture::prepaid(*m_set, kVendor).toDouble(), 1234.5);

    // The form is loaded again to show the posted state, with the name of the user who posted it.
    d.type(payment->TxtID, QStringLiteral("1"));
    d.press(payment->TxtID, Qt::Key_Return);
    QVERIFY(payment->Label21->isVisible());
    QCOMPARE(payment->Label20->text(), QStringLiteral("系统管理员"));
    d.screenshotIfAsked(QStringLiteral("payment-posted.png"));
}

void TstSettlementFlow::receiptIsEnteredSavedPostedAndListed()
{
    ClientDriver &d = *m_driver;
    auto *receipt = qobject_cast<Frmhuikuan *>(d.openFromMenu(QStringLiteral("销售回款")));
    QVERIFY(receipt);
    d.click(receipt->TxtID);
    QCOMPARE(receipt->AccCode->text(), document::documentCode(QStringLiteral("H"), year(), period(), 1));
    pick(receipt, {QStringLiteral("江苏省"), QStringLiteral("南京市"), kCustomer + QStringLiteral("|南京百货")});
    QCOMPARE(receipt->VencherName->text(), QStringLiteral("南京百货"));
    QCOMPARE(receipt->TxtSum->text(), QStringLiteral("0.00"));
    QCOMPARE(receipt->invoicesub->text(), QStringLiteral("0.00"));
    d.choose(receipt->DataCombo1, receipt->DataCombo1->itemText(0));
    d.type(receipt->HuikSub, QStringLiteral("300"));
    d.tab();
    QCOMPARE(receipt->HuikSub->text(), QStringLiteral("300.00"));
    d.screenshotIfAsked(QStringLiteral("receipt.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(receipt, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    // The type was chosen from the list, so PayType holds its id and not its text.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT cstmid || '|' || PayType || '|' || LRMan FROM HuiKuanDetail")).toString(),
        kCustomer + QLatin1Char('|') + m_set->scalar(QStringLiteral("SELECT id FROM B_Payclass")).toString() +
            QStringLiteral("|系统管理员"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT HuikSub FROM HuiKuanDetail")).toDouble(), 300.0);

    d.type(receipt->TxtID, QStringLiteral("1"));
    d.press(receipt->TxtID, Qt::Key_Return);
    QVERIFY(receipt->Command3->isVisible());
    d.answer({MsgBoxResult::Ok});
    d.click(receipt->Command3);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("成功记账!")});
    // Posting raises the customer's balance from 0 to 300. The save alone had not posted it.
    QCOMPARE(voucherfixture::prereceived(*m_set, kCustomer).toDouble(), 300.0);

    // A new receipt for the customer shows the balance; its double click lists it.
    d.click(receipt->TxtID);
    // Only the customer's node is clicked this time, as the province and city are still open from
    // the first pick.
    pick(receipt, {kCustomer + QStringLiteral("|南京百货")});
    QCOMPARE(receipt->TxtSum->text(), QStringLiteral("300.00"));
    d.doubleClick(receipt->TxtSum);
    auto *list = qobject_cast<FrmCstmRemsub *>(FormRegistry::instance().existing(QStringLiteral("FrmCstmRemsub")));
    QVERIFY(list);
    QVERIFY(list->isVisible());
    // The heading, the one customer and a row below. The list shows the bare 300 where the form's
    // box shows 300.00.
    QCOMPARE(list->MsgFind->Rows(), 3);
    QCOMPARE(list->MsgFind->TextMatrix(1, 2), QStringLiteral("300"));
    d.screenshotIfAsked(QStringLiteral("balances.png"));
    QVERIFY(d.takeBoxes().isEmpty());
}

void TstSettlementFlow::purchaseInvoiceIsSettledInPart()
{
    ClientDriver &d = *m_driver;
    // The balance of 300 covers only part of the invoice of 800, so the invoice must stay open
    // after posting.
    voucherfixture::setPrepaid(*m_set, kVendor, 300);
    const qint64 invoice = voucherfixture::addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP2024017"), 800);
    auto *form = qobject_cast<FrmAccPurInvoice *>(d.openFromMenu(QStringLiteral("采购结算")));
    QVERIFY(form);
    d.click(form->TxtID);
    QCOMPARE(form->AccCode->text(), document::documentCode(QStringLiteral("A"), year(), period(), 1));
    pick(form, {QStringLiteral("北京市"), QStringLiteral("东城区"), kVendor + QStringLiteral("|北京医药")});
    // On this form TxtSum is what is still open on the vendor's invoices and TxtRemsub the prepaid
    // balance. On the receipt form TxtSum is the customer's balance.
    QCOMPARE(form->TxtSum->text(), QStringLiteral("800.00"));
    QCOMPARE(form->TxtRemsub->text(), QStringLiteral("300.00"));
    d.click(form->NavorelButton2);
    QVERIFY(form->P_Vendor->isVisible());
    d.screenshotIfAsked(QStringLiteral("purchase-settlement-picker.png"));
    // Row 0 is the heading, so row 1 is the only open invoice. The click takes it over and closes
    // the picker.
    d.clickCell(form->Msg_Vendor, 1, 1);
    QVERIFY(!form->P_Vendor->isVisible());
    QCOMPARE(form->Text2->text(), QStringLiteral("FP2024017"));
    QCOMPARE(form->TxtInvoiceSub->text(), QStringLiteral("800.00"));
    // The form proposes the smaller of the open amount and the balance, here 300 of 800.
    QCOMPARE(form->AccSub->text(), QStringLiteral("300.00"));
    // The clerk settles less than proposed.
    d.type(form->AccSub, QStringLiteral("250"));
    d.tab();
    QCOMPARE(form->AccSub->text(), QStringLiteral("250.00"));
    d.screenshotIfAsked(QStringLiteral("purchase-settlement.png"));

    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), QStringLiteral("信息成功保存！")}));
    // PurInvoiceID holds the invoice's internal id as returned by the fixture, not the printed
    // number FP2024017.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT PurInvoiceID || '|' || VencherID || '|' || lrman || '|' || flag || "
                                         "CheckFlag FROM pur_acc_detail WHERE numid = 1"))
                 .toString(),
             QString::number(invoice) + QStringLiteral("|V01010001|系统管理员|YN"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SUB FROM pur_acc_detail")).toDouble(), 250.0);

    d.type(form->TxtID, QStringLiteral("1"));
    d.press(form->TxtID, Qt::Key_Return);
    QVERIFY(form->Command3->isVisible());
    d.answer({MsgBoxResult::Ok});
    d.click(form->Command3);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("成功记账!")});
    // Posting takes the settled 250 off both sides: 800 - 250 = 550 stays open on the invoice,
    // marked N, and 300 - 250 = 50 is left of the prepaid balance.
    QCOMPARE(voucherfixture::purchaseItem(*m_set, invoice), QStringLiteral("550|N"));
    QCOMPARE(voucherfixture::prepaid(*m_set, kVendor).toDouble(), 50.0);

    // The posted voucher, and its invoice in the invoice's own form.
    d.type(form->TxtID, QStringLiteral("1"));
    d.press(form->TxtID, Qt::Key_Return);
    QVERIFY(form->Label21->isVisible());
    // The open amount is read afresh when the voucher is loaded, so it shows the 550 left after
    // posting and not the 800 seen at entry.
    QCOMPARE(form->TxtInvoiceSub->text(), QStringLiteral("550.00"));
    d.screenshotIfAsked(QStringLiteral("purchase-settlement-posted.png"));
    d.click(form->Command1);
    auto *shown = qobject_cast<purchaseinvoice::FrmPurInvoice *>(
        FormRegistry::instance().existing(QStringLiteral("FrmPurInvoice")));
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->Text1->text(), QStringLiteral("FP2024017"));
    QVERIFY(d.takeBoxes().isEmpty());
}

void TstSettlementFlow::salesInvoiceIsSettledWhole()
{
    ClientDriver &d = *m_driver;
    // Here the balance is larger than the invoice, so the whole invoice can be settled.
    voucherfixture::setPrereceived(*m_set, kCustomer, 1500);
    const qint64 invoice = voucherfixture::addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("00004242"), 1200);
    auto *form = qobject_cast<FrmAccSaleOrder *>(d.openFromMenu(QStringLiteral("销售结算")));
    QVERIFY(form);
    d.click(form->TxtID);
    QCOMPARE(form->AccCode->text(), document::documentCode(QStringLiteral("A"), year(), period(), 1));
    pick(form, {QStringLiteral("江苏省"), QStringLiteral("南京市"), kCustomer + QStringLiteral("|南京百货")});
    QCOMPARE(form->TxtSum->text(), QStringLiteral("1,500.00"));
    QCOMPARE(form->invoicesub->text(), QStringLiteral("1,200.00"));
    d.click(form->NavorelButton2);
    QVERIFY(form->P_Vendor->isVisible());
    d.clickCell(form->Msg_Vendor, 1, 1);
    QCOMPARE(form->Text2->text(), QStringLiteral("00004242"));
    // The smaller amount is the invoice this time: 1,200 against a balance of 1,500.
    QCOMPARE(form->AccSub->text(), QStringLiteral("1,200.00"));
    d.screenshotIfAsked(QStringLiteral("sales-settlement.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT InvoiceID || '|' || cstmid || '|' || LRMan || '|' || flag || "
                                         "CheckFlag FROM Sale_Accdetail WHERE numid = 1"))
                 .toString(),
             QString::number(invoice) + QStringLiteral("|C0101001|系统管理员|YN"));

    d.type(form->TxtID, QStringLiteral("1"));
    d.press(form->TxtID, Qt::Key_Return);
    QVERIFY(form->Command3->isVisible());
    d.answer({MsgBoxResult::Ok});
    d.click(form->Command3);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("成功记账!")});
    // 1200 - 1200 leaves 0, and the invoice is marked Y as settled. The balance drops to 1500 -
    // 1200 = 300.
    QCOMPARE(voucherfixture::salesItem(*m_set, invoice), QStringLiteral("0|Y"));
    QCOMPARE(voucherfixture::prereceived(*m_set, kCustomer).toDouble(), 300.0);

    d.type(form->TxtID, QStringLiteral("1"));
    d.press(form->TxtID, Qt::Key_Return);
    QVERIFY(form->Label21->isVisible());
    // With the invoice fully settled the box stays empty, where the partly settled purchase
    // invoice showed its remainder.
    QCOMPARE(form->TxtInvoiceSub->text(), QString());
    d.screenshotIfAsked(QStringLiteral("sales-settlement-posted.png"));
    d.click(form->Command1);
    // The sales invoice form is registered under this name, not under its class name, so the
    // lookup has to use it.
    auto *shown = qobject_cast<salesinvoice::FrmSalesInvoice *>(
        FormRegistry::instance().existing(QStringLiteral("frm_销售发票")));
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->Text1->currentText(), QStringLiteral("00004242"));
    QVERIFY(d.takeBoxes().isEmpty());
}

void TstSettlementFlow::amountNotANumberIsRefusedAtSave_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("typeable"); // the sales settlement's amount is always the invoice's
    QTest::addColumn<bool>("leave");    // Tab out of the amount box before "存盘"
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("saved");
    QTest::addColumn<double>("sub");     // the saved voucher's amount
    QTest::addColumn<QString>("amount"); // the amount box after the boxes

    const QString question = QStringLiteral("您确信保存该单据!");
    const QString notANumber = QStringLiteral("请输入数字");
    // Text that is no number counts as 0 in this check, so the payment is refused after the
    // question and "abc" stays in the box.
    QTest::newRow("付款单") << QStringLiteral("采购付款") << true << false
                            << QStringList{question, QStringLiteral("付款额不能为0!")}
                            << QStringLiteral("Pur_Fukuan_detail") << 0 << 0.0 << QStringLiteral("abc");
    // Leaving the box reformats it first, as the clerk left it.
    QTest::newRow("付款单, box left first")
        << QStringLiteral("采购付款") << true << true << QStringList{notANumber, question, QStringLiteral("信息不全!")}
        << QStringLiteral("Pur_Fukuan_detail") << 0 << 0.0 << QStringLiteral("0.00");
    // The save says what leaving the box would have said, and stores no voucher of amount 0.
    QTest::newRow("采购结算") << QStringLiteral("采购结算") << true << false << QStringList{question, notANumber}
                              << QStringLiteral("pur_acc_detail") << 0 << 0.0 << QStringLiteral("abc");
    // A box left at 0.00 is an amount the clerk saw: it is saved and never posted.
    QTest::newRow("采购结算, box left first") << QStringLiteral("采购结算") << true << true
                                              << QStringList{notANumber, question, QStringLiteral("信息成功保存！")}
                                              << QStringLiteral("pur_acc_detail") << 1 << 0.0 << QStringLiteral("0.00");
    // The box refuses the second key of a text that is no number; the third comes after "0.00".
    QTest::newRow("销售回款") << QStringLiteral("销售回款") << true << false
                              << QStringList{notANumber,
                                             QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！")}
                              << QStringLiteral("HuiKuanDetail") << 0 << 0.0 << QStringLiteral("0.00c");
    // The amount box cannot be typed in here, so the proposed 1200 is saved. The 0.00 expected in
    // the box is its state after the save.
    QTest::newRow("销售结算") << QStringLiteral("销售结算") << false << false
                              << QStringList{QStringLiteral("信息成功保存！")} << QStringLiteral("Sale_Accdetail") << 1
                              << 1200.0 << QStringLiteral("0.00");
}

// "存盘" clicked while the amount box still holds what the clerk typed: neither the click nor a box
// counts as leaving the box, so the save's own checks speak and nothing is stored for a text that is
// no number. The focus stays in the amount box through every box.
void TstSettlementFlow::amountNotANumberIsRefusedAtSave()
{
    QFETCH(QString, menu);
    QFETCH(bool, typeable);
    QFETCH(bool, leave);
    QFETCH(QStringList, boxes);
    QFETCH(QString, table);
    QFETCH(int, saved);
    QFETCH(double, sub);
    QFETCH(QString, amount);
    ClientDriver &d = *m_driver;
    // Both parties get a balance and an open invoice whatever the row, so one test body serves all
    // the forms.
    voucherfixture::setPrepaid(*m_set, kVendor, 300);
    voucherfixture::addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP2024017"), 800);
    voucherfixture::setPrereceived(*m_set, kCustomer, 1500);
    voucherfixture::addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("00004242"), 1200);

    auto *form = qobject_cast<VoucherForm *>(d.openFromMenu(menu));
    QVERIFY(form);
    d.click(form->TxtID);
    // The form's descriptor says whether it deals with vendors or customers, and that decides
    // which branch of the tree to open.
    const bool vendor = form->descriptor().party == masterdata::PartyKind::Vendor;
    pick(form,
         vendor ? QStringList{QStringLiteral("北京市"), QStringLiteral("东城区"), kVendor + QStringLiteral("|北京医药")}
                : QStringList{QStringLiteral("江苏省"), QStringLiteral("南京市"),
                              kCustomer + QStringLiteral("|南京百货")});
    // Null on a form without a type list, hence the test before it is used.
    if (form->DataCombo1)
        d.choose(form->DataCombo1, form->DataCombo1->itemText(0));
    // The cast gives null for payments and receipts. A settlement also needs an invoice, and
    // without one its save would be tested as incomplete and not for its amount.
    if (auto *settlement = qobject_cast<SettlementForm *>(form)) {
        d.click(settlement->NavorelButton2);
        d.clickCell(settlement->Msg_Vendor, 1, 1);
        QVERIFY(!settlement->Text2->text().isEmpty());
    }
    QLineEdit *amountBox = form->amountBox;
    // One answer for each expected box, queued before any typing, because some of the boxes come
    // up while the clerk types or leaves the amount box.
    for (int i = 0; i < boxes.size(); ++i)
        d.answer({MsgBoxResult::Ok});
    if (typeable) {
        d.type(amountBox, QStringLiteral("abc"));
        // Holds even where a key was refused with a box: the focus is back in the amount box
        // afterwards.
        QCOMPARE(d.focusWidget(), amountBox);
        if (leave)
            d.tab();
    } else {
        QVERIFY(!amountBox->isEnabled());
    }
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(), saved);
    // Read only when a row was stored, as there is no amount to compare otherwise.
    if (saved)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT Sub FROM ") + table).toDouble(), sub);
    QCOMPARE(amountBox->text(), amount);
    // The focus is expected in the amount box only if the clerk typed there, did not press Tab and
    // the save was refused. A save that succeeds moves on, and a disabled box cannot hold the
    // focus.
    QCOMPARE(d.focusWidget() == amountBox, typeable && !leave && !saved);
}

QPointer<FrmFuKuan> TstSettlementFlow::listPaymentsAnd(const std::function<void(FrmFuKuan *)> &step)
{
    seedPayments(*m_set);
    ClientDriver &d = *m_driver;
    // The QPointer turns null when the form is deleted, so a caller can ask whether closing the
    // window really removed it.
    QPointer<FrmFuKuan> payment = qobject_cast<FrmFuKuan *>(d.openFromMenu(QStringLiteral("采购付款")));
    // QVERIFY cannot be used in a function that returns a value, so a form that did not open is
    // handed back as null.
    if (!payment)
        return payment;
    // Set up before the query, because the list fills while that call is running and the step must
    // break in on it. The form is tested first, since it may already be gone when the condition is
    // asked again. More than two rows mean that payments are showing.
    FormDriver::whenTrue([payment] { return payment && payment->filling() && payment->MsgFind->Rows() > 2; },
                         [payment, step] { step(payment); });
    // The codes all begin with FK, so this condition matches the whole set of 20,000.
    d.queryWithOneCondition(payment, QStringLiteral("单椐号"), QStringLiteral("like"), QStringLiteral("FK"));
    return payment;
}

void TstSettlementFlow::listIsLeftWhileItFills_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("返回") << QStringLiteral("返回");
    QTest::newRow("查询 again") << QStringLiteral("查询");
    QTest::newRow("its window closed") << QString();
}

// The clerk leaves a long list while it fills, with the toolbar or the window's close button.
void TstSettlementFlow::listIsLeftWhileItFills()
{
    QFETCH(QString, step);
    ClientDriver &d = *m_driver;
    // Stays 0 if the step never runs, and the lower bound below then fails.
    int rowsAtStep = 0;
    QPointer<FrmFuKuan> payment = listPaymentsAnd([&](FrmFuKuan *form) {
        // Noted now, because the list may be stopped, refilled or deleted by the time the checks
        // run.
        rowsAtStep = form->MsgFind->Rows();
        d.screenshotIfAsked(QStringLiteral("payments-filling.png"));
        // The form sits inside an MDI subwindow, its parent widget, and that is the window whose
        // close button the clerk would use.
        if (step.isEmpty())
            qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
        else
            d.clickTool(form, step);
        // The query dialog comes once the list has stopped.
        if (step == QStringLiteral("查询"))
            FormDriver::whenTrue(
                [] { return QApplication::activeModalWidget() != nullptr; },
                [&d] { d.answerQuery(QStringLiteral("单据ID"), QStringLiteral("="), QStringLiteral("7")); });
    });
    // A finished list has kPayments + 2 rows: the heading, the payments and one more. A count
    // above 2 and below 20,002 proves that the step ran in the middle of the filling.
    QVERIFY(rowsAtStep > 2);
    QVERIFY(rowsAtStep < kPayments + 2);
    // Lets the outstanding events run, so that the checks below see the end state.
    d.settle();
    d.screenshotIfAsked(QStringLiteral("payments-left.png"));
    if (step == QStringLiteral("返回")) {
        QVERIFY(!payment->listShown());
        // Still fewer rows than a finished list, so the filling stopped and did not go on behind
        // the entry page.
        QVERIFY(payment->MsgFind->Rows() < kPayments + 2);
        QVERIFY(payment->TxtID->isVisible());
    } else if (step == QStringLiteral("查询")) {
        QVERIFY(payment->listShown());
        // The second query finds one payment, which gives three rows with FK7 in row 1. Rows still
        // arriving from the first query would raise the count.
        QCOMPARE(payment->MsgFind->Rows(), 3);
        QCOMPARE(payment->MsgFind->TextMatrix(1, 1), QStringLiteral("FK7"));
    } else {
        // Closing the window deletes the form, and no empty subwindow stays behind in the main
        // window.
        QVERIFY(payment.isNull());
        QVERIFY(d.mainWindow()->mdiArea()->subWindowList().isEmpty());
    }
    QCOMPARE(d.takeBoxes(), QStringList());
    paymentIsSavedAfterwards(*m_set);
}

void TstSettlementFlow::mainWindowClosesWhileAListFills_data()
{
    QTest::addColumn<bool>("fromTheMenu");
    QTest::newRow("its close button") << false;
    QTest::newRow("退出系统, answered OK") << true;
}

// The program ends while a list fills: the list stops, and nothing is deleted under it.
void TstSettlementFlow::mainWindowClosesWhileAListFills()
{
    QFETCH(bool, fromTheMenu);
    ClientDriver &d = *m_driver;
    int rowsAtClose = 0;
    QPointer<FrmFuKuan> payment;
    // The program's own event loop, which the last window closing ends.
    QTimer::singleShot(0, [&] {
        // Runs inside the event loop started below. The variables captured by reference are still
        // there, because the test waits in exec until the program ends.
        payment = listPaymentsAnd([&](FrmFuKuan *form) {
            rowsAtClose = form->MsgFind->Rows();
            if (fromTheMenu) {
                // Leaving by the menu asks for confirmation, so an answer must be ready. The close
                // button asks nothing.
                d.answer({MsgBoxResult::Ok});
                d.openFromMenu(QStringLiteral("退出系统"));
            } else {
                d.mainWindow()->close();
            }
        });
    });
    // Returns once the main window has closed and the loop has ended. If the filling list kept the
    // program open, the test would hang here.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(rowsAtClose > 2);
    // The form must outlive the close, since its filling was still running further up the call
    // stack. Deleting it then would leave that code working on a dead object.
    QVERIFY(payment);
    QVERIFY(!payment->filling());
    QVERIFY(payment->MsgFind->Rows() < kPayments + 2);
    QVERIFY(!d.mainWindow()->isVisible());
    QCOMPARE(d.takeBoxes(), fromTheMenu ? QStringList{QStringLiteral("您确信要退出系统？")} : QStringList());
    // Called after the program's loop has ended, so stopping the list must have released its query
    // by then.
    paymentIsSavedAfterwards(*m_set);
}

// Creates the QApplication that the widgets need before any test runs.
QTEST_MAIN(TstSettlementFlow)
#include "tst_settlement_flow.moc"
