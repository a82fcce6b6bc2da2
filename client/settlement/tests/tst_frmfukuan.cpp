/*
 * Tests the payment voucher form FrmFuKuan from the clerk's side: numbers are drawn, boxes filled,
 * and toolbar buttons and keys pressed, then the boxes, the message texts and the database rows
 * are compared. Every test gets its own account set, scripted message boxes and form from init.
 * Answers are queued in MsgBoxScript before the action that raises the boxes, and takeBoxes
 * collects the texts afterwards. A voucher's state is held in two columns: flag is N once it is
 * void, CheckFlag is Y once it is posted.
 */
#include "client/masterdata/masterdata_forms.h"
#include "client/document/partytreepicker.h"
#include "client/query/searchexchange.h"
#include "client/settlement/frmfukuan.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"
#include "voucher_login.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace settlement;

using namespace voucherfixture;

namespace {

const QString kCaption = QStringLiteral("付款单");
const QString kVendor = QStringLiteral("V001");
const QString kIncomplete = QStringLiteral("信息不全!");
// The leading blank belongs to the text, as messages are compared character by character.
const QString kPurClosed = QStringLiteral(" 本期采购结账不能进行操作！");
const QString kPostQuestion = QStringLiteral("该操作为不可恢复您确信姚记帐吗?");

// The payment form with its list query open to the test.
class PaymentForm : public FrmFuKuan {
public:
    using query::ToolbarForm::ShowList;
};

// Sends the focus event straight to the widget, so the test does not depend on the window being
// active. sendEvent returns after the event is handled, so its effect can be checked on the next
// line.
void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason); // as the clerk moves it
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstFrmFuKuan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmptyAndDrawsNumbers();
    void savesThePaymentAsEntered();
    void saveRefusals_data();
    void saveRefusals();
    void typeListKeepsTheChoiceWhenReadAgain();
    void pickShowsTheVendorsBalances();
    void loadShowsTheVouchersState_data();
    void loadShowsTheVouchersState();
    void numberWithoutVoucherEmptiesTheBoxes();
    void postingRaisesThePrepaidBalance();
    void postingTakesTheLoadedVoucherOnce();
    void closedPurchasePeriodRefusesEverything();
    void deleting_data();
    void deleting();
    void listedPaymentLoadsOnDoubleClick();

private:
    void click(const QString &caption);
    void newPayment();
    void enter(const QString &amount, qint64 type);
    // Without a form it loads into m_form; a test that plays two desks passes its second form.
    void load(qint64 numid, PaymentForm *form = nullptr);
    QStringList takeBoxes();

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    PaymentForm *m_form = nullptr;
    // Id of the third payment type, set by init. The combo box carries it as item data and the
    // voucher stores it in payclass.
    qint64 m_type = 0;
};

void TstFrmFuKuan::initTestCase()
{
    // Done once for the whole run. The payment type form that a double-click opens is looked up in
    // the registry by name, so it has to be registered before that test.
    masterdata::registerMasterDataForms();
}

void TstFrmFuKuan::init()
{
    m_set = std::make_unique<TestAccountSet>();
    logIn(*m_set);
    // Leaves exactly the three types added next, so the tests can rely on the combo's count and on
    // index 2 being m_type. They are added before the form is shown, because showing it reads the
    // list.
    m_set->exec(QStringLiteral("DELETE FROM B_FukuanClass"));
    addPaymentType(*m_set, QStringLiteral("01"), QStringLiteral("现金"));
    addPaymentType(*m_set, QStringLiteral("02"), QStringLiteral("支票"));
    m_type = addPaymentType(*m_set, QStringLiteral("03"), QStringLiteral("电汇"));
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    m_boxes = std::make_unique<MsgBoxScript>();
    m_form = new PaymentForm;
    m_form->show();
}

void TstFrmFuKuan::cleanup()
{
    delete m_form;
    m_form = nullptr;
    // Closes forms opened through the registry, such as the payment type form, before the account
    // set goes away. m_form was made with new in init, so it is deleted separately.
    FormRegistry::instance().unloadAll();
    m_boxes.reset();
    m_set.reset();
}

void TstFrmFuKuan::click(const QString &caption)
{
    for (QAction *a : m_form->Toolbar1->actions())
        if (a->text() == caption) {
            m_form->Toolbar1_ButtonClick(a);
            return;
        }
    // Reached only when no action has the caption. QFAIL leaves this helper alone; the calling
    // test is marked failed but runs on.
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

// Hands over the texts recorded so far and empties the record, so the next comparison sees only
// the boxes raised after this call.
QStringList TstFrmFuKuan::takeBoxes()
{
    const QStringList texts = m_boxes->texts();
    m_boxes->clear();
    return texts;
}

// Focus on the number box is what draws the next free number. It also ends the view mode a load
// leaves behind, so that the entry boxes and the save button work again.
void TstFrmFuKuan::newPayment()
{
    focusIn(m_form->TxtID);
}

// Fills a complete payment that a save accepts as long as the amount does. The number is drawn
// first, since after a load the entry boxes are disabled until then. The type is found by its id,
// not by its position in the list.
void TstFrmFuKuan::enter(const QString &amount, qint64 type)
{
    newPayment();
    m_form->VencherID->setText(kVendor);
    m_form->VencherName->setText(QStringLiteral("华东机电"));
    m_form->DataCombo1->setCurrentIndex(m_form->DataCombo1->findData(type));
    m_form->TxtFukuan->setText(amount);
}

// Typing the number alone loads nothing; Return in the number box does.
void TstFrmFuKuan::load(qint64 numid, PaymentForm *form)
{
    form = form ? form : m_form;
    form->TxtID->setText(QString::number(numid));
    QTest::keyClick(form->TxtID, Qt::Key_Return);
}

void TstFrmFuKuan::opensEmptyAndDrawsNumbers()
{
    QCOMPARE(m_form->windowTitle(), kCaption);
    QVERIFY(m_form->TxtID->text().isEmpty());
    QCOMPARE(m_form->DrawMan->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->TxtFukuan->text(), QStringLiteral("0.00"));
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(m_form->Label14->isHidden());
    QVERIFY(m_form->Label21->isHidden());
    QVERIFY(m_form->MsgFind->isHidden());
    QVERIFY(m_form->Command1->isHidden());
    QCOMPARE(m_form->DataCombo1->count(), 3);
    // The expected text is built from m_type because ids need not restart at 1 after the delete.
    // The id is padded to five characters: an id of 3 is followed by four blanks of padding, then
    // the separator.
    QCOMPARE(m_form->DataCombo1->itemText(2),
             QString::number(m_type).leftJustified(5) + QStringLiteral("  |  03  |  电汇"));

    // With no payments stored the first number is 1. The code is P, the two-digit year and month,
    // and the number padded to four digits.
    newPayment();
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("P24030001"));
    // Voucher 7 is void, yet the next number is 8: a void voucher keeps its number, and it is not
    // given out again.
    addPayment(*m_set, 7, kVendor, 10, QStringLiteral("N"));
    newPayment();
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("8"));
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("P24030008"));
    QVERIFY(takeBoxes().isEmpty());
}

void TstFrmFuKuan::savesThePaymentAsEntered()
{
    // The grouping comma must be understood, so that 1234.5 reaches the database.
    enter(QStringLiteral("1,234.50"), m_type);
    m_form->remark->setPlainText(QStringLiteral("a'b"));
    // One answer for the question and one for the message that follows it.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), QStringLiteral("信息成功保存！")}));
    QCOMPARE(m_boxes->boxes().isEmpty(), true);
    // Joins the columns into one string to compare the row at once. A NULL in any of them would
    // make the whole result NULL, so this also shows that checkman is stored as empty text. The
    // amount is compared apart, as a number, to keep its text form out of it.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || FKCode || '|' || payclass || '|' || remark || '|' || "
                                         "flag || '|' || CheckFlag || '|' || checkman || '|' || pctime || '|' || "
                                         "LRMan || '|' || VencherID FROM Pur_Fukuan_detail"))
                 .toString(),
             QStringLiteral("1|P24030001|%1|a'b|Y|N||2024-03-15|张三|V001").arg(m_type));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Pur_Fukuan_detail")).toDouble(), 1234.5);
    // The boxes are cleared; the number stays, so a second save meets the stored voucher.
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    QVERIFY(m_form->VencherID->text().isEmpty());
    QCOMPARE(m_form->TxtFukuan->text(), QStringLiteral("0.00"));
    // No new number is drawn here, so the save goes out under number 1 again. It must be refused
    // and leave the single row as it was.
    m_form->VencherID->setText(kVendor);
    m_form->TxtFukuan->setText(QStringLiteral("5"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(),
             (QStringList{QStringLiteral("您确信保存该单据!"), QStringLiteral("该单据已经存在请选择其他单据号!")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail")).toInt(), 1);
}

void TstFrmFuKuan::saveRefusals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("typeChosen");
    QTest::addColumn<bool>("typeNameAfterLoad");
    QTest::addColumn<QString>("message");
    // The two bad amounts get different messages: text that is no number is told the amount may
    // not be 0, while a real zero counts as incomplete information.
    QTest::newRow("amount no number") << "abc" << true << false << "付款额不能为0!";
    QTest::newRow("amount zero") << "0.00" << true << false << kIncomplete;
    QTest::newRow("no type") << "100" << false << false << kIncomplete;
    // A load puts the type's name into the combo as text. The text by itself is no choice, so a
    // save needs an entry picked from the list.
    QTest::newRow("type name a load left") << "100" << true << true << kIncomplete;
    // A negative payment is allowed and is stored with its sign.
    QTest::newRow("negative amount") << "-100" << true << false << "信息成功保存！";
}

void TstFrmFuKuan::saveRefusals()
{
    QFETCH(QString, amount);
    QFETCH(bool, typeChosen);
    QFETCH(bool, typeNameAfterLoad);
    QFETCH(QString, message);
    // Loading voucher 5 leaves its type name in the combo; the test then draws a new number and
    // deliberately makes no choice of its own.
    if (typeNameAfterLoad) {
        addPayment(*m_set, 5, kVendor, 10);
        m_set->exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET payclass = ?"), {m_type});
        load(5);
        QCOMPARE(m_form->DataCombo1->currentText(), QStringLiteral("电汇"));
    }
    newPayment();
    m_form->VencherID->setText(kVendor);
    if (typeChosen && !typeNameAfterLoad)
        m_form->DataCombo1->setCurrentIndex(m_form->DataCombo1->findData(m_type));
    if (!typeChosen)
        m_form->DataCombo1->setEditText(QString());
    m_form->TxtFukuan->setText(amount);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    // The question comes first in every case; the contents are checked only after the clerk has
    // agreed to save.
    QCOMPARE(takeBoxes(), (QStringList{QStringLiteral("您确信保存该单据!"), message}));
    const bool saved = message == QStringLiteral("信息成功保存！");
    // Voucher 5 exists only in the case that loads it, so it is left out of the count of newly
    // saved rows.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail WHERE numid <> 5")).toInt(),
             saved ? 1 : 0);
    if (saved)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Pur_Fukuan_detail")).toDouble(), -100.0);
    else
        QCOMPARE(m_form->TxtFukuan->text(), amount); // a refusal keeps the boxes
}

void TstFrmFuKuan::typeListKeepsTheChoiceWhenReadAgain()
{
    m_form->DataCombo1->setCurrentIndex(m_form->DataCombo1->findData(m_type));
    const QString chosen = m_form->DataCombo1->currentText();
    const qint64 added = addPaymentType(*m_set, QStringLiteral("04"), QStringLiteral("汇票"));
    // Hiding and showing the form makes it read the types again. The new type must appear, while
    // the chosen one stays selected by its id and not merely by its text.
    m_form->hide();
    m_form->show();
    QCOMPARE(m_form->DataCombo1->count(), 4);
    QCOMPARE(m_form->DataCombo1->currentText(), chosen);
    QCOMPARE(m_form->DataCombo1->currentData().toLongLong(), m_type);
    QVERIFY(m_form->DataCombo1->findData(added) >= 0);

    // A double-click in the combo's edit field opens the payment type form.
    QTest::mouseDClick(m_form->DataCombo1->lineEdit(), Qt::LeftButton);
    QVERIFY(FormRegistry::instance().existing(QStringLiteral("FrmFuKuanClass")));
}

void TstFrmFuKuan::pickShowsTheVendorsBalances()
{
    m_set->exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, 1234.5)"), {kVendor});
    newPayment();
    m_form->NavorelButton1->Click();
    QVERIFY(m_form->part5->isVisible());
    QTreeWidget *tree = m_form->part5->TreeView1;
    // Emits the tree's click signal directly, so no item has to be scrolled into view. QVERIFY in
    // a lambda returns from the lambda only, so after a failed search the test itself goes on.
    auto clickNode = [tree](const QString &text) {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        emit tree->itemClicked(found.first(), 0);
    };
    // Goes from the city through the district to the vendor, searching the tree anew at each step,
    // so nodes added by the previous click are found too.
    clickNode(QStringLiteral("上海市"));
    clickNode(QStringLiteral("浦东新区"));
    clickNode(kVendor + QStringLiteral("|华东机电"));
    QCOMPARE(m_form->VencherID->text(), kVendor);
    QCOMPARE(m_form->VencherName->text(), QStringLiteral("华东机电"));
    QCOMPARE(m_form->TxtRemsub->text(), QStringLiteral("1,234.50"));
    // No open invoice: "0", not "0.00".
    QCOMPARE(m_form->TxtSum->text(), QStringLiteral("0"));
    QVERIFY(!m_form->part5->isVisible());
    // A vendor without a balance row.
    m_form->VencherID->setText(QStringLiteral("V002"));
    // Changing the vendor code by itself refreshes the balance, without the picker. With no row it
    // must fall to 0.00 rather than keep the 1,234.50 of the vendor before.
    QCOMPARE(m_form->TxtRemsub->text(), QStringLiteral("0.00"));
    QVERIFY(takeBoxes().isEmpty());
}

void TstFrmFuKuan::loadShowsTheVouchersState_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::addColumn<QString>("checkman");
    QTest::newRow("saved") << "Y"
                           << "N"
                           << "";
    QTest::newRow("posted") << "Y"
                            << "Y"
                            << "王五";
    QTest::newRow("void") << "N"
                          << "N"
                          << "";
}

void TstFrmFuKuan::loadShowsTheVouchersState()
{
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    QFETCH(QString, checkman);
    addPayment(*m_set, 3, kVendor, 1500, flag, checkFlag);
    // No WHERE is needed, as the voucher just added is the only row.
    m_set->exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET checkman = ?, payclass = ?, remark = '首付'"),
                {checkman, m_type});
    load(3);
    // The stored code is shown, which the fixture writes as P and the bare number. A code drawn
    // afresh would be P24030003.
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("P3"));
    QCOMPARE(m_form->VencherName->text(), QStringLiteral("华东机电"));
    QCOMPARE(m_form->TxtFukuan->text(), QStringLiteral("1,500.00"));
    QCOMPARE(m_form->DataCombo1->currentText(), QStringLiteral("电汇"));
    QCOMPARE(m_form->remark->toPlainText(), QStringLiteral("首付"));
    QCOMPARE(m_form->DrawMan->text(), QStringLiteral("李四"));
    // Each state shows one of three: the posting button for a saved voucher, Label21 for a posted
    // one, Label14 for a void one. isVisibleTo asks about the widget relative to the form, whether
    // or not the form itself is on screen.
    QCOMPARE(m_form->Command3->isVisibleTo(m_form), flag == "Y" && checkFlag == "N");
    QCOMPARE(m_form->Label14->isVisibleTo(m_form), flag == "N");
    QCOMPARE(m_form->Label21->isVisibleTo(m_form), checkFlag == "Y");
    QCOMPARE(m_form->Label20->text(), checkman);
    // View mode.
    QVERIFY(!m_form->actionByIndex(1)->isEnabled());
    QVERIFY(!m_form->TxtFukuan->isEnabled());
    QVERIFY(!m_form->NavorelButton1->isEnabled());
    // The number box stays usable in view mode, so the clerk can load another voucher or draw a
    // new number from there.
    QVERIFY(m_form->TxtID->isEnabled());
    newPayment();
    QVERIFY(m_form->actionByIndex(1)->isEnabled());
    QVERIFY(m_form->TxtFukuan->isEnabled());
    QVERIFY(m_form->Label14->isHidden());
}

void TstFrmFuKuan::numberWithoutVoucherEmptiesTheBoxes()
{
    addPayment(*m_set, 3, kVendor, 1500);
    load(3);
    // Number 99 has no voucher. The boxes of voucher 3 must not stay beside it, or the clerk would
    // take them for voucher 99.
    m_form->TxtID->setText(QStringLiteral("99"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("99"));
    QVERIFY(m_form->AccCode->text().isEmpty());
    QVERIFY(m_form->VencherID->text().isEmpty());
    QVERIFY(m_form->VencherName->text().isEmpty());
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(!m_form->actionByIndex(1)->isEnabled()); // the mode stays
    // An apostrophe never reaches the box; a number past 16 bits loads.
    QTest::keyClick(m_form->TxtID, '\'');
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("99"));
    // 40000 lies above 32767, the largest signed 16-bit value.
    addPayment(*m_set, 40000, kVendor, 2);
    load(40000);
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("P40000"));
    QVERIFY(takeBoxes().isEmpty());
}

void TstFrmFuKuan::postingRaisesThePrepaidBalance()
{
    const QList<double> amounts{500, 200, -50};
    // The balance after each posting: 500, then 500 + 200 = 700, then 700 - 50 = 650. The first
    // posting starts without a balance row, the later ones add to it, and a negative payment
    // lowers it.
    const QList<double> balances{500, 700, 650};
    for (int i = 0; i < amounts.size(); ++i) {
        addPayment(*m_set, i + 1, kVendor, amounts[i]);
        load(i + 1);
        QVERIFY(m_form->Command3->isVisibleTo(m_form));
        m_boxes->answer(MsgBoxResult::Ok);
        m_boxes->answer(MsgBoxResult::Ok);
        QTest::mouseClick(m_form->Command3, Qt::LeftButton);
        QCOMPARE(takeBoxes(), (QStringList{kPostQuestion, QStringLiteral("成功记账!")}));
        QCOMPARE(prepaid(*m_set, kVendor).toDouble(), balances[i]);
        // Posting empties the boxes and hides its button, which is why every round loads its own
        // voucher.
        QVERIFY(m_form->Command3->isHidden());
        QVERIFY(m_form->VencherID->text().isEmpty());
    }
    QCOMPARE(paymentColumn(*m_set, 2, QStringLiteral("checkman")), QStringLiteral("张三"));
    QCOMPARE(m_boxes->boxes().size(), 0);

    // Cancel posts nothing.
    addPayment(*m_set, 9, kVendor, 1);
    load(9);
    // A single answer is enough, since cancelling the question ends the action without a second
    // box.
    m_boxes->answer(MsgBoxResult::Cancel);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{kPostQuestion});
    QCOMPARE(paymentColumn(*m_set, 9, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 650.0);
}

void TstFrmFuKuan::postingTakesTheLoadedVoucherOnce()
{
    addPayment(*m_set, 1, kVendor, 500);
    addPayment(*m_set, 2, kVendor, 70);
    // A second form on the same account set stands for another desk. Both load voucher 1 while it
    // is still unposted.
    auto *other = new PaymentForm;
    other->show();
    load(1);
    load(1, other);
    // The number box changed after the load does not move the posting to another voucher.
    m_form->TxtID->setText(QStringLiteral("2"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), (QStringList{kPostQuestion, QStringLiteral("成功记账!")}));
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("CheckFlag")), QStringLiteral("Y"));
    QCOMPARE(paymentColumn(*m_set, 2, QStringLiteral("CheckFlag")), QStringLiteral("N"));

    // The second desk still shows "记账": it is refused and raises nothing.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    // This form's boxes are out of date, so posting has to look at the voucher's state in the
    // database. Otherwise the 500 would be added twice and the balance would be 1000.
    QTest::mouseClick(other->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), (QStringList{kPostQuestion, QStringLiteral("该单据已经作废或者记账不能处理")}));
    QCOMPARE(m_boxes->boxes().size(), 0);
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 500.0);

    // Voided at another desk after it was loaded.
    load(2, other);
    m_set->exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET flag = 'N' WHERE numid = 2"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(other->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), (QStringList{kPostQuestion, QStringLiteral("该单据已经作废或者记账不能处理")}));
    // Still 500 and not 570, since the void voucher 2 adds nothing.
    QCOMPARE(prepaid(*m_set, kVendor).toDouble(), 500.0);
    QCOMPARE(paymentColumn(*m_set, 2, QStringLiteral("CheckFlag")), QStringLiteral("N"));
    delete other;
}

void TstFrmFuKuan::closedPurchasePeriodRefusesEverything()
{
    addPayment(*m_set, 1, kVendor, 500);
    // Loaded while the period is still open, so the posting button is there to be pressed. The
    // closing is noticed when an action is carried out, not when the voucher is loaded.
    load(1);
    closePurchase(*m_set);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("删除"));
    enter(QStringLiteral("100"), m_type);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    // One box for each of posting, voiding and saving: the period is checked before any question
    // is asked.
    QCOMPARE(takeBoxes(), (QStringList{kPurClosed, kPurClosed, kPurClosed}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Pur_Fukuan_detail")).toInt(), 1);
    // Y and N: the voucher is neither void nor posted. The null balance below shows that no
    // balance row was created either.
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("flag") + QStringLiteral(" || CheckFlag")), QStringLiteral("YN"));
    QVERIFY(prepaid(*m_set, kVendor).isNull());
}

void TstFrmFuKuan::deleting_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("flagAfter");
    const QString refusal = QStringLiteral("该单据已经记帐或者作废!");
    const QString question = QStringLiteral("您确信作废该单据！");
    // Deleting voids the voucher by setting flag to N, and its row stays. Success brings no
    // message after the question, while a posted or void voucher is refused without being asked
    // about.
    QTest::newRow("saved") << "Y"
                           << "N" << QStringList{question} << "N";
    QTest::newRow("posted") << "Y"
                            << "Y" << QStringList{refusal} << "Y";
    QTest::newRow("void") << "N"
                          << "N" << QStringList{refusal} << "N";
}

void TstFrmFuKuan::deleting()
{
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    QFETCH(QStringList, messages);
    QFETCH(QString, flagAfter);
    addPayment(*m_set, 1, kVendor, 500, flag, checkFlag);
    // The condition gives only a posted voucher a poster; in the other cases no row is changed.
    m_set->exec(QStringLiteral("UPDATE Pur_Fukuan_detail SET checkman = ? WHERE CheckFlag = 'Y'"),
                {QStringLiteral("王五")});
    load(1);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), messages);
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("flag")), flagAfter);
    QCOMPARE(paymentColumn(*m_set, 1, QStringLiteral("CheckFlag")), checkFlag);

    // An empty number box does nothing; a number never saved is voided silently.
    m_form->TxtID->clear();
    // No answer is queued for this click, and no box may appear: the single text compared at the
    // end comes from the click after it.
    click(QStringLiteral("删除"));
    // Draws number 2, which has no row yet. Voiding it still asks the question, then ends without
    // a message.
    newPayment();
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("您确信作废该单据！")});
}

void TstFrmFuKuan::listedPaymentLoadsOnDoubleClick()
{
    addPayment(*m_set, 1, kVendor, 500, QStringLiteral("N"));
    addPayment(*m_set, 2, kVendor, 12.5);
    // Belongs to the following period, so the list must leave it out although its vendor matches
    // the condition.
    addPayment(*m_set, 3, kVendor, 9, QStringLiteral("Y"), QStringLiteral("N"), kYear, kPeriod + 1);
    query::SearchClause clause;
    clause.expression = QStringLiteral("vw_pur_fukuan_detail.VencherID");
    clause.value = kVendor;
    query::SearchWhere.clear();
    query::SearchWhere.append(clause);
    // The second value asks for descending order, so voucher 2 stands in row 1 and voucher 1 in
    // row 2.
    query::SearchOrderBy = {QStringLiteral("vw_pur_fukuan_detail.numid"), true};
    m_form->ShowList();
    QVERIFY(m_form->listShown());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    // The heading, two vouchers and an empty last row. The void voucher 1 is listed as well.
    QCOMPARE(m_form->MsgFind->Rows(), 4);
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 0), QStringLiteral("2"));
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 2), QStringLiteral("华东机电"));
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 3), QStringLiteral("N"));
    // The grid shows the plain number; the form's box shows the same amount as 12.50 once the
    // voucher is loaded.
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 5), QStringLiteral("12.5"));
    QCOMPARE(m_form->MsgFind->TextMatrix(2, 0), QStringLiteral("1"));

    // "存盘" does nothing while the list is shown.
    click(QStringLiteral("存盘"));
    QVERIFY(takeBoxes().isEmpty());

    m_form->MsgFind->setRow(3);
    emit m_form->MsgFind->DblClick();
    QVERIFY(m_form->listShown()); // the empty last row
    // A double-click on a voucher's row closes the list, loads the voucher by the number in column
    // 0 and gives the close button its usual caption back.
    m_form->MsgFind->setRow(1);
    emit m_form->MsgFind->DblClick();
    QVERIFY(!m_form->listShown());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("2"));
    QCOMPARE(m_form->TxtFukuan->text(), QStringLiteral("12.50"));
}

QTEST_MAIN(TstFrmFuKuan)
#include "tst_frmfukuan.moc"
