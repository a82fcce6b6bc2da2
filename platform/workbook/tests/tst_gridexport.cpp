/*
 * Tests the way from a grid on screen to a worksheet, and the dialogs around it. Most tests build
 * a GridSnapshot, pass it to writeGridColumns() and look at the Sheet; some also save it and read
 * it back, to show that the file keeps what the sheet held. Grid row r lands on sheet row r + 1,
 * because sheet row 0 is left for a title, and the expected positions all rest on that shift. The
 * dialog tests click real widgets found by object name, while MsgBoxScript answers the message
 * boxes that would otherwise wait for a user.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/columnchoicedialog.h"
#include "platform/workbook/gridexport.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_files.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using Merges = QList<CellRange>;
// Declaring the element type is enough: Qt then knows a QList of it too, which lets Merges be a
// test column.
Q_DECLARE_METATYPE(CellRange)

namespace {

// A grid whose column c holds the texts of columns[c] from row 0 down.
GridSnapshot gridOfColumns(const QList<QStringList> &columns)
{
    // The first column sets the height. A shorter column is filled up with empty texts by value(),
    // and a longer one is cut off.
    const int rows = columns.isEmpty() ? 0 : int(columns.first().size());
    GridSnapshot grid(rows, int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        for (int r = 0; r < rows; ++r)
            grid.setTextMatrix(r, c, columns[c].value(r));
    }
    return grid;
}

// A grid of one row holding the given texts, between a heading row and an empty closing row.
GridSnapshot gridOfRow(const QStringList &texts)
{
    // The data texts sit on grid row 1 and so on sheet row 2. Grid row 2 stays empty, as the
    // closing row of a list.
    GridSnapshot grid(3, int(texts.size()));
    for (int c = 0; c < texts.size(); ++c) {
        grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
        grid.setTextMatrix(1, c, texts[c]);
    }
    return grid;
}

QList<int> allColumns(const GridSnapshot &grid)
{
    QList<int> columns;
    for (int c = 0; c < grid.Cols(); ++c)
        columns << c;
    return columns;
}

// Stands in for a dialog that writes a file: a click on OK runs the real checks in beginBuild(),
// then just records the columns. An empty result means the click was refused, so the size of
// `builds` counts the accepted clicks.
class TickOnlyDialog : public ColumnChoiceDialog {
public:
    using ColumnChoiceDialog::ColumnChoiceDialog;
    QList<QList<int>> builds;

protected:
    void cmdOK_Click() override
    {
        const QList<int> columns = beginBuild();
        if (!columns.isEmpty())
            builds << columns;
    }
};

} // namespace

// Qt Test calls a slot ending in _data first and then runs the test of the same name once for each
// row it added.
class TstGridExport : public QObject {
    Q_OBJECT
private slots:
    void captionsComeFromHeadingRows_data();
    void captionsComeFromHeadingRows();
    void dataTestCountsHeadingRows_data();
    void dataTestCountsHeadingRows();
    void refusalsShowTheirMessages_data();
    void refusalsShowTheirMessages();

    void rowsAndBlockLandBelowTheTitleRow();
    void chosenColumnsFillTheSheetInListOrder();
    void numbersKeepTheGridsLook_data();
    void numbersKeepTheGridsLook();
    void mergedNumberKeepsItsFormat();
    void runsMergeDownMergedColumns_data();
    void runsMergeDownMergedColumns();
    void runsMergeAlongMergedRows_data();
    void runsMergeAlongMergedRows();
    void rowRunTakesItsTextWhereAsked();
    void writtenSheetReadsBack();

    void dialogListsColumnsUnticked();
    void selectAllAndNoneTickEveryEntry();
    void tickedColumnsFollowTheList();
    void tickCountDecides_data();
    void tickCountDecides();

    void saveDialogAsksAboutTheFileWritten_data();
    void saveDialogAsksAboutTheFileWritten();
};

void TstGridExport::captionsComeFromHeadingRows_data()
{
    QTest::addColumn<double>("titleRows");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("one heading row") << 1.0 << QStringList{QStringLiteral("数量"), QStringLiteral("金额")};
    // The texts of grid rows 0 and 1 are put together per column, 数量 and 本期 giving 数量本期.
    QTest::newRow("two joined without separator")
        << 2.0 << QStringList{QStringLiteral("数量本期"), QStringLiteral("金额累计")};
    // Captions come from one or two heading rows. With 0 or 3 the list is empty, even though the
    // grid has three rows to take them from.
    QTest::newRow("none") << 0.0 << QStringList{};
    QTest::newRow("three") << 3.0 << QStringList{};
}

void TstGridExport::captionsComeFromHeadingRows()
{
    QFETCH(double, titleRows);
    QFETCH(QStringList, captions);
    const GridSnapshot grid = gridOfColumns({{QStringLiteral("数量"), QStringLiteral("本期"), QStringLiteral("1")},
                                             {QStringLiteral("金额"), QStringLiteral("累计"), QStringLiteral("2")}});
    QCOMPARE(headingCaptions(grid, titleRows), captions);
}

void TstGridExport::dataTestCountsHeadingRows_data()
{
    QTest::addColumn<double>("titleRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasData");
    // With one or two heading rows, a grid no taller than its heading has no data, and one row
    // more is enough.
    QTest::newRow("1 heading, 1 row") << 1.0 << 1 << false;
    QTest::newRow("1 heading, 2 rows") << 1.0 << 2 << true;
    QTest::newRow("1 heading, 3 rows") << 1.0 << 3 << true;
    QTest::newRow("2 headings, 2 rows") << 2.0 << 2 << false;
    QTest::newRow("2 headings, 3 rows") << 2.0 << 3 << true;
    // Heading counts other than 1 and 2 are not held against the grid: no rows at all, or one row
    // under a count of 3, still pass as data.
    QTest::newRow("never set, empty grid") << 0.0 << 0 << true;
    QTest::newRow("3 headings, 1 row") << 3.0 << 1 << true;
}

void TstGridExport::dataTestCountsHeadingRows()
{
    QFETCH(double, titleRows);
    QFETCH(int, rows);
    QFETCH(bool, hasData);
    QCOMPARE(gridHasData(GridSnapshot(rows, 2), titleRows), hasData);
}

void TstGridExport::refusalsShowTheirMessages_data()
{
    QTest::addColumn<bool>("writer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    // Both checks would fail here, as one row is nothing but the heading. The expected message
    // shows that the writer is asked about first.
    QTest::newRow("no writer, even without data")
        << false << 1 << QStringLiteral("没有检测到Excel应用程序，请确认是否已正确安装Excel!");
    QTest::newRow("no data") << true << 1 << QStringLiteral("没有数据，不能生成图表");
    QTest::newRow("passes") << true << 2 << QString();
}

void TstGridExport::refusalsShowTheirMessages()
{
    QFETCH(bool, writer);
    QFETCH(int, rows);
    QFETCH(QString, message);
    MsgBoxScript script;
    // An answer is prepared just for a row that expects a box, so the passing row runs without
    // one.
    if (!message.isEmpty())
        script.answer(MsgBoxResult::Ok);
    // The last argument is called to find out whether a writer exists, which lets the test decide
    // it without looking at the machine.
    const bool passed = passesExportChecks(GridSnapshot(rows, 2), 1, [writer] { return writer; });
    QCOMPARE(passed, message.isEmpty());
    // Return before boxes()[0] is read, since a passing check leaves the list empty.
    if (message.isEmpty()) {
        QVERIFY(script.boxes().isEmpty());
        return;
    }
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes()[0].text, message);
    QCOMPARE(script.boxes()[0].title, QStringLiteral("提示信息"));
    QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::None);
    QCOMPARE(script.boxes()[0].buttons, MsgBoxButtons::Ok);
}

void TstGridExport::rowsAndBlockLandBelowTheTitleRow()
{
    // One heading row, two data rows and the empty row that closes every list.
    const GridSnapshot grid = gridOfColumns({{QStringLiteral("名称"), QStringLiteral("甲"), QStringLiteral("乙"), {}},
                                             {QStringLiteral("数量"), QStringLiteral("5"), QStringLiteral("7"), {}}});
    Sheet sheet;
    QList<int> progress;
    writeGridColumns(sheet, grid, {0, 1}, {}, [&progress](int p) { progress << p; });

    // The title row stays untouched by the export.
    QVERIFY(sheet.cell(0, 0).isEmpty());
    QCOMPARE(sheet.valueText(1, 0), QStringLiteral("名称"));
    QCOMPARE(sheet.valueText(2, 0), QStringLiteral("甲"));
    // The grid's text 7 is stored as a number: grid row 2, column 1 becomes sheet row 3, column 1.
    QCOMPARE(sheet.cell(3, 1).number, 7.0);
    // Sheet rows 1 to 3 are the heading and the two data rows, and these get font, wrapping,
    // alignment and borders.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c <= 1; ++c) {
            const CellFormat f = sheet.format(r, c);
            QCOMPARE(f.fontSize, 10.0);
            QVERIFY(f.wrap);
            QCOMPARE(f.hAlign, HAlign::Center);
            QCOMPARE(f.vAlign, VAlign::Center);
            QCOMPARE(f.left, BorderStyle::Thin);
            QCOMPARE(f.bottom, BorderStyle::Thin);
        }
    }
    // The closing row is written but lies outside the block.
    QVERIFY(sheet.format(4, 0).isDefault());
    QVERIFY(sheet.format(4, 1).isDefault());
    QVERIFY(sheet.hasColumnWidth(0));
    // Progress comes in these fixed steps and in this order; it stops at 90, so whoever calls has
    // the rest to report.
    QCOMPARE(progress, (QList<int>{50, 70, 80, 90}));
}

void TstGridExport::chosenColumnsFillTheSheetInListOrder()
{
    QList<QStringList> columns;
    for (int c = 0; c < 10; ++c)
        columns << QStringList{QStringLiteral("列%1").arg(c), QStringLiteral("v%1").arg(c), {}};
    const GridSnapshot grid = gridOfColumns(columns);
    Sheet sheet;
    // The chosen columns close up on the sheet: grid columns 2, 5 and 9 become sheet columns 0, 1
    // and 2, which is why v9 is looked for in column 2.
    writeGridColumns(sheet, grid, {2, 5, 9});
    QCOMPARE(sheet.valueText(1, 0), QStringLiteral("列2"));
    QCOMPARE(sheet.valueText(1, 1), QStringLiteral("列5"));
    QCOMPARE(sheet.valueText(2, 2), QStringLiteral("v9"));
    QCOMPARE(sheet.lastCol(), 2);
}

void TstGridExport::numbersKeepTheGridsLook_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("numberFormat");
    // A text becomes a number if a number format can show it again exactly as the grid did. The
    // format follows the text: a comma asks for grouping, and the digits after the point set the
    // zeros, so 1,234.50 gives #,##0.00.
    QTest::newRow("grouped amount") << "1,234.50" << true << 1234.5 << "#,##0.00";
    QTest::newRow("grouped negative") << "-1,234,567.8" << true << -1234567.8 << "#,##0.0";
    QTest::newRow("grouped integer") << "12,345" << true << 12345.0 << "#,##0";
    // Too small to hold a comma, so the text gives no sign of grouping and the format has none.
    QTest::newRow("grouped small") << "0.50" << true << 0.5 << "0.00";
    // Without a format 12.50 would show as 12.5. The row after it has no trailing zero and needs
    // no format.
    QTest::newRow("trailing zeros") << "12.50" << true << 12.5 << "0.00";
    QTest::newRow("plain decimal") << "12.5" << true << 12.5 << "";
    QTest::newRow("negative integer") << "-3" << true << -3.0 << "";
    QTest::newRow("zero") << "0" << true << 0.0 << "";
    // The general format turns to an exponent at twelve digits, so the plain format 0 is set to
    // keep them all in sight.
    QTest::newRow("twelve digits") << "123456789012" << true << 123456789012.0 << "0";
    // As a number this would show as 1 and the code would be lost. A single 0, two rows above,
    // does count as a number.
    QTest::newRow("code with a leading zero") << "001" << false << 0.0 << "";
    // Kept as text, so that the spreadsheet shows what the grid showed and does not work out 2.
    QTest::newRow("formula") << "=1+1" << false << 0.0 << "";
    // Eighteen digits are more than a double can hold exactly, so the last ones would change.
    QTest::newRow("more digits than kept") << "123456789012345678" << false << 0.0 << "";
    // Grouping has to be regular: one to three digits first, then groups of exactly three, and no
    // comma after the point. The three rows from here break one of these each.
    QTest::newRow("short group") << "1,23" << false << 0.0 << "";
    QTest::newRow("long first group") << "1234,567" << false << 0.0 << "";
    QTest::newRow("group after the point") << "1.234,5" << false << 0.0 << "";
    // These would parse as numbers but come back looking different, 1e5 as 100000 and +5 as 5, so
    // they stay text.
    QTest::newRow("exponent") << "1e5" << false << 0.0 << "";
    QTest::newRow("plus sign") << "+5" << false << 0.0 << "";
    QTest::newRow("blank before") << " 12" << false << 0.0 << "";
    QTest::newRow("point without digits") << "12." << false << 0.0 << "";
    QTest::newRow("date") << "2026-12-13" << false << 0.0 << "";
}

void TstGridExport::numbersKeepTheGridsLook()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(QString, numberFormat);
    // One text makes a grid of one column, and the cell to look at is row 2, column 0 of the
    // sheet.
    const GridSnapshot grid = gridOfRow({text});
    Workbook book;
    writeGridColumns(book.addSheet(), grid, allColumns(grid));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    QVERIFY(XlsxWriter::save(book, path));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path);
    QVERIFY(read);
    // The same expectations hold for the sheet in memory and for the one read back, so a format
    // lost in the file shows up as a failure of the second pass. Pointers spare a copy of either
    // sheet.
    for (const Sheet *sheet : std::initializer_list<const Sheet *>{&book.sheet(0), &*read}) {
        const Cell cell = sheet->cell(2, 0);
        QCOMPARE(cell.kind, number ? Cell::Kind::Number : Cell::Kind::Text);
        // For texts the `value` and `numberFormat` columns are fillers and are not compared.
        if (number) {
            QCOMPARE(cell.number, value);
            QCOMPARE(cell.format.numberFormat, numberFormat);
        }
        // The sheet shows what the grid showed, and a sum in the spreadsheet counts the numbers.
        QCOMPARE(cell.displayText(), text);
        QCOMPARE(cell.format.fontSize, 10.0);
        QCOMPARE(cell.format.right, BorderStyle::Thin);
    }
}

void TstGridExport::mergedNumberKeepsItsFormat()
{
    GridSnapshot grid = gridOfColumns(
        {{QStringLiteral("金额"), QStringLiteral("1,234.50"), QStringLiteral("1,234.50"), QStringLiteral("7"), {}}});
    grid.setMergeCol(0, true);
    Sheet sheet;
    writeGridColumns(sheet, grid, allColumns(grid));
    // A range is first row, first column, last row, last column. The equal amounts on grid rows 1
    // and 2 join to sheet rows 2 and 3.
    QCOMPARE(sheet.merges(), (Merges{{2, 0, 3, 0}}));
    // The upper cell keeps the number with its format and the lower one is emptied, so a sum over
    // the column counts the amount once.
    QCOMPARE(sheet.cell(2, 0).number, 1234.5);
    QCOMPARE(sheet.cell(2, 0).displayText(), QStringLiteral("1,234.50"));
    QVERIFY(sheet.cell(3, 0).isEmpty());
    QCOMPARE(sheet.cell(4, 0).displayText(), QStringLiteral("7"));
}

void TstGridExport::runsMergeDownMergedColumns_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("mergeCol");
    QTest::addColumn<Merges>("merges");
    QTest::addColumn<QStringList>("shown"); // sheet column A from row 2 down

    // H stands on sheet row 1, so equal texts at list positions 1 and 2 merge as rows 2 to 3, and
    // the second of them reads as empty.
    const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
    QTest::newRow("two equal then another") << QStringList{QStringLiteral("H"), x, x, y, {}} << true
                                            << Merges{{2, 0, 3, 0}} << QStringList{QStringLiteral("H"), x, {}, y, {}};
    QTest::newRow("three equal then another")
        << QStringList{QStringLiteral("H"), x, x, x, y, {}} << true << Merges{{2, 0, 4, 0}}
        << QStringList{QStringLiteral("H"), x, {}, {}, y, {}};
    // No other text and no closing row follows, so the end of the grid has to end the run:
    // positions 2 to 4 become rows 3 to 5.
    QTest::newRow("run ends on the last row") << QStringList{QStringLiteral("H"), y, x, x, x} << true
                                              << Merges{{3, 0, 5, 0}} << QStringList{QStringLiteral("H"), y, x, {}, {}};
    QTest::newRow("last two rows") << QStringList{QStringLiteral("H"), x, x} << true << Merges{{2, 0, 3, 0}}
                                   << QStringList{QStringLiteral("H"), x, {}};
    // Neighbouring empty cells are equal too, but merging them would join rows that have nothing
    // in common.
    QTest::newRow("empty texts never merge") << QStringList{QStringLiteral("H"), {}, {}, x, {}, {}} << true << Merges{}
                                             << QStringList{QStringLiteral("H"), {}, {}, x, {}, {}};
    // The text that ends the first run also begins the second; if it were passed over, Y would
    // stay unmerged.
    QTest::newRow("two runs") << QStringList{QStringLiteral("H"), x, x, y, y, {}} << true
                              << Merges{{2, 0, 3, 0}, {4, 0, 5, 0}}
                              << QStringList{QStringLiteral("H"), x, {}, y, {}, {}};
    // The merge goes by the grid's text, and the cell that is left still holds a number.
    QTest::newRow("numbers merge as numbers")
        << QStringList{QStringLiteral("H"), QStringLiteral("5"), QStringLiteral("5"), {}} << true
        << Merges{{2, 0, 3, 0}} << QStringList{QStringLiteral("H"), QStringLiteral("5"), {}, {}};
    QTest::newRow("column not marked") << QStringList{QStringLiteral("H"), x, x, {}} << false << Merges{}
                                       << QStringList{QStringLiteral("H"), x, x, {}};
}

void TstGridExport::runsMergeDownMergedColumns()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, mergeCol);
    QFETCH(Merges, merges);
    QFETCH(QStringList, shown);
    // Both columns hold the same texts but just the first is marked, so a merge in the second
    // could come from nothing but a wrong choice of column.
    GridSnapshot grid = gridOfColumns({texts, texts});
    grid.setMergeCol(0, mergeCol);
    Sheet sheet;
    writeGridColumns(sheet, grid, {0, 1});
    QCOMPARE(sheet.merges(), merges);
    for (int r = 0; r < shown.size(); ++r)
        QCOMPARE(sheet.valueText(r + 1, 0), shown[r]);
    // Format is looked at on both ends of a merge, as the emptied cells keep theirs too.
    for (const CellRange &m : merges) {
        QCOMPARE(sheet.format(m.firstRow, 0).hAlign, HAlign::Center);
        QCOMPARE(sheet.format(m.lastRow, 0).vAlign, VAlign::Center);
    }
    // Column B is not marked: it keeps every text, and the next column starts with no run open.
    for (int r = 0; r < texts.size(); ++r)
        QCOMPARE(sheet.valueText(r + 1, 1), texts[r]);
}

void TstGridExport::runsMergeAlongMergedRows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Merges>("merges");
    QTest::addColumn<QStringList>("shown");
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // The run covers columns 2 to 4 and goes up to the last column, so the end of the row has to
    // end it. First and last row are both 2.
    QTest::newRow("last three of five") << QStringList{a, b, c, c, c} << Merges{{2, 2, 2, 4}}
                                        << QStringList{a, b, c, {}, {}};
    QTest::newRow("first two of three") << QStringList{a, a, b} << Merges{{2, 0, 2, 1}} << QStringList{a, {}, b};
    QTest::newRow("whole row") << QStringList{a, a, a} << Merges{{2, 0, 2, 2}} << QStringList{a, {}, {}};
    QTest::newRow("empty texts never merge") << QStringList{{}, {}, a} << Merges{} << QStringList{{}, {}, a};
    // A run needs two cells, which a single column cannot give.
    QTest::newRow("one column") << QStringList{a} << Merges{} << QStringList{a};
}

void TstGridExport::runsMergeAlongMergedRows()
{
    QFETCH(QStringList, texts);
    QFETCH(Merges, merges);
    QFETCH(QStringList, shown);
    GridSnapshot grid = gridOfRow(texts);
    // Just the data row is marked. The heading texts H0, H1 and so on all differ in any case.
    grid.setMergeRow(1, true);
    Sheet sheet;
    writeGridColumns(sheet, grid, allColumns(grid));
    QCOMPARE(sheet.merges(), merges);
    for (int k = 0; k < shown.size(); ++k)
        QCOMPARE(sheet.valueText(2, k), shown[k]);
}

void TstGridExport::rowRunTakesItsTextWhereAsked()
{
    // Column B merges down over grid rows 0 and 1, so the run along grid row 1 ends on an emptied cell
    // and its merge joins the one above: only the export writes the run's text into the joined cell.
    const GridSnapshot base = gridOfColumns({{QStringLiteral("H0"), QStringLiteral("A"), QStringLiteral("x"), {}},
                                             {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("y"), {}},
                                             {QStringLiteral("H2"), QStringLiteral("z"), QStringLiteral("w"), {}}});
    // Sheet rows 1 and 2 merge in column 1, and columns 0 and 1 merge on row 2. They share cell
    // (2, 1), so they become one block from (1, 0) to (2, 1).
    GridSnapshot grid = base;
    grid.setMergeCol(1, true);
    grid.setMergeRow(1, true);
    for (bool takesText : {false, true}) {
        Sheet sheet;
        writeGridColumns(sheet, grid, {0, 1, 2}, GridSheetOptions{takesText});
        QCOMPARE(sheet.mergeAt(2, 0).value(), (CellRange{1, 0, 2, 1}));
        // The block shows its top left cell, which held H0, a text of neither run. With the option
        // set the run's text A replaces it; without, H0 stays.
        QCOMPARE(sheet.valueText(1, 0), takesText ? QStringLiteral("A") : QStringLiteral("H0"));
        // The row's run ended before column 2, so the cell next to the block keeps its own text.
        QCOMPARE(sheet.valueText(2, 2), QStringLiteral("z"));
    }
}

void TstGridExport::writtenSheetReadsBack()
{
    GridSnapshot grid = gridOfColumns({{QStringLiteral("类别"), QStringLiteral("甲"), QStringLiteral("甲"), {}},
                                       {QStringLiteral("编码"), QStringLiteral("001"), QStringLiteral("002"), {}},
                                       {QStringLiteral("金额"), QStringLiteral("12.5"), QStringLiteral("3"), {}}});
    grid.setMergeCol(0, true);
    Workbook book;
    writeGridColumns(book.addSheet(), grid, allColumns(grid));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    // The file has to keep what the sheet held: the merge, the code 001 as text with its zeros,
    // the amount as a number and the cell style.
    QCOMPARE(read->merges(), (Merges{{2, 0, 3, 0}}));
    QCOMPARE(read->valueText(2, 0), QStringLiteral("甲"));
    QCOMPARE(read->cell(2, 1).kind, Cell::Kind::Text);
    QCOMPARE(read->valueText(2, 1), QStringLiteral("001"));
    QCOMPARE(read->cell(2, 2).number, 12.5);
    const CellFormat f = read->format(3, 2);
    QCOMPARE(f.fontSize, 10.0);
    QVERIFY(f.wrap);
    QCOMPARE(f.hAlign, HAlign::Center);
    QCOMPARE(f.right, BorderStyle::Thin);
    // Sheet row 4 is the empty closing row, outside the block here as well.
    QVERIFY(read->format(4, 2).isDefault());
    // Compared in pixels, so a width that shifts on its way through the file's own unit is
    // noticed.
    QCOMPARE(read->columnPixels(0), book.sheet(0).columnPixels(0));
}

void TstGridExport::dialogListsColumnsUnticked()
{
    // Two heading rows are passed on to the dialog, so its entries carry the joined captions.
    auto grid = std::make_shared<const GridSnapshot>(gridOfColumns(
        {{QStringLiteral("数量"), QStringLiteral("本期"), {}}, {QStringLiteral("金额"), QStringLiteral("累计"), {}}}));
    TickOnlyDialog dialog(grid, 2, {});
    QCOMPARE(dialog.objectName(), QStringLiteral("frmFile"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("选择输入字段"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstItem"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("数量本期"));
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
}

void TstGridExport::selectAllAndNoneTickEveryEntry()
{
    // A grid without texts still gives an entry for each of its four columns, with an empty
    // caption.
    auto grid = std::make_shared<const GridSnapshot>(GridSnapshot(3, 4));
    TickOnlyDialog dialog(grid, 1, {});
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSelectAll"))->click();
    QCOMPARE(dialog.tickedColumns(), (QList<int>{0, 1, 2, 3}));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSelectNone"))->click();
    QVERIFY(dialog.tickedColumns().isEmpty());

    // Three heading rows give no captions and so an empty list. Select all then has nothing to
    // tick, though the grid has four columns.
    TickOnlyDialog empty(grid, 3, {});
    empty.findChild<QPushButton *>(QStringLiteral("cmdSelectAll"))->click();
    QVERIFY(empty.tickedColumns().isEmpty());
}

void TstGridExport::tickedColumnsFollowTheList()
{
    auto grid = std::make_shared<const GridSnapshot>(GridSnapshot(3, 10));
    TickOnlyDialog dialog(grid, 1, {});
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstItem"));
    // Ticked out of order on purpose: the result goes by position in the list, 2, 5, 9, and not by
    // the order of the clicks.
    for (int i : {5, 2, 9})
        list->item(i)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.tickedColumns(), (QList<int>{2, 5, 9}));
}

void TstGridExport::tickCountDecides_data()
{
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("staysOpen");
    // The border lies between 25 and 26 columns. Too many closes the dialog, while none ticked
    // leaves it open for another try.
    QTest::newRow("25 accepted") << 25 << QString() << QString() << true;
    QTest::newRow("26 refused") << 26 << QStringLiteral("您选择的列不能超过26行。") << QStringLiteral("Tradivo")
                                << false;
    QTest::newRow("none ticked") << 0 << QStringLiteral("没有选择数据，不能生成文件") << QStringLiteral("提示信息")
                                 << true;
}

void TstGridExport::tickCountDecides()
{
    QFETCH(int, ticked);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, staysOpen);
    // Thirty columns leave enough entries to tick 26.
    auto grid = std::make_shared<const GridSnapshot>(GridSnapshot(3, 30));
    TickOnlyDialog dialog(grid, 1, {});
    // Shown first, since isVisible() at the end would be false for a dialog that was never opened.
    dialog.show();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstItem"));
    for (int i = 0; i < ticked; ++i)
        list->item(i)->setCheckState(Qt::Checked);
    MsgBoxScript script;
    if (!message.isEmpty())
        script.answer(MsgBoxResult::Ok);
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(dialog.builds.size(), message.isEmpty() ? 1 : 0);
    QCOMPARE(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(script.boxes()[0].title, title);
    QCOMPARE(dialog.isVisible(), staysOpen);
    // The title changes on refused clicks as well, so it is expected in each of the three cases.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("正在生成打印文件,请稍后……"));
}

void TstGridExport::saveDialogAsksAboutTheFileWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question"); // the file the replace question names; empty: none
    // The question has to name the file that will be written. Both a missing type and the old .xls
    // lead to report.xlsx, which exists, so both have to ask.
    QTest::newRow("name without a type") << "report"
                                         << "report.xlsx";
    QTest::newRow("old type") << "report.xls"
                              << "report.xlsx";
    QTest::newRow("xlsx") << "report.xlsx"
                          << "report.xlsx";
    // No other.xlsx exists in the folder, so nothing is there to be replaced.
    QTest::newRow("new name") << "other"
                              << "";
}

void TstGridExport::saveDialogAsksAboutTheFileWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, question);
    QTemporaryDir dir;
    // An empty file is enough, as the question depends on its existence.
    QFile existing(dir.filePath(QStringLiteral("report.xlsx")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString asked;
    // Refuses the replace question whenever it shows.
    QTimer refuse;
    // The question is modal and holds up the code that raised it, so it can be answered just from
    // an event. The timer keeps firing inside the question's own event loop.
    QObject::connect(&refuse, &QTimer::timeout, [&asked] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                // The text is kept before the click closes the box.
                asked = box->text();
                box->button(QMessageBox::No)->click();
            }
        }
    });
    refuse.start(10);
    // askForWorkbookFile() does not return until its dialog closes, so this step is queued
    // beforehand and runs once the dialog's event loop does.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setDirectory(dir.path());
        // This is the object name of the name field in Qt's own file dialog.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(typed);
        // What the dialog's save button does; a refused question leaves the dialog open for a new name.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        // A file selected in the list would count before the typed name, so the selection is
        // cleared before the new name goes in. Views without a selection model are passed over.
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        edit->setText(QStringLiteral("other"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    const QString chosen = askForWorkbookFile(nullptr, QStringLiteral("导出xls文件"), QStringLiteral("xlsx (*.xlsx)"));
    // Each row ends with this file: after a refused question by the second name, and for `other`
    // by the first. The type is added to the typed name.
    QCOMPARE(chosen, dir.filePath(QStringLiteral("other.xlsx")));
    if (question.isEmpty())
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    else
        QVERIFY2(asked.contains(question), qPrintable(asked));
}

// The dialogs are widgets and need a QApplication, which this main function creates.
QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
