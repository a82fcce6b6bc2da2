/*
 * Tests the export from the workbook's content through both dialogs to the server that the plug-in
 * creates. MsgBoxScript holds the answers for message boxes and records the boxes shown, while
 * lambdas take the place of the save dialog, the file opener and the chart. The dialogs are
 * deleted by a deferred event, so tests that expect one to be gone send that event themselves
 * before they look at the QPointer. Windows left open are closed after each test, because other
 * tests count the visible dialogs by name.
 */
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "exportserver/clsserver.h"
#include "exportserver/columnworkbook.h"
#include "exportserver/dlgexporttype.h"
#include "exportserver/frmfile.h"
#include "platform/plugin/createobject.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/workbook/gridexport.h"
#include "platform/ui/testing/griddialogtesting.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/testing/officecheck.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using namespace Lumerac;

// The data tables use both types as columns, and QTest::addColumn and QFETCH need them declared as
// meta-types.
Q_DECLARE_METATYPE(MsgBoxResult)
Q_DECLARE_METATYPE(GridSnapshot)

namespace {

// A result list with bare figures, its headings counted from 0.
std::shared_ptr<const GridSnapshot> resultList(int dataRows, int cols)
{
    // The grid has two rows more than dataRows, a heading above and a closing row below, so 1 data
    // row makes 3 rows.
    return griddialogtesting::resultList(dataRows, cols, QString(), 0);
}

// A list with merged categories and merged headings, a code, a formula-like text and an amount as the
// grid shows amounts.
std::shared_ptr<const GridSnapshot> mergedList()
{
    // The six rows are one heading, four records and an empty closing row.
    auto grid = std::make_shared<GridSnapshot>(6, 4);
    const QStringList rows[] = {
        {QStringLiteral("类别"), QStringLiteral("编码"), QStringLiteral("本期"), QStringLiteral("本期")},
        {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("6")},
        {QStringLiteral("甲"), QStringLiteral("002"), QStringLiteral("7"), QStringLiteral("8")},
        {QStringLiteral("甲"), QStringLiteral("003"), QStringLiteral("9"), QStringLiteral("1,234.50")},
        {QStringLiteral("乙"), QStringLiteral("004"), QStringLiteral("=1+1"), QStringLiteral("1")},
        {}};
    for (int r = 0; r < 6; ++r) {
        // value(c) gives an empty string past the end of a list, so the empty last entry becomes a
        // blank row.
        for (int c = 0; c < 4; ++c)
            grid->setTextMatrix(r, c, rows[r].value(c));
    }
    // Column 0 joins the three 甲 cells downwards, and row 0 joins the two 本期 headings sideways.
    grid->setMergeCol(0, true);
    grid->setMergeRow(0, true);
    return grid;
}

// A grid of the given rows (short rows are padded with empty texts), merging down the columns and along
// the rows listed.
GridSnapshot gridOf(const QList<QStringList> &rows, const QList<int> &mergeCols = {}, const QList<int> &mergeRows = {})
{
    // The longest row sets the width: rows of 4, 2 and 0 texts make a grid of 4 columns.
    int cols = 0;
    for (const QStringList &row : rows)
        cols = std::max(cols, int(row.size()));
    GridSnapshot grid(int(rows.size()), cols);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(r, c, rows[r].value(c));
    }
    for (int c : mergeCols)
        grid.setMergeCol(c, true);
    for (int r : mergeRows)
        grid.setMergeRow(r, true);
    return grid;
}

// Every cell with its value and format, the merged areas and the column widths, for comparing sheets.
QStringList describe(const Sheet &sheet)
{
    // Each cell's line starts with its cell name, so a failed comparison shows which cell differs
    // and in what.
    QStringList lines;
    for (const auto &[row, cells] : sheet.rows()) {
        for (const Sheet::StoredCell &c : cells) {
            const CellFormat &f = sheet.formatAt(c.format);
            // Seventeen significant digits tell any two different doubles apart, so a small change
            // in a number can't be hidden by rounding.
            lines << QStringLiteral("%1 kind %2 text \"%3\" number %4 font %5 %6 %7 align %8 %9 wrap %10 "
                                    "borders %11%12%13%14 format \"%15\"")
                         .arg(cellName(row, c.col))
                         .arg(int(c.kind))
                         .arg(c.text)
                         .arg(c.number, 0, 'g', 17)
                         .arg(f.fontName)
                         .arg(f.fontSize)
                         .arg(f.bold)
                         .arg(int(f.hAlign))
                         .arg(int(f.vAlign))
                         .arg(f.wrap)
                         .arg(int(f.left))
                         .arg(int(f.top))
                         .arg(int(f.right))
                         .arg(int(f.bottom))
                         .arg(f.numberFormat);
        }
    }
    // The merges are sorted as text, so the order in which a sheet stores them has no effect on
    // the comparison.
    QStringList merges;
    for (const CellRange &m : sheet.merges())
        merges << QStringLiteral("merged ") + m.toA1();
    merges.sort();
    lines << merges;
    for (const auto &[col, width] : sheet.columnWidths())
        lines << QStringLiteral("width %1 %2").arg(columnLetters(col)).arg(width);
    return lines;
}

// The values stand for a grid with 1 heading row, and the closing -1 says that a totals row comes
// before the last row.
ExportValues valuesOf(std::shared_ptr<const GridSnapshot> grid, const QString &title = QStringLiteral("销售订单"))
{
    return ExportValues{std::move(grid), 1, title, -1};
}

// The object name is tested as well as the type, so a search for plain QWidget or QDialog still
// finds one kind of window. Hidden windows don't count, which leaves out a dialog that was closed
// but not yet deleted.
template <class T> QList<T *> openDialogs(const QString &name)
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            if (auto *dialog = qobject_cast<T *>(w))
                found << dialog;
    }
    return found;
}

void closeAllDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    // close() merely posts the deletion of a dialog with WA_DeleteOnClose. Sending the event here
    // destroys it now, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The numbers are positions in the dialog's list, which equal grid column numbers in these tests.
// An index past the end would give a null item, so the grid needs enough columns.
void tick(QDialog *dialog, const QList<int> &columns)
{
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstItem"));
    for (int i : columns)
        list->item(i)->setCheckState(Qt::Checked);
}

// The default name fits the column dialog. The choice dialog's buttons have other names, so its
// tests pass "OKButton" or "CancelButton".
void clickOk(QDialog *dialog, const char *name = "cmdOK")
{
    griddialogtesting::clickButton(dialog, QLatin1String(name));
}

} // namespace

class TstExportServer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot after each test function and after each data row, also when the test
    // has failed.
    void cleanup();

    void titleRowSpansTheWrittenColumns_data();
    void titleRowSpansTheWrittenColumns();
    void columnWorkbookReadsBack();
    void streamedFileMatchesTheWorkbook_data();
    void streamedFileMatchesTheWorkbook();
    void libreOfficeOpensTheFile();

    void exportChecksBeforeTheChoice_data();
    void exportChecksBeforeTheChoice();
    void exportWithoutGridDoesNothing();
    void eachExportKeepsItsOwnDialog();

    void choiceWithoutOptionStaysOpen();
    void choiceEndsWithoutEffect();
    void choiceOpensTheColumnDialog();
    void choiceOpensTheChart();
    void chartChoiceShowsTheChartDialog();

    void cancelledSaveClosesSilently();
    void tickRefusalsComeAfterTheSaveDialog_data();
    void tickRefusalsComeAfterTheSaveDialog();
    void savedFileIsOfferedToOpen_data();
    void savedFileIsOfferedToOpen();
    void typedNameIsSavedAsXlsx_data();
    void typedNameIsSavedAsXlsx();
    void failedSaveSaysSo();
    void dialogRemovesStrayWorkbookOfTheLibraryFolder();

    void pluginCreatesTheServer();
};

void TstExportServer::cleanup()
{
    closeAllDialogs();
}

void TstExportServer::titleRowSpansTheWrittenColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("title");
    QTest::newRow("three columns") << 3 << QStringLiteral("销售订单");
    // A single column has nothing to merge with, so the test expects no merged range here.
    QTest::newRow("one column: no merge") << 1 << QStringLiteral("销售订单");
    // The title looks like a formula, and the test expects the cell to hold it as text, unchanged.
    QTest::newRow("formula-like title stays text") << 2 << QStringLiteral("=SUM(A1)");
    // Counting A as 0, the last of 25 columns has index 24, which is the letter Y.
    QTest::newRow("25 columns reach Y") << 25 << QStringLiteral("宽表");
}

void TstExportServer::titleRowSpansTheWrittenColumns()
{
    QFETCH(int, columns);
    QFETCH(QString, title);
    QList<int> chosen;
    for (int c = 0; c < columns; ++c)
        chosen << c;
    // The book must stay in a variable, because sheet below is a reference into it.
    const Workbook book = columnWorkbook(*resultList(2, columns), chosen, title);
    const Sheet &sheet = book.sheet(0);
    QCOMPARE(sheet.cell(0, 0).kind, Cell::Kind::Text);
    QCOMPARE(sheet.cell(0, 0).text, title);
    // The format is read from the last column, not the first, which shows that the title's style
    // covers the whole row and not just the cell with the text.
    const CellFormat f = sheet.format(0, columns - 1);
    QVERIFY(f.bold);
    QCOMPARE(f.fontSize, 16.0);
    QCOMPARE(f.hAlign, HAlign::Center);
    QCOMPARE(f.vAlign, VAlign::Center);
    // The range is first row, first column, last row, last column, all zero-based and inclusive.
    // Three columns therefore give {0, 0, 0, 2}.
    if (columns > 1)
        QCOMPARE(sheet.mergeAt(0, 0).value(), (CellRange{0, 0, 0, columns - 1}));
    else
        QVERIFY(!sheet.mergeAt(0, 0));
    // Nothing may be written to the right of the chosen columns, not even an empty formatted cell.
    QCOMPARE(sheet.lastCol(), columns - 1);
    QCOMPARE(columnLetters(sheet.lastCol()), columns == 25 ? QStringLiteral("Y") : columnLetters(columns - 1));
    // The grid's rows follow from row 2; its closing row is the last one written and stays plain.
    QCOMPARE(sheet.valueText(1, 0), QStringLiteral("列0"));
    // With two data rows the sheet holds the title in row 0, the heading in row 1, data in rows 2
    // and 3, and the closing row in row 4.
    QVERIFY(sheet.format(4, 0).isDefault());
}

void TstExportServer::columnWorkbookReadsBack()
{
    const std::shared_ptr<const GridSnapshot> grid = mergedList();
    const Workbook book = columnWorkbook(*grid, {0, 1, 2, 3}, QStringLiteral("进货明细"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("进货明细.xlsx"));
    QString error;
    // The workbook goes through a real file, so the checks below cover what was stored and not
    // just the model in memory.
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    // The three merges are the title, the pair of 本期 headings and the run of 甲 cells.
    QCOMPARE(read->merges().size(), 3);
    // mergeAt is asked about the range's last cell and still returns the whole range, so the
    // lookup works for a covered cell and not just for the top left one.
    QCOMPARE(read->mergeAt(0, 3).value(), (CellRange{0, 0, 0, 3}));
    QCOMPARE(read->mergeAt(1, 3).value(), (CellRange{1, 2, 1, 3}));
    // The title pushes the grid down by one row, so grid rows 1 to 3 of column 0 become sheet rows
    // 2 to 4.
    QCOMPARE(read->mergeAt(3, 0).value(), (CellRange{2, 0, 4, 0}));
    QCOMPARE(read->valueText(0, 0), QStringLiteral("进货明细"));
    QCOMPARE(read->valueText(1, 2), QStringLiteral("本期"));
    QCOMPARE(read->valueText(2, 0), QStringLiteral("甲"));
    QCOMPARE(read->valueText(5, 0), QStringLiteral("乙"));
    // The code must stay text, because as a number it would lose its leading zeros and read 1.
    QCOMPARE(read->cell(2, 1).text, QStringLiteral("001"));
    QCOMPARE(read->cell(2, 2).number, 5.0);
    // Text that starts with an equals sign must come back as text and not turn into a formula.
    QCOMPARE(read->cell(5, 2).text, QStringLiteral("=1+1"));
    // The grid's text "1,234.50" is stored as the number 1234.5. Its thousands separator and two
    // decimals live on in the number format, so the cell can be calculated with and still looks
    // the same.
    QCOMPARE(read->cell(4, 3).kind, Cell::Kind::Number);
    QCOMPARE(read->cell(4, 3).number, 1234.5);
    QCOMPARE(read->format(4, 3).numberFormat, QStringLiteral("#,##0.00"));
    QVERIFY(read->format(0, 0).bold);
    QCOMPARE(read->format(0, 0).fontSize, 16.0);
    // Row 5 is the last record and has the grid's size and border, while row 6, the closing row,
    // keeps the default format.
    QCOMPARE(read->format(5, 3).fontSize, 10.0);
    QCOMPARE(read->format(5, 3).right, BorderStyle::Thin);
    QVERIFY(read->format(6, 3).isDefault());
    QVERIFY(read->hasColumnWidth(1));
}

// Each row gives a grid, the chosen columns in their output order, a title, and whether the grid
// can be streamed. The last one can't, so it covers the route through the whole workbook.
void TstExportServer::streamedFileMatchesTheWorkbook_data()
{
    QTest::addColumn<GridSnapshot>("grid");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("streams");
    const QString t = QStringLiteral("进货明细");
    const QStringList heading{QStringLiteral("类别"), QStringLiteral("编码"), QStringLiteral("数量"),
                              QStringLiteral("金额")};
    // The cells lie around the edge of what reads as a number: leading zeros, a minus sign, an
    // exponent, a leading space, grouped thousands and blanks.
    QTest::newRow("texts, numbers and blanks")
        << gridOf({heading,
                   {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("-3"), QStringLiteral("1,234.50")},
                   {QStringLiteral("=1+1"), QString(), QStringLiteral("0"), QStringLiteral("12.50")},
                   {QStringLiteral("1e5"), QStringLiteral(" 12"), QString(), QStringLiteral("999,999,999.99")},
                   {}})
        << QList<int>{0, 1, 2, 3} << t << true;
    // 单据号 and 金额 each repeat down both heading rows, and 数量 repeats along the first. These runs
    // don't cross, so the grid still streams. The two equal 5s in the record stay apart because
    // row 2 isn't set to merge.
    QTest::newRow("headings merged over two rows")
        << gridOf({{QStringLiteral("单据号"), QStringLiteral("数量"), QStringLiteral("数量"), QStringLiteral("金额")},
                   {QStringLiteral("单据号"), QStringLiteral("入库"), QStringLiteral("出库"), QStringLiteral("金额")},
                   {QStringLiteral("100001"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("10.00")},
                   {}},
                  {0, 3}, {0, 1})
        << QList<int>{0, 1, 2, 3} << t << true;
    // The last row isn't blank here. It repeats 乙 in column 0 and 8 in column 3, so those runs
    // continue into it from the row above.
    QTest::newRow("runs down, into the closing row")
        << gridOf({heading,
                   {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("1,234.50")},
                   {QStringLiteral("甲"), QStringLiteral("002"), QStringLiteral("7"), QStringLiteral("1,234.50")},
                   {QStringLiteral("乙"), QStringLiteral("003"), QStringLiteral("7"), QStringLiteral("8")},
                   {QStringLiteral("乙"), QString(), QString(), QStringLiteral("8")}},
                  {0, 2, 3})
        << QList<int>{0, 1, 2, 3} << t << true;
    // Only row 2 is set to merge, so 合计 joins across columns 0 and 1 while no column joins
    // downwards.
    QTest::newRow("totals row merged along")
        << gridOf({heading,
                   {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("6.00")},
                   {QStringLiteral("合计"), QStringLiteral("合计"), QStringLiteral("5"), QStringLiteral("6.00")},
                   {}},
                  {}, {2})
        << QList<int>{0, 1, 2, 3} << t << true;
    // In the chosen order 3, 0, 2 the first record reads 甲, 5, 5. The equal cells are neighbours
    // in the output although the grid has 001 between them, so runs must be found in the chosen
    // order and not in grid order. This run also ends at the row's last cell.
    QTest::newRow("row run to the row's end, chosen columns reordered")
        << gridOf({heading,
                   {QStringLiteral("5"), QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("甲")},
                   {QStringLiteral("乙"), QStringLiteral("002"), QStringLiteral("6"), QStringLiteral("7")},
                   {}},
                  {0}, {1})
        << QList<int>{3, 0, 2} << t << true;
    // The title "2026" parses as a number, which takes the numeric branch of the title row, and a
    // single column leaves out the merge.
    QTest::newRow("number title over one column")
        << gridOf({heading, {QStringLiteral("甲"), QStringLiteral("001")}, {}}) << QList<int>{1}
        << QStringLiteral("2026") << true;
    // An empty title over two columns still has to leave the same formatted, merged row on both
    // routes.
    QTest::newRow("empty title, headings only") << gridOf({heading, {}}) << QList<int>{0, 1} << QString() << true;
    // The grid is a single heading row with neither records nor a closing row after it.
    QTest::newRow("one row, no block") << gridOf({heading}) << QList<int>{0, 1, 2} << t << true;
    // The top left 甲 equals both its right and its lower neighbour, with merging on in both
    // directions. One cell would start a run down and a run along, and such a grid is not
    // streamable.
    QTest::newRow("crossing runs keep the whole sheet")
        << gridOf({{QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("乙")},
                   {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丙")},
                   {}},
                  {0}, {0, 1})
        << QList<int>{0, 1, 2} << t << false;
}

void TstExportServer::streamedFileMatchesTheWorkbook()
{
    QFETCH(GridSnapshot, grid);
    QFETCH(QList<int>, columns);
    QFETCH(QString, title);
    QFETCH(bool, streams);
    // The route is checked first. Without this, a grid that wrongly fell back to the whole
    // workbook would still pass the comparison, since both files would come from the same writer.
    QCOMPARE(GridColumnsStream(grid, columns).streamable(), streams);
    QTemporaryDir dir;
    const QString modelled = dir.filePath(QStringLiteral("modelled.xlsx"));
    const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
    QString error;
    // This file always comes from the workbook in memory and serves as the reference for the
    // streamed one.
    QVERIFY2(XlsxWriter::save(columnWorkbook(grid, columns, title), modelled, &error), qPrintable(error));
    QList<int> progress;
    QVERIFY2(saveColumnWorkbook(
                 grid, columns, title, streamed, [&progress](int p) { progress << p; }, &error),
             qPrintable(error));
    const std::optional<Sheet> expected = XlsxReader::readFirstSheet(modelled, &error);
    QVERIFY2(expected, qPrintable(error));
    const std::optional<Sheet> actual = XlsxReader::readFirstSheet(streamed, &error);
    QVERIFY2(actual, qPrintable(error));
    // Both files are read back and compared by content, so differences in how the two writers lay
    // out their bytes don't matter.
    QCOMPARE(describe(*actual), describe(*expected));
    QList<int> modelledProgress;
    // The workbook is built once more just to record its progress. Both routes must report the
    // same percentages in the same order, so the dialog's progress looks alike whichever one is
    // taken.
    columnWorkbook(grid, columns, title, [&modelledProgress](int p) { modelledProgress << p; });
    QCOMPARE(progress, modelledProgress);
}

void TstExportServer::libreOfficeOpensTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    QVERIFY(XlsxWriter::save(columnWorkbook(*mergedList(), {0, 1, 2, 3}, QStringLiteral("进货明细")), path));
    // UTF-8 (76): the CSV filter's default character set drops the Chinese texts.
    const QString csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
    // The helper returns the reason for a failure, so an empty string means that the conversion
    // worked.
    const QString failure = convertWithLibreOffice({path}, csv, dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QFile converted(convertedPath(path, csv, dir.path()));
    QVERIFY(converted.open(QIODevice::ReadOnly));
    // The text is decoded as UTF-8 to match the character set asked for in the filter options.
    const QString text = QString::fromUtf8(converted.readAll());
    QVERIFY2(text.contains(QStringLiteral("进货明细")), qPrintable(text));
    // The amount is shown as the grid showed it, through its number format.
    QVERIFY2(text.contains(QStringLiteral("\"1,234.50\"")), qPrintable(text));
}

// An empty message means that the choice dialog must open. Otherwise exactly that message must
// appear and no dialog.
void TstExportServer::exportChecksBeforeTheChoice_data()
{
    QTest::addColumn<bool>("writer");
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    const QString noData = QStringLiteral("没有数据，不能生成图表");
    QTest::newRow("no writer") << false << 1 << 3
                               << QStringLiteral("没有检测到Excel应用程序，请确认是否已正确安装Excel!");
    // The grid needs more rows than it has headings: 1 of 1 and 2 of 2 are refused, while 2 with
    // one heading and 3 with two are enough.
    QTest::newRow("1 heading, 1 row") << true << 1 << 1 << noData;
    QTest::newRow("1 heading, 2 rows") << true << 1 << 2 << QString();
    QTest::newRow("1 heading, 3 rows") << true << 1 << 3 << QString();
    QTest::newRow("2 headings, 2 rows") << true << 2 << 2 << noData;
    QTest::newRow("2 headings, 3 rows") << true << 2 << 3 << QString();
    // Zero heading rows means that the test never calls TitleNum. The row count is then not
    // examined, and even a grid of 0 rows leads to the choice.
    QTest::newRow("never set: no test") << true << 0 << 0 << QString();
}

void TstExportServer::exportChecksBeforeTheChoice()
{
    QFETCH(bool, writer);
    QFETCH(int, titleRows);
    QFETCH(int, rows);
    QFETCH(QString, message);
    MsgBoxScript script;
    // An answer is queued just for the rows that expect a box, as the others must not show one.
    if (!message.isEmpty())
        script.answer(MsgBoxResult::Ok);
    clsServer server;
    // The data row decides the outcome of the presence test, so the result doesn't depend on what
    // is installed on the machine.
    server.setPresenceTest([writer] { return writer; });
    server.ChtTitle(QStringLiteral("销售订单"));
    server.IsTotal(true);
    if (titleRows)
        server.TitleNum(qint16(titleRows));
    server.fgReport(std::make_shared<const GridSnapshot>(rows, 3));
    server.Export();
    // Export has returned; the choice, when allowed, is on screen on its own.
    const QList<dlgExportType *> open = openDialogs<dlgExportType>(QStringLiteral("dlgExportType"));
    QCOMPARE(open.size(), message.isEmpty() ? 1 : 0);
    QCOMPARE(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(script.boxes()[0].title, QStringLiteral("提示信息"));
        QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::None);
    } else {
        // Having no parent and not being modal is what lets the dialog outlast the call to Export
        // and leave other windows usable.
        QVERIFY(!open[0]->parentWidget());
        QVERIFY(!open[0]->isModal());
        QCOMPARE(open[0]->windowTitle(), QStringLiteral("选择操作类型"));
    }
}

void TstExportServer::exportWithoutGridDoesNothing()
{
    MsgBoxScript script;
    clsServer server;
    server.TitleNum(1);
    // fgReport was not called, so there is no grid. Both Export and Main must then return without
    // a message or a dialog.
    server.Export();
    server.Main();
    QVERIFY(script.boxes().isEmpty());
    QVERIFY(openDialogs<dlgExportType>(QStringLiteral("dlgExportType")).isEmpty());
}

void TstExportServer::eachExportKeepsItsOwnDialog()
{
    QList<ExportValues> charted;
    for (const QString &title : {QStringLiteral("第一"), QStringLiteral("第二")}) {
        // The server is destroyed at the end of each pass, while the dialog that it opened stays
        // on screen. Each dialog must therefore work from its own copy of the values.
        clsServer server;
        server.ChtTitle(title);
        server.IsTotal(true);
        server.TitleNum(1);
        // The two grids differ in size, 1 and 2 data rows, so a dialog that picked up the other
        // export's grid would be noticed below.
        server.fgReport(resultList(title == QStringLiteral("第一") ? 1 : 2, 2));
        server.Export();
    }
    const QList<dlgExportType *> open = openDialogs<dlgExportType>(QStringLiteral("dlgExportType"));
    QCOMPARE(open.size(), 2);
    for (dlgExportType *dialog : open) {
        // The opener can still be replaced after Export, because the dialog doesn't use it until
        // OK is clicked.
        dialog->setChartOpener([&charted](const ExportValues &v) { charted << v; });
        dialog->findChild<QRadioButton *>(QStringLiteral("OptChart"))->setChecked(true);
        clickOk(dialog, "OKButton");
    }
    QCOMPARE(charted.size(), 2);
    // topLevelWidgets promises no order, so the titles are gathered in a set and each grid is
    // matched through its title.
    QSet<QString> titles;
    for (const ExportValues &v : charted) {
        titles << v.ExportTitle;
        // The heading and the closing row add two, so 1 and 2 data rows give 3 and 4.
        QCOMPARE(v.ExportGrid->Rows(), v.ExportTitle == QStringLiteral("第一") ? 3 : 4);
    }
    QCOMPARE(titles, (QSet<QString>{QStringLiteral("第一"), QStringLiteral("第二")}));
}

void TstExportServer::choiceWithoutOptionStaysOpen()
{
    // No option is checked here, so OK must answer with a message. The dialog remains open and is
    // closed by cleanup.
    auto *dialog = new dlgExportType(valuesOf(resultList(2, 2)));
    dialog->show();
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    clickOk(dialog, "OKButton");
    QCOMPARE(script.texts(), QStringList{QStringLiteral("必须选择图表或者Excel文件")});
    QCOMPARE(script.boxes()[0].title, QStringLiteral("提示信息"));
    QVERIFY(dialog->isVisible());
}

void TstExportServer::choiceEndsWithoutEffect()
{
    // The QPointer turns null when the dialog is destroyed, which is how the test sees the
    // deletion without touching a dead object.
    QPointer<dlgExportType> dialog = new dlgExportType(valuesOf(resultList(2, 2)));
    dialog->show();
    // An option is checked before Cancel is clicked, so the test shows that Cancel ignores the
    // choice and not merely that nothing was chosen.
    dialog->findChild<QRadioButton *>(QStringLiteral("OptFile"))->setChecked(true);
    clickOk(dialog, "CancelButton");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(openDialogs<QDialog>(QStringLiteral("frmFile")).isEmpty());
}

void TstExportServer::choiceOpensTheColumnDialog()
{
    QPointer<dlgExportType> dialog = new dlgExportType(valuesOf(resultList(2, 3)));
    dialog->show();
    dialog->findChild<QRadioButton *>(QStringLiteral("OptFile"))->setChecked(true);
    clickOk(dialog, "OKButton");
    // OK has closed the choice dialog, but its deletion is still pending until this event is sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    const QList<frmFile *> files = openDialogs<frmFile>(QStringLiteral("frmFile"));
    QCOMPARE(files.size(), 1);
    QVERIFY(!files[0]->parentWidget());
    QVERIFY(!files[0]->isModal());
    QCOMPARE(files[0]->windowTitle(), QStringLiteral("选择输入字段"));
    // The list offers one item for each of the grid's 3 columns.
    QCOMPARE(files[0]->findChild<QListWidget *>(QStringLiteral("lstItem"))->count(), 3);
}

void TstExportServer::choiceOpensTheChart()
{
    QPointer<dlgExportType> dialog = new dlgExportType(valuesOf(resultList(2, 3), QStringLiteral("图表标题")));
    // The optional stays empty unless the opener is called, which keeps "never called" apart from
    // "called with default values".
    std::optional<ExportValues> charted;
    dialog->setChartOpener([&charted](const ExportValues &v) { charted = v; });
    dialog->show();
    dialog->findChild<QRadioButton *>(QStringLiteral("OptChart"))->setChecked(true);
    clickOk(dialog, "OKButton");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(charted);
    QCOMPARE(charted->ExportTitle, QStringLiteral("图表标题"));
    // The heading count and the totals mark are the ones that valuesOf put in, so they must arrive
    // unchanged.
    QCOMPARE(charted->ExportTitleRows, 1.0);
    QCOMPARE(charted->ExportHasTotal, -1.0);
}

void TstExportServer::chartChoiceShowsTheChartDialog()
{
    // This test leaves the default opener in place, so clicking OK must bring up the real chart
    // dialog.
    auto *dialog = new dlgExportType(valuesOf(resultList(3, 3), QStringLiteral("销售区域分析")));
    dialog->show();
    dialog->findChild<QRadioButton *>(QStringLiteral("OptChart"))->setChecked(true);
    clickOk(dialog, "OKButton");
    // The window is looked up by object name as a plain QWidget, so this test needs no knowledge
    // of its class.
    const QList<QWidget *> charts = openDialogs<QWidget>(QStringLiteral("frmChartType"));
    QCOMPARE(charts.size(), 1);
    QVERIFY(!charts[0]->parentWidget());
    QCOMPARE(charts[0]->windowTitle(), QStringLiteral("图表生成"));
}

void TstExportServer::cancelledSaveClosesSilently()
{
    MsgBoxScript script;
    // An empty path is what the save dialog returns when the user cancels. The dialog must then
    // unload with no message, although a column is ticked.
    QPointer<frmFile> dialog = new frmFile(valuesOf(resultList(2, 3)), [](QWidget *) { return QString(); });
    dialog->show();
    tick(dialog, {0});
    clickOk(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(script.boxes().isEmpty());
}

void TstExportServer::tickRefusalsComeAfterTheSaveDialog_data()
{
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staysOpen");
    // Both refusals write no file, but they end differently: 26 ticks close the dialog, while no
    // ticks leave it open for another try.
    QTest::newRow("26 ticked") << 26 << QStringLiteral("您选择的列不能超过26行。") << false;
    QTest::newRow("none ticked") << 0 << QStringLiteral("没有选择数据，不能生成文件") << true;
}

void TstExportServer::tickRefusalsComeAfterTheSaveDialog()
{
    QFETCH(int, ticked);
    QFETCH(QString, message);
    QFETCH(bool, staysOpen);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    int asked = 0;
    // The grid has 30 columns, so there are enough items for 26 ticks. The lambda counts its calls
    // and returns a valid path, which leaves the ticks as the reason for the refusal.
    QPointer<frmFile> dialog = new frmFile(valuesOf(resultList(2, 30)), [&](QWidget *) {
        ++asked;
        return path;
    });
    dialog->show();
    QList<int> columns;
    for (int i = 0; i < ticked; ++i)
        columns << i;
    tick(dialog, columns);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    clickOk(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The path was asked for once even though the ticks are refused, so the save dialog comes
    // before the check of the ticks.
    QCOMPARE(asked, 1);
    QCOMPARE(script.texts(), QStringList{message});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(!dialog.isNull(), staysOpen);
    if (staysOpen)
        QCOMPARE(dialog->windowTitle(), QStringLiteral("正在生成打印文件,请稍后……"));
}

void TstExportServer::savedFileIsOfferedToOpen_data()
{
    QTest::addColumn<MsgBoxResult>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("OK opens the file") << MsgBoxResult::Ok << true;
    // Cancel turns down the offer to open the file. The file has been written by then, so the
    // checks of its content apply to both rows.
    QTest::newRow("Cancel only closes") << MsgBoxResult::Cancel << false;
}

void TstExportServer::savedFileIsOfferedToOpen()
{
    QFETCH(MsgBoxResult, answer);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("订单.xlsx"));
    QStringList opened;
    // The opener records the path and reports success, so no other program is started and the
    // dialog ends without a failure message.
    QPointer<frmFile> dialog = new frmFile(
        valuesOf(resultList(3, 10), QStringLiteral("订单")), [&](QWidget *) { return path; },
        [&opened](const QString &p) {
            opened << p;
            return true;
        });
    dialog->show();
    // The ticks are set in the order 9, 5, 2, yet the columns are written in grid order.
    tick(dialog, {9, 5, 2});
    MsgBoxScript script;
    script.answer(answer);
    clickOk(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("查看文件吗？")});
    QCOMPARE(script.boxes()[0].title, QStringLiteral("提示"));
    QCOMPARE(script.boxes()[0].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(opened, opens ? QStringList{path} : QStringList());
    // Grid columns 2, 5 and 9 land in A, B and C, under the title.
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path);
    QVERIFY(read);
    QCOMPARE(read->valueText(0, 0), QStringLiteral("订单"));
    QCOMPARE(read->valueText(1, 0), QStringLiteral("列2"));
    QCOMPARE(read->valueText(1, 1), QStringLiteral("列5"));
    // The first record is in sheet row 2, below the title and the heading. Its text "1-9" names
    // record 1 and grid column 9, which has landed in column C.
    QCOMPARE(read->valueText(2, 2), QStringLiteral("1-9"));
    // Three columns were ticked, so the last index is 2 and no unticked column has slipped in.
    QCOMPARE(read->lastCol(), 2);
}

void TstExportServer::typedNameIsSavedAsXlsx_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls ending") << QStringLiteral("报表.xls") << QStringLiteral("报表.xlsx");
    QTest::newRow("no ending") << QStringLiteral("报表") << QStringLiteral("报表.xlsx");
    // The ending is recognised in capitals too, and the name is then kept exactly as typed.
    QTest::newRow("xlsx kept") << QStringLiteral("报表.XLSX") << QStringLiteral("报表.XLSX");
}

void TstExportServer::typedNameIsSavedAsXlsx()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QStringList opened;
    // The lambda returns the name as typed. Any change to the ending therefore comes from the
    // dialog and not from the function that asks for the file.
    QPointer<frmFile> dialog = new frmFile(
        valuesOf(resultList(2, 3)), [&](QWidget *) { return dir.filePath(typed); },
        [&opened](const QString &p) {
            opened << p;
            return true;
        });
    dialog->show();
    tick(dialog, {0});
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    clickOk(dialog);
    // The whole folder is compared, so a second file left under the typed name would fail the
    // test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    // The opener must get the corrected name, because no file exists under the typed one.
    QCOMPARE(opened, QStringList{dir.filePath(written)});
    QVERIFY(XlsxReader::readFirstSheet(dir.filePath(written)));
}

void TstExportServer::failedSaveSaysSo()
{
    QTemporaryDir dir;
    // The folders in this path don't exist, so the file can't be created and the save fails.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
    QPointer<frmFile> dialog = new frmFile(valuesOf(resultList(2, 3)), [&](QWidget *) { return path; });
    dialog->show();
    tick(dialog, {0, 1});
    MsgBoxScript script;
    // One answer is enough: a failed save shows the failure message and never gets to the offer to
    // open the file.
    script.answer(MsgBoxResult::Ok);
    clickOk(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QCOMPARE(script.texts(),
             QStringList{QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面,或系统安装了打印机！")});
    QCOMPARE(script.boxes()[0].title, QStringLiteral("信息提示"));
    QVERIFY(!QFile::exists(path));

    // A file that nothing opens keeps the file and says the same.
    const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
    // Here the save works and the opener reports failure, which takes the second way into the same
    // message.
    dialog = new frmFile(
        valuesOf(resultList(2, 3)), [&](QWidget *) { return saved; }, [](const QString &) { return false; });
    dialog->show();
    tick(dialog, {0});
    // The boxes of the first half are dropped, so the count below covers this dialog alone.
    script.clear();
    script.answer(MsgBoxResult::Ok);
    // Two boxes follow: the first answer accepts the offer to open the file, and the second
    // dismisses the failure message.
    script.answer(MsgBoxResult::Ok);
    clickOk(dialog);
    QCOMPARE(script.texts().size(), 2);
    QCOMPARE(script.texts()[1], QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面,或系统安装了打印机！"));
    // A failed opening must not remove the workbook, which was already complete.
    QVERIFY(QFile::exists(saved));
}

void TstExportServer::dialogRemovesStrayWorkbookOfTheLibraryFolder()
{
    const QString folder = frmFile::libraryFolder();
    QVERIFY(!folder.isEmpty());
    const QString stray = QDir(folder).filePath(QStringLiteral("aa.xls"));
    {
        // The inner scope closes the file before the dialog is created, so its content is written
        // out and no handle is left open.
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    // The removal happens in the constructor. It needs neither a tick nor a click on OK.
    auto *dialog = new frmFile(valuesOf(resultList(2, 3)));
    dialog->show();
    QVERIFY(!QFile::exists(stray));
}

void TstExportServer::pluginCreatesTheServer()
{
    // CreateObject looks in this folder, so the server comes from the built plug-in and not from
    // the class linked into the test.
    setPluginFolder(QStringLiteral(TRADIVO_PLUGIN_DIR));
    std::unique_ptr<QObject> object = CreateObject(QStringLiteral("Lumerac.clsServer"));
    QVERIFY(object);
    // The loaded object is used through _clsServer, and the cast gives null if it doesn't provide
    // that type.
    auto *server = qobject_cast<_clsServer *>(object.get());
    QVERIFY(server);
    server->ChtTitle(QStringLiteral("报表"));
    server->TitleNum(2);
    server->IsTotal(true);
    QCOMPARE(server->m_ChtTitle(), QStringLiteral("报表"));
    QCOMPARE(server->m_TitleNum(), qint16(2));
    QVERIFY(server->m_IsTotal());
    // No grid has been set yet, so the call to Main below has nothing to export and must return
    // quietly.
    QVERIFY(!server->m_fgReport());
    server->Main();
    // Each request makes a new server.
    std::unique_ptr<QObject> second = CreateObject(QStringLiteral("Lumerac.clsServer"));
    // The first object is still alive here, so different addresses really mean two objects and not
    // a reused block of memory.
    QVERIFY(second.get() != object.get());
    // The title set on the first server must not show up in the second, so servers share no state.
    QCOMPARE(qobject_cast<_clsServer *>(second.get())->m_ChtTitle(), QString());

    // The loaded server's choice stays on screen after the server is gone.
    server->fgReport(resultList(2, 2));
    server->Export();
    // The server is destroyed while its dialog is open. The dialog has its own copy of the values
    // and no parent, so it must still be there.
    object.reset();
    QCOMPARE(openDialogs<QWidget>(QStringLiteral("dlgExportType")).size(), 1);
}

QTEST_MAIN(TstExportServer)
#include "tst_exportserver.moc"
