/*
 * Opens the ledgers from the menu of a logged-in client, answers the query dialog that comes
 * first, and checks the rows that follow from the picks. openLedger() carries most of it: it
 * registers a handler for the modal dialog, chooses the menu entry and returns the ledger that
 * opens once the dialog is accepted. Documents are dated in the year and period the driver
 * reports, so the tests do not depend on the day they run. Database and client are new for each
 * test, and the client is released before its database.
 */
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include "client/reports/ledger_query_dialog.h"
#include "client/reports/ledgerform.h"
#include "client/reports/tests/ledger_fixture.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/app/testing/clientdriver.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace reports;

using namespace ledgerfixture;

class TstLedgerFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goodsLedgerFromTheMenu();
    void dailyReportFromTheMenu();
    void modelessDialogAskedModalOpensAfresh();
    void everyLedgerOpensAtItsSize();

private:
    // Picks in the modal dialog the main window shows for the caption, then clicks OK.
    QWidget *openLedger(const QString &caption, const QString &party, const QString &product);
    // Typing comes first because it fills the list; the entry has to be given just as the list
    // shows it, as "code  |  name".
    void pick(QComboBox *picker, const QString &typed, const QString &entry);
    // The given day of the current period as the documents store it. The day should exist in every
    // month, since an invalid date would give an empty text.
    QString date(int day) const;

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

namespace {

} // namespace

void TstLedgerFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
    // The mnemonics are chosen for the pickers: "gys" is found in both vendors' and "l" in both
    // products', so the tests have to pick from a list of two.
    addVendor(*m_set, "V001", "甲供应商", "jgys");
    addVendor(*m_set, "V002", "乙供应商", "ygys");
    addProduct(*m_set, "P001", "螺丝", "ls");
    addProduct(*m_set, "P002", "螺母", "lm");
}

void TstLedgerFlow::cleanup()
{
    m_driver.reset();
    m_set.reset();
}

QString TstLedgerFlow::date(int day) const
{
    return QDate(m_driver->year(), m_driver->period(), day).toString(QStringLiteral("yyyy-MM-dd"));
}

void TstLedgerFlow::pick(QComboBox *picker, const QString &typed, const QString &entry)
{
    m_driver->type(picker, typed);
    m_driver->choose(picker, entry);
}

// An empty party or product leaves that picker untouched, which is needed for ledgers that do not
// ask for it.
QWidget *TstLedgerFlow::openLedger(const QString &caption, const QString &party, const QString &product)
{
    // Set as the handler's last step. It stays false if no dialog came up or if a check in the
    // handler failed and returned early.
    bool ran = false;
    m_driver->whenModal([&](QWidget *w) {
        auto *d = qobject_cast<LedgerQueryDialog *>(w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("帐务查询"));
        if (!party.isEmpty())
            pick(d->DataCombo1, QStringLiteral("gys"), party);
        if (!product.isEmpty())
            pick(d->DataCombo2, QStringLiteral("l"), product);
        m_driver->click(d->Command1);
        ran = true;
    });
    QWidget *ledger = m_driver->openFromMenu(caption);
    // QVERIFY returns without a value when it fails, which this function cannot do as it returns a
    // pointer; inside the lambda it can. A failure is still recorded, but the function goes on and
    // returns the ledger.
    [&] { QVERIFY(ran); }();
    return ledger;
}

void TstLedgerFlow::goodsLedgerFromTheMenu()
{
    const QDate previous = QDate(m_driver->year(), m_driver->period(), 1).addMonths(-1);
    // The balance of the month before becomes the opening row, here 7.
    addSnapshot(*m_set, "Acc_procure_Prd", previous.year(), previous.month(), {"V001", "P001"}, 7);
    Doc d;
    d.year = m_driver->year();
    d.period = m_driver->period();
    d.party = QStringLiteral("V001");
    d.date = date(2);
    d.code = QStringLiteral("D1");
    // The receipt also carries a line for P002. It must not count, as the ledger is for P001
    // alone.
    addReceipt(*m_set, d, {{"P001", 10}, {"P002", 1}});
    d.date = date(3);
    d.code = QStringLiteral("FP1");
    addPurchaseInvoice(*m_set, d, 40.0, 0.0, {{"P001", 4}});

    QWidget *form = openLedger(QStringLiteral("本期应付期货明细账"), QStringLiteral("V001  |  甲供应商"),
                               QStringLiteral("P001  |  螺丝"));
    auto *ledger = qobject_cast<LedgerForm *>(form);
    QVERIFY(ledger);
    QCOMPARE(ledger->objectName(), QStringLiteral("Frm_本期应付期货明细账"));
    QCOMPARE(m_driver->takeBoxes(), QStringList());
    // Receipts stand in the debit column and invoices in the credit column: 7 + 10 = 17, then 17 -
    // 4 = 13. The totals row adds up the movements, 10 and 4, without the opening balance.
    QCOMPARE(FormDriver::gridRows(ledger->MsgFind, 1),
             (QStringList{"|||上期结余|7", date(2) + "|D1|10|0|17", date(3) + "|FP1|0|4|13", "||10|4|", "||||"}));
    m_driver->screenshotIfAsked(QStringLiteral("ledger_goods.png"));

    // "退出" unloads it.
    m_driver->clickTool(ledger, QStringLiteral("退出"));
    FormDriver::settle();
    // existing() looks the form up without creating it, so a null result means it is really gone.
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("Frm_本期应付期货明细账")));
}

void TstLedgerFlow::dailyReportFromTheMenu()
{
    Doc d;
    d.year = m_driver->year();
    d.period = m_driver->period();
    d.party = QStringLiteral("V001");
    // The daily report covers one day, so the receipt is dated today and not on a fixed day of the
    // period.
    d.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.code = QStringLiteral("D7");
    addReceipt(*m_set, d, {{"P002", 12.5}});
    // No party is given: this ledger is asked for by product only.
    QWidget *form = openLedger(QStringLiteral("库存日报表"), {}, QStringLiteral("P002  |  螺母"));
    auto *ledger = qobject_cast<LedgerForm *>(form);
    QVERIFY(ledger);
    QCOMPARE(ledger->windowTitle(), QStringLiteral("库存日报表"));
    // There is no date column here. Without a snapshot the opening is 0, and the receipt brings it
    // to 12.5.
    QCOMPARE(FormDriver::gridRows(ledger->MsgFind, 1),
             (QStringList{"||上期结余|0", "D7|12.5|0|12.5", "|12.5|0|", "|||"}));
}

// The dialog left open without blocking belongs to the goods ledger and has its product picker
// enabled. Choosing a money ledger needs it modal and with that picker off, so the open one must
// be replaced and not reused.
void TstLedgerFlow::modelessDialogAskedModalOpensAfresh()
{
    QWidget *form = openLedger(QStringLiteral("本期应付期货明细账"), QStringLiteral("V001  |  甲供应商"),
                               QStringLiteral("P001  |  螺丝"));
    QVERIFY(form);
    m_driver->clickTool(form, QStringLiteral("查询"));
    FormDriver::settle();
    auto *modeless =
        qobject_cast<LedgerQueryDialog *>(FormRegistry::instance().existing(QStringLiteral("Frm_采购查询")));
    QVERIFY(modeless && modeless->isVisible() && !modeless->isModal());
    QVERIFY(modeless->DataCombo2->isEnabled());
    // A QPointer turns null when its object is destroyed. Comparing plain addresses would not do,
    // since a new dialog may be given the old one's address.
    const QPointer<LedgerQueryDialog> old = modeless;

    bool productOff = false;
    m_driver->whenModal([&](QWidget *w) {
        auto *d = qobject_cast<LedgerQueryDialog *>(w);
        QVERIFY(d);
        // Noted while the dialog is up and checked later, because it is gone once the menu call
        // returns.
        productOff = !d->DataCombo2->isEnabled();
        pick(d->DataCombo1, QStringLiteral("y"), QStringLiteral("V002  |  乙供应商"));
        m_driver->click(d->Command1);
    });
    QWidget *payables = m_driver->openFromMenu(QStringLiteral("本期应付账款明细账"));
    FormDriver::settle();
    QVERIFY(old.isNull());
    QVERIFY(productOff);
    QVERIFY(payables);
    // The form's name says 本月 where the menu caption says 本期, so the one cannot be derived from
    // the other.
    QCOMPARE(payables->objectName(), QStringLiteral("Frm_本月应付账款明细账"));
}

void TstLedgerFlow::everyLedgerOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

QTEST_MAIN(TstLedgerFlow)
#include "tst_ledger_flow.moc"
