/*
 * Tests reading .xlsx and .xls sheets row by row through a SheetRowHandler, with a limit on the
 * columns wanted. The tests build or pick a workbook, pass collect() as the handler and compare
 * the gathered Rows with expected texts or with the whole-sheet readers, or check the reason in
 * the error. Workbooks come from XlsxWriter, from raw XML packed by the fixture helpers, or from
 * the data folder. The .xls tests also swap the program that XlsReader runs for a shell script;
 * that setting is static, so StandInReader undoes it when its scope ends.
 */
#include <QtTest>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/workbook/testing/zipfixture.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xls_reader.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

namespace {

// Rows as the readers hand them over: the row and each value's text ("" where empty).
using Rows = QList<std::pair<int, QStringList>>;

// Builds a handler that appends to *rows, so the list must outlive the reading. The row is stored
// before the return value is worked out, so the row at which reading stops is kept too. Rows count
// from 0, which is why the default of -1 matches no row and lets the reading run to the end.
SheetRowHandler collect(Rows *rows, int stopAfterRow = -1)
{
    return [rows, stopAfterRow](int row, const QList<Cell> &values) {
        QStringList texts;
        for (const Cell &v : values)
            texts << v.valueText();
        rows->append({row, texts});
        return row != stopAfterRow;
    };
}

// TST_DATA_DIR has to be defined by the build as a string literal, because it is joined to the
// slash at compile time.
QString dataFile(const QString &name)
{
    return QStringLiteral(TST_DATA_DIR "/") + name;
}

// A short write counts as failure, since a truncated fixture could make a test pass for the wrong
// reason.
bool writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    // Closing flushes the content and gives up the write handle before anyone runs the file; Linux
    // refuses to execute a file that is still open for writing.
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Points XlsReader at a stand-in for the scope.
class StandInReader {
public:
    // The program and its timeout are set through a static call, so they hold for all use of
    // XlsReader until the destructor runs. Two of these must not overlap, as the inner one would
    // not bring back the outer one's program.
    StandInReader(const QString &path, int timeoutMs) { XlsReader::setProgram(path, timeoutMs); }
    ~StandInReader() { XlsReader::setProgram({}); }
    Q_DISABLE_COPY(StandInReader)
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot before that suffix, which then runs once for each row of it.
class TstSheetRows : public QObject {
    Q_OBJECT
private slots:
    void rowsAgreeWithTheWholeSheet();
    void readingStopsWhereTheHandlerSays();
    void escapesAreDecoded_data();
    void escapesAreDecoded();
    void controlCharactersRoundTrip();
    void rowsOutOfOrderAreRefused_data();
    void rowsOutOfOrderAreRefused();
    void tooLargeIsRefused_data();
    void tooLargeIsRefused();

    void legacyRowsComeThroughTheReader();
    void brokenLegacyFileIsRefused_data();
    void brokenLegacyFileIsRefused();
    void faultyReaderIsARefusal_data();
    void faultyReaderIsARefusal();
};

// Reads one file twice, three columns wide by rows and then whole, and expects the same rows and
// texts. Rows 3 and 5 hold nothing and row 6 holds a value in column H alone, so the narrow
// reading has to skip the first two and still report row 6 with three empty texts.
void TstSheetRows::rowsAgreeWithTheWholeSheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    Workbook book;
    Sheet &sheet = book.addSheet();
    CellFormat date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd");
    sheet.setText(0, 0, QStringLiteral("库房"));
    sheet.setText(0, 1, QStringLiteral("产品"));
    sheet.setNumber(1, 0, 1);
    sheet.setText(1, 1, QStringLiteral("螺丝钉"));
    sheet.setNumber(1, 2, 12.5);
    sheet.setText(1, 5, QStringLiteral("beyond the columns read"));
    sheet.setNumber(2, 2, 45000);
    sheet.setFormat(2, 2, date);
    sheet.setText(4, 0, QStringLiteral("001"));
    sheet.setText(4, 1, QStringLiteral("螺丝钉"));
    sheet.setText(6, 7, QStringLiteral("only beyond"));
    QVERIFY(XlsxWriter::save(book, path));

    Rows rows;
    QString error;
    QVERIFY2(XlsxReader::readActiveSheetRows(path, 3, collect(&rows), &error), qPrintable(error));
    const std::optional<Sheet> whole = XlsxReader::readActiveSheet(path, &error);
    QVERIFY2(whole, qPrintable(error));
    QList<int> wholeRows;
    for (const auto &[r, cells] : whole->rows())
        wholeRows << r;
    QList<int> readRows;
    for (const auto &[r, values] : rows) {
        readRows << r;
        QCOMPARE(values.size(), 3);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(values[c], whole->valueText(r, c));
    }
    QCOMPARE(readRows, wholeRows);
    // Position 2 in the list is also sheet row 2, because rows 0 to 2 are all present. Its serial
    // number 45000 arrives as date text, so the row reading applies number formats as well.
    QCOMPARE(rows[2].second, (QStringList{QString(), QString(), QStringLiteral("2023-03-15")}));
}

void TstSheetRows::readingStopsWhereTheHandlerSays()
{
    // Rows and then far more than the reading may unpack: stopping at row 2 never reaches the rest.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stop.xlsx"));
    // The XML is left without its closing tags. This does not matter to the first reading, which
    // ends at row 2, and the second is expected to give up on size before the missing end could
    // count.
    QVERIFY(writeWorkbook(path,
                          "<worksheet><sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"
                          "<row r=\"3\"><c><v>3</v></c></row>",
                          blankTail(64ll << 20)));
    Rows rows;
    QString error;
    // The handler counts from 0, so stopping after 1 means r="2" in the file. A reading that the
    // handler ends early is a success, not an error.
    QVERIFY2(XlsxReader::readActiveSheetRows(path, 1, collect(&rows, 1), &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{0, {QStringLiteral("1")}}, {1, {QStringLiteral("2")}}}));
    // Read on, the same file is refused.
    rows.clear();
    QVERIFY(!XlsxReader::readActiveSheetRows(path, 1, collect(&rows), &error));
    QVERIFY2(error.contains(QStringLiteral("解压后过大")), qPrintable(error));
}

// An escape is an underscore, a small x, four hex digits in either case and a closing underscore.
// Text that misses any part of this stays as it is.
void TstSheetRows::escapesAreDecoded_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR") << QByteArray("P1_x000D_") << QStringLiteral("P1\r");
    QTest::newRow("CR LF inside") << QByteArray("a_x000D__x000A_b") << QStringLiteral("a\r\nb");
    // Decoding goes over the text once: _x005F_ gives an underscore, and the x000D_ after it is
    // not read again together with that underscore. This is how a literal _x000D_ can be stored.
    QTest::newRow("escaped underscore") << QByteArray("_x005F_x000D_") << QStringLiteral("_x000D_");
    QTest::newRow("lower-case digits") << QByteArray("_x005f_") << QStringLiteral("_");
    QTest::newRow("chinese") << QByteArray("_x4E2D_") << QStringLiteral("中");
    // The first underscore starts no escape, as another underscore follows it and not an x, so it
    // stays and the second one opens _x0041_.
    QTest::newRow("underscore before") << QByteArray("__x0041_") << QStringLiteral("_A");
    QTest::newRow("not hex") << QByteArray("_x00G1_") << QStringLiteral("_x00G1_");
    QTest::newRow("too short") << QByteArray("_x41_") << QStringLiteral("_x41_");
    QTest::newRow("capital X") << QByteArray("_X0041_") << QStringLiteral("_X0041_");
    QTest::newRow("unterminated") << QByteArray("P_x0041") << QStringLiteral("P_x0041");
    QTest::newRow("plain") << QByteArray("P_1") << QStringLiteral("P_1");
}

void TstSheetRows::escapesAreDecoded()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, text);
    // The same text shared, inline and as a formula's result.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escapes.xlsx"));
    // The escaped text is spliced into the XML as it stands, so the table's rows must not contain
    // markup characters such as < or &.
    QVERIFY(
        writeWorkbook(path,
                      worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
                                xml + "</t></is></c><c r=\"C1\" t=\"str\"><f>T(\"x\")</f><v>" + xml + "</v></c></row>"),
                      {}, "<sst><si><t>" + xml + "</t></si></sst>"));
    Rows rows;
    QString error;
    QVERIFY2(XlsxReader::readActiveSheetRows(path, 3, collect(&rows), &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{0, {text, text, text}}}));
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(sheet->valueText(0, c), text);
}

void TstSheetRows::controlCharactersRoundTrip()
{
    // The writer escapes what XML cannot carry; reading gives the text back as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("control.xlsx"));
    // An XML parser turns a bare carriage return into a line feed, and XML 1.0 forbids U+0001 and
    // U+001F. The blank after \x1f also ends that escape: a hex escape in C++ takes in all hex
    // digits that follow, and the e of "end" is one.
    const QString text = QStringLiteral("P1\r\x01\x1f end");
    Workbook book;
    book.addSheet().setText(0, 0, text);
    QVERIFY(XlsxWriter::save(book, path));
    Rows rows;
    QString error;
    QVERIFY2(XlsxReader::readActiveSheetRows(path, 1, collect(&rows), &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{0, {text}}}));
    QCOMPARE(XlsxReader::readFirstSheet(path)->valueText(0, 0), text);
}

// Reasons quote row numbers as the file has them, counted from 1. A row without a number follows
// the one before it, so after 1048576, the last row of a sheet, it would be 1048577.
void TstSheetRows::rowsOutOfOrderAreRefused_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QString>("reason");
    QTest::newRow("row going back") << QByteArray("<row r=\"3\"/><row r=\"2\"/>") << QStringLiteral("行号无效：2");
    QTest::newRow("row twice") << QByteArray("<row r=\"2\"/><row r=\"2\"/>") << QStringLiteral("行号无效：2");
    QTest::newRow("rows counted past the last")
        << QByteArray("<row r=\"1048576\"/><row/>") << QStringLiteral("行号无效：1048577");
    QTest::newRow("cell of another row") << QByteArray("<row r=\"2\"><c r=\"A3\"><v>1</v></c></row>")
                                         << QStringLiteral("单元格地址无效：A3");
    QTest::newRow("cell outside a row") << QByteArray("<c r=\"A1\"><v>1</v></c>") << QStringLiteral("单元格不在行中");
    QTest::newRow("shared text missing") << QByteArray("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>7</v></c></row>")
                                         << QStringLiteral("单元格 B1 的共享字符串无效");
}

// The collected rows are not checked, because a handler may already have received rows that came
// before the bad one.
void TstSheetRows::rowsOutOfOrderAreRefused()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.xlsx"));
    QVERIFY(writeWorkbook(path, worksheet(sheetData)));
    Rows rows;
    QString error;
    QVERIFY(!XlsxReader::readActiveSheetRows(path, 3, collect(&rows), &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“order.xlsx”：")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TstSheetRows::tooLargeIsRefused_data()
{
    QTest::addColumn<bool>("padded");
    QTest::addColumn<QString>("reason");
    // A small file that unpacks a thousandfold: a crafted archive.
    QTest::newRow("a hundred times its size") << false << QStringLiteral("解压后过大，不是正常的工作簿");
    // A file large enough to unpack to anything the reading allows, and more.
    QTest::newRow("past the reading's limit") << true << QStringLiteral("工作簿过大，解压后超过128 MB");
}

void TstSheetRows::tooLargeIsRefused()
{
    QFETCH(bool, padded);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    const QByteArray rels = "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" "
                            "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("xl/workbook.xml"),
         QByteArray("<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"a\" r:id=\"r1\"/></sheets></workbook>")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels}};
    if (padded) {
        // Packs to as much as it holds, so that the file is far above a hundredth of the limit.
        QByteArray noise(XlsxReader::kMaxRowsUnpacked / 80, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        entries.append({QStringLiteral("xl/media/image1.png"), noise});
    }
    // Cells that the reading skips, of a megabyte each: the part goes on unpacking, never held whole.
    entries.append({QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray("<worksheet><sheetData><row r=\"1\">")});
    // Column Z lies beyond the three columns asked for.
    const QByteArray skipped = "<c r=\"Z1\"><v>" + QByteArray(1 << 20, '0') + "</v></c>";
    // Eight megabytes more than the limit leaves room for the last chunk that is held back. With a
    // limit of 128 MB, 135 chunks of 1048597 bytes go out before the callback returns an empty
    // array, which ends the part.
    qint64 left = XlsxReader::kMaxRowsUnpacked + (8 << 20);
    QVERIFY(writeZip(path, entries, [&] {
        left -= skipped.size();
        return left > 0 ? skipped : QByteArray();
    }));
    Rows rows;
    QString error;
    QVERIFY(!XlsxReader::readActiveSheetRows(path, 3, collect(&rows), &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“large.xlsx”：")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The one row is never closed in the XML, so the handler has nothing to receive before the
    // refusal.
    QVERIFY(rows.isEmpty());
}

// Unlike the .xlsx reading, the .xls reading leaves out a row whose values all lie beyond the
// columns asked for: sheet row 4 is missing here. Stopping after row 1 is again a success and
// keeps two rows.
void TstSheetRows::legacyRowsComeThroughTheReader()
{
    Rows rows;
    QString error;
    QVERIFY2(XlsReader::readFirstSheetRows(dataFile(QStringLiteral("values.xls")), 2, collect(&rows), &error),
             qPrintable(error));
    // Row 4 holds a value in column D alone.
    QCOMPARE(rows, (Rows{{0, {QStringLiteral("代码"), QStringLiteral("名称")}},
                         {1, {QStringLiteral("001"), QStringLiteral("螺丝钉")}},
                         {2, {QStringLiteral("7"), QStringLiteral("Bolt M6")}}}));
    rows.clear();
    QVERIFY(XlsReader::readFirstSheetRows(dataFile(QStringLiteral("values.xls")), 2, collect(&rows, 1), &error));
    QCOMPARE(rows.size(), 2);
}

void TstSheetRows::brokenLegacyFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QFile values(dataFile(QStringLiteral("values.xls")));
    QVERIFY(values.open(QIODevice::ReadOnly));
    const QByteArray whole = values.readAll();
    QTest::newRow("truncated") << whole.left(whole.size() / 2);
    QTest::newRow("header only") << whole.left(512);
    QByteArray flipped = whole;
    // The first 512 bytes stay whole, so the file still looks like a workbook from its header. XOR
    // with a value other than zero changes each byte it touches, for example 0x00 to 0x5a.
    for (qsizetype i = 512; i < flipped.size(); i += 7)
        flipped[i] = char(flipped[i] ^ 0x5a);
    QTest::newRow("damaged throughout") << flipped;
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("noise") << noise;
    QTest::newRow("empty") << QByteArray();
}

// Both ways of reading must refuse the file and name it in the message.
void TstSheetRows::brokenLegacyFileIsRefused()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xls"));
    QVERIFY(writeFile(path, content));
    QString error;
    QVERIFY(!XlsReader::readFirstSheet(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“broken.xls”：")), qPrintable(error));
    Rows rows;
    QVERIFY(!XlsReader::readFirstSheetRows(path, 3, collect(&rows), &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“broken.xls”：")), qPrintable(error));
}

// The table's scripts play a reader program that goes wrong after, or instead of, sending cells.
// Output counts as complete when the records advance, the end record E arrives and the program
// exits with 0; each case breaks one of these, or the start or the time allowed.
void TstSheetRows::faultyReaderIsARefusal_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("reason");
    const int time = XlsReader::kTimeoutMs;
    const QString damaged = QStringLiteral("文件已损坏，读取程序未能读完");
    // A row's first cell, 1, then what the case does.
    const QByteArray cell = "printf 'C\\001\\000\\000\\000\\000\\000N\\000\\000\\000\\000\\000\\000\\360\\077'\n";
    // $$ is the shell's own process number, so the program that XlsReader started is the one that
    // dies by the signal.
    QTest::newRow("crashes") << QByteArray(cell + "kill -SEGV $$\n") << time << damaged;
    QTest::newRow("aborts") << QByteArray(cell + "kill -ABRT $$\n") << time << damaged;
    QTest::newRow("stops without its end") << cell << time << damaged;
    QTest::newRow("stops within a record") << QByteArray("printf 'C\\001\\000'\n") << time << damaged;
    QTest::newRow("writes garbage") << QByteArray("echo 'Segmentation fault'\n") << time << damaged;
    // The same cell sent twice does not move forward, which is refused although the end record
    // follows.
    QTest::newRow("cells out of order") << QByteArray(cell + cell + "printf 'E'\n") << time << damaged;
    // The output is complete here, and the exit code alone makes it a failure.
    QTest::newRow("fails after its end") << QByteArray(cell + "printf 'E'\nexit 3\n") << time << damaged;
    // Killed at its time, long before it would end.
    QTest::newRow("hangs") << QByteArray(cell + "exec sleep 60\n") << 500 << QStringLiteral("读取超时");
    // An empty script means that no file is written, so there is nothing to start.
    QTest::newRow("missing") << QByteArray() << time << QStringLiteral("无法启动读取程序");
}

// The workbook passed in is the intact values.xls, so a refusal can come from the script alone.
void TstSheetRows::faultyReaderIsARefusal()
{
    QFETCH(QByteArray, script);
    QFETCH(int, timeoutMs);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString reader = dir.filePath(QStringLiteral("stand-in"));
    if (!script.isEmpty())
        QVERIFY(writeFile(reader, "#!/bin/sh\n" + script, true));
    // Declared after the folder, so it is destroyed first and XlsReader is off the script before
    // the script is deleted.
    const StandInReader standIn(reader, timeoutMs);
    QString error;
    QVERIFY(!XlsReader::readFirstSheet(dataFile(QStringLiteral("values.xls")), &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“values.xls”：")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    Rows rows;
    QVERIFY(!XlsReader::readFirstSheetRows(dataFile(QStringLiteral("values.xls")), 3, collect(&rows), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// No GUI application is created, as nothing here needs fonts or windows.
QTEST_GUILESS_MAIN(TstSheetRows)
#include "tst_sheet_rows.moc"
