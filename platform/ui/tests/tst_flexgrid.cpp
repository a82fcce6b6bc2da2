#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <algorithm>

namespace {

int shownAlignment(const FlexGrid &g, int r, int c)
{
    return g.model()->data(g.model()->index(r, c), Qt::TextAlignmentRole).toInt();
}

QStringList rowOf(const FlexGrid &g, int r)
{
    const std::span<const QString> texts = g.rowTexts(r);
    return QStringList(texts.begin(), texts.end());
}

} // namespace

class TstFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheGridDefaults();
    void resizingKeepsTexts();
    void formatStringSetsHeadingsAndAlignment();
    void formatStringLeavesRoomForItsValues_data();
    void formatStringLeavesRoomForItsValues();
    void formatTextWidthCountsHalfWidthPlaces();
    void addItemSplitsTabs();
    void addItemCutsTextsAsSplitDoes_data();
    void addItemCutsTextsAsSplitDoes();
    void rowsAddedOneByOneKeepTheirTexts();
    void insertRowsFitsEachRowToTheColumns();
    void changedCellsRepaintTogether();
    void removeItem_data();
    void removeItem();
    void currentCellFollowsRowAndCol();
    void cellStylesFollowTheirRow();
    void cellAlignmentWinsOverTheColumn();
    void cellAlignmentGoesWithItsRow();
    void widthsAreInTwips();
    void snapshotEqualsTheGrid();
    void keyPressCanBeSwallowed();
};

void TstFlexGrid::startsWithTheGridDefaults()
{
    FlexGrid g;
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.Cols(), 2);
    QCOMPARE(g.FixedRows(), 1);
    QCOMPARE(g.FixedCols(), 1);
    QVERIFY(g.horizontalHeader()->isHidden());
}

void TstFlexGrid::resizingKeepsTexts()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.setTextMatrix(0, 2, QStringLiteral("金额"));
    g.setTextMatrix(2, 1, QStringLiteral("keep"));
    g.setTextMatrix(3, 2, QStringLiteral("dropped"));
    g.setRows(3);
    g.setCols(5);
    QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("金额"));
    QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("keep"));
    g.setRows(4);
    QCOMPARE(g.TextMatrix(3, 2), QString());
    QCOMPARE(g.TextMatrix(9, 9), QString());
    // Each row keeps its own texts when the columns shrink and grow again.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    g.setCols(2);
    g.setCols(3);
    for (int r = 0; r < 4; ++r)
        QCOMPARE(rowOf(g, r), (QStringList{QStringLiteral("%1,0").arg(r), QStringLiteral("%1,1").arg(r), QString()}));
    g.setFixedRows(2);
    g.setRows(0);
    QCOMPARE(g.Rows(), 2);
}

void TstFlexGrid::formatStringSetsHeadingsAndAlignment()
{
    FlexGrid g;
    g.setFormatString(QStringLiteral("<产品编码 |^名称|>数量|"));
    QCOMPARE(g.Cols(), 4);
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("产品编码 "));
    QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("名称"));
    QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("数量"));
    QCOMPARE(g.TextMatrix(0, 3), QString());
    QCOMPARE(g.ColAlignment(0), int(FlexGrid::flexAlignLeftCenter));
    QCOMPARE(g.ColAlignment(1), int(FlexGrid::flexAlignCenterCenter));
    QCOMPARE(g.ColAlignment(2), int(FlexGrid::flexAlignRightCenter));
    QVERIFY(g.ColWidth(0) > g.ColWidth(3));
}

void TstFlexGrid::formatStringLeavesRoomForItsValues_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value"); // no more half-width places than the heading holds
    QTest::addColumn<int>("pointSize");
    QTest::newRow("product code of a lookup")
        << QStringLiteral("产品编码 |产品名称") << QStringLiteral("01010001") << 9;
    QTest::newRow("price") << QStringLiteral("单价        ") << QStringLiteral("1234.5678") << 9;
    QTest::newRow("quantity") << QStringLiteral("数量     ") << QStringLiteral("1000.00") << 9;
    QTest::newRow("discount") << QStringLiteral("折扣   ") << QStringLiteral("0.7500") << 9;
    QTest::newRow("aligned heading") << QStringLiteral(">合计          ") << QStringLiteral("123,456.78") << 9;
    QTest::newRow("larger font") << QStringLiteral("单价        ") << QStringLiteral("1234.5678") << 14;
}

void TstFlexGrid::formatStringLeavesRoomForItsValues()
{
    QFETCH(QString, format);
    QFETCH(QString, value);
    QFETCH(int, pointSize);
    FlexGrid g;
    QFont font = g.font();
    font.setPointSize(pointSize);
    g.setFont(font);
    g.setFormatString(format);
    // The blanks of a heading hold the room for the column's values, which show whole, not "0...".
    const int margins = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QVERIFY2(QFontMetrics(font).horizontalAdvance(value) <= g.columnWidth(0) - margins,
             qPrintable(QStringLiteral("%1 in %2").arg(value).arg(g.columnWidth(0) - margins)));
    QVERIFY(QFontMetrics(font).horizontalAdvance(g.TextMatrix(0, 0)) <= g.columnWidth(0) - margins);
}

void TstFlexGrid::formatTextWidthCountsHalfWidthPlaces()
{
    const QFontMetricsF m(QApplication::font());
    const qreal figure = m.horizontalAdvance(QLatin1Char('0'));
    // A blank is as wide as a figure, a Chinese character as two, and no text narrower than itself.
    QCOMPARE(formatTextWidth(m, QStringLiteral("    ")), 4 * figure);
    QVERIFY(formatTextWidth(m, QStringLiteral("中文")) >= 4 * figure);
    QVERIFY(formatTextWidth(m, QStringLiteral("中文")) >= m.horizontalAdvance(QStringLiteral("中文")));
    QCOMPARE(formatTextWidth(m, QStringLiteral("WWW")),
             std::max(m.horizontalAdvance(QStringLiteral("WWW")), 3 * figure));
    QCOMPARE(formatTextWidth(m, QString()), 0.0);
}

void TstFlexGrid::addItemSplitsTabs()
{
    FlexGrid g;
    g.setCols(3);
    g.AddItem(QStringLiteral("a\tb\tc\textra"));
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("a"));
    QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("c"));
    g.AddItem(QStringLiteral("first"), 1);
    QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("first"));
    QCOMPARE(g.TextMatrix(3, 1), QStringLiteral("b"));
}

void TstFlexGrid::addItemCutsTextsAsSplitDoes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("cols");
    QTest::newRow("one text") << QStringLiteral("abc") << 3;
    QTest::newRow("empty item") << QStringLiteral("") << 2;
    QTest::newRow("null item") << QString() << 2;
    QTest::newRow("trailing tab") << QStringLiteral("a\t") << 3;
    QTest::newRow("leading tab") << QStringLiteral("\tb") << 3;
    QTest::newRow("only tabs") << QStringLiteral("\t\t") << 4;
    QTest::newRow("exactly the columns") << QStringLiteral("a\tb\tc") << 3;
    QTest::newRow("more texts than columns") << QStringLiteral("a\tb\tc\td") << 2;
    QTest::newRow("wide texts") << QStringLiteral("中文\t数量\t") << 3;
}

// Each cell holds what splitting the item at its tabs gives, empty and null alike; cells without a
// text stay null.
void TstFlexGrid::addItemCutsTextsAsSplitDoes()
{
    QFETCH(QString, item);
    QFETCH(int, cols);
    FlexGrid g;
    g.setCols(cols);
    g.AddItem(item);
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < cols; ++c) {
        const QString expected = c < parts.size() ? parts[c] : QString();
        QCOMPARE(g.TextMatrix(2, c), expected);
        QCOMPARE(g.TextMatrix(2, c).isNull(), expected.isNull());
    }
}

// Rows added one at a time share their room; growing or narrowing the grid, removing rows and
// adding more between them must leave every row's texts where they were.
void TstFlexGrid::rowsAddedOneByOneKeepTheirTexts()
{
    FlexGrid g;
    g.setCols(3);
    QStringList expected{QString(), QString()};
    const auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const QString key = QStringLiteral("r%1").arg(expected.size());
            g.AddItem(key + QStringLiteral("\tx\t") + key);
            expected << key;
        }
    };
    const auto check = [&] {
        QCOMPARE(g.Rows(), expected.size());
        for (int r = 2; r < g.Rows(); ++r) {
            QCOMPARE(g.TextMatrix(r, 0), expected[r]);
            QCOMPARE(g.TextMatrix(r, g.Cols() - 1), g.Cols() == 3 ? expected[r] : QStringLiteral("x"));
        }
    };
    add(500);
    check();
    g.setRows(g.Rows() + 1); // a single row from the same room
    expected << QString();
    g.setTextMatrix(g.Rows() - 1, 0, QStringLiteral("set"));
    expected.last() = QStringLiteral("set");
    g.setTextMatrix(g.Rows() - 1, 2, QStringLiteral("set"));
    add(3);
    check();
    for (int r = g.Rows() - 2; r >= 2; r -= 2) {
        g.RemoveItem(r);
        expected.removeAt(r);
    }
    add(40);
    check();
    g.setCols(2);
    add(5);
    for (int r = 2; r < g.Rows(); ++r)
        g.setTextMatrix(r, 1, QStringLiteral("x"));
    check();
    g.setCols(3);
    for (int r = 2; r < g.Rows(); ++r)
        g.setTextMatrix(r, 2, expected[r]);
    add(300);
    check();
    QCOMPARE(g.TextMatrix(g.Rows() - 1, 1), QStringLiteral("x"));
}

void TstFlexGrid::insertRowsFitsEachRowToTheColumns()
{
    FlexGrid g;
    g.setCols(3);
    g.setTextMatrix(1, 0, QStringLiteral("last"));
    g.setCellBackColor(1, 1, Qt::red);
    // Rows narrower than the grid get empty cells; the row below keeps its texts and styles.
    QList<QString> cells{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    cells.reserve(64);
    g.insertRows(1, cells, 2);
    QVERIFY(cells.isEmpty());
    QCOMPARE(cells.capacity(), 64); // kept for the next batch
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(rowOf(g, 1), (QStringList{"a", "b", ""}));
    QCOMPARE(rowOf(g, 2), (QStringList{"c", "d", ""}));
    QCOMPARE(rowOf(g, 3), (QStringList{"last", "", ""}));
    QCOMPARE(g.CellBackColor(3, 1), QColor(Qt::red));
    QCOMPARE(g.CellBackColor(1, 1), QColor());
    // Wider rows lose what the grid has no column for; out of range appends; each new row can be
    // marked for merging like any other.
    cells = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("extra")};
    g.insertRows(-1, cells, 4);
    QCOMPARE(g.Rows(), 5);
    QCOMPARE(rowOf(g, 4), (QStringList{"x", "y", "z"}));
    g.setMergeRow(4, true);
    QVERIFY(g.MergeRow(4));
    QVERIFY(!g.MergeRow(1));
    // Nothing to insert changes nothing.
    g.insertRows(1, cells, 3);
    QCOMPARE(g.Rows(), 5);
    // Rows as wide as the grid keep the batch's room as their own: the texts stay the rows' through
    // later edits, removals, the room given back and a change of width.
    cells = {QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r"),
             QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("u")};
    cells.reserve(30);
    g.insertRows(2, cells, 3);
    QVERIFY(cells.isEmpty());
    cells = {QStringLiteral("new")}; // the caller's next batch touches none of them
    QCOMPARE(g.Rows(), 7);
    QCOMPARE(rowOf(g, 2), (QStringList{"p", "q", "r"}));
    QCOMPARE(rowOf(g, 3), (QStringList{"s", "t", "u"}));
    QCOMPARE(rowOf(g, 4), (QStringList{"c", "d", ""}));
    g.setTextMatrix(3, 1, QStringLiteral("T"));
    for (int i = 0; i < 4; ++i)
        g.RemoveItem(1);
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(rowOf(g, 1), (QStringList{"last", "", ""}));
    g.setCols(2);
    g.setCols(4);
    QCOMPARE(rowOf(g, 2), (QStringList{"x", "y", "", ""}));
}

void TstFlexGrid::changedCellsRepaintTogether()
{
    FlexGrid g;
    g.setRows(6);
    g.setCols(5);
    QCoreApplication::processEvents();
    QSignalSpy spy(g.model(), &QAbstractItemModel::dataChanged);
    g.setTextMatrix(2, 3, QStringLiteral("a"));
    g.setCellBackColor(4, 1, Qt::red);
    g.setTextMatrix(2, 3, QStringLiteral("a")); // unchanged
    QCOMPARE(spy.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toModelIndex(), g.model()->index(2, 1));
    QCOMPARE(spy.at(0).at(1).toModelIndex(), g.model()->index(4, 3));
    // Cells cut off before the repaint are left out of it.
    g.setTextMatrix(5, 4, QStringLiteral("b"));
    g.setTextMatrix(1, 1, QStringLiteral("c"));
    g.setRows(3);
    g.setCols(2);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toModelIndex(), g.model()->index(1, 1));
    QCOMPARE(spy.at(1).at(1).toModelIndex(), g.model()->index(2, 1));
    g.setTextMatrix(2, 1, QStringLiteral("d"));
    g.setRows(1);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 2);
}

void TstFlexGrid::removeItem_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("remove");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("firstDataText");
    QTest::newRow("middle row") << 3 << 2 << 3 << QStringLiteral("r1");
    QTest::newRow("last row of several") << 3 << 3 << 3 << QStringLiteral("r1");
    QTest::newRow("only data row is emptied") << 1 << 1 << 2 << QString();
    QTest::newRow("heading row is kept") << 2 << 0 << 3 << QStringLiteral("r1");
    QTest::newRow("past the end") << 2 << 5 << 3 << QStringLiteral("r1");
}

void TstFlexGrid::removeItem()
{
    QFETCH(int, dataRows);
    QFETCH(int, remove);
    QFETCH(int, rowsAfter);
    QFETCH(QString, firstDataText);
    FlexGrid g;
    g.setRows(1 + dataRows);
    g.setTextMatrix(0, 0, QStringLiteral("head"));
    for (int r = 1; r <= dataRows; ++r)
        g.setTextMatrix(r, 0, QStringLiteral("r%1").arg(r));
    g.RemoveItem(remove);
    QCOMPARE(g.Rows(), rowsAfter);
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("head"));
    QCOMPARE(g.TextMatrix(1, 0), firstDataText);
}

void TstFlexGrid::currentCellFollowsRowAndCol()
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(4);
    g.setTextMatrix(3, 2, QStringLiteral("x"));
    g.setRow(3);
    g.setCol(2);
    QCOMPARE(g.Text(), QStringLiteral("x"));
    g.setText(QStringLiteral("y"));
    QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("y"));
    g.setRow(99);
    QCOMPARE(g.Row(), 3);
}

void TstFlexGrid::cellStylesFollowTheirRow()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.setCellBackColor(2, 1, Qt::red);
    g.setCellAlignment(2, 1, FlexGrid::flexAlignCenterCenter);
    g.AddItem(QStringLiteral("new"), 1);
    QCOMPARE(g.CellBackColor(3, 1), QColor(Qt::red));
    QCOMPARE(g.CellAlignment(3, 1), int(FlexGrid::flexAlignCenterCenter));
    QCOMPARE(shownAlignment(g, 3, 1), int(Qt::AlignCenter));
    QCOMPARE(g.CellBackColor(2, 1), QColor());
    g.RemoveItem(1);
    QCOMPARE(g.CellBackColor(2, 1), QColor(Qt::red));

    // Heading cells are centred on the fixed colour; a general column aligns each cell by its text.
    QCOMPARE(shownAlignment(g, 0, 2), int(Qt::AlignCenter));
    QVERIFY(g.CellBackColor(0, 2).isValid());
    g.setTextMatrix(1, 2, QStringLiteral("1,234.50"));
    QCOMPARE(shownAlignment(g, 1, 2), int(Qt::AlignRight | Qt::AlignVCenter));
    g.setTextMatrix(1, 2, QStringLiteral("abc"));
    QCOMPARE(shownAlignment(g, 1, 2), int(Qt::AlignLeft | Qt::AlignVCenter));
}

void TstFlexGrid::cellAlignmentWinsOverTheColumn()
{
    FlexGrid g;
    g.setFixedCols(0);
    g.setRows(4);
    g.setCols(2);
    g.setRow(2);
    g.setCol(1);
    g.setTextMatrix(0, 1, QStringLiteral("销售额"));
    g.setTextMatrix(2, 1, QStringLiteral("1,234.50"));
    g.setCellAlignment(FlexGrid::flexAlignRightCenter);
    g.setCellAlignment(0, 0, FlexGrid::flexAlignLeftCenter);
    // A column alignment set afterwards, and new text, leave the cell's own alignment alone.
    g.setColAlignment(1, FlexGrid::flexAlignLeftCenter);
    g.setColAlignment(0, FlexGrid::flexAlignRightCenter);
    g.setTextMatrix(2, 1, QStringLiteral("abc"));

    QCOMPARE(g.CellAlignment(), int(FlexGrid::flexAlignRightCenter));
    QCOMPARE(shownAlignment(g, 2, 1), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(g.CellAlignment(3, 1), int(FlexGrid::flexAlignLeftCenter));
    QCOMPARE(shownAlignment(g, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(shownAlignment(g, 0, 1), int(Qt::AlignCenter));
    // General in one cell still aligns by its text.
    g.setCellAlignment(3, 0, FlexGrid::flexAlignGeneral);
    g.setTextMatrix(3, 0, QStringLiteral("-2"));
    QCOMPARE(shownAlignment(g, 3, 0), int(Qt::AlignRight | Qt::AlignVCenter));
    g.setTextMatrix(3, 0, QStringLiteral("x"));
    QCOMPARE(shownAlignment(g, 3, 0), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Out of the grid: nothing happens.
    g.setCellAlignment(9, 9, FlexGrid::flexAlignRightCenter);
    QCOMPARE(g.Rows(), 4);
}

void TstFlexGrid::cellAlignmentGoesWithItsRow()
{
    FlexGrid g;
    g.setFixedCols(0);
    g.setRows(4);
    g.setCellAlignment(2, 1, FlexGrid::flexAlignRightCenter);
    g.RemoveItem(1);
    QCOMPARE(g.CellAlignment(1, 1), int(FlexGrid::flexAlignRightCenter));
    // A row cut off and added again starts without one, as the reports' lists do.
    g.setRows(1);
    g.setRows(3);
    QCOMPARE(g.CellAlignment(1, 1), int(FlexGrid::flexAlignGeneral));
}

void TstFlexGrid::widthsAreInTwips()
{
    FlexGrid g;
    g.setColWidth(1, 1500);
    QCOMPARE(g.columnWidth(1), 100);
    QCOMPARE(g.ColWidth(1), 1500);
    g.setRowHeight(1, 300);
    QCOMPARE(g.RowHeight(1), 300);
}

void TstFlexGrid::snapshotEqualsTheGrid()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(1, true);
    g.setMergeRow(0, true);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    g.setColWidth(2, 3000);
    g.setRow(2);
    g.setCol(1);
    GridSnapshot s = g.snapshot();
    QCOMPARE(s.Rows(), 4);
    QCOMPARE(s.Cols(), 3);
    QCOMPARE(s.FixedRows(), 1);
    QVERIFY(s.MergeCol(1));
    QVERIFY(!s.MergeCol(0));
    QVERIFY(s.MergeRow(0));
    QCOMPARE(s.ColWidth(2), 3000);
    QCOMPARE(s.Text(), QStringLiteral("2,1"));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(s.TextMatrix(r, c), g.TextMatrix(r, c));
    // The copy stays when the grid goes.
    s.setRow(3);
    s.setCol(2);
    QCOMPARE(s.Text(), QStringLiteral("3,2"));
}

void TstFlexGrid::keyPressCanBeSwallowed()
{
    FlexGrid g;
    QList<int> seen;
    connect(&g, &FlexGrid::KeyPress, &g, [&](int &key) {
        seen.append(key);
        if (key == '\'')
            key = 0;
    });
    QTest::keyClick(&g, Qt::Key_5);
    QTest::keyClick(&g, Qt::Key_Apostrophe);
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(seen, (QList<int>{'5', '\'', 13}));
}

QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
