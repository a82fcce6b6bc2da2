/*
 * Tests how a workbook of opening quantities or amounts is read and then imported into a test
 * account set's database. Reading and importing are separate steps joined by OpeningRows:
 * readOpeningRows turns a file into rows or an error text, and importQuantities or importAmounts
 * puts the rows into a table that the test then queries. Fixtures are built with libxlsxwriter,
 * from raw sheet XML where exact text or a great many rows matter, or from a stored values.xls.
 * The refusal tests compare the error text, which names the sheet row and column of a bad cell.
 */
#include "client/periodclose/opening_import.h"
#include "platform/db/db.h"
#include "platform/workbook/testing/zipfixture.h"
#include "platform/workbook/xls_reader.h"
#include "schema/testing/testaccountset.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

#include <memory>

using namespace periodclose;

namespace {

// A cell of a fixture: a text, a number, or nothing (an invalid QVariant).
using Rows = QList<QVariantList>;

// The type of the QVariant picks the type of the cell, so a row can hold 5 as a number or "5" as
// text. Only Int and Double become number cells; a qint64 would be written as text. An empty row
// writes nothing at all.
void writeSheet(lxw_worksheet *ws, const Rows &rows)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (v.isValid())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
}

// Row 1 holds headings; the data follows. With a decoy, the data sheet is the second one, active when
// saved, behind a first sheet of other figures.
QString writeWorkbook(const QString &path, const Rows &data, bool behindDecoy = false)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    Rows rows{{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}};
    // The first data row lands in sheet row 2, so expected errors count from there: the second
    // entry of data is 第3行.
    rows << data;
    if (behindDecoy) {
        // The decoy's second row has the shape of a good quantity row, so a reader that took the
        // first sheet would return code X1 instead of failing.
        writeSheet(workbook_add_worksheet(wb, "Sheet1"), Rows{{1}, {8, QStringLiteral("X1"), 1}});
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet2");
        writeSheet(ws, rows);
        // The first sheet added stays the active one unless another is activated.
        worksheet_activate(ws);
    } else {
        writeSheet(workbook_add_worksheet(wb, "Sheet1"), rows);
    }
    // Closing writes the file and frees the workbook, so neither wb nor its sheets may be used
    // afterwards. A failure here ends the whole run, not just one test.
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("fixture workbook not written");
    return path;
}

} // namespace

// Qt Test runs the private slots as tests, feeding each one the rows of its matching _data slot.
// init() and cleanup() run around every data row, so no row sees the database or the files of
// another.
class TstOpeningImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void quantitiesReplaceTheStockFirstRowWinning();
    void amountsReplaceTheCostRecords();
    void emptyFirstRowEmptiesTheTable();
    void activeSheetIsRead();
    void badCellRefusesTheSheet_data();
    void badCellRefusesTheSheet();
    void unreadableFileIsReported();
    void dataStopsAtTheFirstEmptyA_data();
    void dataStopsAtTheFirstEmptyA();
    void tooManyRowsAreRefused_data();
    void tooManyRowsAreRefused();
    void codesAreDecodedAndChecked_data();
    void codesAreDecodedAndChecked();
    void legacyWorkbookIsReadByTheReader();
    void brokenLegacyWorkbookIsRefused_data();
    void brokenLegacyWorkbookIsRefused();

private:
    OpeningRows rowsOf(OpeningTable table, const Rows &data, bool behindDecoy = false);
    QList<QVariantList> tableRows(const QString &sql);

    std::unique_ptr<TestAccountSet> m_set;
    // Deletes the directory and the workbooks in it when reset.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstOpeningImport::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TstOpeningImport::cleanup()
{
    m_set.reset();
    m_dir.reset();
}

// Every call writes to the same file name, so a second call within one test would replace the
// first workbook.
OpeningRows TstOpeningImport::rowsOf(OpeningTable table, const Rows &data, bool behindDecoy)
{
    return readOpeningRows(table, writeWorkbook(m_dir->filePath(QStringLiteral("import.xlsx")), data, behindDecoy));
}

// Returns every value as text, so expected rows are lists of strings whatever the column types
// are. A NULL would look the same as an empty text.
QList<QVariantList> TstOpeningImport::tableRows(const QString &sql)
{
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    execOrThrow(q);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        rows << row;
    }
    return rows;
}

// Covers trimming (" P1 " is stored as P1), numbers held as text ("2" and "5"), and the end of
// data: the row without column A stops the reading, so P9 never arrives.
void TstOpeningImport::quantitiesReplaceTheStockFirstRowWinning()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    const OpeningRows rows =
        rowsOf(OpeningTable::Quantities, {{1, QStringLiteral(" P1 "), 10},
                                          {1, QStringLiteral("P1"), 99},
                                          {QStringLiteral("2"), QStringLiteral("P1"), QStringLiteral("5")},
                                          {QVariant(), QStringLiteral("P7"), 1},
                                          {3, QStringLiteral("P9"), 7}});
    QCOMPARE(rows.error, QString());
    // The result counts the rows read, not those stored: the second row for warehouse 1 and P1 is
    // among the 3, but its 99 is dropped and two records remain. The OLD record must be gone as
    // well.
    QCOMPARE(importQuantities(m_set->connString(), rows), 3);
    const QList<QVariantList> expected{{QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("10")},
                                       {QStringLiteral("2"), QStringLiteral("P1"), QStringLiteral("5")}};
    QCOMPARE(tableRows(QStringLiteral("SELECT Invid, PrdCode, Qty FROM Inv_Status_QTY ORDER BY Invid")), expected);
}

// Here the product code alone decides what a duplicate is, whereas quantities go by warehouse and
// code. The text "1,234.5" must lose its thousands separator, and 0.1 and 0.3 must come back
// without rounding noise.
void TstOpeningImport::amountsReplaceTheCostRecords()
{
    m_set->exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, CurQty) VALUES (2020, 1, 'OLD', 1)"));
    const OpeningRows rows =
        rowsOf(OpeningTable::Amounts, {{2024, 4, QStringLiteral("P1"), 10, 100, 12, QStringLiteral("1,234.5"), 10.25},
                                       {2024, 5, QStringLiteral("P1"), 1, 1, 1, 1, 1},
                                       {2024, 4, QStringLiteral("P2"), 0, 0, 0.1, 0.3, 3}});
    QCOMPARE(rows.error, QString());
    int progressCalls = 0;
    QCOMPARE(importAmounts(m_set->connString(), rows,
                           [&](int, int total) {
                               // Counted before the comparison, because a failing QCOMPARE returns
                               // from the lambda only; the failure is still recorded and the
                               // import goes on. The skipped duplicate is reported too, hence
                               // three calls.
                               ++progressCalls;
                               QCOMPARE(total, 3);
                           }),
             3);
    QCOMPARE(progressCalls, 3);
    // A product listed for two periods imports once, from its first row.
    const QList<QVariantList> expected{
        {QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("P1"), QStringLiteral("10"), QStringLiteral("100"),
         QStringLiteral("12"), QStringLiteral("1234.5"), QStringLiteral("10.25")},
        {QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("P2"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("3")}};
    QCOMPARE(tableRows(QStringLiteral("SELECT iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price "
                                      "FROM Acc_Prd_Sub ORDER BY prdcode")),
             expected);
}

// A first data row with only spaces in column A gives no rows and no error. Importing that empty
// result still clears the table, so the old record is not kept.
void TstOpeningImport::emptyFirstRowEmptiesTheTable()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    const OpeningRows rows = rowsOf(OpeningTable::Quantities, {{QStringLiteral("  "), QStringLiteral("P1"), 1}});
    QCOMPARE(rows.error, QString());
    QCOMPARE(importQuantities(m_set->connString(), rows), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 0);
}

void TstOpeningImport::activeSheetIsRead()
{
    const OpeningRows rows = rowsOf(OpeningTable::Quantities, {{4, QStringLiteral("P4"), 4}}, true);
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.rows[0][1].toString(), QStringLiteral("P4"));
}

void TstOpeningImport::badCellRefusesTheSheet_data()
{
    QTest::addColumn<Rows>("data");
    QTest::addColumn<QString>("error");
    const QString p = QStringLiteral("P1");
    QTest::newRow("text quantity") << Rows{{1, p, QStringLiteral("abc")}} << QStringLiteral("第2行C列数据无效：abc");
    // The good row before the bad one must not survive: one bad cell leaves no rows at all. With
    // no cell in column C, nothing follows the colon.
    QTest::newRow("empty quantity") << Rows{{1, p, 1}, {1, p}} << QStringLiteral("第3行C列数据无效：");
    QTest::newRow("warehouse pasted into SQL")
        << Rows{{1, p, 1}, {QStringLiteral("1 or 1=1"), p, 1}} << QStringLiteral("第3行A列数据无效：1 or 1=1");
    // Column A must hold a whole number; 1.5 is refused rather than rounded.
    QTest::newRow("fractional warehouse") << Rows{{1.5, p, 1}} << QStringLiteral("第2行A列数据无效：1.5");
}

void TstOpeningImport::badCellRefusesTheSheet()
{
    QFETCH(Rows, data);
    QFETCH(QString, error);
    const OpeningRows rows = rowsOf(OpeningTable::Quantities, data);
    QCOMPARE(rows.error, error);
    QVERIFY(rows.rows.isEmpty());
}

void TstOpeningImport::unreadableFileIsReported()
{
    const QString path = m_dir->filePath(QStringLiteral("not.xlsx"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    const OpeningRows rows = readOpeningRows(OpeningTable::Quantities, path);
    QVERIFY(rows.rows.isEmpty());
    // The message names the file without its directory. Only its start is compared, as the rest is
    // the reason for the failure.
    QVERIFY(rows.error.startsWith(QStringLiteral("无法读取文件“not.xlsx”：")));
}

void TstOpeningImport::dataStopsAtTheFirstEmptyA_data()
{
    QTest::addColumn<Rows>("data");
    QTest::addColumn<int>("count");
    const QString p = QStringLiteral("P1");
    // Below the end a bad cell is never read, so it refuses nothing.
    QTest::newRow("blank A") << Rows{{1, p, 1}, {QStringLiteral("  "), p, 2}, {3, p, QStringLiteral("bad")}} << 1;
    QTest::newRow("A alone empty") << Rows{{1, p, 1}, {2, p, 2}, {QVariant(), p, 3}, {4, p, QStringLiteral("bad")}}
                                   << 2;
    QTest::newRow("row left out of the file") << Rows{{1, p, 1}, {}, {3, p, QStringLiteral("bad")}} << 1;
    // The first data row is missing, so the valid row below it is not reached.
    QTest::newRow("no data") << Rows{{}, {1, p, 1}} << 0;
}

void TstOpeningImport::dataStopsAtTheFirstEmptyA()
{
    QFETCH(Rows, data);
    QFETCH(int, count);
    const OpeningRows rows = rowsOf(OpeningTable::Quantities, data);
    QCOMPARE(rows.error, QString());
    QCOMPARE(rows.rows.size(), count);
    // Column A of the kept rows runs 1, 2 and so on in the data above; new data rows must keep to
    // that.
    for (int r = 0; r < count; ++r)
        QCOMPARE(rows.rows[r][0].toInt(), r + 1);
}

void TstOpeningImport::tooManyRowsAreRefused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");
    QTest::newRow("as many as taken") << kMaxOpeningRows << QString();
    QTest::newRow("one more") << kMaxOpeningRows + 1 << QStringLiteral("工作簿过大：数据超过200000行，不能引入。");
}

void TstOpeningImport::tooManyRowsAreRefused()
{
    QFETCH(int, count);
    QFETCH(QString, error);
    // Written as another program would, ten thousand rows at a time.
    const QString path = m_dir->filePath(QStringLiteral("long.xlsx"));
    int written = 0;
    QVERIFY(writeWorkbook(
        path, "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>A</t></is></c></row>", [&]() -> QByteArray {
            // Once the closing tags are out, written stands at count + 1, and the next call
            // returns an empty array. A count of 25000 gives pieces of 10000, 10000 and 5000 rows,
            // the last with the closing tags, and then the empty one.
            if (written > count)
                return {};
            QByteArray xml;
            for (int n = 0; n < 10000 && written < count; ++n) {
                // Row 1 is the heading, so the first data row has the value 1 and the row number
                // 2.
                const QByteArray r = QByteArray::number(++written + 1);
                xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(written) +
                       "</v></c><c r=\"B" + r + "\" t=\"inlineStr\"><is><t>P" + QByteArray::number(written % 1000) +
                       "</t></is></c><c r=\"C" + r + "\"><v>1.5</v></c></row>";
            }
            if (written == count) {
                xml += "</sheetData></worksheet>";
                ++written;
            }
            return xml;
        }));
    const OpeningRows rows = readOpeningRows(OpeningTable::Quantities, path);
    QCOMPARE(rows.error, error);
    // The codes repeat after every thousand rows, but the warehouse number differs each time. One
    // row above the limit refuses the whole sheet instead of cutting it short.
    QCOMPARE(rows.rows.size(), error.isEmpty() ? count : 0);
}

// In workbook XML, _xHHHH_ stands for the character with that hexadecimal code. A decoded CR at
// the end is trimmed away, while one inside the code stays. _x005F_ is an underscore, and decoding
// is done once: P_x005F_x000D_ gives P_x000D_, not P_ and a CR.
void TstOpeningImport::codesAreDecodedAndChecked_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("trailing CR") << QByteArray("P1_x000D_") << QStringLiteral("P1") << QString();
    QTest::newRow("CR inside") << QByteArray("P_x000D_1") << QStringLiteral("P\r1") << QString();
    QTest::newRow("escaped underscore") << QByteArray("P_x005F_x000D_") << QStringLiteral("P_x000D_") << QString();
    // The refused code appears in the message with its NUL in place.
    QTest::newRow("NUL") << QByteArray("P_x0000_1") << QString()
                         << QStringLiteral("第2行B列数据无效：P") + QChar(0) + QStringLiteral("1");
}

void TstOpeningImport::codesAreDecodedAndChecked()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, code);
    QFETCH(QString, error);
    const QString path = m_dir->filePath(QStringLiteral("codes.xlsx"));
    // The cells carry no references, so their order alone puts 1 in column A, the code in B and 5
    // in C.
    QVERIFY(writeWorkbook(path, worksheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>A</t></is></c></row><row r=\"2\">"
                                          "<c><v>1</v></c><c t=\"inlineStr\"><is><t>" +
                                          xml + "</t></is></c><c><v>5</v></c></row>")));
    const OpeningRows rows = readOpeningRows(OpeningTable::Quantities, path);
    QCOMPARE(rows.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(importQuantities(m_set->connString(), rows), 1);
    // Read back from the database, so the code has to survive the import as well as the reading.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdCode FROM Inv_Status_QTY")).toString(), code);
}

// Legacy files follow the same rules as xlsx: the text "001" becomes the number 1, and the row
// without column A ends the data. Fractional and negative quantities are accepted.
void TstOpeningImport::legacyWorkbookIsReadByTheReader()
{
    // values.xls: headings, then "001" | 螺丝钉 | 12.5 and 7 | Bolt M6 | -3, then a row without column A.
    const OpeningRows rows = readOpeningRows(OpeningTable::Quantities, QStringLiteral(TST_XLS_DIR "/values.xls"));
    QCOMPARE(rows.error, QString());
    QCOMPARE(rows.rows.size(), 2);
    QCOMPARE(rows.rows[0], (QVariantList{qint64(1), QStringLiteral("螺丝钉"), 12.5}));
    QCOMPARE(rows.rows[1], (QVariantList{qint64(7), QStringLiteral("Bolt M6"), -3.0}));
}

// A positive keep is the number of leading bytes left of values.xls, 0 swaps the content for
// filler, and -1 leaves the file whole, so that only the reader program fails. The file must be
// longer than 1500 bytes, or "truncated" would test an intact workbook.
void TstOpeningImport::brokenLegacyWorkbookIsRefused_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<QByteArray>("reader");
    QTest::newRow("truncated") << 1500 << QByteArray();
    QTest::newRow("garbage") << 0 << QByteArray();
    QTest::newRow("reader crashing") << -1 << QByteArray("#!/bin/sh\nkill -SEGV $$\n");
}

void TstOpeningImport::brokenLegacyWorkbookIsRefused()
{
    QFETCH(int, keep);
    QFETCH(QByteArray, reader);
    QFile whole(QStringLiteral(TST_XLS_DIR "/values.xls"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QByteArray content = whole.readAll();
    if (keep == 0)
        content = QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1") + QByteArray(3000, '\x5a');
    else if (keep > 0)
        content.truncate(keep);
    const QString path = m_dir->filePath(QStringLiteral("broken.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (!reader.isEmpty()) {
        QFile standIn(m_dir->filePath(QStringLiteral("stand-in")));
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.write(reader);
        // Closing flushes the script to disk before it is made executable and run.
        standIn.close();
        QVERIFY(standIn.setPermissions(standIn.permissions() | QFileDevice::ExeOwner));
        XlsReader::setProgram(standIn.fileName());
    }
    const OpeningRows rows = readOpeningRows(OpeningTable::Quantities, path);
    // Reset before the checks, because a failing check returns at once and the static setting
    // would carry over into later tests.
    XlsReader::setProgram({});
    QVERIFY(rows.rows.isEmpty());
    QVERIFY2(rows.error.startsWith(QStringLiteral("无法读取文件“broken.xls”：")), qPrintable(rows.error));
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TstOpeningImport)
#include "tst_opening_import.moc"
