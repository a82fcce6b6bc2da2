/*
 * Drives the purchase and sales settlement forms the way a clerk would and checks the boxes, the
 * message texts and the rows left in the database. A test seeds balances, invoices or vouchers
 * through the fixture, opens a form, then either starts a voucher and picks an invoice or loads a
 * stored voucher by number. It queues the answers to the expected message boxes before the click
 * that raises them, and afterwards compares the recorded texts with the stored data. The account
 * set, the message script and the forms are shared state of the test object, built anew and torn
 * down around each test row.
 */
#include "client/masterdata/masterdata_forms.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/settlement/frmaccpurinvoice.h"
#include "client/settlement/frmaccsaleorder.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"
#include "voucher_login.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using shell::PubVar;

using namespace settlement;

using namespace voucherfixture;

namespace {

// Messages are compared character by character, so the punctuation counts: kIncomplete ends in a
// half-width exclamation mark and kSaved in a full-width one.
const QString kVendor = QStringLiteral("V001");
const QString kCustomer = QStringLiteral("C1");
const QString kIncomplete = QStringLiteral("信息不全!");
const QString kSaved = QStringLiteral("信息成功保存！");
const QString kSettled = QStringLiteral("该发票已经被结算不能再次结算!");

// Delivers the focus event straight to the widget, so the form's reaction does not depend on the
// window system giving the test window the focus. sendEvent returns after the event has been
// handled, which is why a local event object is enough.
void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason); // as the clerk moves it
    QApplication::sendEvent(w, &e);
}

// Finds the toolbar action by its visible caption and calls the form's handler directly, without
// going through QAction::trigger, so the enabled state of the action plays no part. With equal
// captions the first one wins. QFAIL marks the test as failed but returns from this helper only;
// the calling test goes on to its next line.
void clickTool(query::ToolbarForm *form, const QString &caption)
{
    for (QAction *a : form->Toolbar1->actions())
        if (a->text() == caption) {
            form->Toolbar1_ButtonClick(a);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

// Opens the picker and clicks the listed invoice of that number.
bool pickInvoice(SettlementForm *form, const QString &number)
{
    // The button toggles the panel, so the panel has to be closed on entry; if it were open, this
    // click would close it and the pick would report false. It also stays closed when the party
    // has no open invoice.
    emit form->NavorelButton2->Click();
    if (!form->P_Vendor->isVisible())
        return false;
    // Row 0 holds the captions, so the search starts at 1. Column 1 carries the invoice number.
    for (int row = 1; row < form->Msg_Vendor->Rows(); ++row)
        if (form->Msg_Vendor->TextMatrix(row, 1) == number) {
            // Click carries no row, so the current row must be set before the signal is emitted.
            // The pick counts as done only if the panel has closed itself afterwards.
            form->Msg_Vendor->setRow(row);
            emit form->Msg_Vendor->Click();
            return !form->P_Vendor->isVisible();
        }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one that has a matching _data slot row by
// row, with init and cleanup around every row. A row can therefore use voucher number 1 again
// without meeting the data of the row before.
class TstSettlementForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void purchasePickProposesAndSaves_data();
    void purchasePickProposesAndSaves();
    void purchasePickerListsTheVendorsOpenInvoices();
    void purchaseSaveRefusals_data();
    void purchaseSaveRefusals();
    void purchasePostingTellsWhy_data();
    void purchasePostingTellsWhy();
    void purchaseLoadShowsTheInvoiceNow();
    void purchaseVoidKeepsPostedAndVoid();
    void salesSavesTheExactOpenAmount();
    void salesSaveRefusals_data();
    void salesSaveRefusals();
    void salesPostingAndVoid();
    void salesLoadShowsTheInvoiceWhileOpen();
    void viewingTheInvoiceNeedsTheRight_data();
    void viewingTheInvoiceNeedsTheRight();

private:
    FrmAccPurInvoice *purchaseForm();
    FrmAccSaleOrder *salesForm();
    // A new voucher for the party, as a tree pick leaves it.
    void newVoucher(VoucherForm *form, const QString &party, const QString &name);
    void load(VoucherForm *form, qint64 numid);
    QStringList takeBoxes();

    // Declared before the message script, so that even without cleanup the account set would be
    // destroyed after it.
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Guarded pointers, because a form may already be gone when cleanup reaches it; the entry then
    // reads as null.
    QList<QPointer<QWidget>> m_forms;
};

// Runs once for the whole program, since the registration is not tied to one account set.
void TstSettlementForms::initTestCase()
{
    masterdata::registerMasterDataForms();
}

// The login and the two parties go into the fresh account set, so the set must exist first.
// Balances and invoices are left to the single tests, as their absence is a case of its own.
void TstSettlementForms::init()
{
    m_set = std::make_unique<TestAccountSet>();
    logIn(*m_set);
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    addCustomer(*m_set, kCustomer, QStringLiteral("南京百货"));
    m_boxes = std::make_unique<MsgBoxScript>();
}

// The order matters: registered forms are unloaded first, then the forms the tests made, and the
// message script and account set go last so that they outlive the forms. Deleting through a
// QPointer whose form is already gone deletes null, which does nothing.
void TstSettlementForms::cleanup()
{
    FormRegistry::instance().unloadAll();
    for (const QPointer<QWidget> &form : std::as_const(m_forms))
        delete form.data();
    m_forms.clear();
    m_boxes.reset();
    m_set.reset();
}

// The form is recorded for cleanup before anything can fail. It has to be shown because isVisible
// on a child widget is true only while its window is visible too, and the tests read the panel and
// the buttons that way.
FrmAccPurInvoice *TstSettlementForms::purchaseForm()
{
    auto *form = new FrmAccPurInvoice;
    m_forms.append(form);
    form->show();
    return form;
}

FrmAccSaleOrder *TstSettlementForms::salesForm()
{
    auto *form = new FrmAccSaleOrder;
    m_forms.append(form);
    form->show();
    return form;
}

// The focus event comes first, then both party boxes are filled, and the picked signal is sent
// last, so a handler of the signal finds the boxes already holding the party.
void TstSettlementForms::newVoucher(VoucherForm *form, const QString &party, const QString &name)
{
    focusIn(form->TxtID);
    form->VencherID->setText(party);
    form->VencherName->setText(name);
    emit form->part5->picked(party, name, QString());
}

// Looks the voucher up by its numid, not by its printed code: number 1 from the fixture shows A1
// in AccCode. The key press is handled before keyClick returns, so the boxes can be read at once.
void TstSettlementForms::load(VoucherForm *form, qint64 numid)
{
    form->TxtID->setText(QString::number(numid));
    QTest::keyClick(form->TxtID, Qt::Key_Return);
}

// Copies the texts before clearing the record, so the next comparison in the same test sees only
// the boxes raised since. Tests that need the icon or title read boxes() instead.
QStringList TstSettlementForms::takeBoxes()
{
    const QStringList texts = m_boxes->texts();
    m_boxes->clear();
    return texts;
}

void TstSettlementForms::purchasePickProposesAndSaves_data()
{
    QTest::addColumn<QVariant>("prepaid");
    QTest::addColumn<double>("open");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<double>("stored");

    // The proposal is the smaller of balance and open amount: 300 against 800 gives 300.00, 5000
    // against 800 gives 800.00, and a missing balance counts as 0. Qt Test stores a plain string
    // literal as a QString, so it fits the QString columns.
    QTest::newRow("balance below the invoice") << QVariant(300.0) << 800.0 << "300.00" << 300.0;
    QTest::newRow("balance above") << QVariant(5000.0) << 800.0 << "800.00" << 800.0;
    QTest::newRow("no balance") << QVariant() << 800.0 << "0.00" << 0.0;
    // The proposal is kept exactly, so the whole invoice can be settled.
    QTest::newRow("three decimals") << QVariant(5000.0) << 1200.125 << "1,200.13" << 1200.125;
}

void TstSettlementForms::purchasePickProposesAndSaves()
{
    QFETCH(QVariant, prepaid);
    QFETCH(double, open);
    QFETCH(QString, proposal);
    QFETCH(double, stored);
    // A null leaves the vendor without any balance set, which is a different start from a balance
    // of 0.
    if (!prepaid.isNull())
        setPrepaid(*m_set, kVendor, prepaid);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), open);
    FrmAccPurInvoice *form = purchaseForm();
    newVoucher(form, kVendor, QStringLiteral("华东机电"));
    QCOMPARE(form->AccCode->text(), QStringLiteral("A24030001"));
    QVERIFY(pickInvoice(form, QStringLiteral("FP017")));
    QCOMPARE(form->Text2->text(), QStringLiteral("FP017"));
    QCOMPARE(form->Label12->text(), QString::number(invoice));
    QCOMPARE(form->AccSub->text(), proposal);
    // One answer for the question and one for the success message, queued before the click because
    // the boxes appear while the handler is running.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), kSaved}));
    // Joins the columns into one string, so a single comparison covers the row. By the SQL
    // standard a null in one of them makes the whole result null, so an unfilled column fails the
    // test as well. The closing YN is flag Y, not void, and CheckFlag N, not posted.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || PayCode || '|' || PurInvoiceID || '|' || VencherID || "
                                         "'|' || pctime || '|' || lrman || '|' || flag || CheckFlag FROM "
                                         "pur_acc_detail"))
                 .toString(),
             QStringLiteral("1|A24030001|%1|V001|2024-03-15|张三|YN").arg(invoice));
    // Catches an amount read back from the display: 1200.125 is shown as 1,200.13, and storing
    // 1200.13 would differ by half a cent, far beyond the tolerance QCOMPARE allows for doubles.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SUB FROM pur_acc_detail")).toDouble(), stored);
    // Saving empties the invoice box but leaves the number of the saved voucher in TxtID.
    QCOMPARE(form->Text2->text(), QString());
    QCOMPARE(form->TxtID->text(), QStringLiteral("1"));
}

void TstSettlementForms::purchasePickerListsTheVendorsOpenInvoices()
{
    FrmAccPurInvoice *form = purchaseForm();
    newVoucher(form, kVendor, QStringLiteral("华东机电"));
    QCOMPARE(form->TxtSum->text(), QStringLiteral("0"));
    // No open invoice: no panel, no message.
    emit form->NavorelButton2->Click();
    QVERIFY(!form->P_Vendor->isVisible());

    addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP001"), 1000.25);
    addOpenPurchaseInvoice(*m_set, 2, kVendor, QStringLiteral("FP002"), 200.5);
    addOpenPurchaseInvoice(*m_set, 3, QStringLiteral("V002"), QStringLiteral("FP003"), 9);
    // The vendor is picked again so that the total is taken with the invoices in place: 1000.25 +
    // 200.5 = 1200.75. The 9 of V002 must stay out of it.
    newVoucher(form, kVendor, QStringLiteral("华东机电"));
    QCOMPARE(form->TxtSum->text(), QStringLiteral("1,200.75"));
    emit form->NavorelButton2->Click();
    QVERIFY(form->P_Vendor->isVisible());
    FlexGrid *grid = form->Msg_Vendor;
    // Four rows are the captions, the two invoices of V001 and an empty last row.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(0, 2), QStringLiteral("可结算金额"));
    QCOMPARE(grid->TextMatrix(1, 0) + QLatin1Char('|') + grid->TextMatrix(1, 1) + QLatin1Char('|') +
                 grid->TextMatrix(1, 2),
             QStringLiteral("2024-03-10|FP001|1000.25"));
    // Column 3 is in the grid but has no width, so the clerk does not see it.
    QCOMPARE(grid->ColWidth(3), 0);
    // The empty last row picks nothing; the button closes the panel again.
    grid->setRow(3);
    emit grid->Click();
    QVERIFY(form->P_Vendor->isVisible());
    QCOMPARE(form->Text2->text(), QString());
    emit form->NavorelButton2->Click();
    QVERIFY(!form->P_Vendor->isVisible());
    QVERIFY(takeBoxes().isEmpty());
}

// The open amount is 800 and the balance 100 in every row. The limit at saving is the invoice:
// 800.01 is refused, while 800 is saved although it is eight times the balance. That shortfall,
// and an amount of 0, are turned down only at posting.
void TstSettlementForms::purchaseSaveRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("amount"); // typed over the proposal; empty keeps it
    QTest::addColumn<QString>("message");

    QTest::newRow("a cent above the invoice") << ""
                                              << "800.01"
                                              << "结算金额不能大于发票金额！";
    // What leaving the box would have said; nothing is saved for it.
    QTest::newRow("amount no number") << ""
                                      << "abc" << QStringLiteral("请输入数字");
    QTest::newRow("amount blank") << ""
                                  << " " << QStringLiteral("请输入数字");
    QTest::newRow("no invoice picked") << "no pick"
                                       << "100" << kIncomplete;
    QTest::newRow("vendor changed after the pick") << "other vendor"
                                                   << "" << kIncomplete;
    QTest::newRow("number taken") << "number taken"
                                  << ""
                                  << "该单据已经存在请选择其他单据号!";
    QTest::newRow("zero is saved") << ""
                                   << "0" << kSaved;
    QTest::newRow("balance is not looked at") << ""
                                              << "800" << kSaved;
}

void TstSettlementForms::purchaseSaveRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    setPrepaid(*m_set, kVendor, 100);
    addVendor(*m_set, QStringLiteral("V002"), QStringLiteral("华北机电"));
    addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    FrmAccPurInvoice *form = purchaseForm();
    newVoucher(form, kVendor, QStringLiteral("华东机电"));
    if (situation != QLatin1String("no pick"))
        QVERIFY(pickInvoice(form, QStringLiteral("FP017")));
    if (situation == QLatin1String("other vendor")) {
        // The pick of another vendor keeps the invoice's boxes.
        form->VencherID->setText(QStringLiteral("V002"));
        form->VencherName->setText(QStringLiteral("华北机电"));
        emit form->part5->picked(QStringLiteral("V002"), QStringLiteral("华北机电"), QString());
        QCOMPARE(form->Text2->text(), QStringLiteral("FP017"));
    }
    // The number is taken after the form has started its voucher, as if another desk had been
    // faster. The row is entered as void, so a void voucher still blocks its number.
    if (situation == QLatin1String("number taken"))
        addPurchaseSettlement(*m_set, 1, kVendor, 1, 5, QStringLiteral("N"));
    if (!amount.isEmpty())
        form->AccSub->setText(amount);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), message}));
    // One row is expected if the save went through, one if the test itself put the competing
    // voucher there, and none otherwise.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_acc_detail")).toInt(),
             int(message == kSaved) + int(situation == QLatin1String("number taken")));
}

// The balance is tested before the open amount: 1000.01 exceeds both 1000 and 800, yet the balance
// message is expected. 800.5 fits the balance and so reaches the test against the open 800. An
// amount of 0 gets the balance message too.
void TstSettlementForms::purchasePostingTellsWhy_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    QTest::newRow("posted") << 1000.0 << 800.0 << "N"
                            << "成功记账!" << int(MsgBoxIcon::Information);
    QTest::newRow("above the balance") << 1000.0 << 1000.01 << "N"
                                       << " 预付金额不足不能结算!" << int(MsgBoxIcon::Information);
    QTest::newRow("zero") << 1000.0 << 0.0 << "N"
                          << " 预付金额不足不能结算!" << int(MsgBoxIcon::Information);
    QTest::newRow("finished invoice") << 1000.0 << 800.0 << "Y" << kSettled << int(MsgBoxIcon::Critical);
    QTest::newRow("above the open amount") << 1000.0 << 800.5 << "N"
                                           << "该发票未结算金额不能大于结算金额!" << int(MsgBoxIcon::Critical);
}

void TstSettlementForms::purchasePostingTellsWhy()
{
    QFETCH(double, balance);
    QFETCH(double, amount);
    QFETCH(QString, finish);
    QFETCH(QString, message);
    QFETCH(int, icon);
    setPrepaid(*m_set, kVendor, balance);
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800, finish);
    // The voucher is written straight into the table, which lets the test hold amounts that saving
    // through the form would refuse, such as 800.5 on an invoice of 800.
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, amount);
    FrmAccPurInvoice *form = purchaseForm();
    load(form, 1);
    QVERIFY(form->Command3->isVisible());
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // The count is compared before the first box is read; QCOMPARE leaves the function on a
    // mismatch, so the index is not reached with an empty list.
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_boxes->boxes()[0].text, message);
    QCOMPARE(int(m_boxes->boxes()[0].icon), icon);
    QCOMPARE(m_boxes->boxes()[0].title, QStringLiteral("采购结算"));
    const bool posted = message == QStringLiteral("成功记账!");
    QCOMPARE(purchaseSettlementColumn(*m_set, 1, QStringLiteral("CheckFlag")),
             posted ? QStringLiteral("Y") : QStringLiteral("N"));
    // A posting clears the form; a refusal keeps what it shows.
    QCOMPARE(form->AccCode->text(), posted ? QString() : QStringLiteral("A1"));
    // Posting draws the amount from the prepaid balance, 1000 - 800 = 200; after a refusal the
    // full 1000 must still be there.
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), posted ? balance - amount : balance);
}

void TstSettlementForms::purchaseLoadShowsTheInvoiceNow()
{
    const qint64 invoice = addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 0, "Y");
    addOpenPurchaseInvoice(*m_set, 2, kVendor, QStringLiteral("FP018"), 250);
    setPrepaid(*m_set, kVendor, 70);
    addPurchaseSettlement(*m_set, 1, kVendor, invoice, 800, QStringLiteral("Y"), QStringLiteral("Y"));
    // Has no WHERE clause, so it must run while voucher 1 is the only row.
    m_set->exec(QStringLiteral("UPDATE pur_acc_detail SET checkman = '王五'"));
    // invoice + 100 is a number that no invoice in this test has, and the voucher is void.
    addPurchaseSettlement(*m_set, 2, kVendor, invoice + 100, 5, QStringLiteral("N"));
    FrmAccPurInvoice *form = purchaseForm();
    load(form, 1);
    QCOMPARE(form->VencherName->text(), QStringLiteral("华东机电"));
    QCOMPARE(form->Text2->text(), QStringLiteral("FP017"));
    // The invoice boxes show today's state, 0 open on FP017 and 250 for the vendor as a whole,
    // whereas AccSub keeps the 800 stored in the voucher. Here no new proposal is made, which with
    // a balance of 70 would have been far lower.
    QCOMPARE(form->TxtInvoiceSub->text(), QStringLiteral("0.00"));
    QCOMPARE(form->TxtSum->text(), QStringLiteral("250.00"));
    QCOMPARE(form->TxtRemsub->text(), QStringLiteral("70.00"));
    QCOMPARE(form->AccSub->text(), QStringLiteral("800.00"));
    QVERIFY(form->Label21->isVisible());
    QVERIFY(!form->Command3->isVisible());
    QCOMPARE(form->Label20->text(), QStringLiteral("王五"));
    QVERIFY(!form->NavorelButton2->isEnabled());
    QVERIFY(!form->AccSub->isEnabled());
    // An invoice without an open item shows no amount.
    load(form, 2);
    // The box must be emptied and not keep the 0.00 of the voucher loaded before.
    QCOMPARE(form->TxtInvoiceSub->text(), QString());
    QVERIFY(form->Label14->isVisible());
    QVERIFY(!form->Command3->isVisible());
    QVERIFY(takeBoxes().isEmpty());
}

// No invoice is added here, so voiding has to work without one. Voucher 2 is void already and is
// refused without a question; voucher 1 gets the question alone, with no success message after it.
void TstSettlementForms::purchaseVoidKeepsPostedAndVoid()
{
    addPurchaseSettlement(*m_set, 1, kVendor, 1, 5);
    addPurchaseSettlement(*m_set, 2, kVendor, 1, 5, QStringLiteral("N"));
    FrmAccPurInvoice *form = purchaseForm();
    load(form, 2);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("该单据已经记帐或者作废!")});
    load(form, 1);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("您确信作废该单据！")});
    QCOMPARE(purchaseSettlementColumn(*m_set, 1, QStringLiteral("flag")), QStringLiteral("N"));
    QCOMPARE(form->AccCode->text(), QString());
}

void TstSettlementForms::salesSavesTheExactOpenAmount()
{
    setPrereceived(*m_set, kCustomer, 1500);
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200.125);
    FrmAccSaleOrder *form = salesForm();
    newVoucher(form, kCustomer, QStringLiteral("南京百货"));
    // TxtSum means something else on this form: it shows the customer's balance, and invoicesub
    // the total of the open invoices. On the purchase form TxtSum is the open total and TxtRemsub
    // the balance.
    QCOMPARE(form->TxtSum->text(), QStringLiteral("1,500.00"));
    QCOMPARE(form->invoicesub->text(), QStringLiteral("1,200.13"));
    // The amount cannot be typed here, so a sales invoice is settled with its whole open amount.
    // Saving asks no question either, hence the single answer below.
    QVERIFY(!form->AccSub->isEnabled());
    QVERIFY(pickInvoice(form, QStringLiteral("00000042")));
    QCOMPARE(form->TxtInvoiceSub->text(), QStringLiteral("1,200.13"));
    QCOMPARE(form->AccSub->text(), QStringLiteral("1,200.13"));
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), QStringList{kSaved});
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || AccCode || '|' || InvoiceID || '|' || cstmid || '|' "
                                         "|| pctime || '|' || LRMan || '|' || flag || CheckFlag FROM Sale_Accdetail"))
                 .toString(),
             QStringLiteral("1|A24030001|%1|C1|2024-03-15|张三|YN").arg(invoice));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Sub FROM Sale_Accdetail")).toDouble(), 1200.125);

    load(form, 1);
    QVERIFY(form->Command3->isVisible());
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("成功记账!")});
    // 1500 - 1200.125 = 299.875. Had the rounded 1,200.13 been used, the balance would be 299.87
    // and the invoice would not end at exactly 0.
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 299.875);
    QCOMPARE(salesItem(*m_set, invoice), QStringLiteral("0|Y"));
}

// Unlike the purchase form, saving compares the amount with the balance of 500: 500.01 is refused
// and exactly 500 passes.
void TstSettlementForms::salesSaveRefusals_data()
{
    QTest::addColumn<double>("open");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");

    QTest::newRow("a cent above the balance") << 500.01 << ""
                                              << "该客户的结算金额不足！";
    QTest::newRow("the whole balance") << 500.0 << "" << kSaved;
    QTest::newRow("no invoice picked") << 500.0 << "no pick" << kIncomplete;
    QTest::newRow("customer changed after the pick") << 500.0 << "other customer" << kIncomplete;
    QTest::newRow("number taken") << 500.0 << "number taken"
                                  << "该单据已经存在请选择其他单据号!";
}

void TstSettlementForms::salesSaveRefusals()
{
    QFETCH(double, open);
    QFETCH(QString, situation);
    QFETCH(QString, message);
    setPrereceived(*m_set, kCustomer, 500);
    // C2 has plenty of balance, so the refusal after the change of customer can only come from the
    // invoice that no longer fits.
    setPrereceived(*m_set, QStringLiteral("C2"), 5000);
    addCustomer(*m_set, QStringLiteral("C2"), QStringLiteral("苏州百货"));
    addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), open);
    FrmAccSaleOrder *form = salesForm();
    newVoucher(form, kCustomer, QStringLiteral("南京百货"));
    if (situation != QLatin1String("no pick"))
        QVERIFY(pickInvoice(form, QStringLiteral("00000042")));
    if (situation == QLatin1String("other customer")) {
        // The pick of another customer keeps the invoice's boxes.
        emit form->NavorelButton1->Click();
        form->VencherID->setText(QStringLiteral("C2"));
        form->VencherName->setText(QStringLiteral("苏州百货"));
        emit form->part5->picked(QStringLiteral("C2"), QStringLiteral("苏州百货"), QString());
        QCOMPARE(form->Text2->text(), QStringLiteral("00000042"));
    }
    if (situation == QLatin1String("number taken"))
        addSalesSettlement(*m_set, 1, kCustomer, 1, 5, QStringLiteral("N"));
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), QStringList{message});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_Accdetail")).toInt(),
             int(message == kSaved) + int(situation == QLatin1String("number taken")));
}

void TstSettlementForms::salesPostingAndVoid()
{
    setPrereceived(*m_set, kCustomer, 1500);
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200);
    // Three unposted vouchers claim the same invoice in full, so posting the first one takes the
    // ground from the other two.
    addSalesSettlement(*m_set, 1, kCustomer, invoice, 1200);
    addSalesSettlement(*m_set, 2, kCustomer, invoice, 1200);
    addSalesSettlement(*m_set, 3, kCustomer, invoice, 1200);
    FrmAccSaleOrder *form = salesForm();
    load(form, 1);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("成功记账!")});
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 300.0);

    // The second voucher of the invoice is refused and stays as it was.
    load(form, 2);
    // The invoice is finished by the first posting, and the sales form then shows no amount for
    // it, where the purchase form shows 0.00.
    QCOMPARE(form->TxtInvoiceSub->text(), QString());
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // The remaining balance of 300 would not cover 1200 either; this message shows that the
    // finished invoice is noticed first.
    QCOMPARE(takeBoxes(), QStringList{kSettled});
    QCOMPARE(salesSettlementColumn(*m_set, 2, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    QCOMPARE(form->AccCode->text(), QStringLiteral("A2"));

    // Voided: a plain box under the program's title.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("删除"));
    QCOMPARE(m_boxes->boxes().size(), 2);
    QCOMPARE(m_boxes->boxes()[1].text, QStringLiteral("成功作废该单据"));
    QCOMPARE(int(m_boxes->boxes()[1].icon), int(MsgBoxIcon::None));
    QCOMPARE(m_boxes->boxes()[1].title, QStringLiteral("Tradivo"));
    m_boxes->clear();
    QCOMPARE(salesSettlementColumn(*m_set, 2, QStringLiteral("flag")), QStringLiteral("N"));
    QCOMPARE(form->AccCode->text(), QString());

    // Loaded while open, posted at another desk before the void: refused, nothing changes.
    load(form, 3);
    // Changes the row behind the form's back. The form still shows the voucher as open, so the
    // question is asked, and only a fresh look at the database can stop the void.
    m_set->exec(QStringLiteral("UPDATE Sale_Accdetail SET CheckFlag = 'Y' WHERE numid = 3"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("删除"));
    QCOMPARE(takeBoxes(),
             (QStringList{QStringLiteral("您确信作废该单据！"), QStringLiteral("该单据已经作废或者记账不能处理")}));
    QCOMPARE(salesSettlementColumn(*m_set, 3, QStringLiteral("flag")), QStringLiteral("Y"));
    QCOMPARE(form->AccCode->text(), QStringLiteral("A3"));
    // A voucher shown as posted is refused before the question.
    load(form, 1);
    m_boxes->answer(MsgBoxResult::Ok);
    clickTool(form, QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("该单据已经记帐!")});
}

void TstSettlementForms::salesLoadShowsTheInvoiceWhileOpen()
{
    setPrereceived(*m_set, kCustomer, 40);
    const qint64 invoice = addOpenSalesInvoice(*m_set, 42, kCustomer, QStringLiteral("00000042"), 1200);
    addSalesSettlement(*m_set, 1, kCustomer, invoice, 1200);
    FrmAccSaleOrder *form = salesForm();
    load(form, 1);
    QCOMPARE(form->Text2->text(), QStringLiteral("00000042"));
    QCOMPARE(form->TxtInvoiceSub->text(), QStringLiteral("1,200.00"));
    QCOMPARE(form->TxtSum->text(), QStringLiteral("40.00"));
    // The open total is not filled on loading a sales voucher and reads 0.00, although 1200 is
    // open.
    QCOMPARE(form->invoicesub->text(), QStringLiteral("0.00"));
    QCOMPARE(form->AccSub->text(), QStringLiteral("1,200.00"));
    QVERIFY(form->Command3->isVisible());
    // The balance is tested again at posting.
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("该客户的结算金额不足！")});
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 40.0);
    // A closed sales period stops the posting before it starts.
    closeSales(*m_set);
    // The refusal has left the voucher on the form, so the same button can be pressed again. The
    // balance of 40 is still too small, yet the message is about the closed period, so that test
    // comes first.
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral(" 本期销售结账不能进行操作！")});
}

void TstSettlementForms::viewingTheInvoiceNeedsTheRight_data()
{
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
}

void TstSettlementForms::viewingTheInvoiceNeedsTheRight()
{
    QFETCH(bool, sales);
    // Replaces the account set up by init before the form is opened; the refusal at the end rests
    // on this account lacking the right.
    PubVar.LoginAccount = QStringLiteral("clerk");
    addOpenPurchaseInvoice(*m_set, 1, kVendor, QStringLiteral("FP017"), 800);
    addOpenSalesInvoice(*m_set, 1, kCustomer, QStringLiteral("00000042"), 800);
    SettlementForm *form = nullptr;
    if (sales) {
        form = salesForm();
        newVoucher(form, kCustomer, QStringLiteral("南京百货"));
    } else {
        form = purchaseForm();
        newVoucher(form, kVendor, QStringLiteral("华东机电"));
    }
    // Nothing picked, nothing shown.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QVERIFY(takeBoxes().isEmpty());
    QVERIFY(pickInvoice(form, sales ? QStringLiteral("00000042") : QStringLiteral("FP017")));
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("您没有该模块的使用权限！")});
}

// Supplies main with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstSettlementForms)
#include "tst_settlement_forms.moc"
