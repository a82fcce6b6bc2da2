/*
 * Opens the analysis report windows on a fresh account set and compares the text in their grids
 * with expected rows. init() builds the set, logs in and makes the driver; a test then adds its
 * data, calls open(), which runs the form's load method, and reads MsgFind. Data must be in place
 * before open(), because loading fills the grid. A message box or dialog needs its answer prepared
 * before the action that raises it.
 */
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/reports/frmadvancereceiptbalance.h"
#include "client/reports/frmsalesageing.h"
#include "client/reports/frmsalesbyprovince.h"
#include "client/reports/frmsalesprofit.h"
#include "client/reports/frmstockitembalance.h"
#include "client/reports/tests/analysis_fixture.h"
#include "client/reports/tests/analysis_login.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/plugin/createobject.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/formdriver.h"
#include "schema/testing/testaccountset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace reports;

using namespace analysisfixture;

namespace {

// Each row of the grid as its cells joined by '|'.
QStringList gridRows(const FlexGrid *g, int fromRow = 1)
{
    // Row 0 holds the headings, so the default starts below it; pass 0 to compare them too. An
    // empty row of three columns comes out as "||", one bar fewer than the columns.
    QStringList out;
    for (int r = fromRow; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList cells(const FlexGrid *g, int row, std::initializer_list<int> columns)
{
    QStringList out;
    for (int c : columns)
        out << g->TextMatrix(row, c);
    return out;
}

// A posted invoice of the customer with one line.
void invoicedLine(const TestAccountSet &set, qint64 numid, const QString &cstmid, const QString &prd, double qty,
                  double sub, double jiae, int period = kPeriod)
{
    // Makes a new invoice on each call. Two calls may share a numid when their periods differ, as
    // profit() does with 1. A negative qty and jiae make a return.
    Invoice i;
    i.numid = numid;
    i.cstmid = cstmid;
    i.period = period;
    addInvoiceLine(set, addInvoice(set, i), prd, qty, sub, jiae);
}

} // namespace

class TstAnalysisForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test calls a _data slot first and then its test once per row, with init() and cleanup()
    // around each row, so rows do not see one another's data.
    void advanceReceipts_data();
    void advanceReceipts();
    void stockValues_data();
    void stockValues();
    void ageing();
    void profit_data();
    void profit();
    void profitCheckBox();
    void profitCheckBoxAfterACancelledQuery();
    void provinces();
    void trappedFailureAtOpen();

private:
    // Creates the form and runs its load method, as the menu's first click does.
    template <class Form, class Base> Form *open(void (Base::*load)())
    {
        // m_form owns the form before the load runs, so it is freed even if the load throws. The
        // reset also deletes the form opened before, so a pointer from an earlier open() is dead
        // after the next one. Base is deduced separately to accept a load method that Form
        // inherits.
        auto *form = new Form;
        m_form.reset(form);
        (form->*load)();
        form->show();
        return form;
    }

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<FormDriver> m_driver;
    std::unique_ptr<QWidget> m_form;
};

void TstAnalysisForms::init()
{
    m_set = std::make_unique<TestAccountSet>();
    logIn(*m_set);
    m_driver = std::make_unique<FormDriver>();
    // These globals outlive a test; a condition left in them by one could narrow what the next one
    // loads.
    query::SearchWhere.clear();
    query::SearchOrderBy = {};
}

void TstAnalysisForms::cleanup()
{
    m_form.reset();
    m_driver.reset();
    m_set.reset();
}

void TstAnalysisForms::advanceReceipts_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("rows");
    // This total is written plainly, 12.5 + 100 = 112.5, without two fixed decimals. With no
    // customers the totals row still appears, reading 0.
    QTest::newRow("two customers") << true << QStringList{"C01|甲|12.5", "C02|乙|100", "|合计:|112.5", "||"};
    QTest::newRow("none") << false << QStringList{"|合计:|0", "||"};
}

void TstAnalysisForms::advanceReceipts()
{
    QFETCH(bool, filled);
    QFETCH(QStringList, rows);
    if (filled) {
        // Entered in reverse, so that C01 before C02 in the grid comes from sorting and not from
        // the order of entry.
        addCustomer(*m_set, QStringLiteral("C02"), QStringLiteral("乙"));
        addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
        setPrereceived(*m_set, QStringLiteral("C02"), 100.0);
        setPrereceived(*m_set, QStringLiteral("C01"), 12.5);
    }
    auto *form = open<Frm_预收账款余额>(&Frm_预收账款余额::GetVendLeaveGoods);
    QCOMPARE(form->objectName(), QStringLiteral("Frm_预收账款余额"));
    QCOMPARE(form->windowTitle(), QStringLiteral("本期预收账款余额"));
    QCOMPARE(gridRows(form->MsgFind), rows);

    // Three rows are enough to export: without a server the click reports the trapped error.
    QTemporaryDir noServers;
    // An empty plug-in folder leaves the export nothing to load. The answer is queued before the
    // click because the box opens during it.
    setPluginFolder(noServers.path());
    m_driver->answer({MsgBoxResult::Ok});
    m_driver->clickTool(form, QStringLiteral("导出"));
    QCOMPARE(m_driver->takeBoxes(), QStringList{query::kTrapText});
}

void TstAnalysisForms::stockValues_data()
{
    QTest::addColumn<bool>("costed");
    QTest::addColumn<QStringList>("rows");
    const QString none = QStringLiteral("暂无核算信息");
    // P1 has no unit cost but a contract price of 117 with 17 % tax: 117 / 1.17 = 100, and 3 x 100
    // = 300.00. P2 has neither, so both cells carry the notice and it adds nothing to the total.
    QTest::newRow("contract price and nothing")
        << false
        << QStringList{"P1|阿司匹林|10mg|盒|3|100|300.00", "P2|维生素|10mg|盒|2|" + none + "|" + none,
                       "|||||合计:|300.00", "||||||"};
    // P1 gives 4 x 2.5 = 10.00 and P2 gives 1.5 x 1000 = 1500.00. A line is written without a
    // thousands separator, the total with one.
    QTest::newRow("previous period's costs")
        << true
        << QStringList{"P1|阿司匹林|10mg|盒|4|2.5|10.00", "P2|维生素|10mg|盒|1.5|1000|1500.00", "|||||合计:|1,510.00",
                       "||||||"};
}

void TstAnalysisForms::stockValues()
{
    QFETCH(bool, costed);
    QFETCH(QStringList, rows);
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("维生素"));
    if (costed) {
        setStock(*m_set, 1, QStringLiteral("P1"), 4.0);
        // Two balances of one product, 1.0 and 0.5, must appear as a single row with 1.5.
        setStock(*m_set, 1, QStringLiteral("P2"), 1.0);
        setStock(*m_set, 2, QStringLiteral("P2"), 0.5);
        addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P1"), 2.5);
        addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P2"), 1000.0);
        // The current period's cost is not the one shown.
        addCost(*m_set, kYear, kPeriod, QStringLiteral("P1"), 99.0);
    } else {
        setStock(*m_set, 1, QStringLiteral("P1"), 3.0);
        setStock(*m_set, 1, QStringLiteral("P2"), 2.0);
        addContractLine(*m_set, 1, QStringLiteral("P1"), 117, 17);
    }
    auto *form = open<Frm_库存物品余额表>(&Frm_库存物品余额表::GetVendLeaveGoods);
    QCOMPARE(gridRows(form->MsgFind), rows);
}

void TstAnalysisForms::ageing()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    // The expected ages fit a business date of 2010-03-31: 1 March is 30 days back, and 2 April,
    // still ahead, gives -2. The totals row sums the amounts and leaves the age blank.
    Invoice i;
    i.cstmid = QStringLiteral("C01");
    i.pctime = QStringLiteral("2010-03-01");
    addOpenItem(*m_set, addInvoice(*m_set, i), QStringLiteral("C01"), 12.5);
    i.numid = 2;
    i.pctime = QStringLiteral("2010-04-02");
    addOpenItem(*m_set, addInvoice(*m_set, i), QStringLiteral("C01"), 1000.0);

    auto *form = open<Frm_销售帐龄分析>(&Frm_销售帐龄分析::Getload);
    QCOMPARE(gridRows(form->MsgFind),
             (QStringList{"C01|甲|2010-03-01|12.5|30", "C01|甲|2010-04-02|1000|-2", "||合计:|1,012.50|", "||||"}));
}

void TstAnalysisForms::profit_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("jiae");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QStringList>("line");   // columns 9 to 12
    QTest::addColumn<QStringList>("totals"); // columns 7, 8, 10, 11, 12
    // Cost amount 10 x 8 = 80, profit 117 - 80 = 37, rate 37 / 80 = 46.25%. The rate is taken on
    // cost, not on sales, and the profit starts from the amount in column 8, not column 7.
    QTest::newRow("sale") << 10.0 << 117.0 << 8.0 << QStringList{"8", "80.00", "37.00", "46.25%"}
                          << QStringList{"136.89", "117.00", "80.00", "37.00", "46.25%"};
    // Cost amount is -10 x 10 = -100 and profit -80 + 100 = 20. The line shows the bare quotient
    // 20 / -100 = -20.00%, while the totals row leaves its rate blank for a negative cost total.
    QTest::newRow("return") << -10.0 << -80.0 << 10.0 << QStringList{"10", "-100.00", "20.00", "-20.00%"}
                            << QStringList{"136.89", "-80.00", "-100.00", "20.00", ""};
    // A line without a cost stays blank and is left out of total cost and profit, so the profit
    // total is 0.00 and not 117.00.
    QTest::newRow("no cost") << 10.0 << 117.0 << 0.0 << QStringList{"", "", "", ""}
                             << QStringList{"136.89", "117.00", "0.00", "0.00", ""};
}

void TstAnalysisForms::profit()
{
    QFETCH(double, qty);
    QFETCH(double, jiae);
    QFETCH(double, cost);
    QFETCH(QStringList, line);
    QFETCH(QStringList, totals);
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P1"), cost);
    invoicedLine(*m_set, 1, QStringLiteral("C01"), QStringLiteral("P1"), qty, 136.89, jiae);
    // Another period's line is not listed.
    invoicedLine(*m_set, 1, QStringLiteral("C01"), QStringLiteral("P1"), 1, 11.7, 10, kPeriod - 1);

    auto *form = open<Frm_本期销售利润分析>(&Frm_本期销售利润分析::loaddata);
    FlexGrid *g = form->MsgFind;
    // Headings, one line, totals and closing row; a fifth row would mean that the other period's
    // line had slipped in.
    QCOMPARE(g->Rows(), 4);
    QCOMPARE(cells(g, 1, {0, 1, 2, 3, 4, 5}), (QStringList{"C01", "甲", "P1", "阿司匹林", "10mg", "盒"}));
    QCOMPARE(cells(g, 1, {9, 10, 11, 12}), line);
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("合计:"));
    QCOMPARE(cells(g, 2, {7, 8, 10, 11, 12}), totals);
    QVERIFY(gridRows(g, 3).first().count(QLatin1Char('|')) == 12 && gridRows(g, 3).first().remove('|').isEmpty());
}

void TstAnalysisForms::profitCheckBox()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("维生素"));
    // P1 has a cost in both periods, P2 in the previous one alone, so a single tick shows a
    // changed line next to a kept one.
    addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P1"), 8.0);
    addCost(*m_set, kYear, kPeriod, QStringLiteral("P1"), 9.0);
    addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P2"), 8.0);
    invoicedLine(*m_set, 1, QStringLiteral("C01"), QStringLiteral("P1"), 10, 136.89, 117);
    invoicedLine(*m_set, 2, QStringLiteral("C01"), QStringLiteral("P2"), 10, 136.89, 117);

    auto *form = open<Frm_本期销售利润分析>(&Frm_本期销售利润分析::loaddata);
    auto *check = m_driver->control<QCheckBox>(form, QStringLiteral("Check1"));
    QCOMPARE(check->text(), QStringLiteral("使用本期核算单价"));
    QVERIFY(!check->isChecked());
    FlexGrid *g = form->MsgFind;
    QCOMPARE(g->Rows(), 5);

    // Ticked: the current period's cost; P2 has none there and keeps what it showed.
    m_driver->click(check);
    QVERIFY(check->isChecked());
    QCOMPARE(g->Rows(), 5);
    QCOMPARE(cells(g, 1, {9, 10, 11, 12}), (QStringList{"9", "90.00", "27.00", "30.00%"}));
    QCOMPARE(cells(g, 2, {9, 10, 11, 12}), (QStringList{"8", "80.00", "37.00", "46.25%"}));
    // Cost 90 + 80 = 170, profit 234 - 170 = 64, rate 64 / 170 = 37.65%. The total mixes P1's new
    // cost with P2's kept one.
    QCOMPARE(cells(g, 3, {1, 7, 8, 10, 11, 12}),
             (QStringList{"合计:", "273.78", "234.00", "170.00", "64.00", "37.65%"}));
    QCOMPARE(gridRows(g, 4), QStringList{"||||||||||||"});

    // Cleared: back to the previous period's cost.
    m_driver->click(check);
    QCOMPARE(cells(g, 1, {9, 10, 11, 12}), (QStringList{"8", "80.00", "37.00", "46.25%"}));
    QCOMPARE(cells(g, 3, {10, 11, 12}), (QStringList{"160.00", "74.00", "46.25%"}));
    QCOMPARE(g->Rows(), 5);
    QVERIFY(m_driver->takeBoxes().isEmpty());
}

void TstAnalysisForms::profitCheckBoxAfterACancelledQuery()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    addCost(*m_set, kYear, kPeriod, QStringLiteral("P1"), 9.0);
    invoicedLine(*m_set, 1, QStringLiteral("C01"), QStringLiteral("P1"), 10, 136.89, 117);
    auto *form = open<Frm_本期销售利润分析>(&Frm_本期销售利润分析::loaddata);
    // Set up before the click, because a modal dialog holds the click until it is closed.
    m_driver->whenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
    m_driver->clickTool(form, QStringLiteral("查询"));
    // Headings included, and taken before the tick. Cancelling leaves two rows, and ticking must
    // then change the box but nothing in the grid, although P1 has a current cost to apply.
    const QStringList cutBack = gridRows(form->MsgFind, 0);
    QCOMPARE(form->MsgFind->Rows(), 2);

    m_driver->click(m_driver->control<QCheckBox>(form, QStringLiteral("Check1")));
    QVERIFY(form->Check1->isChecked());
    QCOMPARE(gridRows(form->MsgFind, 0), cutBack);
    QVERIFY(m_driver->takeBoxes().isEmpty());
}

void TstAnalysisForms::provinces()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"), QStringLiteral("浙江"));
    addCustomer(*m_set, QStringLiteral("C02"), QStringLiteral("乙"), QStringLiteral("江苏"));
    Invoice i;
    i.cstmid = QStringLiteral("C01");
    i.totalSub = 1234.5;
    addInvoice(*m_set, i);
    i.numid = 2;
    i.cstmid = QStringLiteral("C02");
    i.totalSub = 100.0;
    addInvoice(*m_set, i);

    auto *form = open<Frm_销售区域分析>(&Frm_销售区域分析::GetVendLeaveGoods);
    FlexGrid *g = form->MsgFind;
    QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("省份     "));
    QCOMPARE(gridRows(g), (QStringList{"江苏|100.00", "浙江|1,234.50", "合计:|1,334.50", "|"}));
    // Alignment is checked as the grid's own property and again as the model's role, which is what
    // a Qt view asks for when it draws. The totals row must not be right-aligned.
    QCOMPARE(g->CellAlignment(1, 1), int(FlexGrid::flexAlignRightCenter));
    QCOMPARE(g->CellAlignment(2, 1), int(FlexGrid::flexAlignRightCenter));
    QCOMPARE(g->model()->data(g->model()->index(2, 1), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(g->CellAlignment(3, 1) != FlexGrid::flexAlignRightCenter);
}

void TstAnalysisForms::trappedFailureAtOpen()
{
    // A view the account set lacks: the member's trap text, and the form stays with its cut-back grid.
    m_set->exec(QStringLiteral("DROP VIEW VW_Sale_For_Priovnce"));
    // Queued before open(), since the box comes up during the load. The province pointer below
    // must be read before the second open() deletes that form.
    m_driver->answer({MsgBoxResult::Ok});
    auto *province = open<Frm_销售区域分析>(&Frm_销售区域分析::GetVendLeaveGoods);
    QCOMPARE(m_driver->takeBoxes(), QStringList{query::kTrapText});
    QCOMPARE(m_driver->boxes().boxes().last().title, QStringLiteral("销售区域分析"));
    QCOMPARE(province->MsgFind->Rows(), 2);

    // The ageing report shows the error's own description instead.
    m_set->exec(QStringLiteral("DROP VIEW Rem_Cstm_ZL"));
    m_driver->answer({MsgBoxResult::Ok});
    open<Frm_销售帐龄分析>(&Frm_销售帐龄分析::Getload);
    const QStringList boxes = m_driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first() != query::kTrapText && !boxes.first().isEmpty());
}

QTEST_MAIN(TstAnalysisForms)
#include "tst_analysis_forms.moc"
