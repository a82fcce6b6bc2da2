/*
 * Runs the customer receipt form by itself, calling its toolbar handler and sending it keys,
 * clicks and focus events, then compares the message boxes raised and the rows left in
 * HuiKuanDetail. Every test starts from a fresh account set holding one customer, a new box script
 * and a shown form. The answer to a box is queued on the script before the action that raises it,
 * and takeBoxes then hands over the texts and clears them, so a check sees just the boxes since
 * the previous one. Starting rows go straight into the database, past the form, which lets a test
 * begin with posted, void or colliding receipts.
 */
#include "client/query/searchexchange.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/settlement/frmhuikuan.h"
#include "client/settlement/settlementforms.h"
#include "client/shell/procedures/pubvar.h"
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
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace settlement;

using namespace voucherfixture;

namespace {

const QString kCustomer = QStringLiteral("C0101001");
const QString kIncomplete = QStringLiteral("信息不全!");
const QString kQuestion = QStringLiteral("您确信作废该单据！");
const QString kCannotVoid = QStringLiteral("该单据已经作废或者记账不能处理");

// The event goes straight to the widget and is handled before sendEvent returns, so it can live on
// the stack. The real focus does not move and the window need not be active.
void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

// The box had the focus and hands it on to the next input of its form.
void focusOut(QWidget *w)
{
    QWidget *form = w->window();
    // Qt gives a widget the focus only in the active window, so without this wait setFocus could
    // leave hasFocus false.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    w->setFocus();
    QVERIFY(w->hasFocus());
    // The next widget in the chain takes the focus, and that sends w its focus-out event. The
    // check below catches a neighbour that cannot take it, in which case w would never have been
    // left.
    w->nextInFocusChain()->setFocus();
    QVERIFY(!w->hasFocus());
}

} // namespace

// A slot ending in _data supplies rows, and the slot of the same name runs once for each row, with
// init and cleanup around each run.
class TstFrmhuikuan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesTheReceiptWithItsTypeText_data();
    void savesTheReceiptWithItsTypeText();
    void saveRefusals_data();
    void saveRefusals();
    void guardsAskStockThenSales_data();
    void guardsAskStockThenSales();
    void postingNeedsNoGuardAndNoQuestion();
    void deleting_data();
    void deleting();
    void amountBoxAcceptsOnlyNumbers();
    void loadLeavesTypeMakerAndReceivable();
    void balanceListOpensForTheCustomer();

private:
    void click(const QString &caption);
    void enter(const QString &amount, const QString &type);
    void load(qint64 numid);
    void post();
    QStringList takeBoxes();

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Made in init and deleted by hand in cleanup, since no parent owns it.
    Frmhuikuan *m_form = nullptr;
};

void TstFrmhuikuan::initTestCase()
{
    // Done once for the whole run. The balance list test later finds its form in the registry by
    // the name FrmCstmRemsub.
    registerSettlementForms();
}

void TstFrmhuikuan::init()
{
    // The account set, the login and the box script are in place before the form is made and
    // shown, so whatever the form reads or asks at that moment finds them.
    m_set = std::make_unique<TestAccountSet>();
    logIn(*m_set);
    addCustomer(*m_set, kCustomer, QStringLiteral("南京百货"));
    m_boxes = std::make_unique<MsgBoxScript>();
    m_form = new Frmhuikuan;
    m_form->show();
}

void TstFrmhuikuan::cleanup()
{
    // The forms go first, this one and then those of the registry, while the box script and the
    // account set they work with still exist.
    delete m_form;
    m_form = nullptr;
    FormRegistry::instance().unloadAll();
    m_boxes.reset();
    m_set.reset();
}

// Calls the handler directly with the action of that caption, so it runs even if the action is
// disabled. A caption not on the toolbar fails the test.
void TstFrmhuikuan::click(const QString &caption)
{
    for (QAction *a : m_form->Toolbar1->actions())
        if (a->text() == caption) {
            m_form->Toolbar1_ButtonClick(a);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

QStringList TstFrmhuikuan::takeBoxes()
{
    const QStringList texts = m_boxes->texts();
    m_boxes->clear();
    return texts;
}

void TstFrmhuikuan::enter(const QString &amount, const QString &type)
{
    // Focus on the number box draws the next free number and its code, H24030001 for the first
    // receipt. It comes first, so that nothing it resets can wipe the values set below.
    focusIn(m_form->TxtID);
    m_form->VencherID->setText(kCustomer);
    m_form->VencherName->setText(QStringLiteral("南京百货"));
    // Sets the text without choosing an entry, so the form sees a typed type.
    m_form->DataCombo1->setEditText(type);
    m_form->HuikSub->setText(amount);
}

// Return in the number box is the form's own way to fetch a stored receipt.
void TstFrmhuikuan::load(qint64 numid)
{
    m_form->TxtID->setText(QString::number(numid));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
}

void TstFrmhuikuan::post()
{
    // isVisibleTo asks whether the button would show along with the form, whatever the state of
    // the form's window.
    QVERIFY(m_form->Command3->isVisibleTo(m_form));
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("成功记账!")});
}

void TstFrmhuikuan::savesTheReceiptWithItsTypeText_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // This row stores the type's id, which exists only after the test has added the type, so the
    // test sets the expected value itself.
    QTest::newRow("an entry of the list") << true << ""
                                          << "";
    // The blanks around typed text are trimmed before it is stored.
    QTest::newRow("typed text") << false << "  转账 "
                                << "转账";
}

void TstFrmhuikuan::savesTheReceiptWithItsTypeText()
{
    QFETCH(bool, fromList);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const qint64 type = addReceiptType(*m_set, QStringLiteral("09"), QStringLiteral("承兑"));
    // init showed the form before this type existed, so findData would not find it in the list
    // read then.
    m_form->hide();
    m_form->show(); // activation reads the list again
    enter(QStringLiteral("300"), typed);
    if (fromList) {
        // Choosing the entry makes the save store its id instead of the text.
        m_form->DataCombo1->setCurrentIndex(m_form->DataCombo1->findData(type));
        stored = QString::number(type);
    }
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("H24030001"));
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    // Y and N are the flags of a receipt that is saved but not posted. checkman has to be an empty
    // text, because joining a null with || would make the whole string null.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || PayCode || '|' || cstmid || '|' || PayType || '|' || "
                                         "pctime || '|' || LRMan || '|' || flag || CheckFlag || '|' || checkman "
                                         "FROM HuiKuanDetail"))
                 .toString(),
             QStringLiteral("1|H24030001|C0101001|%1|2024-03-15|张三|YN|").arg(stored));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT HuikSub FROM HuiKuanDetail")).toDouble(), 300.0);
    // A second save: the customer boxes are empty now.
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), QStringList{kIncomplete});
}

void TstFrmhuikuan::saveRefusals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("storedNumber"); // taken before the save, 0 for none
    QTest::addColumn<QString>("message");
    QTest::newRow("empty amount") << ""
                                  << "现金" << qint64(0) << kIncomplete;
    QTest::newRow("no type") << "100"
                             << "" << qint64(0) << kIncomplete;
    // "abc" is not empty, so it passes the completeness check and fails later, with the general
    // error.
    QTest::newRow("amount no number") << "abc"
                                      << "现金" << qint64(0) << "未名错误请检查单据是否完整或者数据库连接是否正常！";
    // A void receipt still holds its number.
    QTest::newRow("number taken by a void receipt") << "100"
                                                    << "现金" << qint64(1) << "该单据已经存在请选择其他单据号!";
    // Zero counts as an amount and is saved, unlike an empty box.
    QTest::newRow("zero") << "0.00"
                          << "现金" << qint64(0) << "信息成功保存！";
}

void TstFrmhuikuan::saveRefusals()
{
    QFETCH(QString, amount);
    QFETCH(QString, type);
    QFETCH(qint64, storedNumber);
    QFETCH(QString, message);
    enter(amount, type);
    // Stored only now, after enter has drawn number 1, so the save collides with it. Stored
    // earlier, it could have made the form draw another number.
    if (storedNumber)
        addReceipt(*m_set, storedNumber, kCustomer, 5, QStringLiteral("N"));
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    QCOMPARE(takeBoxes(), QStringList{message});
    const bool saved = message == QStringLiteral("信息成功保存！");
    // Counts the saved receipt and the one stored by hand: 0 + 1 for the taken number, 1 + 0 for
    // the zero amount, and 0 for the other refusals.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM HuiKuanDetail")).toInt(),
             int(saved) + int(storedNumber > 0));
}

void TstFrmhuikuan::guardsAskStockThenSales_data()
{
    QTest::addColumn<bool>("stockClosed");
    QTest::addColumn<bool>("salesClosed");
    QTest::addColumn<QString>("message");
    // Both periods are closed here and only the stock message comes, so the stock is asked first.
    // The next row shows that the sales are asked too.
    QTest::newRow("stock closed") << true << true << " 本期库存结账不能进行操作！";
    QTest::newRow("sales closed") << false << true << " 本期销售结账不能进行操作！";
}

void TstFrmhuikuan::guardsAskStockThenSales()
{
    QFETCH(bool, stockClosed);
    QFETCH(bool, salesClosed);
    QFETCH(QString, message);
    addReceipt(*m_set, 1, kCustomer, 40);
    if (stockClosed)
        closeStock(*m_set);
    if (salesClosed)
        closeSales(*m_set);
    load(1);
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("删除"));
    enter(QStringLiteral("100"), QStringLiteral("现金"));
    m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("存盘"));
    // One message comes from the delete and one from the save. The delete is stopped before its
    // own question, or that text would be here as well.
    QCOMPARE(takeBoxes(), (QStringList{message, message}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM HuiKuanDetail")).toInt(), 1);
    QCOMPARE(receiptColumn(*m_set, 1, QStringLiteral("flag")), QStringLiteral("Y"));
}

void TstFrmhuikuan::postingNeedsNoGuardAndNoQuestion()
{
    // Both guards that stop a save or a delete would refuse now, yet the posting goes through.
    closeSales(*m_set);
    closeStock(*m_set);
    addReceipt(*m_set, 1, kCustomer, 300);
    // A negative receipt lowers the balance when posted: 300 - 50 = 250.
    addReceipt(*m_set, 2, kCustomer, -50);
    load(1);
    post();
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 300.0);
    QVERIFY(m_form->Command3->isHidden());
    load(2);
    post();
    QCOMPARE(prereceived(*m_set, kCustomer).toDouble(), 250.0);
    QCOMPARE(receiptColumn(*m_set, 2, QStringLiteral("checkman")), QStringLiteral("张三"));
    // Loaded again: posted, with its poster, and no "记账".
    load(2);
    QVERIFY(m_form->Label21->isVisibleTo(m_form));
    QCOMPARE(m_form->Label20->text(), QStringLiteral("张三"));
    QVERIFY(m_form->Command3->isHidden());
    // The box shows the customer's present balance, not the -50 of the loaded receipt.
    QCOMPARE(m_form->TxtSum->text(), QStringLiteral("250.00"));
}

void TstFrmhuikuan::deleting_data()
{
    QTest::addColumn<qint64>("stored"); // 0: a number never saved
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("checkFlag");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("flagAfter");
    // A posted receipt is refused before the question is asked. The unsaved and void ones are
    // refused only after it has been answered.
    QTest::newRow("posted") << qint64(1) << "Y"
                            << "Y" << QStringList{QStringLiteral("该单据已经记帐!")} << "Y";
    QTest::newRow("unsaved number") << qint64(0) << ""
                                    << "" << QStringList{kQuestion, kCannotVoid} << "";
    QTest::newRow("void") << qint64(1) << "N"
                          << "N" << QStringList{kQuestion, kCannotVoid} << "N";
    // Deleting keeps the row and turns its flag from Y to N.
    QTest::newRow("saved") << qint64(1) << "Y"
                           << "N" << QStringList{kQuestion} << "N";
}

void TstFrmhuikuan::deleting()
{
    QFETCH(qint64, stored);
    QFETCH(QString, flag);
    QFETCH(QString, checkFlag);
    QFETCH(QStringList, messages);
    QFETCH(QString, flagAfter);
    if (stored) {
        addReceipt(*m_set, stored, kCustomer, 40, flag, checkFlag);
        m_set->exec(QStringLiteral("UPDATE HuiKuanDetail SET checkman = '王五' WHERE CheckFlag = 'Y'"));
        load(stored);
    } else {
        // Draws a number that no stored row has.
        focusIn(m_form->TxtID);
    }
    for (int i = 0; i < messages.size(); ++i)
        m_boxes->answer(MsgBoxResult::Ok);
    click(QStringLiteral("删除"));
    QCOMPARE(takeBoxes(), messages);
    if (stored)
        QCOMPARE(receiptColumn(*m_set, 1, QStringLiteral("flag")), flagAfter);
    else
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM HuiKuanDetail")).toInt(), 0);
}

void TstFrmhuikuan::amountBoxAcceptsOnlyNumbers()
{
    focusIn(m_form->TxtID);
    m_form->HuikSub->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    // The check looks at the text as it stood before the key: an empty box is no number, so the 5
    // is dropped and the box becomes 0.00. Below, 1234.5 is a number and takes the 6.
    QTest::keyClick(m_form->HuikSub, '5');
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("请输入数字")});
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("0.00"));
    QCOMPARE(m_boxes->boxes().first().title, QStringLiteral("销售回款"));

    m_form->HuikSub->setText(QStringLiteral("1234.5"));
    QTest::keyClick(m_form->HuikSub, '6');
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("1234.56"));
    focusOut(m_form->HuikSub);
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("1,234.56"));
    m_form->HuikSub->setText(QStringLiteral("x"));
    // Leaving the box formats a number but lets other text stand without a word. It is reported
    // and replaced by 0.00 when the box is entered again.
    focusOut(m_form->HuikSub);
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("x"));
    m_boxes->answer(MsgBoxResult::Ok);
    focusIn(m_form->HuikSub);
    QCOMPARE(takeBoxes(), QStringList{QStringLiteral("请输入数字")});
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("0.00"));
}

void TstFrmhuikuan::loadLeavesTypeMakerAndReceivable()
{
    addReceipt(*m_set, 1, kCustomer, 300);
    setPrereceived(*m_set, kCustomer, 12.5);
    focusIn(m_form->TxtID);
    // These two values are set before loading, to show that the load leaves them as they are.
    m_form->DataCombo1->setEditText(QStringLiteral("现金"));
    m_form->invoicesub->setText(QStringLiteral("77.00"));
    load(1);
    // The stored code replaces the one drawn when the number box got the focus.
    QCOMPARE(m_form->AccCode->text(), QStringLiteral("H1"));
    QCOMPARE(m_form->VencherName->text(), QStringLiteral("南京百货"));
    QCOMPARE(m_form->HuikSub->text(), QStringLiteral("300.00"));
    QCOMPARE(m_form->TxtSum->text(), QStringLiteral("12.50"));
    QCOMPARE(m_form->DataCombo1->currentText(), QStringLiteral("现金"));
    QCOMPARE(m_form->DrawMan->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->invoicesub->text(), QStringLiteral("77.00"));
    QVERIFY(!m_form->invoicesub->isEnabled());
    QVERIFY(!m_form->TxtSum->isEnabled());
    QVERIFY(takeBoxes().isEmpty());
}

void TstFrmhuikuan::balanceListOpensForTheCustomer()
{
    setPrereceived(*m_set, kCustomer, 12.5);
    enter(QStringLiteral("1"), QStringLiteral("现金"));
    QVERIFY(m_form->TxtSum->isEnabled());
    // enter skips the customer picker, so the balance is fetched by this click. The double click
    // further down opens the list.
    QTest::mouseClick(m_form->TxtSum, Qt::LeftButton);
    QCOMPARE(m_form->TxtSum->text(), QStringLiteral("12.50"));
    // A sort order another list left behind names a column this view lacks.
    query::SearchOrderBy = {QStringLiteral("vw_pur_fukuan_detail.numid"), false};
    QTest::mouseDClick(m_form->TxtSum, Qt::LeftButton);
    auto *list = qobject_cast<FrmCstmRemsub *>(FormRegistry::instance().existing(QStringLiteral("FrmCstmRemsub")));
    QVERIFY(list);
    // One customer makes three rows: the heading in row 0, the customer in row 1 and one more row
    // below.
    QCOMPARE(list->MsgFind->Rows(), 3);
    QCOMPARE(list->MsgFind->TextMatrix(1, 0), kCustomer);
    QCOMPARE(list->MsgFind->TextMatrix(1, 2), QStringLiteral("12.5"));
    // An empty result shows that the foreign sort column raised no error box.
    QVERIFY(takeBoxes().isEmpty());
}

QTEST_MAIN(TstFrmhuikuan)
#include "tst_frmhuikuan.moc"
