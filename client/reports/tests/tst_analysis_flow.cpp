/*
 * Drives the analysis reports through the running client: the tests open them from the menu and
 * check what the grid shows and how it is laid out. Account data is seeded before the login, with
 * figures chosen so that the expected texts can be worked out by hand. The tests end by taking the
 * driver's message boxes and expecting none, so an error that a form only reports in a box still
 * fails them.
 */
#include "client/reports/tests/analysis_fixture.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "client/app/testing/clientdriver.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"
#include "schema/testing/testaccountset.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

using namespace analysisfixture;

// Qt Test runs init and cleanup around each test function and each data row, so every case starts
// with a new account set and client.
class TstAnalysisFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void profitFromTheMenuSwitchesItsCost();
    void provincesFromTheMenu();
    void opensAtItsClientSizeAndLaysOutItsGrid_data();
    void opensAtItsClientSizeAndLaysOutItsGrid();

private:
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

void TstAnalysisFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_driver = std::make_unique<ClientDriver>(*m_set);
    const int year = m_driver->year();
    const int period = m_driver->period();
    // The cost goes into the driver's current period and the one before it, 9 and 8, so that the
    // figure shown reveals which period a report used. The driver's period is used instead of the
    // fixture's constants, as the client logs in to it.
    const shell::YearPeriod before = shell::previousPeriod(year, period);
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("杭州药房"), QStringLiteral("浙江"));
    addCustomer(*m_set, QStringLiteral("C02"), QStringLiteral("南京药房"), QStringLiteral("江苏"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    addCost(*m_set, before.year, before.period, QStringLiteral("P1"), 8.0);
    addCost(*m_set, year, period, QStringLiteral("P1"), 9.0);
    Invoice i;
    i.year = year;
    i.period = period;
    i.cstmid = QStringLiteral("C01");
    i.totalSub = 1234.5;
    // Only this first invoice has a line: 10 pieces with a net amount of 117. The profit figures
    // come from the line, the province figures from the invoice totals 1,234.50 and 100.00, which
    // is why the two need not agree.
    addInvoiceLine(*m_set, addInvoice(*m_set, i), QStringLiteral("P1"), 10.0, 136.89, 117.0);
    i.numid = 2;
    i.cstmid = QStringLiteral("C02");
    i.totalSub = 100.0;
    addInvoice(*m_set, i);
    m_driver->login();
}

// The driver was built on the account set, so it has to go first.
void TstAnalysisFlow::cleanup()
{
    m_driver.reset();
    m_set.reset();
}

void TstAnalysisFlow::profitFromTheMenuSwitchesItsCost()
{
    ClientDriver &d = *m_driver;
    QWidget *form = d.openFromMenu(QStringLiteral("本期销售利润分析"));
    QVERIFY(form);
    QCOMPARE(form->objectName(), QStringLiteral("Frm_本期销售利润分析"));
    auto *grid = d.control<FlexGrid>(form, QStringLiteral("MsgFind"));
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(1, 9), QStringLiteral("8"));
    // At the earlier period's cost of 8 the 10 pieces cost 80, and (117 - 80) / 80 is 46.25%. With
    // a single product sold, row 2 has the same percentage.
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("46.25%"));
    QCOMPARE(grid->TextMatrix(2, 12), QStringLiteral("46.25%"));
    d.screenshotIfAsked(QStringLiteral("analysis-profit.png"));

    // Ticking the box changes to the current period's cost of 9: the cost becomes 90.00 and (117 -
    // 90) / 90 is 30.00%. The row count is checked again to show that the new listing replaced the
    // old one instead of being added to it.
    d.click(d.control<QCheckBox>(form, QStringLiteral("Check1")));
    QCOMPARE(grid->TextMatrix(1, 9), QStringLiteral("9"));
    QCOMPARE(grid->TextMatrix(2, 10), QStringLiteral("90.00"));
    QCOMPARE(grid->TextMatrix(2, 12), QStringLiteral("30.00%"));
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstAnalysisFlow::provincesFromTheMenu()
{
    ClientDriver &d = *m_driver;
    QWidget *form = d.openFromMenu(QStringLiteral("销售区域分析"));
    QVERIFY(form);
    auto *grid = d.control<FlexGrid>(form, QStringLiteral("MsgFind"));
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("1,234.50"));
    // The sum over both provinces, 1,234.50 + 100.00. The second customer's invoice has no lines,
    // so this also shows that the report does not depend on them.
    QCOMPARE(grid->TextMatrix(3, 1), QStringLiteral("1,334.50"));
    QCOMPARE(grid->CellAlignment(2, 1), int(FlexGrid::flexAlignRightCenter));
    // Equal columns after the first resize.
    QCOMPARE(grid->ColWidth(0), grid->ColWidth(1));
    d.screenshotIfAsked(QStringLiteral("analysis-provinces.png"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstAnalysisFlow::opensAtItsClientSizeAndLaysOutItsGrid_data()
{
    // Each row holds a menu caption and the expected client size in twips; the test converts it to
    // pixels with twips().
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("twipsSize");
    QTest::newRow("advance receipts") << QStringLiteral("本期预收账款余额") << QSize(8115, 5025);
    QTest::newRow("stock items") << QStringLiteral("库存物品余额表") << QSize(8550, 5190);
    QTest::newRow("ageing") << QStringLiteral("销售帐龄分析") << QSize(8550, 5145);
    QTest::newRow("profit") << QStringLiteral("本期销售利润分析") << QSize(8550, 5220);
    QTest::newRow("provinces") << QStringLiteral("销售区域分析") << QSize(8595, 5265);
}

void TstAnalysisFlow::opensAtItsClientSizeAndLaysOutItsGrid()
{
    QFETCH(QString, caption);
    QFETCH(QSize, twipsSize);
    ClientDriver &d = *m_driver;
    QWidget *form = d.openFromMenu(caption);
    QVERIFY(form);
    QCOMPARE(form->size(), QSize(twips(twipsSize.width()), twips(twipsSize.height())));
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(sub);
    // The form must fill the inside of its window exactly, so the size checked above is the space
    // within the window's border and title.
    QCOMPARE(sub->contentsRect().size(), form->size());

    // The grid follows the window: its frame as wide as the form less 100 twips and as high as it
    // less 1000, the grid 100 twips inside it.
    auto *grid = d.control<FlexGrid>(form, QStringLiteral("MsgFind"));
    // The sizes are those of the whole window, so the expected grid size is taken from the form
    // after the resize. settle() comes before measuring to let the layout follow.
    for (const QSize size : {QSize(800, 560), QSize(420, 300)}) {
        sub->resize(size);
        FormDriver::settle();
        // Worked in twips, a form of 8115 by 5025 has a frame of 8015 by 4025 and a grid of 7915
        // by 3925. Each distance is converted separately, since converting a combined sum could
        // round to another pixel.
        QCOMPARE(grid->width(), std::max(0, form->width() - twips(100)) - twips(100));
        QCOMPARE(grid->height(), std::max(0, form->height() - twips(1000)) - twips(100));
        // The grid sits inside the frame, so its corner is translated to the form's coordinates
        // before the check that it lies fully within the form.
        QVERIFY(form->rect().contains(QRect(grid->mapTo(form, QPoint(0, 0)), grid->size())));
    }
    QCOMPARE(d.takeBoxes(), QStringList());
}

QTEST_MAIN(TstAnalysisFlow)
#include "tst_analysis_flow.moc"
