/*
 * Tests the workbook library from the sheet in memory through saved files to printed pages. The
 * first group checks how Sheet takes input, formats numbers, keeps merges and measures sizes. The
 * second saves with XlsxWriter or XlsxStream, reads back with XlsxReader or looks into the raw
 * XML, and feeds the readers hand-made or damaged files that they must refuse with a reason. The
 * last expands header codes and counts the pages of WorkbookPreview, its PDF and its dialog. Tests
 * that change environment variables put them back, since these are shared by the whole process.
 */
#include <QtTest>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/workbook/testing/files.h"
#include "platform/workbook/testing/zipfixture.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_files.h"
#include "platform/workbook/workbook_preview.h"
#include "platform/workbook/xls_reader.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

// Lets a test table carry lists of this type in a column. It has to stand at global scope and
// before the first use in addColumn.
Q_DECLARE_METATYPE(HeaderFooterRun)

namespace {

// Files found here are shared by the tests and must not be changed by them.
QString dataFile(const QString &name)
{
    return QStringLiteral(TST_DATA_DIR "/") + name;
}

// Sets an environment variable for the scope, as it was afterwards.
class ScopedEnv {
public:
    // The old value is read in the member initialisers, before the body overwrites it. The name is
    // kept as a pointer, so pass a string literal or something else that outlives the object.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // Runs on all ways out of a test, including the early return of a failed QVERIFY, so later
    // tests see the environment as it was.
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Q_DISABLE_COPY(ScopedEnv)

private:
    const char *m_name;
    QByteArray m_old;
    // Needed beside m_old because qgetenv returns an empty array both for an unset variable and
    // for one set to nothing, and the two must be restored differently.
    bool m_wasSet;
};

// Counts page objects by searching the raw bytes, or gives -1 when the file cannot be opened. This
// works as long as the page dictionaries are not inside compressed streams.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps the page tree out of the count: in "/Type /Pages" an s follows, so it
    // does not match, while "/Type /Page" followed by a line break does.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot upset the
    // search.
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// A format that differs from the default in size, wrapping, alignment and all four borders, so
// that losing any of these on the way shows up in a comparison.
CellFormat tableFormat()
{
    CellFormat f;
    f.fontSize = 10;
    f.wrap = true;
    f.hAlign = HAlign::Center;
    f.vAlign = VAlign::Center;
    f.left = f.top = f.right = f.bottom = BorderStyle::Thin;
    return f;
}

// A sheet of the given size with a heading row and numbered rows below it.
Sheet tableSheet(int rows, int cols)
{
    Sheet sheet;
    for (int c = 0; c < cols; ++c) {
        sheet.setText(0, c, QStringLiteral("列%1").arg(c + 1));
        // The number tells where it came from: row 3, column 2 holds 32. With up to ten columns no
        // two cells are alike.
        for (int r = 1; r < rows; ++r)
            sheet.setNumber(r, c, r * 10 + c);
    }
    return sheet;
}

} // namespace

// Slots run in this order. Those ending in _data supply the rows of the test with the same name.
class TstWorkbook : public QObject {
    Q_OBJECT
private slots:
    void plainDecimalNumberDecides_data();
    void plainDecimalNumberDecides();
    void typedInputKeepsTexts();
    void cellRangesParseAndPrint_data();
    void cellRangesParseAndPrint();
    void numbersShowThroughTheirFormat_data();
    void numbersShowThroughTheirFormat();
    void overlappingMergesJoin();
    void mergesFoundByTheirRanges();
    void mergesThatOverlapAreRefusedTogether_data();
    void mergesThatOverlapAreRefusedTogether();
    void autoFitMeasuresTexts();
    void sizesConvertAsTheSpreadsheetDoes();

    void writtenFileReadsBack();
    void textsAreNeverFormulas();
    void drawingProtectionLeavesCellsEditable();
    void failedSaveLeavesNoFile();
    void streamReplacesTheFileOnlyWhenFinished();
    void formatsChangeCellsOfTheRangeOnly();
    void longSheetWithMergesReadsBack();
    void chartXmlHasTypeAndRanges_data();
    void chartXmlHasTypeAndRanges();
    void chartsTheSpreadsheetRejectsAreRefused_data();
    void chartsTheSpreadsheetRejectsAreRefused();
    void temporaryFolderBelongsToTheUser();
    void temporaryFolderOthersCouldTouchIsNotUsed_data();
    void temporaryFolderOthersCouldTouchIsNotUsed();

    void readerReadsOtherProgramsFiles();
    void readerRefusesBrokenFiles_data();
    void readerRefusesBrokenFiles();
    void readerRefusesWhatTheSheetCannotHold_data();
    void readerRefusesWhatTheSheetCannotHold();
    void readerRefusesAZipBomb();
    void readerHoldsHugeAreasByTheirCells();
    void legacyWorkbookReads();
    void legacyWorkbookWithoutValuesIsUnreadable_data();
    void legacyWorkbookWithoutValuesIsUnreadable();

    void headerFooterCodesExpand_data();
    void headerFooterCodesExpand();
    void pagesFollowPaperAndSize_data();
    void pagesFollowPaperAndSize();
    void pdfHasThePreviewsPages();
    void emptySheetPrintsNothing();
    void previewRefusesASheetTooLargeToPrint_data();
    void previewRefusesASheetTooLargeToPrint();
    void previewDialogShowsThePages();
};

// Text becomes a number when nothing of it would be lost by that. Leading zeros, signs other than
// a minus, blanks, separators and exponents keep it a text, as does a missing digit on either side
// of the point.
void TstWorkbook::plainDecimalNumberDecides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("leading zeros stay a code") << QStringLiteral("001") << false << 0.0;
    QTest::newRow("two zeros") << QStringLiteral("00") << false << 0.0;
    QTest::newRow("negative with leading zero") << QStringLiteral("-01") << false << 0.0;
    QTest::newRow("integer") << QStringLiteral("12") << true << 12.0;
    QTest::newRow("trailing zero decimals") << QStringLiteral("12.50") << true << 12.5;
    QTest::newRow("negative") << QStringLiteral("-3") << true << -3.0;
    QTest::newRow("zero") << QStringLiteral("0") << true << 0.0;
    QTest::newRow("minus zero") << QStringLiteral("-0") << true << 0.0;
    QTest::newRow("zero point five") << QStringLiteral("0.5") << true << 0.5;
    QTest::newRow("formula text") << QStringLiteral("=1+1") << false << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0;
    QTest::newRow("group separator") << QStringLiteral("1,234") << false << 0.0;
    QTest::newRow("plus sign") << QStringLiteral("+5") << false << 0.0;
    QTest::newRow("leading blank") << QStringLiteral(" 12") << false << 0.0;
    QTest::newRow("trailing blank") << QStringLiteral("12 ") << false << 0.0;
    QTest::newRow("no integer digits") << QStringLiteral(".5") << false << 0.0;
    QTest::newRow("no decimal digits") << QStringLiteral("12.") << false << 0.0;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
    QTest::newRow("a date") << QStringLiteral("2024-01-31") << false << 0.0;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << 0.0;
    QTest::newRow("with unit") << QStringLiteral("12元") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("minus alone") << QStringLiteral("-") << false << 0.0;
    // A double keeps any 15 significant decimal digits, but not any 16. The digits on both sides
    // of the point count together, so 1234567890.123456 with its 10 + 6 digits is refused like the
    // sixteen-digit integer.
    QTest::newRow("fifteen digits") << QStringLiteral("123456789012345") << true << 123456789012345.0;
    QTest::newRow("sixteen digits would lose one") << QStringLiteral("1234567890123456") << false << 0.0;
    QTest::newRow("long digits with fraction") << QStringLiteral("1234567890.123456") << false << 0.0;
}

// For texts that are no number the value column is a filler and is not compared.
void TstWorkbook::plainDecimalNumberDecides()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> number = plainDecimalNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*number, value);
}

// setInput works like typing: it decides between text and number, while a leading equals sign
// still gives a text and not a formula.
void TstWorkbook::typedInputKeepsTexts()
{
    Sheet sheet;
    sheet.setInput(0, 0, QStringLiteral("001"));
    sheet.setInput(0, 1, QStringLiteral("12.50"));
    sheet.setInput(0, 2, QStringLiteral("=SUM(A1:B1)"));
    // The format is set while the cell is empty and has to survive both a text and its removal.
    sheet.setFormat(0, 3, tableFormat());
    sheet.setInput(0, 3, QStringLiteral("x"));
    sheet.setInput(0, 3, QString());
    QCOMPARE(sheet.cell(0, 0).kind, Cell::Kind::Text);
    QCOMPARE(sheet.cell(0, 0).text, QStringLiteral("001"));
    QCOMPARE(sheet.cell(0, 1).kind, Cell::Kind::Number);
    QCOMPARE(sheet.cell(0, 1).number, 12.5);
    QCOMPARE(sheet.cell(0, 2).kind, Cell::Kind::Text);
    // Typing nothing empties the cell but keeps its format, as in the spreadsheet.
    QCOMPARE(sheet.cell(0, 3).kind, Cell::Kind::Empty);
    QCOMPARE(sheet.format(0, 3), tableFormat());
}

// The column lastCol counts from 0, so Y is 24, Z is 25 and AA is 26. Dollar signs, lower case and
// reversed corners are accepted and printed in one normal form; row 0, a missing row and a sheet
// name are refused.
void TstWorkbook::cellRangesParseAndPrint_data()
{
    QTest::addColumn<QString>("a1");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<int>("lastCol");
    QTest::newRow("single cell") << QStringLiteral("B3") << true << QStringLiteral("B3") << 1;
    QTest::newRow("range") << QStringLiteral("A2:Y26") << true << QStringLiteral("A2:Y26") << 24;
    QTest::newRow("absolute") << QStringLiteral("$A$17:$B$23") << true << QStringLiteral("A17:B23") << 1;
    QTest::newRow("reversed") << QStringLiteral("C5:A1") << true << QStringLiteral("A1:C5") << 2;
    QTest::newRow("past Z") << QStringLiteral("Z1:AA2") << true << QStringLiteral("Z1:AA2") << 26;
    QTest::newRow("lower case") << QStringLiteral("a1:b2") << true << QStringLiteral("A1:B2") << 1;
    QTest::newRow("row zero") << QStringLiteral("A0") << false << QString() << 0;
    QTest::newRow("no row") << QStringLiteral("A") << false << QString() << 0;
    QTest::newRow("sheet name") << QStringLiteral("Sheet1!A1") << false << QString() << 0;
}

void TstWorkbook::cellRangesParseAndPrint()
{
    QFETCH(QString, a1);
    QFETCH(bool, valid);
    QFETCH(QString, normalised);
    QFETCH(int, lastCol);
    const std::optional<CellRange> range = CellRange::fromA1(a1);
    QCOMPARE(range.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(range->toA1(), normalised);
    QCOMPARE(range->lastCol, lastCol);
    // section() with -1 takes what follows the last colon, or the whole text if there is none:
    // "A2:Y26" gives "Y26" and, without its digits, "Y". This checks columnLetters against the
    // same column number that the range reported.
    QCOMPARE(columnLetters(lastCol), normalised.section(u':', -1).remove(QRegularExpression(QStringLiteral("[0-9]"))));
}

// An empty format is the general one, which rounds off the noise of binary fractions: 0.1 + 0.2 is
// stored as 0.30000000000000004 and shown as 0.3.
void TstWorkbook::numbersShowThroughTheirFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    QTest::newRow("general integer") << 12.0 << QString() << QStringLiteral("12");
    QTest::newRow("general fraction") << 12.5 << QString() << QStringLiteral("12.5");
    QTest::newRow("general sum of fractions") << 0.1 + 0.2 << QString() << QStringLiteral("0.3");
    QTest::newRow("general large") << 1e20 << QString() << QStringLiteral("1E+20");
    QTest::newRow("percent two places") << 0.1234 << QStringLiteral("0.00%") << QStringLiteral("12.34%");
    QTest::newRow("percent whole") << 0.5 << QStringLiteral("0%") << QStringLiteral("50%");
    QTest::newRow("grouped amount") << 1234567.5 << QStringLiteral("#,##0.00") << QStringLiteral("1,234,567.50");
    QTest::newRow("negative amount") << -1234.5 << QStringLiteral("#,##0.00") << QStringLiteral("-1,234.50");
    QTest::newRow("rounded to integer") << 12.6 << QStringLiteral("0") << QStringLiteral("13");
    // A second section after the semicolon brings its own marks for negative numbers, so no minus
    // is added to the brackets.
    QTest::newRow("negative section") << -5.0 << QStringLiteral("0.00;(0.00)") << QStringLiteral("(5.00)");
    // The sign goes by the rounded result: -0.001 rounds to zero and must not show as -0.00.
    QTest::newRow("negative rounding to zero") << -0.001 << QStringLiteral("0.00") << QStringLiteral("0.00");
    QTest::newRow("quoted unit") << 3.0 << QStringLiteral("0\"件\"") << QStringLiteral("3件");
    QTest::newRow("date") << 45000.0 << QStringLiteral("yyyy-mm-dd") << QStringLiteral("2023-03-15");
    // The half in 45000.5 is half a day, so noon. Dates show in one fixed form, with seconds, and
    // not in the order the format asks for.
    QTest::newRow("date and time") << 45000.5 << QStringLiteral("yyyy/m/d h:mm")
                                   << QStringLiteral("2023-03-15 12:00:00");
}

void TstWorkbook::numbersShowThroughTheirFormat()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(formatNumber(value, format), shown);
}

// Merging over an existing area does not fail but widens it to the rectangle around both. A2:A4
// and A4:B4 share A4 and become A2:B4, while C2:D2 touches neither and stays apart.
void TstWorkbook::overlappingMergesJoin()
{
    Sheet sheet;
    sheet.merge(*CellRange::fromA1(QStringLiteral("A2:A4")));
    sheet.merge(*CellRange::fromA1(QStringLiteral("C2:D2")));
    sheet.merge(*CellRange::fromA1(QStringLiteral("A4:B4")));
    sheet.merge(CellRange::cell(9, 9)); // one cell is no merge
    QCOMPARE(sheet.merges().size(), 2);
    QVERIFY(sheet.merges().contains(*CellRange::fromA1(QStringLiteral("A2:B4"))));
    QVERIFY(sheet.merges().contains(*CellRange::fromA1(QStringLiteral("C2:D2"))));
    // A merge that bridges two areas joins all three.
    sheet.merge(*CellRange::fromA1(QStringLiteral("B3:C3")));
    // B3:C3 does not itself overlap C2:D2. Joined with A2:B4 it becomes A2:C4, which now covers
    // C2, so the join has to go on with the grown area until nothing overlaps and ends at A2:D4.
    QCOMPARE(sheet.merges(), QList<CellRange>{*CellRange::fromA1(QStringLiteral("A2:D4"))});
    QCOMPARE(sheet.mergeAt(1, 3), CellRange::fromA1(QStringLiteral("A2:D4")));
    QCOMPARE(sheet.mergeAt(4, 0), std::nullopt);
}

// Compares mergeAt with a plain search through all areas, over a large layout with a fixed seed.
// It guards the lookup against missing an area that begins far above or far to the left of the
// cell asked for.
void TstWorkbook::mergesFoundByTheirRanges()
{
    // Areas of every shape that never overlap: at most one in each block of 25 x 25 cells, and a tall
    // and a wide one over the rest of the sheet.
    QRandomGenerator random(17);
    QList<CellRange> areas;
    for (int br = 0; br < 40; ++br) {
        for (int bc = 0; bc < 40; ++bc) {
            // One block in four stays empty on average, so that cells without a merge are asked
            // for as well.
            if (random.bounded(4) == 0)
                continue;
            const int r0 = br * 25 + random.bounded(25);
            const int c0 = bc * 25 + random.bounded(25);
            // The extent is drawn from what is left of the block, so the area cannot leave it. In
            // block row 2, rows 50 to 74, a start at 60 draws from 0 to 14 and ends at 74 at the
            // latest. Inside braces the draws run from left to right, which keeps the layout the
            // same on each run.
            areas.append({r0, c0, r0 + random.bounded(br * 25 + 25 - r0), c0 + random.bounded(bc * 25 + 25 - c0)});
        }
    }
    // The blocks end at row and column 999, so both long areas lie clear of them. They also miss
    // each other, as the wide one starts at column 1, beside the tall one.
    const CellRange tall{1000, 0, kSheetRows - 1, 0};
    const CellRange wide{1000, 1, 1000, kSheetCols - 1};
    areas << tall << wide;
    Sheet sheet;
    QVERIFY(sheet.setMerges(areas));
    // Some areas are single cells, which are no merges and are dropped. This makes sure that
    // enough are left for the comparison to mean something.
    QVERIFY(sheet.merges().size() > 1000);
    // Searches the sheet's own list and not the input, which still has the single cells in it. As
    // the areas do not overlap, the first hit is the only one.
    auto expected = [&sheet](int row, int col) -> std::optional<CellRange> {
        for (const CellRange &area : sheet.merges()) {
            if (area.contains(row, col))
                return area;
        }
        return std::nullopt;
    };
    for (int i = 0; i < 20000; ++i) {
        // Going up to 1009 reaches past the blocks into the two long areas and the free cells
        // around them.
        const int row = random.bounded(1010);
        const int col = random.bounded(1010);
        QCOMPARE(sheet.mergeAt(row, col), expected(row, col));
    }
    for (const CellRange &a : sheet.merges()) {
        // Takes both corners of an area, then the cells just above and just to the right of it,
        // where an error of one would show. For an area in row 0 the cell above has row -1, which
        // must give no merge.
        for (const auto &[row, col] : {std::pair(a.firstRow, a.firstCol), std::pair(a.lastRow, a.lastCol),
                                       std::pair(a.firstRow - 1, a.firstCol), std::pair(a.lastRow, a.lastCol + 1)})
            QCOMPARE(sheet.mergeAt(row, col), expected(row, col));
    }
    QCOMPARE(sheet.mergeAt(kSheetRows - 1, 0), tall);
    QCOMPARE(sheet.mergeAt(1000, kSheetCols - 1), wide);
    QCOMPARE(sheet.mergeAt(kSheetRows - 1, 1), std::nullopt);
}

// Areas overlap when they share a cell; touching edges are fine, and the order in the list does
// not matter.
void TstWorkbook::mergesThatOverlapAreRefusedTogether_data()
{
    QTest::addColumn<QString>("areas");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("side by side") << QStringLiteral("A1:B2 C1:D2") << true;
    QTest::newRow("one below the other") << QStringLiteral("A1:B2 A3:B4") << true;
    QTest::newRow("a column of areas") << QStringLiteral("A5:B6 A1:A2 A3:A4") << true;
    QTest::newRow("beside a long one") << QStringLiteral("A1:A9 B2:C2 B5:C5 A10:C10") << true;
    // The single cell A1 is dropped first, so it does not clash with A1:B1.
    QTest::newRow("single cells left out") << QStringLiteral("A1 A1:B1") << true;
    QTest::newRow("sharing a corner") << QStringLiteral("A1:B2 B2:C3") << false;
    QTest::newRow("one inside another") << QStringLiteral("A1:D4 B2:C3") << false;
    // The two cross at B3 although neither has a corner inside the other, so comparing corners
    // would not find it.
    QTest::newRow("crossing") << QStringLiteral("B1:B5 A3:C3") << false;
    QTest::newRow("reaching into a long one") << QStringLiteral("A1:A9 B2:C2 B5:C5") << true;
    // B2:C2 lies between the start of A1:A9 and the row where A5:C5 meets it. A check that
    // compares neighbours in row order alone would miss the clash at A5.
    QTest::newRow("crossing a long one later") << QStringLiteral("A1:A9 B2:C2 A5:C5") << false;
    QTest::newRow("the same twice") << QStringLiteral("C3:D4 C3:D4") << false;
}

// setMerges takes the whole list or nothing: after a refusal the sheet still has the merge it had
// before, and none of the new ones.
void TstWorkbook::mergesThatOverlapAreRefusedTogether()
{
    QFETCH(QString, areas);
    QFETCH(bool, accepted);
    QList<CellRange> ranges;
    for (const QString &a1 : areas.split(u' '))
        ranges << *CellRange::fromA1(a1);
    Sheet sheet;
    const CellRange before = *CellRange::fromA1(QStringLiteral("X1:Y1"));
    sheet.merge(before);
    QCOMPARE(sheet.setMerges(ranges), accepted);
    if (!accepted) {
        QCOMPARE(sheet.merges(), QList<CellRange>{before});
        return;
    }
    for (const CellRange &range : ranges) {
        // Single cells in the list are accepted but give no merge to look up.
        if (range.rowCount() > 1 || range.colCount() > 1)
            QCOMPARE(sheet.mergeAt(range.lastRow, range.lastCol), range);
    }
}

// The width of a column is that of its widest text as shown, plus a padding of 0.75. Merged C1:D1
// must not widen column C to its long title.
void TstWorkbook::autoFitMeasuresTexts()
{
    Sheet sheet;
    sheet.setText(0, 0, QStringLiteral("ABCD"));
    sheet.setText(0, 1, QStringLiteral("数量本期"));
    sheet.setText(1, 1, QStringLiteral("x"));
    sheet.setText(0, 2, QStringLiteral("标题标题标题标题标题标题"));
    sheet.merge(*CellRange::fromA1(QStringLiteral("C1:D1")));
    sheet.setNumber(0, 4, 1234.5);
    sheet.setFormat(0, 4, [] {
        CellFormat f;
        f.numberFormat = QStringLiteral("#,##0.00");
        return f;
    }());
    sheet.autoFitColumns(*CellRange::fromA1(QStringLiteral("A1:F2")));
    // Chinese characters take two widths; the widest cell decides.
    QVERIFY(sheet.columnWidth(1) > sheet.columnWidth(0));
    QCOMPARE(sheet.columnWidth(1), Sheet::textWidth(QStringLiteral("数量本期"), 0) + 0.75);
    // Merged cells are left out; a column without text keeps its width.
    QVERIFY(!sheet.hasColumnWidth(2));
    QVERIFY(!sheet.hasColumnWidth(5));
    // Numbers are measured as they are shown.
    QCOMPARE(sheet.columnWidth(4), Sheet::textWidth(QStringLiteral("1,234.50"), 0) + 0.75);
    // A long text fits to the widest column the spreadsheet has, and no further.
    sheet.setText(0, 6, QString(300, u'w'));
    // Three hundred wide letters would need more than the largest width, so this tests the upper
    // limit.
    sheet.autoFitColumns(CellRange::cell(0, 6));
    QCOMPARE(sheet.columnWidth(6), Sheet::kMaxColumnWidth);
}

// Widths are in characters, row heights in points. By default a column is 64 pixels wide and a row
// 20 pixels high.
void TstWorkbook::sizesConvertAsTheSpreadsheetDoes()
{
    Sheet sheet;
    QCOMPARE(sheet.columnPixels(0), 64);
    QCOMPARE(sheet.rowPixels(0), 20);
    sheet.setColumnWidth(1, 20);
    sheet.setRowHeight(2, 30);
    // Twenty characters give 145 pixels, which agrees with 7 pixels a character and 5 of padding.
    // At 0.75 points a pixel that is 108.75 points.
    QCOMPARE(sheet.columnPixels(1), 145);
    QCOMPARE(sheet.columnPoints(1), 108.75);
    QCOMPARE(sheet.columnLeftPixels(3), 64 + 145 + 64);
    // The top of row 4 is the sum of rows 0 to 3. Row 2 is 30 points high, which makes 40 pixels,
    // so the top lies at 100.
    QCOMPARE(sheet.rowTopPixels(4), 20 + 20 + 40 + 20);
}

// Saves a sheet that uses most features at once and checks that texts, numbers, formats, merges,
// sizes and page setup return. Where the file keeps less than the sheet, as with widths, the
// expected loss is stated.
void TstWorkbook::writtenFileReadsBack()
{
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setText(0, 0, QStringLiteral("库存报表"));
    CellFormat title;
    title.bold = true;
    title.fontSize = 16;
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Center;
    sheet.setFormat(0, 0, title);
    sheet.merge(*CellRange::fromA1(QStringLiteral("A1:C1")));
    const QStringList texts = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("比例"),
                               QStringLiteral("001"),  QStringLiteral("螺丝"), QStringLiteral("0.25"),
                               QStringLiteral("001"),  QStringLiteral("垫圈"), QStringLiteral("0.125")};
    // Fills three columns from row 1 on: item 5, "0.25", lands in row 2, column 2, which is C3.
    // setInput makes it a number, while "001" stays a text.
    for (int i = 0; i < texts.size(); ++i)
        sheet.setInput(1 + i / 3, i % 3, texts[i]);
    sheet.setFormat(*CellRange::fromA1(QStringLiteral("A2:C4")), tableFormat());
    // updateFormat changes the number format and keeps the borders set just before; setFormat
    // would have replaced them.
    sheet.updateFormat(*CellRange::fromA1(QStringLiteral("C3:C4")),
                       [](CellFormat &f) { f.numberFormat = QStringLiteral("0.00%"); });
    CellFormat white;
    white.fontColor = Rgb(0xFFFFFF);
    white.fontName = QStringLiteral("宋体");
    sheet.setFormat(4, 0, white);
    // Set after the format on purpose, as a new value must not wipe the format of its cell.
    sheet.setNumber(4, 0, 7);
    sheet.merge(*CellRange::fromA1(QStringLiteral("A3:A4")));
    sheet.setColumnWidth(1, 20.5);
    sheet.setRowHeight(0, 30);
    PageSetup &setup = sheet.pageSetup();
    setup.paper = Paper::A3;
    setup.orientation = Orientation::Landscape;
    // 117.75 points are about 1.6354 inches, a value that decimal text may round. That is why
    // margins are compared within 1e-4 further down.
    setup.margins.left = setup.margins.right = inchesFromPoints(117.75);
    setup.margins.top = inchesFromCm(2);
    setup.centerHorizontally = true;
    setup.leftHeader = QStringLiteral("&I&X========【Quorvel软件】========");
    // Escaping doubles the ampersand of the text, so "A&B" is not taken for the code for bold. The
    // file keeps the doubled form.
    setup.centerHeader = QStringLiteral("&E&16&B【") + escapeHeaderFooterText(QStringLiteral("A&B 报表")) + u'】';
    setup.leftFooter = QStringLiteral("&8&BQuorvel软件");
    setup.centerFooter = QStringLiteral("&8&B第 &P 页，共 &N 页");
    setup.rightFooter = QStringLiteral("&\"Times New Roman,常规\"&8&B&D");
    const QString path = dir.filePath(QStringLiteral("打印文件.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));

    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->name(), QStringLiteral("Sheet1"));
    for (const auto &[key, cell] : sheet.cells()) {
        const auto [row, col] = key;
        const Cell back = read->cell(row, col);
        const std::optional<CellRange> merged = sheet.mergeAt(row, col);
        // A3 and A4 both hold "001" and are merged, so A4 loses its text in the file and cannot be
        // compared here. Its format is checked separately below.
        if (merged && (merged->firstRow != row || merged->firstCol != col))
            continue; // only the top-left cell of a merged area holds a value
        QCOMPARE(back.kind, cell.kind);
        QCOMPARE(back.valueText(), cell.valueText());
        QCOMPARE(back.format, cell.format);
    }
    QCOMPARE(read->cell(1, 0).text, QStringLiteral("代码"));
    QCOMPARE(read->cell(2, 0).text, QStringLiteral("001"));
    QCOMPARE(read->cell(2, 2).kind, Cell::Kind::Number);
    QCOMPARE(read->cell(2, 2).displayText(), QStringLiteral("25.00%"));
    QCOMPARE(read->format(0, 0).fontSize, 16.0);
    QVERIFY(read->format(0, 0).bold);
    QCOMPARE(read->format(4, 0).fontColor, Rgb(0xFFFFFF));
    QCOMPARE(read->merges().size(), 2);
    QVERIFY(read->merges().contains(*CellRange::fromA1(QStringLiteral("A1:C1"))));
    QVERIFY(read->merges().contains(*CellRange::fromA1(QStringLiteral("A3:A4"))));
    // The cells of a merged area keep their own borders.
    QCOMPARE(read->format(3, 0), tableFormat());
    // Widths are kept in whole pixels, as the spreadsheet keeps them.
    QCOMPARE(read->columnPixels(1), sheet.columnPixels(1));
    // 20.5 characters come to 148.5 pixels, kept as 149; back in characters that is 144 / 7, or
    // 20.57.
    QCOMPARE(read->columnWidth(1), 20.57);
    QCOMPARE(read->rowHeight(0), 30.0);
    const PageSetup &back = read->pageSetup();
    QCOMPARE(back.paper, Paper::A3);
    QCOMPARE(back.orientation, Orientation::Landscape);
    QVERIFY(back.centerHorizontally);
    QVERIFY(qAbs(back.margins.left - setup.margins.left) < 1e-4);
    QVERIFY(qAbs(back.margins.top - setup.margins.top) < 1e-4);
    QCOMPARE(back.leftHeader, setup.leftHeader);
    QCOMPARE(back.centerHeader, QStringLiteral("&E&16&B【A&&B 报表】"));
    QCOMPARE(back.rightHeader, QString());
    QCOMPARE(back.leftFooter, setup.leftFooter);
    QCOMPARE(back.centerFooter, setup.centerFooter);
    QCOMPARE(back.rightFooter, setup.rightFooter);
    QVERIFY(!read->protection().enabled);
}

void TstWorkbook::textsAreNeverFormulas()
{
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setInput(0, 0, QStringLiteral("=1+1"));
    sheet.setInput(0, 1, QStringLiteral("=HYPERLINK(\"http://example.com\")"));
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    QVERIFY(XlsxWriter::save(book, path));
    const QByteArray xml = readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
    // An entry that could not be read would be empty and would also contain no formula, so this
    // line gives the next one its meaning.
    QVERIFY(xml.contains("<sheetData>"));
    QVERIFY(!xml.contains("<f>"));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path);
    QVERIFY(read);
    QCOMPARE(read->cell(0, 0).kind, Cell::Kind::Text);
    QCOMPARE(read->cell(0, 0).text, QStringLiteral("=1+1"));
}

// Protects the drawings of a sheet while its cells stay open to editing. In the file format cells
// count as locked unless their style says otherwise, hence the look for locked="0" in the styles.
void TstWorkbook::drawingProtectionLeavesCellsEditable()
{
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setText(0, 0, QStringLiteral("名称"));
    sheet.setNumber(1, 0, 5);
    sheet.setColumnWidth(2, 12);
    Protection &p = sheet.protection();
    p.enabled = true;
    p.drawingObjects = true;
    p.contents = false;
    p.scenarios = false;
    const QString path = dir.filePath(QStringLiteral("p.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    const QByteArray xml = readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
    QVERIFY(xml.contains("objects=\"1\""));
    QVERIFY(!xml.contains("scenarios=\"1\""));
    const QByteArray styles = readZipEntry(path, QStringLiteral("xl/styles.xml")).value_or(QByteArray());
    QVERIFY(styles.contains("locked=\"0\""));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->protection(), p);
    QCOMPARE(read->columnWidth(2), 12.0);
    QCOMPARE(read->cell(1, 0).number, 5.0);

    // p refers to the sheet's own protection, so this change is part of the next save.
    p.contents = true;
    QVERIFY(XlsxWriter::save(book, path));
    QVERIFY(XlsxReader::readFirstSheet(path)->protection().contents);
}

// A save that fails for any of the reasons tried here leaves the file that was there, or no file
// at all.
void TstWorkbook::failedSaveLeavesNoFile()
{
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setText(0, 0, QStringLiteral("old"));
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    QVERIFY(XlsxWriter::save(book, path));
    // The shared strings hold the only cell's text, so they show whether the old or the new
    // content is in the file.
    const QByteArray before = readZipEntry(path, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray());

    sheet.setText(0, 0, QString(40000, u'x')); // longer than a cell may hold
    QString error;
    // The spreadsheet allows 32767 characters in a cell. The message has to name the cell so that
    // a user can find it.
    QVERIFY(!XlsxWriter::save(book, path, &error));
    QVERIFY(error.contains(QStringLiteral("A1")));
    QCOMPARE(readZipEntry(path, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()), before);
    // Hidden files are listed as well, so that a temporary file left behind would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.xlsx")});

    // The spreadsheet holds at most 255 characters of header codes.
    sheet.setText(0, 0, QStringLiteral("new"));
    // The codes and the opening bracket take 8 characters, the text 250 and the closing bracket 1,
    // so 259 in all.
    sheet.pageSetup().centerHeader = QStringLiteral("&E&16&B【") + QString(250, u'表') + u'】';
    QVERIFY(!XlsxWriter::save(book, path, &error));
    QVERIFY(error.contains(QStringLiteral("页眉")));
    QCOMPARE(readZipEntry(path, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()), before);

    // The folder does not exist, so the file cannot be created. The case after it is a workbook
    // without a sheet, which is refused too.
    QVERIFY(!XlsxWriter::save(book, dir.filePath(QStringLiteral("missing/b.xlsx")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!XlsxWriter::save(Workbook(), dir.filePath(QStringLiteral("c.xlsx")), &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("c.xlsx"))));
}

// XlsxStream writes row by row, and the target keeps its old content until finish() succeeds. The
// three streams are one dropped without finishing, one that fails and one that completes.
void TstWorkbook::streamReplacesTheFileOnlyWhenFinished()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    Workbook book;
    book.addSheet().setText(0, 0, QStringLiteral("old"));
    QVERIFY(XlsxWriter::save(book, path));
    const QByteArray before = fileBytes(path);
    const QStringList onlyTheFile{QStringLiteral("a.xlsx")};

    {
        // The inner block makes the destructor run before the file is checked.
        XlsxStream dropped(path);
        dropped.writeText(0, 0, QStringLiteral("new"), 0);
    }
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), onlyTheFile);

    XlsxStream failing(path);
    failing.writeText(0, 0, QString(40000, u'x'), 0); // longer than a cell may hold
    QString error;
    // writeText does not report the long text; the stream remembers it and finish() gives the
    // error.
    QVERIFY(!failing.finish(&error));
    QVERIFY2(error.contains(QStringLiteral("A1")), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    // The failed stream is still in scope here, so finish() itself must have cleaned up and not
    // the destructor.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), onlyTheFile);

    XlsxStream finished(path);
    CellFormat bold;
    bold.bold = true;
    // The last argument is the number that format() hands out for a format on the same stream.
    finished.writeText(0, 0, QStringLiteral("new"), finished.format(bold));
    QVERIFY2(finished.finish(&error), qPrintable(error));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->valueText(0, 0), QStringLiteral("new"));
    QVERIFY(read->format(0, 0).bold);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), onlyTheFile);
}

// Follows a block of borders over cells with and without values, then takes the formats away again
// and checks what the sheet still stores.
void TstWorkbook::formatsChangeCellsOfTheRangeOnly()
{
    Sheet sheet;
    sheet.setText(1, 1, QStringLiteral("甲"));
    sheet.setNumber(3, 3, 5);
    sheet.setText(5, 0, QStringLiteral("外"));
    sheet.setBorders(*CellRange::fromA1(QStringLiteral("B2:C3")), BorderStyle::Thin);
    QCOMPARE(sheet.format(1, 1).left, BorderStyle::Thin);
    QCOMPARE(sheet.format(2, 2).bottom, BorderStyle::Thin); // an empty cell takes the format too
    QVERIFY(sheet.format(3, 3).isDefault());
    QVERIFY(sheet.format(5, 0).isDefault());
    // Each distinct format changes once, whatever the size of the block.
    int changes = 0;
    // The block holds two formats, the default and the one with borders, so the function runs
    // twice for sixteen cells. It must therefore depend on the format alone and not count on being
    // called for each cell.
    sheet.updateFormat(*CellRange::fromA1(QStringLiteral("A1:D4")), [&changes](CellFormat &f) {
        ++changes;
        f.bold = true;
    });
    QCOMPARE(changes, 2);
    QVERIFY(sheet.format(0, 0).bold);
    // The border between B3 and C3 lies inside the block, so setBorders draws inner edges too, and
    // the bold added since has not removed it.
    QCOMPARE(sheet.format(2, 1).right, BorderStyle::Thin);
    // Taking the format away again leaves only the cells with values.
    sheet.setFormat(*CellRange::fromA1(QStringLiteral("A1:D4")), CellFormat());
    // What remains is B2, D4 and A6. The used area follows from these: rows 1 to 5 and columns 0
    // to 3, with column 0 coming from A6 alone.
    int stored = 0;
    for (const auto &[key, cell] : sheet.cells()) {
        QVERIFY(!cell.isEmpty());
        QVERIFY(cell.format.isDefault());
        ++stored;
    }
    QCOMPARE(stored, 3);
    QCOMPARE(sheet.firstRow(), 1);
    QCOMPARE(sheet.lastRow(), 5);
    QCOMPARE(sheet.firstCol(), 0);
    QCOMPARE(sheet.lastCol(), 3);
    // Cells beyond the sheet's size are not kept, as the spreadsheet cannot hold them.
    sheet.setText(kSheetRows, 0, QStringLiteral("x"));
    // One past the last row, one past the last column and a negative row are each ignored without
    // an error, so the used area stays the same.
    sheet.setNumber(0, kSheetCols, 1);
    sheet.setText(-1, 0, QStringLiteral("x"));
    QCOMPARE(sheet.lastRow(), 5);
    QCOMPARE(sheet.lastCol(), 3);
}

// Checks a sheet whose merges span rows while the writer sends rows out as it goes, so that an
// area begun in one row still reaches the following ones.
void TstWorkbook::longSheetWithMergesReadsBack()
{
    // Long enough that rows leave the writer's memory long before the end.
    constexpr int rows = 3000;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setText(0, 0, QStringLiteral("长表"));
    sheet.merge({0, 0, 0, 2});
    for (int r = 1; r < rows; ++r) {
        sheet.setText(r, 0, QStringLiteral("组%1").arg((r - 1) / 3));
        sheet.setNumber(r, 1, r);
        sheet.setText(r, 2, QStringLiteral("行%1").arg(r));
        // Groups of three rows start at 1, 4, 7 and so on. The last start is 2998, where a third
        // row would be 3000 and outside the sheet, so that merge ends at 2999.
        if ((r - 1) % 3 == 0)
            sheet.merge({r, 0, r + 2 < rows ? r + 2 : r + 1, 0});
    }
    // The format goes over the merged cells too, as those must keep their borders in the file.
    sheet.setFormat({1, 0, rows - 1, 2}, tableFormat());
    sheet.updateFormat({rows - 1, 0, rows - 1, 2}, [](CellFormat &f) { f.bold = true; });
    sheet.setRowHeight(0, 30);
    sheet.setRowHeight(rows + 5, 20); // a row with a height alone
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    const std::optional<Sheet> read = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->merges().size(), sheet.merges().size());
    for (const CellRange &m : sheet.merges())
        QVERIFY2(read->merges().contains(m), qPrintable(m.toA1()));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::optional<CellRange> merged = sheet.mergeAt(r, c);
            const Cell back = read->cell(r, c);
            // Sheet still holds the text of covered cells, but the file has it in the first cell
            // of the area alone. The format is compared for both kinds of cell.
            if (merged && (merged->firstRow != r || merged->firstCol != c)) {
                QVERIFY(back.isEmpty());
            } else {
                QCOMPARE(back.valueText(), sheet.valueText(r, c));
            }
            QCOMPARE(back.format, sheet.format(r, c));
        }
    }
    QCOMPARE(read->rowHeight(0), 30.0);
}

// The type travels as an int because the enum is not registered for test tables. The fragments in
// "absent" matter as much as the expected ones, since a chart can show too much as well as too
// little.
void TstWorkbook::chartXmlHasTypeAndRanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("pie with percentages")
        << int(ChartType::Pie)
        << QStringList{QStringLiteral("<c:pieChart>"),
                       QStringLiteral("<c:cat><c:strRef><c:f>Sheet1!$A$17:$A$23</c:f>"),
                       QStringLiteral("<c:val><c:numRef><c:f>Sheet1!$B$17:$B$23</c:f>"),
                       QStringLiteral("<c:showCatName val=\"1\"/>"),
                       QStringLiteral("<c:showPercent val=\"1\"/>"),
                       QStringLiteral("<c:showLeaderLines val=\"1\"/>"),
                       QStringLiteral("formatCode=\"0.00%\""),
                       QStringLiteral("<a:t>       </a:t>")}
        << QStringList{QStringLiteral("<c:legend>"), QStringLiteral("<c:showVal val=\"1\"/>")};
    // Labels, trend lines and their names belong to this type in the test, so their XML is
    // expected here and the trend line must be absent from the line chart.
    QTest::newRow("clustered column with trend lines")
        << int(ChartType::ClusteredColumn)
        << QStringList{QStringLiteral("<c:barDir val=\"col\"/>"),
                       QStringLiteral("<c:grouping val=\"clustered\"/>"),
                       QStringLiteral("<c:f>Sheet1!$A$2:$A$10</c:f>"),
                       QStringLiteral("<c:f>Sheet1!$B$2:$B$10</c:f>"),
                       QStringLiteral("<c:f>Sheet1!$C$2:$C$10</c:f>"),
                       QStringLiteral("<c:v>本期</c:v>"),
                       QStringLiteral("<c:trendlineType val=\"poly\"/><c:order val=\"4\"/>"),
                       QStringLiteral("<c:name>上期</c:name>"),
                       QStringLiteral("<c:showVal val=\"1\"/>"),
                       QStringLiteral("<c:legendPos val=\"r\"/>"),
                       QStringLiteral("<c:majorTickMark val=\"none\"/>"),
                       QStringLiteral("typeface=\"宋体\"")}
        << QStringList{QStringLiteral("<c:majorGridlines"), QStringLiteral("<c:pieChart>")};
    QTest::newRow("line with markers") << int(ChartType::LineWithMarkers)
                                       << QStringList{QStringLiteral("<c:lineChart>"),
                                                      QStringLiteral("<c:marker val=\"1\"/>"),
                                                      QStringLiteral("<c:f>Sheet1!$B$2:$B$10</c:f>")}
                                       << QStringList{QStringLiteral("<c:symbol val=\"none\"/>"),
                                                      QStringLiteral("<c:trendline>")};
}

void TstWorkbook::chartXmlHasTypeAndRanges()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    // Fills rows 2 to 24 as the spreadsheet counts them, which covers both the pie's A17:B23 and
    // the A2:C10 of the other charts.
    for (int r = 1; r < 24; ++r) {
        sheet.setText(r, 0, QStringLiteral("产品%1").arg(r));
        sheet.setNumber(r, 1, r);
        sheet.setNumber(r, 2, r * 2);
    }
    Chart chart;
    chart.type = ChartType(type);
    chart.font = {QStringLiteral("宋体"), 10, false};
    // Starts at column 3, row 3 without an offset; width and height are the distances to column 13
    // and row 30. With default sizes that is 10 x 64 = 640 by 27 x 20 = 540 pixels.
    chart.placement = {3,
                       3,
                       0,
                       0,
                       sheet.columnLeftPixels(13) - sheet.columnLeftPixels(3),
                       sheet.rowTopPixels(30) - sheet.rowTopPixels(3)};
    if (chart.type == ChartType::Pie) {
        // A title of blanks is still a title and must reach the file with its blanks.
        chart.title = QStringLiteral("       ");
        chart.legend = LegendPosition::None;
        ChartSeries s;
        s.categories = CellRange::fromA1(QStringLiteral("A17:A23"));
        s.values = *CellRange::fromA1(QStringLiteral("B17:B23"));
        s.labels.category = true;
        s.labels.percentage = true;
        s.labels.leaderLines = true;
        s.labels.numberFormat = QStringLiteral("0.00%");
        chart.series << s;
    } else {
        chart.title = QStringLiteral("销售");
        chart.titleFont = {QStringLiteral("宋体"), 18, true};
        chart.categoryAxis.majorTickMarks = false;
        const QStringList names = {QStringLiteral("本期"), QStringLiteral("上期")};
        for (int k = 1; k <= 2; ++k) {
            ChartSeries s;
            s.name = names[k - 1];
            s.categories = CellRange::fromA1(QStringLiteral("A2:A10"));
            // For k = 1 this is B2:B10 and for k = 2 it is C2:C10.
            s.values = CellRange{1, k, 9, k};
            s.labels.value = chart.type == ChartType::ClusteredColumn;
            if (chart.type == ChartType::ClusteredColumn) {
                s.trendlineOrder = 4;
                s.trendlineName = s.name;
                s.trendlineColor = Rgb(0x4F81BD);
                s.trendlineWidth = 2.25;
            }
            chart.series << s;
        }
    }
    sheet.addChart(chart);
    const QString path = dir.filePath(QStringLiteral("chart.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    QVERIFY(zipEntryNames(path).contains(QStringLiteral("xl/charts/chart1.xml")));
    const QString xml =
        QString::fromUtf8(readZipEntry(path, QStringLiteral("xl/charts/chart1.xml"), &error).value_or(QByteArray()));
    // Checked first, as an empty text would satisfy all the "absent" checks.
    QVERIFY2(!xml.isEmpty(), qPrintable(error));
    for (const QString &part : expected)
        QVERIFY2(xml.contains(part), qPrintable(part));
    for (const QString &part : absent)
        QVERIFY2(!xml.contains(part), qPrintable(part));
    // Placed from D4 to N31, as the cells measure.
    const QString drawing =
        QString::fromUtf8(readZipEntry(path, QStringLiteral("xl/drawings/drawing1.xml")).value_or(QByteArray()));
    QVERIFY(drawing.contains(
        QStringLiteral("<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row>")));
    // The far corner is worked out again from the pixel size, and ends exactly on a cell edge,
    // hence the offset of 0.
    QVERIFY(drawing.contains(
        QStringLiteral("<xdr:to><xdr:col>13</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>30</xdr:row>")));
}

// A polynomial trend line may have an order from 2 to 6, so 1 and 7 are the nearest values
// outside. Without a series the order is not used.
void TstWorkbook::chartsTheSpreadsheetRejectsAreRefused_data()
{
    QTest::addColumn<int>("seriesCount");
    QTest::addColumn<int>("order");
    QTest::newRow("no series") << 0 << 0;
    QTest::newRow("trend line of order 1") << 1 << 1;
    QTest::newRow("trend line of order 7") << 1 << 7;
}

void TstWorkbook::chartsTheSpreadsheetRejectsAreRefused()
{
    QFETCH(int, seriesCount);
    QFETCH(int, order);
    QTemporaryDir dir;
    Workbook book;
    Sheet &sheet = book.addSheet();
    sheet.setNumber(0, 0, 1);
    Chart chart;
    for (int i = 0; i < seriesCount; ++i) {
        ChartSeries s;
        s.values = CellRange::cell(0, 0);
        s.trendlineOrder = order;
        chart.series << s;
    }
    sheet.addChart(chart);
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    QString error;
    QVERIFY(!XlsxWriter::save(book, path, &error));
    QVERIFY(!error.isEmpty());
    // The folder was empty before, so neither a workbook nor a temporary file may be there after
    // the refusal.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The runtime folder of the session comes first, and the cache folder serves when the session has
// none. In both the result must be closed to reading and writing by the group and by others.
void TstWorkbook::temporaryFolderBelongsToTheUser()
{
    QTemporaryDir runtime;
    QTemporaryDir cache;
    auto restore = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    // Tells an unset variable from an empty one, so that restore() can bring back either state.
    auto current = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    };
    const std::optional<QByteArray> oldRuntime = current("XDG_RUNTIME_DIR");
    const std::optional<QByteArray> oldCache = current("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString inRuntime = temporaryWorkbookFolder();
    qunsetenv("XDG_RUNTIME_DIR");
    const QString inCache = temporaryWorkbookFolder();
    // Restored before the first QVERIFY, because a failed check returns from the test at once.
    restore("XDG_RUNTIME_DIR", oldRuntime);
    restore("XDG_CACHE_HOME", oldCache);
    QVERIFY(inRuntime.startsWith(runtime.path() + u'/'));
    QVERIFY(inCache.startsWith(cache.path() + u'/'));
    for (const QString &folder : {inRuntime, inCache}) {
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                    QFileDevice::WriteOther | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
    }
}

// Four ways in which another user could get at the files: through the session folder, through the
// program's folder inside it, by way of a link, or as the owner of the folder.
void TstWorkbook::temporaryFolderOthersCouldTouchIsNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("session folder open to others") << QStringLiteral("open session folder");
    QTest::newRow("program folder open to others") << QStringLiteral("open program folder");
    QTest::newRow("program folder a link") << QStringLiteral("link");
    QTest::newRow("session folder of another user") << QStringLiteral("other owner");
}

// Sets up one unfit session folder and expects the cache folder in its place. Then the cache
// folder is opened to others as well, and no folder may be returned.
void TstWorkbook::temporaryFolderOthersCouldTouchIsNotUsed()
{
    QFETCH(QString, kind);
    QTemporaryDir runtime;
    QTemporaryDir cache;
    QTemporaryDir elsewhere;
    const QByteArray runtimePath = QFile::encodeName(runtime.path());
    // The folder and link cases put something at this path beforehand, so they depend on it being
    // the name that temporaryWorkbookFolder uses.
    const QByteArray program = QFile::encodeName(runtime.filePath(QStringLiteral("Tradivo")));
    if (kind == u"open session folder") {
        QCOMPARE(chmod(runtimePath.constData(), 0777), 0);
    } else if (kind == u"open program folder") {
        QCOMPARE(mkdir(program.constData(), 0700), 0);
        // A separate chmod is needed because the umask takes bits away from the mode given to
        // mkdir.
        QCOMPARE(chmod(program.constData(), 0777), 0);
    } else if (kind == u"link") {
        QCOMPARE(symlink(QFile::encodeName(elsewhere.path()).constData(), program.constData()), 0);
    } else {
        // chown to another user needs root. Skipping here returns before the environment is
        // touched.
        if (geteuid() != 0)
            QSKIP("only an administrator can give a folder to another user");
        QCOMPARE(chown(runtimePath.constData(), 65534, 65534), 0);
    }
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtimePath);
    const ScopedEnv cacheEnv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // The cache folder, the user's own, serves instead.
    QVERIFY(temporaryWorkbookFolder().startsWith(cache.path() + u'/'));
    // A link that was followed would have left something in its target folder.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // With neither, there is no folder, and the reason names the first.
    QCOMPARE(chmod(QFile::encodeName(cache.path()).constData(), 0777), 0);
    QString error;
    // An empty result stands for failure. The message names the session folder, although the cache
    // folder was refused too.
    QCOMPARE(temporaryWorkbookFolder(&error), QString());
    QVERIFY2(error.contains(runtime.path()), qPrintable(error));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// A file laid out differently from what XlsxWriter makes: other part names, an absolute target,
// rich text, formulas with stored results and cells without addresses. The reader must go by the
// relationships and not by customary names.
void TstWorkbook::readerReadsOtherProgramsFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    // The first sheet is the first in this list, neither the one with the lowest sheetId nor
    // sheet1.xml. Its rId7 leads to data.xml.
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"库存\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"其他\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    // A target that starts with a slash counts from the root of the archive, while the others
    // count from the folder of the workbook part: strings.xml means xl/strings.xml.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"/xl/worksheets/data.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"strings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "styles\" Target=\"styles.xml\"/></Relationships>";
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t>代码</t></si>"
                               "<si><r><t>螺</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">丝 </t></r>"
                               "<rPh sb=\"0\" eb=\"1\"><t>luosi</t></rPh></si></sst>";
    // Cells refer to cellXfs by position from 0. Style 1 uses the custom date format 164 defined
    // above it, and style 2 the built-in date format 14 with the bold font.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" "
        "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"12\"/><name val=\"宋体\"/></font>"
        "<font><b/><sz val=\"12\"/><name val=\"宋体\"/></font></fonts>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\"/>"
        "<xf numFmtId=\"14\" fontId=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" "
        "wrapText=\"1\"/></xf></cellXfs></styleSheet>";
    const QByteArray data =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>数量</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><f>1+1</f><v>2</v></c>"
        "<c r=\"C2\" s=\"1\"><v>45000</v></c><c r=\"D2\" t=\"b\"><v>1</v></c>"
        "<c r=\"E2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row>"
        "<row r=\"4\"><c s=\"2\"><v>45001</v></c><c><v>0.1</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A4:A5\"/></mergeCells></worksheet>";
    // The empty sheet1.xml is there to be found by mistake: reading it would give a sheet without
    // the values checked below.
    QVERIFY(writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbook},
                            {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                            {QStringLiteral("xl/strings.xml"), strings},
                            {QStringLiteral("xl/styles.xml"), styles},
                            {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray("<worksheet/>")},
                            {QStringLiteral("xl/worksheets/data.xml"), data}}));
    QString error;
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->name(), QStringLiteral("库存"));
    QCOMPARE(sheet->valueText(0, 0), QStringLiteral("代码"));
    QCOMPARE(sheet->valueText(0, 1), QStringLiteral("数量"));
    // Rich text joins its runs and leaves out the phonetic guide.
    QCOMPARE(sheet->valueText(1, 0), QStringLiteral("螺丝 "));
    // A formula cell takes the result stored in the file; nothing is calculated.
    QCOMPARE(sheet->cell(1, 1).kind, Cell::Kind::Number);
    QCOMPARE(sheet->valueText(1, 1), QStringLiteral("2"));
    QCOMPARE(sheet->valueText(1, 2), QStringLiteral("2023-03-15"));
    QCOMPARE(sheet->valueText(1, 3), QStringLiteral("TRUE"));
    QCOMPARE(sheet->valueText(1, 4), QStringLiteral("ab"));
    // Cells without an address follow each other along their row.
    QCOMPARE(sheet->valueText(3, 0), QStringLiteral("2023-03-16"));
    QCOMPARE(sheet->valueText(3, 1), QStringLiteral("0.1"));
    QVERIFY(sheet->format(3, 0).bold);
    // Both fonts have size 12, and the first is the workbook's default, so the cell's size equals
    // the default and is reported as 0.
    QCOMPARE(sheet->format(3, 0).fontSize, 0.0); // the workbook's default size
    QCOMPARE(sheet->format(3, 0).hAlign, HAlign::Center);
    QVERIFY(sheet->format(3, 0).wrap);
    QCOMPARE(sheet->merges(), QList<CellRange>{*CellRange::fromA1(QStringLiteral("A4:A5"))});
}

// The content is either the bytes to write or one of the words xls, zip and badsst, which tell the
// test how to make the file. Empty content means that no file is made.
void TstWorkbook::readerRefusesBrokenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QStringLiteral("none.xlsx") << QByteArray();
    QTest::newRow("plain text") << QStringLiteral("text.xlsx") << QByteArray("代码,名称\n001,螺丝\n");
    QTest::newRow("legacy workbook") << QStringLiteral("values.xls") << QByteArray("xls");
    QTest::newRow("zip without workbook") << QStringLiteral("empty.xlsx") << QByteArray("zip");
    QTest::newRow("bad shared string") << QStringLiteral("bad.xlsx") << QByteArray("badsst");
}

void TstWorkbook::readerRefusesBrokenFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QString path = dir.filePath(name);
    if (content == "xls") {
        path = dataFile(name);
    } else if (content == "zip") {
        QVERIFY(writeZip(path, {{QStringLiteral("readme.txt"), QByteArray("x")}}));
    } else if (content == "badsst") {
        // The cell asks for shared string 5, but the workbook is written without any.
        QVERIFY(writeWorkbook(path, worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>")));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    QVERIFY(!XlsxReader::readFirstSheet(path, &error));
    // Uses the final path, which for the legacy case is the data file and not one in the temporary
    // folder.
    QVERIFY(error.contains(QFileInfo(path).fileName()));
}

// Values just past the limits of a sheet, 1048576 rows and 16384 columns, and extreme ones that
// could overflow while being converted. All must be refused with a reason, not cut to fit.
void TstWorkbook::readerRefusesWhatTheSheetCannotHold_data()
{
    QTest::addColumn<QByteArray>("sheetXml");
    QTest::addColumn<QString>("reason");
    const QString badRow = QStringLiteral("行号无效");
    const QString badCols = QStringLiteral("列的范围无效");
    const QString badCell = QStringLiteral("单元格地址无效");
    const QString badMerge = QStringLiteral("合并区域无效");
    QTest::newRow("most negative row") << worksheet("<row r=\"-2147483648\"><c><v>1</v></c></row>") << badRow;
    QTest::newRow("row 0") << worksheet("<row r=\"0\"><c><v>1</v></c></row>") << badRow;
    QTest::newRow("row past the last") << worksheet("<row r=\"1048577\"/>") << badRow;
    // This is 2^32 + 1, which would wrap round to a valid row 1 if it were squeezed into 32 bits.
    QTest::newRow("row past 32 bits") << worksheet("<row r=\"4294967297\"/>") << badRow;
    QTest::newRow("rows counted past the last") << worksheet("<row r=\"1048576\"/><row/>") << badRow;
    // The most negative 32-bit number, from which 1 cannot be taken without overflow when turning
    // it into a position from 0.
    QTest::newRow("most negative column")
        << QByteArray("<worksheet><cols><col min=\"-2147483648\" max=\"-2147483648\" width=\"9\" customWidth=\"1\"/>"
                      "</cols><sheetData/></worksheet>")
        << badCols;
    QTest::newRow("columns past the last")
        << QByteArray("<worksheet><cols><col min=\"16384\" max=\"16385\"/></cols><sheetData/></worksheet>") << badCols;
    // XFD is the last column, so XFE is the first one that does not exist.
    QTest::newRow("cell past the last column") << worksheet("<row><c r=\"XFE1\"><v>1</v></c></row>") << badCell;
    QTest::newRow("cell past the last row") << worksheet("<row><c r=\"A1048577\"><v>1</v></c></row>") << badCell;
    QTest::newRow("cell address a range") << worksheet("<row><c r=\"A1:B2\"><v>1</v></c></row>") << badCell;
    // XFD3 itself is valid. The next cell has no address and would follow it in column 16385.
    QTest::newRow("cells counted past the last column")
        << worksheet("<row r=\"3\"><c r=\"XFD3\"><v>1</v></c><c><v>2</v></c></row>")
        << QStringLiteral("第 3 行的单元格超出了工作表的最后一列");
    QTest::newRow("merge past the last column")
        << worksheet("", "<mergeCells><mergeCell ref=\"A1:XFE1\"/></mergeCells>") << badMerge;
    QTest::newRow("merge from a negative row")
        << worksheet("", "<mergeCells><mergeCell ref=\"A-2147483648:B2\"/></mergeCells>") << badMerge;
    // The two areas share B2. Sheet::merge would join such areas, but a file that contains them is
    // refused.
    QTest::newRow("merges overlapping")
        << worksheet("", "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"B2:C3\"/></mergeCells>")
        << QStringLiteral("合并区域互相重叠");
}

void TstWorkbook::readerRefusesWhatTheSheetCannotHold()
{
    QFETCH(QByteArray, sheetXml);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    QVERIFY(writeWorkbook(path, sheetXml));
    QString error;
    QVERIFY(!XlsxReader::readFirstSheet(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“bad.xlsx”：")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TstWorkbook::readerRefusesAZipBomb()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    // 64 x 1048576 = 67108864 bytes.
    const qint64 unpacked = 64ll << 20;
    // A sheet that unpacks to 64 MB of blanks from a file a thousandth of that: what a crafted archive does
    // to make a reader fill its memory.
    QVERIFY(writeWorkbook(path, "<worksheet><sheetData>", blankTail(unpacked)));
    // Checks the fixture itself: the file must be smaller than about 134 KB, or the case would no
    // longer test the ratio.
    QVERIFY(QFileInfo(path).size() * 500 < unpacked);
    QString error;
    QVERIFY(!XlsxReader::readFirstSheet(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“bomb.xlsx”：")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("解压后过大")), qPrintable(error));
    // Reading the single entry is bound by a limit as well and gives no value.
    QVERIFY(!readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
}

// The area spans 1048576 x 16384, over 17 thousand million cells, so a reader or sheet that
// touched them one by one would not get through this test.
void TstWorkbook::readerHoldsHugeAreasByTheirCells()
{
    // One value at each end of the sheet and a merge over all of it: two cells and one area to hold.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.xlsx"));
    QVERIFY(writeWorkbook(path, worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                          "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>",
                                          "<mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>")));
    QString error;
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->rows().size(), std::size_t(2));
    // Counts the cells of the first and the last row together: one each, and none added for the
    // merge.
    QCOMPARE(sheet->rows().begin()->second.size() + sheet->rows().rbegin()->second.size(), std::size_t(2));
    QCOMPARE(sheet->valueText(kSheetRows - 1, kSheetCols - 1), QStringLiteral("2"));
    const CellRange whole{0, 0, kSheetRows - 1, kSheetCols - 1};
    QCOMPARE(sheet->merges(), QList<CellRange>{whole});
    // A cell in the middle has no entry of its own, and the merge is still found for it.
    QCOMPARE(sheet->mergeAt(kSheetRows / 2, kSheetCols / 2), whole);
    QCOMPARE(sheet->lastRow(), kSheetRows - 1);
    QCOMPARE(sheet->lastCol(), kSheetCols - 1);
}

void TstWorkbook::legacyWorkbookReads()
{
    const QString path = dataFile(QStringLiteral("values.xls"));
    // Keeps the bytes of the file so that the end of the test can show that reading did not write
    // to it.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString error;
    const std::optional<Sheet> sheet = XlsReader::readFirstSheet(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->name(), QStringLiteral("Sheet1"));
    QCOMPARE(sheet->valueText(0, 0), QStringLiteral("代码"));
    QCOMPARE(sheet->valueText(1, 0), QStringLiteral("001"));
    // A code with leading zeros was stored as a text and must not turn into the number 1 on the
    // way.
    QCOMPARE(sheet->cell(1, 0).kind, Cell::Kind::Text);
    QCOMPARE(sheet->valueText(1, 1), QStringLiteral("螺丝钉"));
    QCOMPARE(sheet->cell(1, 2).number, 12.5);
    QCOMPARE(sheet->cell(2, 0).kind, Cell::Kind::Number);
    QCOMPARE(sheet->valueText(2, 0), QStringLiteral("7"));
    QCOMPARE(sheet->valueText(2, 1), QStringLiteral("Bolt M6"));
    QCOMPARE(sheet->valueText(2, 2), QStringLiteral("-3"));
    QCOMPARE(sheet->valueText(3, 3), QStringLiteral("2023-03-15"));
    QVERIFY(sheet->cell(3, 0).isEmpty());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

// An empty path asks the test to make the file itself, since that one needs the test's temporary
// folder.
void TstWorkbook::legacyWorkbookWithoutValuesIsUnreadable_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("only formulas") << dataFile(QStringLiteral("formulas.xls"));
    QTest::newRow("only a chart") << dataFile(QStringLiteral("chart.xls"));
    QTest::newRow("an xlsx file") << QString();
    QTest::newRow("missing") << dataFile(QStringLiteral("none.xls"));
}

void TstWorkbook::legacyWorkbookWithoutValuesIsUnreadable()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        Workbook book;
        book.addSheet().setText(0, 0, QStringLiteral("x"));
        path = dir.filePath(QStringLiteral("renamed.xls"));
        // The content is .xlsx whatever the name says, so the reader must refuse it by its
        // content.
        QVERIFY(XlsxWriter::save(book, path));
    }
    QString error;
    QVERIFY(!XlsReader::readFirstSheet(path, &error));
    QVERIFY(error.startsWith(QStringLiteral("无法读取文件“%1”").arg(QFileInfo(path).fileName())));
}

// Texts that follow each other with the same attributes form one run, with page numbers and dates
// already filled in. The attributes set so far carry over to the text after them.
void TstWorkbook::headerFooterCodesExpand_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QList<HeaderFooterRun>>("runs");
    HeaderFooterRun title;
    title.text = QStringLiteral("【库存报表】");
    title.fontSize = 16;
    title.bold = true;
    title.doubleUnderline = true;
    QTest::newRow("centre header") << QStringLiteral("&E&16&B【库存报表】") << QList<HeaderFooterRun>{title};
    HeaderFooterRun pages;
    pages.text = QStringLiteral("第 2 页，共 5 页");
    pages.fontSize = 8;
    pages.bold = true;
    QTest::newRow("page numbers") << QStringLiteral("&8&B第 &P 页，共 &N 页") << QList<HeaderFooterRun>{pages};
    HeaderFooterRun date;
    date.text = QStringLiteral("2024-03-01");
    date.fontName = QStringLiteral("Times New Roman");
    date.fontSize = 8;
    date.bold = true;
    // The part after the comma is the name of the style. It does not reach the run: the font name
    // ends before it, and bold comes from &B.
    QTest::newRow("date in a font") << QStringLiteral("&\"Times New Roman,常规\"&8&B&D")
                                    << QList<HeaderFooterRun>{date};
    HeaderFooterRun plain;
    plain.text = QStringLiteral("A&B ");
    HeaderFooterRun high = plain;
    high.text = QStringLiteral("3");
    high.superscript = true;
    high.italic = true;
    QTest::newRow("literal ampersand and toggles")
        << QStringLiteral("A&&B &I&X&P+1&X&I") << QList<HeaderFooterRun>{plain, high};
}

void TstWorkbook::headerFooterCodesExpand()
{
    QFETCH(QString, codes);
    QFETCH(QList<HeaderFooterRun>, runs);
    HeaderFooterContext context;
    context.page = 2;
    context.pageCount = 5;
    // A fixed time makes the expected date independent of the day the test runs.
    context.printed = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
    const QList<HeaderFooterRun> expanded = expandHeaderFooter(codes, context);
    QCOMPARE(expanded.size(), runs.size());
    for (int i = 0; i < runs.size(); ++i) {
        QCOMPARE(expanded[i].text, runs[i].text);
        // The text is compared first because QCOMPARE prints both sides on failure; this line
        // covers the remaining attributes.
        QVERIFY(expanded[i] == runs[i]);
    }
}

// A default row is 15 points high, so 48 rows take 720 of the 733.89 points and 49 would take 735.
// Ten columns of 108.75 points go across in groups of 4, 4 and 2, as a fifth would need 543.75 of
// the 494.48 points.
void TstWorkbook::pagesFollowPaperAndSize_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<double>("colWidth");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("repeatRows");
    QTest::addColumn<double>("sideMargin");
    QTest::addColumn<int>("pages");
    // A4 portrait holds 733.89 points of rows (48 default rows) and 494.48 points of columns.
    QTest::newRow("one page") << 10 << 3 << 8.43 << int(Paper::A4) << int(Orientation::Portrait) << 0 << 0.7 << 1;
    QTest::newRow("48 rows fill a page") << 48 << 3 << 8.43 << int(Paper::A4) << int(Orientation::Portrait) << 0 << 0.7
                                         << 1;
    QTest::newRow("49 rows spill") << 49 << 3 << 8.43 << int(Paper::A4) << int(Orientation::Portrait) << 0 << 0.7 << 2;
    QTest::newRow("landscape holds 32 rows")
        << 96 << 3 << 8.43 << int(Paper::A4) << int(Orientation::Landscape) << 0 << 0.7 << 3;
    // The first page shows 48 rows. Later ones give one row to the heading and have room for 47
    // more, so 48 + 47 leaves the last of the 96 rows for a third page.
    QTest::newRow("heading repeated") << 96 << 3 << 8.43 << int(Paper::A4) << int(Orientation::Portrait) << 1 << 0.7
                                      << 3;
    QTest::newRow("wide table across") << 10 << 10 << 20.0 << int(Paper::A4) << int(Orientation::Portrait) << 0 << 0.7
                                       << 3;
    QTest::newRow("wide table on A3") << 10 << 10 << 20.0 << int(Paper::A3) << int(Orientation::Landscape) << 0 << 0.7
                                      << 1;
    // Seven columns need 761.25 points. A4 on its side is 841.89 wide, which is enough without
    // margins, but with 0.7 inches on both sides 741.09 remain and the last column moves to a
    // second page.
    QTest::newRow("negative margins count as none")
        << 10 << 7 << 20.0 << int(Paper::A4) << int(Orientation::Landscape) << 0 << -0.5 << 1;
    QTest::newRow("the same with margins")
        << 10 << 7 << 20.0 << int(Paper::A4) << int(Orientation::Landscape) << 0 << 0.7 << 2;
}

void TstWorkbook::pagesFollowPaperAndSize()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(double, colWidth);
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(int, repeatRows);
    QFETCH(double, sideMargin);
    QFETCH(int, pages);
    Sheet sheet = tableSheet(rows, cols);
    for (int c = 0; c < cols; ++c)
        sheet.setColumnWidth(c, colWidth);
    sheet.pageSetup().paper = Paper(paper);
    sheet.pageSetup().orientation = Orientation(orientation);
    sheet.pageSetup().margins.left = sheet.pageSetup().margins.right = sideMargin;
    // Both row numbers count from 0 and include the last, so one repeated row is 0 to 0.
    if (repeatRows > 0) {
        sheet.pageSetup().repeatFirstRow = 0;
        sheet.pageSetup().repeatLastRow = repeatRows - 1;
    }
    QCOMPARE(WorkbookPreview(sheet).pageCount(), pages);
}

// The page count of the preview and that of the file it saves must agree, with wrapping, merges
// and header codes in play.
void TstWorkbook::pdfHasThePreviewsPages()
{
    QTemporaryDir dir;
    Sheet sheet = tableSheet(120, 6);
    sheet.setText(0, 0, QStringLiteral("这是一段需要换行显示的很长的中文说明文字"));
    sheet.setFormat(*CellRange::fromA1(QStringLiteral("A1:F120")), tableFormat());
    sheet.merge(*CellRange::fromA1(QStringLiteral("B2:B4")));
    sheet.pageSetup().centerHeader = QStringLiteral("&E&16&B【库存报表】");
    sheet.pageSetup().centerFooter = QStringLiteral("&8&B第 &P 页，共 &N 页");
    sheet.pageSetup().rightFooter = QStringLiteral("&\"Times New Roman,常规\"&8&B&D");
    WorkbookPreview preview(sheet);
    const int pages = preview.pageCount();
    // The wrapped heading makes row 1 taller, so 120 rows of size 10 need three A4 pages.
    QCOMPARE(pages, 3);
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    QString error;
    QVERIFY2(preview.savePdf(path, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(path), pages);
}

// A header alone makes no page: without cells there is nothing to print, and saving fails with a
// message in place of an empty PDF.
void TstWorkbook::emptySheetPrintsNothing()
{
    QTemporaryDir dir;
    Sheet sheet;
    sheet.pageSetup().centerHeader = QStringLiteral("&P");
    WorkbookPreview preview(sheet);
    QCOMPARE(preview.pageCount(), 0);
    QString error;
    QVERIFY(!preview.savePdf(dir.filePath(QStringLiteral("empty.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

// Three ways to a print area that is out of reach, though the sheet itself stores little: a
// distant cell, a large merge, and rows so high that each needs its own page.
void TstWorkbook::previewRefusesASheetTooLargeToPrint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a cell far out") << QStringLiteral("far");
    QTest::newRow("a merge over the sheet") << QStringLiteral("merge");
    QTest::newRow("more pages than anyone prints") << QStringLiteral("pages");
}

// The refusal shows as 0 pages, like an empty sheet, so the error text is compared in full to tell
// the two apart.
void TstWorkbook::previewRefusesASheetTooLargeToPrint()
{
    QFETCH(QString, kind);
    Sheet sheet;
    sheet.setText(0, 0, QStringLiteral("代码"));
    if (kind == u"far") {
        sheet.setNumber(kSheetRows - 1, kSheetCols - 1, 1);
    } else if (kind == u"merge") {
        sheet.merge({0, 0, kSheetRows - 1, kSheetCols - 1});
    } else {
        // Every row taller than the paper is a page of its own.
        for (int r = 0; r <= 20000; ++r)
            sheet.setRowHeight(r, 900);
        // The value at the end brings all 20001 rows into the area to print, since this row is the
        // last one used.
        sheet.setNumber(20000, 0, 1);
    }
    WorkbookPreview preview(sheet);
    QCOMPARE(preview.pageCount(), 0);
    QTemporaryDir dir;
    QString error;
    QVERIFY(!preview.savePdf(dir.filePath(QStringLiteral("huge.pdf")), &error));
    QCOMPARE(error, QStringLiteral("工作表太大，无法打印"));
}

// exec() blocks until the dialog closes, so what has to be seen inside it is collected by a timer
// that fires in the dialog's own event loop.
void TstWorkbook::previewDialogShowsThePages()
{
    Sheet sheet = tableSheet(60, 3);
    WorkbookPreview preview(sheet);
    // Stays at -1 if no preview widget is found, which the comparison at the end then reports.
    int shown = -1;
    QString title;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto *widget = dialog->findChild<QPrintPreviewWidget *>())
            shown = widget->pageCount();
        // Closes the dialog and lets exec() return. The lambda holds references to local
        // variables, which is fine because it runs before exec() gives back control.
        dialog->reject();
    });
    QCOMPARE(preview.exec(nullptr, QStringLiteral("打印预览")), int(QDialog::Rejected));
    QCOMPARE(title, QStringLiteral("打印预览"));
    // Sixty default rows fill one page with 48 and put 12 on the second.
    QCOMPARE(shown, 2);
}

// Creates a full application, which the preview dialog needs; the tests in this program therefore
// need a Qt platform plugin to run.
QTEST_MAIN(TstWorkbook)
#include "tst_workbook.moc"
