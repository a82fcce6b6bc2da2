#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/paintcount.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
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
    const FlexGrid::RowTexts texts = g.rowTexts(r);
    QStringList row;
    for (size_t c = 0; c < texts.size(); ++c)
        row << texts[c];
    return row;
}

// The texts a grid should hold, null or not, cell by cell.
using Texts = QList<QList<QString>>;

// The first cell where the grid's texts differ from those expected, a null text from an empty one too.
QString firstTextDifference(const FlexGrid &g, const Texts &expected)
{
    if (g.Rows() != expected.size())
        return QStringLiteral("%1 rows, expected %2").arg(g.Rows()).arg(expected.size());
    for (int r = 0; r < g.Rows(); ++r) {
        if (g.Cols() != expected[r].size())
            return QStringLiteral("%1 columns, expected %2").arg(g.Cols()).arg(expected[r].size());
        for (int c = 0; c < g.Cols(); ++c) {
            const QString text = g.TextMatrix(r, c);
            if (text != expected[r][c] || text.isNull() != expected[r][c].isNull())
                return QStringLiteral("(%1, %2): \"%3\"%4, expected \"%5\"%6")
                    .arg(r)
                    .arg(c)
                    .arg(text, text.isNull() ? QStringLiteral(" (null)") : QString(), expected[r][c],
                         expected[r][c].isNull() ? QStringLiteral(" (null)") : QString());
        }
    }
    return {};
}

// Texts as a list's reader gives them: a few kept texts given again and again as the very same
// texts, a field's text shared with the rows below it until its value changes, texts of their own,
// NULLs and empty texts, and past four columns equal texts made anew each time; some given to keep, some
// to move from. Each row is written into the grid and into the texts expected.
class ListTexts {
public:
    explicit ListTexts(int first = 0) : m_row(first) {}

    // Up to count rows before index, as a fill writes them.
    int fill(FlexGrid &g, Texts &expected, int index, int count)
    {
        const int at = index < 0 || index > g.Rows() ? g.Rows() : index;
        int written = 0;
        const int added = g.insertRows(index, count, [&](FlexGrid::NewRow &row) {
            QList<QString> texts(row.size());
            for (int c = 0; c < row.size(); ++c) {
                texts[c] = next(c);
                // The first column's texts are numbered, as a list's reader numbers those it keeps; odd
                // columns are moved in, as a text of one cell's own is.
                if (c == 0)
                    row.setShared(c, quint32(m_row % 3), texts[c]);
                else if (c % 2 == 1)
                    row.setText(c, QString(texts[c]));
                else
                    row.setText(c, texts[c]);
            }
            // A cell written twice holds the second text.
            if (m_row % 7 == 0) {
                texts[0] = m_kept[1];
                row.setShared(0, 1, texts[0]);
            }
            expected.insert(at + written++, texts);
            ++m_row;
            return true;
        });
        return added;
    }

private:
    QString next(int c)
    {
        switch (c % 4) {
        case 0:
            return c == 0 ? m_kept[m_row % 3] : QStringLiteral("重%1").arg(m_row % 7);
        case 1:
            if (m_row % 5 == 0 && c == 1)
                m_spare = QStringLiteral("单%1").arg(m_row);
            return m_spare;
        case 2:
            return m_row % 4 == 0 ? QString() : m_row % 4 == 1 ? QStringLiteral("") : QString::number(m_row);
        default:
            return QStringLiteral("行%1列%2").arg(m_row).arg(c);
        }
    }

    const QString m_kept[3] = {QStringLiteral("甲"), QStringLiteral("乙乙"), QString::number(3.5)};
    QString m_spare;
    int m_row;
};

// The texts a grid fits each column to: the first 16 distinct texts of a column's data rows (all but the
// first) with the largest length in half-width places, in the order of the rows; each column's sorted.
QList<QStringList> longestOf(const Texts &texts, int cols)
{
    QList<QStringList> longest(cols);
    QList<qsizetype> lengths(cols, 0);
    for (qsizetype r = 1; r < texts.size(); ++r)
        for (int c = 0; c < cols; ++c) {
            const QString &t = texts[r][c];
            const qsizetype length =
                t.size() + std::count_if(t.begin(), t.end(), [](QChar ch) { return ch.unicode() >= 0x1100; });
            if (longest[c].isEmpty() || length > lengths[c]) {
                lengths[c] = length;
                longest[c] = {t};
            } else if (length == lengths[c] && longest[c].size() < 16 && !longest[c].contains(t)) {
                longest[c] << t;
            }
        }
    for (QStringList &column : longest)
        column.sort();
    return longest;
}

QList<QStringList> sortedLongest(const FlexGrid &g)
{
    QList<QStringList> longest = g.longestTexts();
    for (QStringList &column : longest)
        column.sort();
    return longest;
}

Texts gridTexts(const FlexGrid &g)
{
    Texts texts;
    for (int r = 0; r < g.Rows(); ++r)
        texts << rowOf(g, r);
    return texts;
}

// The merged areas worked out over the whole grid, as it always has: the merging rows' runs of equal
// texts first, then the merging columns' runs around the cells those cover. Each cell's area.
QList<QList<QRect>> wholeGridAreas(const FlexGrid &g)
{
    QList<QList<QRect>> area(g.Rows(), QList<QRect>(g.Cols()));
    QList<QList<bool>> covered(g.Rows(), QList<bool>(g.Cols(), false));
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            area[r][c] = QRect(c, r, 1, 1);
    if (g.MergeCells() == FlexGrid::flexMergeNever)
        return area;
    for (int r = 0; r < g.Rows(); ++r) {
        if (!g.MergeRow(r))
            continue;
        for (int c = 0; c < g.Cols();) {
            int end = c + 1;
            while (end < g.Cols() && !g.TextMatrix(r, c).isEmpty() && g.TextMatrix(r, end) == g.TextMatrix(r, c))
                ++end;
            for (int k = c; end - c > 1 && k < end; ++k) {
                covered[r][k] = true;
                area[r][k] = QRect(c, r, end - c, 1);
            }
            c = end;
        }
    }
    for (int c = 0; c < g.Cols(); ++c) {
        if (!g.MergeCol(c))
            continue;
        for (int r = 0; r < g.Rows();) {
            int end = r + 1;
            while (end < g.Rows() && !covered[r][c] && !covered[end][c] && !g.TextMatrix(r, c).isEmpty() &&
                   g.TextMatrix(end, c) == g.TextMatrix(r, c))
                ++end;
            for (int k = r; end - r > 1 && k < end; ++k)
                area[k][c] = QRect(c, r, 1, end - r);
            r = end;
        }
    }
    return area;
}

// The first cell where the grid's merged areas differ from those worked out over the whole grid.
QString firstMergeDifference(const FlexGrid &g)
{
    const QList<QList<QRect>> expected = wholeGridAreas(g);
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            if (g.mergedCell(r, c) != expected[r][c])
                return QStringLiteral("(%1, %2): %3 x %4 at %5,%6, expected %7 x %8 at %9,%10")
                    .arg(r)
                    .arg(c)
                    .arg(g.mergedCell(r, c).height())
                    .arg(g.mergedCell(r, c).width())
                    .arg(g.mergedCell(r, c).y())
                    .arg(g.mergedCell(r, c).x())
                    .arg(expected[r][c].height())
                    .arg(expected[r][c].width())
                    .arg(expected[r][c].y())
                    .arg(expected[r][c].x());
    return {};
}

// Whether the view spans every merged area that reaches into the rows from first to last, as drawn.
QString firstUnspannedArea(const FlexGrid &g, int first, int last)
{
    for (int r = std::max(0, first); r <= std::min(last, g.Rows() - 1); ++r)
        for (int c = 0; c < g.Cols(); ++c) {
            const QRect area = g.mergedCell(r, c);
            if (g.rowSpan(r, c) != area.height() || g.columnSpan(r, c) != area.width())
                return QStringLiteral("(%1, %2)").arg(r).arg(c);
        }
    return {};
}

// A shown grid of a long list: a column of documents of ten lines, a column with one run from row
// 2000 to 7999 and a column of texts of their own; the closing row empty.
void fillLongList(FlexGrid &g, int rows)
{
    g.setCols(3);
    g.setRows(rows + 2);
    g.setFormatString(QStringLiteral("单据号|记账|产品"));
    for (int r = 1; r <= rows; ++r) {
        g.setTextMatrix(r, 0, QString::number((r - 1) / 10 + 1));
        g.setTextMatrix(r, 1, r >= 2000 && r < 8000 ? QStringLiteral("Y") : QString::number(r));
        g.setTextMatrix(r, 2, QStringLiteral("P%1").arg(r));
    }
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(0, true);
    g.setMergeCol(1, true);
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
    void insertRowsWrittenInPlace_data();
    void insertRowsWrittenInPlace();
    void filledTextsReadBackAsGiven();
    void longFillSharesTextsThatComeBack();
    void anEditedCellChangesAlone_data();
    void anEditedCellChangesAlone();
    void randomChangesKeepEveryText_data();
    void randomChangesKeepEveryText();
    void changedCellsRepaintTogether();
    void removeItem_data();
    void removeItem();
    void currentCellFollowsRowAndCol();
    void cellStylesFollowTheirRow();
    void cellAlignmentWinsOverTheColumn();
    void cellAlignmentGoesWithItsRow();
    void widthsAreInTwips();
    void widenedColumnsPaintOnce_data();
    void widenedColumnsPaintOnce();
    void aGridOverAFormRepaintsAlone();
    void snapshotEqualsTheGrid();
    void keyPressCanBeSwallowed();
    void mergesJoinEqualNeighbours_data();
    void mergesJoinEqualNeighbours();
    void mergesFollowEveryChange();
    void viewSpansTheMergesAroundTheRowsInView_data();
    void viewSpansTheMergesAroundTheRowsInView();
    void gridWithoutRoomSpansOnlyAroundItsCurrentCell();
    void clickAndKeysLandOnAMergedCellsFirstCell();
    void aClickBeforeTheEventLoopFindsTheNewListMerged();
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

void TstFlexGrid::insertRowsWrittenInPlace_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("following"); // the rows the writer has
    QTest::addColumn<int>("inserted");
    QTest::newRow("fewer than asked") << 10 << 3 << 3;
    QTest::newRow("as many as asked") << 5 << 5 << 5;
    QTest::newRow("more than asked") << 4 << 9 << 4;
    QTest::newRow("none asked") << 0 << 3 << 0;
}

// The writer fills each new row's empty cells until it has no more rows or the rows asked are in;
// the room left over goes to the rows inserted next, without touching these.
void TstFlexGrid::insertRowsWrittenInPlace()
{
    QFETCH(int, asked);
    QFETCH(int, following);
    QFETCH(int, inserted);
    FlexGrid g;
    g.setCols(3);
    g.setTextMatrix(1, 0, QStringLiteral("last"));
    int written = 0;
    const int added = g.insertRows(1, asked, [&](FlexGrid::NewRow &row) {
        [&] { QCOMPARE(row.size(), 3); }();
        row.setText(0, QStringLiteral("r%1").arg(written));
        row.setText(2, QString::number(written));
        return ++written < following;
    });
    QCOMPARE(added, inserted);
    QCOMPARE(written, inserted);
    QCOMPARE(g.Rows(), 2 + inserted);
    QList<QString> next{QStringLiteral("n0"), QStringLiteral("n1"), QStringLiteral("n2")};
    g.insertRows(-1, next, 3);
    for (int r = 0; r < inserted; ++r)
        QCOMPARE(rowOf(g, 1 + r), (QStringList{QStringLiteral("r%1").arg(r), "", QString::number(r)}));
    QCOMPARE(rowOf(g, 1 + inserted), (QStringList{"last", "", ""}));
    QCOMPARE(rowOf(g, 2 + inserted), (QStringList{"n0", "n1", "n2"}));
    QVERIFY(!g.MergeRow(1));
}

// A list's texts read back cell for cell as they were given, NULL apart from empty; a numbered text,
// and the very same text given to the cells below one another, is held once.
void TstFlexGrid::filledTextsReadBackAsGiven()
{
    FlexGrid g;
    g.setCols(6);
    Texts expected = gridTexts(g);
    ListTexts list;
    QCOMPARE(list.fill(g, expected, 1, 40), 40);
    QCOMPARE(list.fill(g, expected, 5, 3), 3);
    QCOMPARE(firstTextDifference(g, expected), QString());
    // Rows 8 and 14 were given one numbered text in their first column, rows 9 to 13 one text in
    // their second.
    QCOMPARE(g.rowTexts(8)[0].constData(), g.rowTexts(14)[0].constData());
    QCOMPARE(g.rowTexts(9)[1].constData(), g.rowTexts(13)[1].constData());
}

// A long list's own numbers, each new, take an entry each; its products, numbered as the list's reader
// numbers the texts it keeps and met again only 20,000 rows later, share one each, as they share
// one with a product numbered again after the grid's texts were renumbered.
void TstFlexGrid::longFillSharesTextsThatComeBack()
{
    constexpr int kRows = 150000;
    constexpr int kProducts = 20000;
    std::vector<QString> products;
    for (int p = 0; p < kProducts; ++p)
        products.push_back(QStringLiteral("产品%1").arg(p));
    FlexGrid g;
    g.setCols(2);
    g.setRows(1);
    int next = 0;
    const FlexGrid::RowFill fill = [&](FlexGrid::NewRow &row) {
        row.setText(0, QStringLiteral("D%1").arg(next));
        row.setShared(1, quint32(next % kProducts), products[size_t(next % kProducts)]);
        return ++next < kRows;
    };
    while (next < kRows)
        g.insertRows(g.Rows(), 8192, fill);
    QCOMPARE(g.Rows(), kRows + 1);
    for (int r = 0; r < kRows; ++r) {
        const FlexGrid::RowTexts row = g.rowTexts(r + 1);
        if (row[0] != QStringLiteral("D%1").arg(r) || row[1] != products[size_t(r % kProducts)] ||
            row[1].constData() != products[size_t(r % kProducts)].constData())
            QFAIL(qPrintable(QStringLiteral("row %1: %2|%3").arg(r + 1).arg(row[0], row[1])));
    }
    // Most rows go: the entries close up, and the numbers start afresh.
    g.setRows(2);
    QCOMPARE(g.rowTexts(1)[1], products[0]);
    next = 0;
    g.insertRows(g.Rows(), 2, fill);
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.rowTexts(2)[1].constData(), products[0].constData());
    QCOMPARE(g.rowTexts(3)[1], products[1]);
}

void TstFlexGrid::anEditedCellChangesAlone_data()
{
    QTest::addColumn<QString>("then");
    for (const char *then : {"nothing", "rows removed one by one", "rows cut off", "rows added",
                             "columns cut and added", "cleared and filled", "emptied and filled"})
        QTest::newRow(then) << QString::fromLatin1(then);
}

// An edited cell holds its text alone: the cells that shared its text keep theirs, and so does every
// cell through the rows and columns changing after, and the next fill and edits.
void TstFlexGrid::anEditedCellChangesAlone()
{
    QFETCH(QString, then);
    constexpr int kRows = 6000;
    FlexGrid g;
    g.setCols(5);
    Texts expected = gridTexts(g);
    ListTexts list;
    list.fill(g, expected, 1, kRows);
    const auto edit = [&](int r, int c, const QString &text) {
        g.setTextMatrix(r, c, text);
        if (expected[r][c] != text)
            expected[r][c] = text;
    };
    // Row 2's first text is every third row's; row 3's second is that of rows 1 to 5.
    edit(2, 0, QStringLiteral("改"));
    edit(3, 1, QStringLiteral("改"));
    edit(5, 1, QString());
    QCOMPARE(firstTextDifference(g, expected), QString());
    if (then == QLatin1String("rows removed one by one")) {
        for (int i = 0; i < kRows - 100; ++i) {
            g.RemoveItem(10);
            expected.removeAt(10);
        }
    } else if (then == QLatin1String("rows cut off")) {
        g.setRows(100);
        expected.resize(100);
    } else if (then == QLatin1String("rows added")) {
        g.setRows(kRows + 100);
        while (expected.size() < kRows + 100)
            expected << QList<QString>(5);
        g.AddItem(QStringLiteral("甲\t乙"), 4);
        expected.insert(4, {QStringLiteral("甲"), QStringLiteral("乙"), QString(), QString(), QString()});
        QList<QString> cells{QStringLiteral("甲"), QString(), QStringLiteral("")};
        g.insertRows(1, cells, 3);
        expected.insert(1, {QStringLiteral("甲"), QString(), QStringLiteral(""), QString(), QString()});
        list.fill(g, expected, 3, 300);
    } else if (then == QLatin1String("columns cut and added")) {
        g.setCols(2);
        g.setCols(6);
        for (QList<QString> &row : expected) {
            row.resize(2);
            row.resize(6);
        }
    } else if (then == QLatin1String("cleared and filled")) {
        g.Clear();
        for (QList<QString> &row : expected)
            row.fill(QString());
        list.fill(g, expected, 1, kRows);
    } else if (then == QLatin1String("emptied and filled")) {
        g.setRows(1);
        g.setRows(2);
        expected = {expected[0], QList<QString>(5)};
        list.fill(g, expected, 1, kRows);
    }
    QCOMPARE(firstTextDifference(g, expected), QString());
    edit(2, 0, QStringLiteral("再改"));
    edit(2, 1, QStringLiteral("再改"));
    edit(3, 0, g.TextMatrix(4, 0));
    edit(6, 0, QStringLiteral(""));
    QCOMPARE(firstTextDifference(g, expected), QString());
}

void TstFlexGrid::randomChangesKeepEveryText_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

// Fills, edits, rows and columns added and removed in any order: the grid reads as the texts each
// step leaves, whatever shared its text before, and its columns fit the longest of them.
void TstFlexGrid::randomChangesKeepEveryText()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    FlexGrid g;
    g.setCols(4);
    Texts expected = gridTexts(g);
    ListTexts list;
    const QStringList shared{QString(), QStringLiteral(""), QStringLiteral("甲"), QStringLiteral("乙")};
    const auto text = [&] {
        const int pick = random.bounded(6);
        return pick < 4 ? shared[pick] : QStringLiteral("新%1").arg(random.bounded(50));
    };
    const auto insertAt = [&](int index) { return index < 0 || index > g.Rows() ? g.Rows() : index; };
    for (int step = 0; step < 600; ++step) {
        const int index = random.bounded(-1, g.Rows() + 2);
        const int r = random.bounded(g.Rows());
        const int c = random.bounded(g.Cols());
        switch (random.bounded(9)) {
        case 0:
        case 1:
            list.fill(g, expected, index, 1 + random.bounded(20));
            break;
        case 2:
        case 3: {
            const QString t = text();
            g.setTextMatrix(r, c, t);
            if (expected[r][c] != t)
                expected[r][c] = t;
            break;
        }
        case 4:
            g.RemoveItem(r);
            if (r >= 1 && expected.size() > 2)
                expected.removeAt(r);
            else if (r >= 1)
                for (QString &t : expected[r])
                    if (!t.isEmpty())
                        t = QString();
            break;
        case 5: {
            const QString item = QStringLiteral("项%1\t乙").arg(step);
            QList<QString> row(g.Cols());
            const QStringList parts = item.split(QLatin1Char('\t'));
            for (int k = 0; k < row.size() && k < parts.size(); ++k)
                row[k] = parts[k];
            expected.insert(insertAt(index), row);
            g.AddItem(item, index);
            break;
        }
        case 6: {
            const int rows = std::max(1, random.bounded(60));
            g.setRows(rows);
            expected.resize(rows, QList<QString>(g.Cols()));
            break;
        }
        case 7: {
            const int cols = std::max(1, random.bounded(7));
            g.setCols(cols);
            for (QList<QString> &row : expected)
                row.resize(cols);
            break;
        }
        default: {
            if (random.bounded(4) == 0) {
                g.Clear();
                for (QList<QString> &row : expected)
                    row.fill(QString());
                break;
            }
            const int width = 1 + random.bounded(6);
            QList<QString> cells;
            for (int k = 0; k < 2 * width; ++k)
                cells << text();
            const int at = insertAt(index);
            for (int row = 0; row < 2; ++row) {
                QList<QString> texts(g.Cols());
                for (int k = 0; k < texts.size() && k < width; ++k)
                    texts[k] = cells[row * width + k];
                expected.insert(at + row, texts);
            }
            g.insertRows(index, cells, width);
        }
        }
        const QString difference = firstTextDifference(g, expected);
        if (!difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
        // The longest texts, kept from step to step or weighed afresh, are those of the texts the step left.
        if (random.bounded(2) == 0 && sortedLongest(g) != longestOf(expected, g.Cols()))
            QFAIL(qPrintable(
                QStringLiteral("step %1: longest texts %2, expected %3")
                    .arg(step)
                    .arg(QDebug::toString(sortedLongest(g)), QDebug::toString(longestOf(expected, g.Cols())))));
    }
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
    // Columns added or cut off keep the styles of the columns that stay.
    g.setCellForeColor(2, 2, Qt::blue);
    g.setCols(5);
    QCOMPARE(g.CellBackColor(2, 1), QColor(Qt::red));
    QCOMPARE(g.CellForeColor(2, 2), QColor(Qt::blue));
    QCOMPARE(g.CellForeColor(2, 4), QColor());
    g.setCellForeColor(2, 4, Qt::green);
    g.setCols(2);
    QCOMPARE(g.CellAlignment(2, 1), int(FlexGrid::flexAlignCenterCenter));
    g.setCols(3);
    QCOMPARE(g.CellBackColor(2, 1), QColor(Qt::red));
    QCOMPARE(g.CellForeColor(2, 2), QColor());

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

void TstFlexGrid::widenedColumnsPaintOnce_data()
{
    QTest::addColumn<bool>("rowsFilled"); // rows added and filled just before, as a list's last ones
    QTest::addColumn<bool>("fontSet");    // the grid's font set just before, as the list's layout does
    QTest::newRow("widths alone") << false << false;
    QTest::newRow("after rows filled") << true << false;
    QTest::newRow("after the font") << false << true;
    QTest::newRow("after rows filled and the font") << true << true;
}

// Columns widened on a shown grid, as a list is laid out once it is filled: the next paint shows
// them, the scroll bar reaches the new right edge, and nothing paints the grid again after it.
void TstFlexGrid::widenedColumnsPaintOnce()
{
    QFETCH(bool, rowsFilled);
    QFETCH(bool, fontSet);
    FlexGrid g;
    g.setRows(40);
    g.setCols(6);
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(0, true);
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QTest::qWait(20);
    PaintCount paints(g.viewport());
    if (rowsFilled) {
        int r = 0;
        g.insertRows(g.Rows() - 1, 40, [&r](FlexGrid::NewRow &row) {
            row.setText(1, QStringLiteral("第%1行").arg(++r));
            return true;
        });
    }
    if (fontSet) {
        QFont font = g.font();
        font.setPointSize(font.pointSize() + 1);
        g.setFont(font);
    }
    for (int c = 0; c < g.Cols(); ++c)
        g.setColWidth(c, 3000);
    g.setColWidth(2, 3000); // as it is
    g.setColWidth(6, 3000); // no such column
    QTest::qWait(50);
    QCOMPARE(paints.count, 1);
    QCOMPARE(g.ColWidth(5), 3000);
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    QCOMPARE(g.columnViewportPosition(5) + g.columnWidth(5), g.viewport()->width());
}

// A list shown over its form, as the document forms show theirs: rows added to it repaint the grid
// and its scroll bar, not the form's widgets beneath it.
void TstFlexGrid::aGridOverAFormRepaintsAlone()
{
    QWidget form;
    form.resize(400, 300);
    auto *beneath = new QLabel(QStringLiteral("单据编码"), &form);
    beneath->setGeometry(form.rect());
    auto *g = new FlexGrid(&form);
    g->setGeometry(form.rect());
    g->setCols(3);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    PaintCount formPaints(beneath);
    PaintCount gridPaints(g->viewport());
    int r = 0;
    g->insertRows(g->Rows() - 1, 200, [&r](FlexGrid::NewRow &row) {
        row.setText(0, QString::number(++r));
        return true;
    });
    QTest::qWait(50);
    QVERIFY(gridPaints.count > 0);
    QCOMPARE(formPaints.count, 0);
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

void TstFlexGrid::mergesJoinEqualNeighbours_data()
{
    QTest::addColumn<QStringList>("rows"); // below the heading row "h0|h1|h2"
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("mergeCols");
    QTest::addColumn<QList<int>>("mergeRows");
    QTest::addColumn<QList<QRect>>("areas"); // x the column, y the row

    const QStringList topAndBottom{QStringLiteral("A|x|1"), QStringLiteral("A|y|2"), QStringLiteral("B|y|3"),
                                   QStringLiteral("B|y|4")};
    const QList<QRect> topAndBottomAreas{QRect(0, 1, 1, 2), QRect(0, 3, 1, 2), QRect(1, 2, 1, 3)};
    QTest::newRow("runs at the top and the bottom")
        << topAndBottom << int(FlexGrid::flexMergeFree) << QList<int>{0, 1} << QList<int>{} << topAndBottomAreas;
    QTest::newRow("never merges") << topAndBottom << int(FlexGrid::flexMergeNever) << QList<int>{0, 1} << QList<int>{}
                                  << QList<QRect>{};
    for (const int mode :
         {FlexGrid::flexMergeRestrictRows, FlexGrid::flexMergeRestrictColumns, FlexGrid::flexMergeRestrictAll})
        QTest::addRow("mode %d merges freely", mode)
            << topAndBottom << mode << QList<int>{0, 1} << QList<int>{} << topAndBottomAreas;
    QTest::newRow("only the merging columns")
        << QStringList{QStringLiteral("A|A|A"), QStringLiteral("A|A|A")} << int(FlexGrid::flexMergeFree)
        << QList<int>{1} << QList<int>{} << QList<QRect>{QRect(1, 1, 1, 2)};
    QTest::newRow("empty texts and the closing empty row stay apart")
        << QStringList{QStringLiteral("|x|"), QStringLiteral("|x|"), QStringLiteral("||"), QStringLiteral("||")}
        << int(FlexGrid::flexMergeFree) << QList<int>{0, 1, 2} << QList<int>{} << QList<QRect>{QRect(1, 1, 1, 2)};
    QTest::newRow("a merging row's run breaks the columns' runs")
        << QStringList{QStringLiteral("A|A|1"), QStringLiteral("A|A|2"), QStringLiteral("A|B|3")}
        << int(FlexGrid::flexMergeFree) << QList<int>{0, 1} << QList<int>{2} << QList<QRect>{QRect(0, 2, 2, 1)};
    QTest::newRow("a merging row without equal neighbours leaves the columns alone")
        << QStringList{QStringLiteral("A|x|1"), QStringLiteral("A|y|2")} << int(FlexGrid::flexMergeFree)
        << QList<int>{0} << QList<int>{2} << QList<QRect>{QRect(0, 1, 1, 2)};
    QTest::newRow("the heading row merges as any other")
        << QStringList{QStringLiteral("h0|x|h2")} << int(FlexGrid::flexMergeFree) << QList<int>{0, 2} << QList<int>{}
        << QList<QRect>{QRect(0, 0, 1, 2), QRect(2, 0, 1, 2)};
}

void TstFlexGrid::mergesJoinEqualNeighbours()
{
    QFETCH(QStringList, rows);
    QFETCH(int, mode);
    QFETCH(QList<int>, mergeCols);
    QFETCH(QList<int>, mergeRows);
    QFETCH(QList<QRect>, areas);
    FlexGrid g;
    g.setFormatString(QStringLiteral("h0|h1|h2"));
    for (const QString &row : rows)
        g.AddItem(QString(row).replace(QLatin1Char('|'), QLatin1Char('\t')));
    g.RemoveItem(1); // the grid's own empty row before the added ones
    g.setMergeCells(mode);
    for (const int c : mergeCols)
        g.setMergeCol(c, true);
    for (const int r : mergeRows)
        g.setMergeRow(r, true);
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c) {
            QRect expected(c, r, 1, 1);
            for (const QRect &area : areas)
                if (area.contains(c, r))
                    expected = area;
            QCOMPARE(g.mergedCell(r, c), expected);
        }
    // As drawn: a short grid is in view whole, so every area is a span of the view.
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    for (const QRect &area : areas) {
        QCOMPARE(g.rowSpan(area.y(), area.x()), area.height());
        QCOMPARE(g.columnSpan(area.y(), area.x()), area.width());
    }
    // Export and printing read the flags, not the areas.
    const GridSnapshot s = g.snapshot();
    QCOMPARE(s.MergeCells(), mode);
    for (int c = 0; c < g.Cols(); ++c)
        QCOMPARE(s.MergeCol(c), mergeCols.contains(c));
    for (int r = 0; r < g.Rows(); ++r)
        QCOMPARE(s.MergeRow(r), mergeRows.contains(r));
}

// Rows added, removed and rewritten anywhere, merging rows switched on and off: the areas are always
// those worked out over the whole grid afresh.
void TstFlexGrid::mergesFollowEveryChange()
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(60);
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(0, true);
    g.setMergeCol(1, true);
    g.setMergeCol(3, true);
    QRandomGenerator random(55);
    const QStringList texts{QString(), QStringLiteral("a"), QStringLiteral("b")};
    const auto text = [&] { return texts[random.bounded(int(texts.size()))]; };
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(r, c, text());
    QCOMPARE(firstMergeDifference(g), QString());
    for (int step = 0; step < 400; ++step) {
        const int r = random.bounded(g.Rows());
        switch (random.bounded(7)) {
        case 0: {
            QList<QString> cells;
            const int count = 1 + random.bounded(5);
            for (int k = 0; k < count * g.Cols(); ++k)
                cells.append(text());
            g.insertRows(r, cells, g.Cols());
            break;
        }
        case 1:
            g.AddItem(text() + QLatin1Char('\t') + text() + QLatin1Char('\t') + text(), r);
            break;
        case 2:
            g.RemoveItem(r);
            break;
        case 3:
            g.setMergeRow(r, !g.MergeRow(r));
            break;
        case 4:
            g.setRows(std::max(2, g.Rows() + random.bounded(-4, 5)));
            break;
        case 5:
            g.setMergeCol(2, !g.MergeCol(2));
            break;
        default:
            g.setTextMatrix(r, random.bounded(g.Cols()), text());
            break;
        }
        const QString difference = firstMergeDifference(g);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
    }
}

void TstFlexGrid::viewSpansTheMergesAroundTheRowsInView_data()
{
    QTest::addColumn<int>("topRow");
    QTest::newRow("top of the list") << 0;
    QTest::newRow("a document cut by the view's top") << 4005;
    QTest::newRow("the middle of a run longer than the view") << 5000;
    QTest::newRow("the end of the long run") << 7990;
    QTest::newRow("the bottom of the list") << 9999;
}

// Only the merged areas in view are spans of the view, however long the list: a document far away
// is no span, and each area in view is spanned whole, also where it starts above the view.
void TstFlexGrid::viewSpansTheMergesAroundTheRowsInView()
{
    QFETCH(int, topRow);
    FlexGrid g;
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    fillLongList(g, 10000);
    g.scrollTo(g.model()->index(topRow, 0), QAbstractItemView::PositionAtTop);
    const int first = g.rowAt(0);
    const int last = g.rowAt(g.viewport()->height() - 1) < 0 ? g.Rows() - 1 : g.rowAt(g.viewport()->height() - 1);
    QVERIFY(last > first);
    QCOMPARE(firstUnspannedArea(g, first, last), QString());
    const QRect longRun = g.mergedCell(5000, 1);
    QCOMPARE(longRun, QRect(1, 2000, 1, 6000));
    if (first > 2000 && last < 8000)
        QVERIFY(g.visualRect(g.model()->index(first, 1)).height() > g.viewport()->height());
    for (const int far : {1, 3001, 6001, 9991}) {
        if (far >= first - 20 && far <= last + 20)
            continue;
        QCOMPARE(g.rowSpan(far, 0), 1);
        QCOMPARE(g.mergedCell(far, 0), QRect(0, far, 1, 10));
    }
    // What is painted is merged: the drawn cell of a row in view is its document's.
    QCOMPARE(g.cellRect(first, 0), g.visualRect(g.model()->index(first, 0)).translated(g.viewport()->pos()));
}

// A grid without room shows no row: only the current cell's areas are spans.
void TstFlexGrid::gridWithoutRoomSpansOnlyAroundItsCurrentCell()
{
    QWidget form;
    form.resize(400, 300);
    FlexGrid g(&form);
    g.setGeometry(0, 0, 400, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    fillLongList(g, 10000);
    QCOMPARE(g.rowSpan(1, 0), 10);
    QCOMPARE(g.rowSpan(5001, 0), 1);
    QCOMPARE(g.rowSpan(9991, 0), 1);
    QCOMPARE(g.mergedCell(9995, 0), QRect(0, 9991, 1, 10));
}

// A click straight after the merges are set, before the event loop runs, and the keys after it land
// on the first cell of a merged area, also on one the view has no span for.
void TstFlexGrid::clickAndKeysLandOnAMergedCellsFirstCell()
{
    FlexGrid g;
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    fillLongList(g, 10000);
    const QPoint inRun = g.visualRect(g.model()->index(5, 0)).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, inRun);
    QCOMPARE(g.Row(), 1);
    QCOMPARE(g.Col(), 0);
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(g.Row(), 11);
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(g.Row(), 21);
    QTest::keyClick(&g, Qt::Key_Up);
    QCOMPARE(g.Row(), 11);
    // Into the long run from below the view's rows: its first row, far above.
    g.setCurrentCell(8000, 1);
    QTest::keyClick(&g, Qt::Key_Up);
    QCOMPARE(g.Row(), 2000);
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(g.Row(), 8000);
    // A merged cell's place reaches beyond the view.
    g.setRow(5500);
    QCOMPARE(g.CellTop(), toTwips(g.rowViewportPosition(2000) + g.viewport()->y()));
    // A page down, past the rows the view spans: the first line of the document it reaches.
    g.setCurrentCell(1, 0);
    const int viewRows = g.rowAt(g.viewport()->height() - 1);
    g.setCurrentCell(viewRows, 2);
    g.setCol(0);
    QTest::keyClick(&g, Qt::Key_PageDown);
    QVERIFY2(g.Row() > viewRows + 1, qPrintable(QString::number(g.Row())));
    QCOMPARE(g.Row(), g.mergedCell(g.Row(), 0).y());
    QCOMPARE(g.Row() % 10, 1);
}

// A list filled again while the grid still merges is merged when the event loop next runs; a click
// that comes first finds it merged all the same.
void TstFlexGrid::aClickBeforeTheEventLoopFindsTheNewListMerged()
{
    FlexGrid g;
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    fillLongList(g, 100);
    g.setRows(2);
    QList<QString> cells;
    for (int r = 0; r < 50; ++r)
        cells << QStringLiteral("D%1").arg(r / 5) << QStringLiteral("x") << QString::number(r);
    const QList<QString> again = cells;
    g.insertRows(1, cells, 3);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(9, 0)).center());
    QCOMPARE(g.Row(), 6);
    QCOMPARE(g.rowSpan(6, 0), 5);
    QCOMPARE(g.rowSpan(1, 1), 50);
    // The same list once more: the view dropped its spans with the rows, so they are set again.
    g.setRows(2);
    cells = again;
    g.insertRows(1, cells, 3);
    QApplication::processEvents();
    QCOMPARE(g.rowSpan(6, 0), 5);
}

QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
