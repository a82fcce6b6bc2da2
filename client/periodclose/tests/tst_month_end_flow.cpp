/*
 * Runs the month-end form through the whole client: login, menu entry, modal dialog, buttons and
 * message boxes, then reads the account tables to see what was written. A test seeds its documents
 * and hands its clicks to inMonthEnd as a step, which runs while the dialog is open. Within a step
 * the order of clicks matters, since the costing refuses to run until the stock snapshot of the
 * period exists. The tests cover a month that closes, a stock balance that does not meet its
 * documents, and the reversal of last period's provisional goods.
 */
#include "client/periodclose/frmmonthend.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "client/purchase/receipt_posting.h"
#include "client/purchase/tests/receipt_fixture.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "client/app/testing/clientdriver.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace periodclose;

namespace {

const QString kTaken = QStringLiteral("成功结账！");
const QString kAgain = QStringLiteral("本期已经月结不能再次月结!");
const QString kSaved = QStringLiteral("保存成功!");
const QString kVendor = QStringLiteral("V01010001");
const QString kContract = QStringLiteral("P26030001");

} // namespace

class TstMonthEndFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void postedMonthClosesAndCosts();
    void unbalancedStockIsNamed();
    void invoicesReversedAgainstLastPeriod();

private:
    // Opens "月末结账" from the menu and runs the step inside the modal dialog, which it then closes.
    void inMonthEnd(const std::function<void(FrmMonthEnd *form)> &step);
    void click(FrmMonthEnd *form, QPushButton *button, std::initializer_list<MsgBoxResult> answers);

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

void TstMonthEndFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
}

void TstMonthEndFlow::cleanup()
{
    m_driver.reset();
    m_set.reset();
}

void TstMonthEndFlow::inMonthEnd(const std::function<void(FrmMonthEnd *form)> &step)
{
    // Set once the step has run. Without this flag a dialog that never opened, or one of another
    // class, would skip the step's checks and the test would still pass.
    bool ran = false;
    // The callback is registered before the menu entry is opened, because the modal dialog keeps
    // control until it is closed.
    m_driver->whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmMonthEnd *>(dialog);
        if (form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("月末处理"));
            QVERIFY(!form->ProgressBar1->isVisible());
            // A check that fails inside the step returns from the step alone, so the dialog is
            // still closed below.
            step(form);
            ran = true;
        }
        // Closed whatever its class, so that an unexpected dialog ends in a failed check and not
        // in an endless modal loop.
        dialog->close();
    });
    m_driver->openFromMenu(QStringLiteral("月末结账"));
    QVERIFY(ran);
}

void TstMonthEndFlow::click(FrmMonthEnd *form, QPushButton *button, std::initializer_list<MsgBoxResult> answers)
{
    // The answers are queued before the click, since the boxes open while the click is being
    // handled. An empty list stands for a run that shows no box.
    m_driver->answer(answers);
    m_driver->click(button);
    // Every run ends with the bar hidden.
    QVERIFY(!form->ProgressBar1->isVisible());
}

void TstMonthEndFlow::postedMonthClosesAndCosts()
{
    ClientDriver &d = *m_driver;
    using namespace receiptfixture;
    const qint64 warehouse = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    receiptfixture::addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"));
    addVendor(*m_set, kVendor, QStringLiteral("供应商"));
    addContract(*m_set, kContract, kVendor, {{QStringLiteral("P1"), 10}});
    // Two receipts of 0.1 and 0.2 posted through the posting unit: the stock holds 0.3 as written.
    for (int n = 1; n <= 2; ++n) {
        purchase::ReceiptHeader h = receiptHeader(n, kContract, kVendor);
        // The receipt must fall in the period the client is logged in to, which is the one the
        // form closes.
        h.iyear = d.year();
        h.iperiod = d.period();
        // The quantities are 0.1 and 0.2, whose plain double sum is 0.30000000000000004; the
        // costing must still find them equal to the closing stock.
        const qint64 id = receiptfixture::addReceipt(*m_set, h, {{QStringLiteral("P1"), n * 0.1}});
        purchase::ReceiptPosting posting{id, warehouse, QStringLiteral("张三"), {}};
        QCOMPARE(purchase::postReceipt(m_set->connString(), posting).outcome, purchase::PostReceipt::Posted);
    }
    // 9 for 0.3 pieces makes a unit cost of 9 / 0.3 = 30. Nothing is issued, so the whole 9
    // remains as the closing amount.
    monthendfixture::addPurchaseInvoice(*m_set, d.year(), d.period(), QStringLiteral("P1"), 0.3, 9);

    inMonthEnd([&](FrmMonthEnd *form) {
        // The costing needs the stock snapshot first.
        click(form, form->Command8, {MsgBoxResult::Ok, MsgBoxResult::Ok});
        // The costing asks for confirmation and then reports, hence two answers, and the last box
        // holds the result. takeBoxes empties the list of texts, while the icon and title can
        // still be read from boxes() afterwards.
        QCOMPARE(d.takeBoxes().last(), QStringLiteral("本期库存没有月结不能进行本操作!"));
        QCOMPARE(d.boxes().boxes().last().icon, MsgBoxIcon::Exclamation);

        click(form, form->Command3, {MsgBoxResult::Ok});
        click(form, form->Command3, {MsgBoxResult::Ok});
        click(form, form->Command1, {MsgBoxResult::Ok});
        // Command3 takes its snapshot once and is refused the second time; Command1 takes another
        // snapshot, which the first does not block.
        QCOMPARE(d.takeBoxes(), (QStringList{kTaken, kAgain, kTaken}));
        QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("月末处理"));
        QCOMPARE(d.boxes().boxes().last().icon, MsgBoxIcon::Information);

        // Cancel at the confirmation does nothing; OK costs the period.
        click(form, form->Command8, {MsgBoxResult::Cancel});
        // One box means that only the confirmation was shown.
        QCOMPARE(d.takeBoxes().size(), 1);
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Acc_Prd_Sub")).toInt(), 0);
        click(form, form->Command8, {MsgBoxResult::Ok, MsgBoxResult::Ok});
        QCOMPARE(d.takeBoxes().last(), kSaved);
        click(form, form->Command8, {MsgBoxResult::Ok, MsgBoxResult::Ok});
        QCOMPARE(d.takeBoxes().last(), QStringLiteral("本期已经结帐!"));
        d.screenshotIfAsked(form, QStringLiteral("month_end_form.png"));
        d.screenshotIfAsked(QStringLiteral("month_end.png"));
    });

    const QVariantList period{d.year(), d.period()};
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE iyear = ? AND iperiod = ?"), period)
                 .toDouble(),
             0.3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Acc_procure_Prd WHERE iyear = ? AND iperiod = ?"), period)
                 .toDouble(),
             0.3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CurSub FROM Acc_Prd_Sub WHERE iyear = ? AND iperiod = ?"), period)
                 .toDouble(),
             9.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Price FROM Acc_Prd_Sub WHERE iyear = ? AND iperiod = ?"), period)
                 .toDouble(),
             30.0);
}

void TstMonthEndFlow::unbalancedStockIsNamed()
{
    ClientDriver &d = *m_driver;
    monthendfixture::addProduct(*m_set, QStringLiteral("P1"));
    monthendfixture::addReceipt(*m_set, d.year(), d.period(), QStringLiteral("P1"), 0.3);
    // The stock is written directly, past the posting, at 0.299 against 0.3 received. The gap of
    // 0.001 is too large to pass as rounding.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', 0.299)"));
    inMonthEnd([&](FrmMonthEnd *form) {
        click(form, form->Command3, {MsgBoxResult::Ok});
        click(form, form->Command8, {MsgBoxResult::Ok, MsgBoxResult::Ok});
        QCOMPARE(d.takeBoxes().last(), QStringLiteral("本期[P1]库存数量明细不平，系统无法结帐！"));
        QCOMPARE(d.boxes().boxes().last().icon, MsgBoxIcon::Critical);
    });
    // Both costing tables stay empty, so the period can be costed once the stock is put right.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Acc_Prd_Sub")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PrdHs_Detail")).toInt(), 0);
}

void TstMonthEndFlow::invoicesReversedAgainstLastPeriod()
{
    using namespace monthendfixture;
    ClientDriver &d = *m_driver;
    const shell::YearPeriod prev = shell::previousPeriod(d.year(), d.period());
    // Ten pieces are open from last period. The invoices below bring 6 + 7 = 13, so the reversal
    // has to stop at 10.
    addOpenGoods(*m_set, prev.year, prev.period, kVendor, QStringLiteral("P1"), 10);
    // The sum over no rows is NULL, which tells "nothing written" apart from a total of zero.
    const auto reversed = [&] {
        return m_set->scalar(
            QStringLiteral("SELECT sum(qty) FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ?"),
            {d.year(), d.period()});
    };
    inMonthEnd([&](FrmMonthEnd *form) {
        // Without invoice lines nothing is said and nothing written.
        click(form, form->Command9, {});
        QCOMPARE(d.takeBoxes(), QStringList());
        QVERIFY(reversed().isNull());

        const qint64 a = addInvoiceLine(*m_set, d.year(), d.period(), kVendor, QStringLiteral("P1"), 6, 2);
        addInvoiceLine(*m_set, d.year(), d.period(), kVendor, QStringLiteral("P1"), 7, 2);
        click(form, form->Command9, {MsgBoxResult::Ok});
        // The second run replaces the rows of the first: the total stays 10 and does not grow to
        // 20.
        click(form, form->Command9, {MsgBoxResult::Ok});
        QCOMPARE(d.takeBoxes(),
                 (QStringList{QStringLiteral("冲回发票系统成功核算!"), QStringLiteral("冲回发票系统成功核算!")}));
        QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("月末处理"));
        QCOMPARE(d.boxes().boxes().last().icon, MsgBoxIcon::Information);
        QCOMPARE(reversed().toDouble(), 10.0);

        // A failing insert shows the database's own text and keeps the rows as they were.
        m_set->exec(QStringLiteral("CREATE UNIQUE INDEX tst_one_row_per_invoice ON Pur_Puinvoice_For_CH (invocieID)"));
        // A second product on invoice a calls for a second row with the same invocieID, which the
        // unique index refuses.
        addInvoiceLineTo(*m_set, a, QStringLiteral("P2"), 1, 1);
        addOpenGoods(*m_set, prev.year, prev.period, kVendor, QStringLiteral("P2"), 1);
        click(form, form->Command9, {MsgBoxResult::Ok});
        const QStringList boxes = d.takeBoxes();
        QCOMPARE(boxes.size(), 1);
        // The wording differs between databases, so the test asks only that it is not the success
        // message.
        QVERIFY(boxes.first() != QStringLiteral("冲回发票系统成功核算!"));
        QCOMPARE(d.boxes().boxes().last().icon, MsgBoxIcon::Information);
        QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("月末处理"));
        // Still 10: the rows of the earlier run come back when the insert fails.
        QCOMPARE(reversed().toDouble(), 10.0);
    });
}

QTEST_MAIN(TstMonthEndFlow)
#include "tst_month_end_flow.moc"
