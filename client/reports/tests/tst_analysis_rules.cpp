/*
 * Checks the report arithmetic on bare grids, with no database or window. fill() lays out a listed
 * report, costs() stands in for the unit cost lookup, and the functions under test read cell text
 * and write their results back as text. Order matters for profit: valueSalesLines() fills the cost
 * and profit columns of the lines before writeProfitTotals() adds them up.
 */
#include "client/reports/analysis_rules.h"
#include "platform/ui/flexgrid.h"

#include <QDate>
#include <QHash>
#include <QTest>

using namespace reports;

using Table = QList<QStringList>;

namespace {

// A listed report: heading row, the rows given, one closing empty row.
void fill(FlexGrid &g, int cols, const Table &rows)
{
    // No fixed columns, so data starts in column 0. The two extra rows are the heading and the
    // closing row: two data rows make a grid of four. Rows may be shorter than cols, which leaves
    // the computed columns empty.
    g.setFixedCols(0);
    g.setCols(cols);
    g.setRows(rows.size() + 2);
    for (int c = 0; c < cols; ++c)
        g.setTextMatrix(0, c, QStringLiteral("h%1").arg(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setTextMatrix(r + 1, c, rows[r][c]);
}

QStringList column(const FlexGrid &g, int c)
{
    // Starts below the heading but includes the closing row, which is why expected lists end with
    // an empty string.
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, c);
    return out;
}

CostLookup costs(const QHash<QString, double> &table, QStringList *asked = nullptr)
{
    // The table is captured by value, so the lookup may outlive the argument; asked is a bare
    // pointer and must outlive the lookup. A code missing from the table yields 0.0, the same as a
    // product without a cost.
    return [table, asked](const QString &code) {
        if (asked)
            *asked << code;
        return table.value(code);
    };
}

// A profit line: customer, product, quantity, sales with and without tax.
QStringList line(const QString &cstm, const QString &prd, const QString &qty, const QString &sub, const QString &jiae)
{
    // Fills columns 0 to 8 and leaves 9 to 12 for valueSalesLines(). Amounts are passed as text
    // because the rules read them from cells.
    return {cstm, QStringLiteral("客户"), prd, QStringLiteral("产品"), QString(), QStringLiteral("盒"), qty, sub, jiae};
}

} // namespace

class TstAnalysisRules : public QObject {
    Q_OBJECT
private slots:
    void stockValuation_data();
    void stockValuation();
    void ages_data();
    void ages();
    void profit_data();
    void profit();
    void profitKeepsALineWithoutNewCost();
    void provinceAmounts();
};

void TstAnalysisRules::stockValuation_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    const QString none = QStringLiteral("暂无核算信息");
    // The quotient is worked out in floating point, yet the price cell must read a plain 100.
    // Price keeps its own digits while the value has two decimals: 12.3456 stays as it is and its
    // value for one piece becomes 12.35.
    QTest::newRow("contract price without tax") << "3" << 117 / 1.17 << "100"
                                                << "300.00";
    QTest::newRow("two decimals") << "4" << 2.5 << "2.5"
                                  << "10.00";
    QTest::newRow("no grouping in the row") << "1.5" << 1000.0 << "1000"
                                            << "1500.00";
    QTest::newRow("cost kept plain") << "1" << 12.3456 << "12.3456"
                                     << "12.35";
    QTest::newRow("negative stock") << "-3" << 2.5 << "2.5"
                                    << "-7.50";
    // Zero and negative costs both mean that no cost is known, so the notice replaces price and
    // value alike.
    QTest::newRow("no cost") << "3" << 0.0 << none << none;
    QTest::newRow("negative cost is none") << "3" << -1.0 << none << none;
}

void TstAnalysisRules::stockValuation()
{
    QFETCH(QString, qty);
    QFETCH(double, cost);
    QFETCH(QString, price);
    QFETCH(QString, value);
    FlexGrid g;
    // A row without a product code is no product; neither are the closing rows.
    fill(g, 7, {{"P1", "甲", "", "盒", qty}, {"", "无编码", "", "", "5"}});
    // Records the codes looked up. The list must hold P1 alone, once: the row without a code is
    // skipped although it has a quantity of 5.
    QStringList asked;
    valueStockRows(g, costs({{QStringLiteral("P1"), cost}}, &asked));
    QCOMPARE(asked, QStringList{QStringLiteral("P1")});
    QCOMPARE(column(g, 5), (QStringList{price, QString(), QString()}));
    QCOMPARE(column(g, 6), (QStringList{value, QString(), QString()}));
}

void TstAnalysisRules::ages_data()
{
    QTest::addColumn<QString>("business");
    QTest::addColumn<Table>("rows");
    QTest::addColumn<QStringList>("ages");
    const Table two{{"C01", "甲", "2010-03-01", "12.5"}, {"C01", "甲", "2010-04-02", "1000"}};
    // Age is the business date minus the item's date in days: 31 March less 1 March is 30, less 2
    // April is -2. Items dated ahead keep their negative age.
    QTest::newRow("before and after") << "2010-03-31" << two << QStringList{"30", "-2", ""};
    QTest::newRow("a month on") << "2010-04-01" << two << QStringList{"31", "-1", ""};
    // Whole dates are compared: 23:59:59 on the same day is 0, and one second into the day before
    // is already 1.
    QTest::newRow("time of day ignored") << "2010-03-31"
                                         << Table{{"C01", "甲", "2010-03-31 23:59:59", "1"},
                                                  {"C01", "甲", "2010-03-30 00:00:01", "1"}}
                                         << QStringList{"0", "1", ""};
    // An empty date and a month 13 leave their ages blank without stopping the loop; the third row
    // still gets 31 - 21 = 10.
    QTest::newRow("unreadable date, next row aged")
        << "2010-03-31"
        << Table{{"C01", "甲", "", "1"}, {"C01", "甲", "2010-13-01", "1"}, {"C01", "甲", "2010-03-21", "1"}}
        << QStringList{"", "", "10", ""};
    QTest::newRow("no customer code, no age")
        << "2010-03-31" << Table{{"", "甲", "2010-03-01", "1"}} << QStringList{"", ""};
}

void TstAnalysisRules::ages()
{
    QFETCH(QString, business);
    QFETCH(Table, rows);
    QFETCH(QStringList, ages);
    FlexGrid g;
    fill(g, 5, rows);
    ageOpenItems(g, QDate::fromString(business, Qt::ISODate));
    QCOMPARE(column(g, 4), ages);
}

void TstAnalysisRules::profit_data()
{
    QTest::addColumn<Table>("rows");
    QTest::addColumn<double>("cost");
    QTest::addColumn<Table>("computed");     // columns 9 to 12 of each line
    QTest::addColumn<QStringList>("totals"); // columns 7, 8, 10, 11, 12 of the totals row

    QTest::newRow("sale") << Table{line("C01", "P1", "10", "136.89", "117")} << 8.0
                          << Table{{"8", "80.00", "37.00", "46.25%"}}
                          << QStringList{"136.89", "117.00", "80.00", "37.00", "46.25%"};
    // The line divides 20 by -100 and shows -20.00%. The totals row leaves the rate blank, since
    // its cost total is negative.
    QTest::newRow("return: plain quotient, no total rate")
        << Table{line("C01", "P1", "-10", "-93.6", "-80")} << 10.0 << Table{{"10", "-100.00", "20.00", "-20.00%"}}
        << QStringList{"-93.60", "-80.00", "-100.00", "20.00", ""};
    // The second line's "1,170" must be read as 1170: 136.89 + 1170 = 1,306.89. Sales are totalled
    // even where no line has a cost.
    QTest::newRow("no cost anywhere") << Table{line("C01", "P1", "10", "136.89", "117"),
                                               line("C02", "P1", "1", "1,170", "1000")}
                                      << 0.0 << Table{{"", "", "", ""}, {"", "", "", ""}}
                                      << QStringList{"1,306.89", "1,117.00", "0.00", "0.00", ""};
    // 0.001 x 2 = 0.002 is written as 0.00. The rate then stays blank, although dividing by the
    // unrounded cost would give a number.
    QTest::newRow("cost amount reads 0: no rate")
        << Table{line("C01", "P1", "0", "0", "0"), line("C01", "P1", "0.001", "5", "5")} << 2.0
        << Table{{"2", "0.00", "0.00", ""}, {"2", "0.00", "5.00", ""}}
        << QStringList{"5.00", "5.00", "0.00", "5.00", ""};
    // 1000 x 1.5 is written as "1,500.00", and the total has to read that text back as 1500, not
    // stop at the comma. The rate is 500 / 1500 = 33.33%.
    QTest::newRow("grouped amounts read back")
        << Table{line("C01", "P1", "1000", "2340", "2000")} << 1.5 << Table{{"1.5", "1,500.00", "500.00", "33.33%"}}
        << QStringList{"2,340.00", "2,000.00", "1,500.00", "500.00", "33.33%"};
    // With no lines, the closing row directly below the heading takes the totals.
    QTest::newRow("no line") << Table{} << 8.0 << Table{} << QStringList{"0.00", "0.00", "0.00", "0.00", ""};
}

void TstAnalysisRules::profit()
{
    QFETCH(Table, rows);
    QFETCH(double, cost);
    QFETCH(Table, computed);
    QFETCH(QStringList, totals);
    FlexGrid g;
    fill(g, 13, rows);
    valueSalesLines(g, costs({{QStringLiteral("P1"), cost}}));
    // The closing row from fill() becomes the totals row.
    const int totalsRow = g.Rows() - 1;
    writeProfitTotals(g, totalsRow);

    for (int r = 0; r < computed.size(); ++r)
        QCOMPARE((QStringList{g.TextMatrix(r + 1, 9), g.TextMatrix(r + 1, 10), g.TextMatrix(r + 1, 11),
                              g.TextMatrix(r + 1, 12)}),
                 computed[r]);
    QCOMPARE(g.TextMatrix(totalsRow, 1), QStringLiteral("合计:"));
    QCOMPARE((QStringList{g.TextMatrix(totalsRow, 7), g.TextMatrix(totalsRow, 8), g.TextMatrix(totalsRow, 10),
                          g.TextMatrix(totalsRow, 11), g.TextMatrix(totalsRow, 12)}),
             totals);
}

void TstAnalysisRules::profitKeepsALineWithoutNewCost()
{
    FlexGrid g;
    fill(g, 13, {line("C01", "P1", "10", "136.89", "117"), line("C01", "P2", "10", "136.89", "117")});
    valueSalesLines(g, costs({{QStringLiteral("P1"), 8.0}, {QStringLiteral("P2"), 8.0}}));
    writeProfitTotals(g, g.Rows() - 1);
    // Adds the closing row below the totals, giving five rows as in the open form.
    g.setRows(g.Rows() + 1);
    // Revalued as the check box does: the old totals and closing rows give way to two empty rows.
    valueSalesLines(g, costs({{QStringLiteral("P1"), 9.0}, {QStringLiteral("P2"), 0.0}}));
    // Shrinking first discards the old totals text, so the two rows come back empty. The totals
    // then go into row 3 and row 4 stays blank.
    g.setRows(g.Rows() - 2);
    g.setRows(g.Rows() + 2);
    writeProfitTotals(g, g.Rows() - 2);

    QCOMPARE(g.Rows(), 5);
    // P2's new cost is 0, so its line keeps 8 and 46.25%. The total is 90 + 80 = 170 against sales
    // of 234, hence 64.00 and 37.65%.
    QCOMPARE(column(g, 9), (QStringList{"9", "8", "", ""}));
    QCOMPARE(column(g, 12), (QStringList{"30.00%", "46.25%", "37.65%", ""}));
    QCOMPARE(g.TextMatrix(3, 10), QStringLiteral("170.00"));
    QCOMPARE(g.TextMatrix(3, 11), QStringLiteral("64.00"));
    QCOMPARE(g.TextMatrix(3, 7), QStringLiteral("273.78"));
}

void TstAnalysisRules::provinceAmounts()
{
    FlexGrid g;
    // The amount decides, not the name: 100 without a province is formatted and right-aligned,
    // while a province without an amount is left alone. Starting the column left-aligned makes the
    // change visible.
    fill(g, 2, {{"浙江", "1234.5"}, {"", "100"}, {"江苏", ""}});
    g.setColAlignment(1, FlexGrid::flexAlignLeftCenter);
    formatProvinceAmounts(g);
    QCOMPARE(column(g, 1), (QStringList{"1,234.50", "100.00", "", ""}));
    QCOMPARE(g.CellAlignment(1, 1), int(FlexGrid::flexAlignRightCenter));
    QCOMPARE(g.CellAlignment(2, 1), int(FlexGrid::flexAlignRightCenter));
    QCOMPARE(g.CellAlignment(3, 1), int(FlexGrid::flexAlignLeftCenter));
    QCOMPARE(g.CellAlignment(4, 1), int(FlexGrid::flexAlignLeftCenter));
}

QTEST_MAIN(TstAnalysisRules)
#include "tst_analysis_rules.moc"
