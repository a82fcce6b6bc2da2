/*
 * Goes through the balance reports and the reversed invoices as a user does, from the menu of a
 * logged-in client to the figures in the grid. Each test gets a new account set with two open
 * purchase invoices and a finished one, and a ClientDriver that works the menu, the toolbar and
 * the dialogs on it. The driver is built on the account set, so it is created after it and
 * released before it. Tests that open a modal dialog register its handler before the menu call,
 * because that call does not return until the dialog is closed.
 */
#include "client/query/searchexchange.h"
#include "client/reports/balancereportform.h"
#include "client/reports/ledger_query_dialog.h"
#include "client/reports/storedrowsledger.h"
#include "client/reports/tests/ledger_fixture.h"
#include "client/settlement/tests/voucher_fixture.h"
#include "client/app/testing/clientdriver.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace reports;

namespace vf = voucherfixture;

class TstBalanceReportsFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void payablesOpenFromTheMenuAndNarrow();
    void everyReportOpensSizableAndUsable();
    void reversedInvoicesFromTheMenu();

private:
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

void TstBalanceReportsFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    vf::addVendor(*m_set, QStringLiteral("V1"), QStringLiteral("甲商"));
    vf::addVendor(*m_set, QStringLiteral("V2"), QStringLiteral("乙商"));
    // The open invoices come to 12.5 + 3 = 15.5. The third is finished and has to stay out, or the
    // total would read 19.5.
    vf::addOpenPurchaseInvoice(*m_set, 1, QStringLiteral("V1"), QStringLiteral("F001"), 12.5);
    vf::addOpenPurchaseInvoice(*m_set, 2, QStringLiteral("V2"), QStringLiteral("F002"), 3);
    vf::addOpenPurchaseInvoice(*m_set, 3, QStringLiteral("V2"), QStringLiteral("F003"), 4, QStringLiteral("Y"));
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
}

void TstBalanceReportsFlow::cleanup()
{
    // The driver goes first, as it was made from the account set and the client works on that
    // database.
    m_driver.reset();
    m_set.reset();
}

// One report is opened, narrowed, chosen again and closed, and then opened anew, to tell what
// survives each step.
void TstBalanceReportsFlow::payablesOpenFromTheMenuAndNarrow()
{
    ClientDriver &d = *m_driver;
    QWidget *form = d.openFromMenu(QStringLiteral("本期应付账款余额"));
    QVERIFY(form);
    QCOMPARE(form->objectName(), QStringLiteral("Frm_应付账款余额"));
    auto *grid = d.control<FlexGrid>(form, QStringLiteral("MsgFind"));
    // Heading, two invoices, totals and the empty row, which puts the totals in row 3.
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE(grid->TextMatrix(3, 3), QStringLiteral("合计:"));
    QCOMPARE(grid->TextMatrix(3, 4), QStringLiteral("15.5"));
    // Equal columns after the first resize.
    QCOMPARE(grid->ColWidth(0), grid->ColWidth(4));
    d.screenshotIfAsked(QStringLiteral("balance-payables.png"));

    d.queryWithOneCondition(form, QStringLiteral("余额"), QStringLiteral(">"), QStringLiteral("10"));
    // Only the 12.5 is above 10, so one row has gone; the totals move up to row 2 and cover what
    // is left.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("F001"));
    QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("12.5"));

    // Chosen again while open: only brought to the front, the narrowed list stays.
    QCOMPARE(d.openFromMenu(QStringLiteral("本期应付账款余额")), form);
    QCOMPARE(grid->Rows(), 4);

    // The form is closed and its deferred deletion has to run before the menu is used again, or
    // the old form might be found. The grid pointer from above belongs to that form, so it is
    // looked up afresh below. Five rows show that the earlier condition did not stay behind.
    d.clickTool(form, QStringLiteral("退出"));
    d.settle();
    form = d.openFromMenu(QStringLiteral("本期应付账款余额"));
    QCOMPARE(d.control<FlexGrid>(form, QStringLiteral("MsgFind"))->Rows(), 5);
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstBalanceReportsFlow::everyReportOpensSizableAndUsable()
{
    // The checks themselves are the driver's, shared with the ledger tests.
    m_driver->verifyMdiChildren();
}

// The clerk picks vendor and product in the purchase query dialog; the ledger recalculates that pair
// and lists it.
void TstBalanceReportsFlow::reversedInvoicesFromTheMenu()
{
    ClientDriver &d = *m_driver;
    // Stepping back through a QDate also gets January right: it leads to December of the year
    // before.
    const QDate previous = QDate(d.year(), d.period(), 1).addMonths(-1);
    ledgerfixture::addSnapshot(*m_set, "Acc_procure_Prd", previous.year(), previous.month(), {"V1", "P1"}, 60);
    ledgerfixture::addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("ls"));
    // The picker searches by this mnemonic, so it must contain the "jg" typed below for V1 to be
    // listed.
    m_set->exec(QStringLiteral("UPDATE B_VercherDetail SET FZCode = 'jgys' WHERE VencherID = 'V1'"));
    ledgerfixture::Doc doc;
    doc.year = d.year();
    doc.period = d.period();
    doc.party = QStringLiteral("V1");
    doc.date = QDate(d.year(), d.period(), 2).toString(QStringLiteral("yyyy-MM-dd"));
    doc.code = QStringLiteral("FP1");
    const qint64 invoice = ledgerfixture::addPurchaseInvoice(*m_set, doc, 60.0, 0.0, {{"P1", 50}});
    // The price is set directly on the detail line, so 50 pieces at 2 make the 100 expected in the
    // totals row.
    m_set->exec(QStringLiteral("UPDATE PurInvoiceDetail SET NoTaxPrice = 2 WHERE PurInvoiceID = ?"), {invoice});

    // Each picker is typed into first, since that is what lists the entries to choose from. V1 and
    // P1 are then the pair the ledger works on.
    d.whenModal([&d](QWidget *w) {
        auto *dialog = qobject_cast<LedgerQueryDialog *>(w);
        QVERIFY(dialog);
        d.type(dialog->DataCombo1, QStringLiteral("jg"));
        d.choose(dialog->DataCombo1, QStringLiteral("V1  |  甲商"));
        d.type(dialog->DataCombo2, QStringLiteral("l"));
        d.choose(dialog->DataCombo2, QStringLiteral("P1  |  螺丝"));
        d.click(dialog->Command1);
    });
    auto *ledger = qobject_cast<FrmReversedInvoices *>(d.openFromMenu(QStringLiteral("本期冲回发票")));
    QVERIFY(ledger);
    QCOMPARE(d.takeBoxes(), QStringList());
    // Heading, the invoice, totals and the empty row.
    QCOMPARE(ledger->MsgFind->Rows(), 4);
    QCOMPARE(ledger->MsgFind->TextMatrix(1, 0), QStringLiteral("FP1"));
    QCOMPARE(ledger->MsgFind->TextMatrix(1, 6), QStringLiteral("50"));
    QCOMPARE(ledger->MsgFind->TextMatrix(2, 7), QStringLiteral("合计金额:"));
    QCOMPARE(ledger->MsgFind->TextMatrix(2, 8), QStringLiteral("100"));
    // The result is also kept in a table. Its sum has to agree with the total on the screen.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(sub) FROM Pur_Puinvoice_For_CH")).toDouble(), 100.0);
    d.screenshotIfAsked(QStringLiteral("reversed-invoices.png"));
}

QTEST_MAIN(TstBalanceReportsFlow)
#include "tst_balance_reports_flow.moc"
