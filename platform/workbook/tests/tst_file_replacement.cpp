/*
 * Tests that a damaged or incomplete xlsx file is told from a whole one, and that saving leaves a
 * folder with finished files alone. The first tests write archives by hand with writeZip(), damage
 * them in one way each and ask checkWrittenXlsx() for a verdict and the name of the bad part. The
 * others go through XlsxStream and XlsxWriter and compare the folder's listing before and after.
 * Each test works in a temporary directory of its own, so a listing shows nothing but that test's
 * files.
 */
#include <QtTest>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/workbook/partial_file.h"
#include "platform/workbook/testing/files.h"
#include "platform/workbook/testing/zipfixture.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_check.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using Parts = QList<std::pair<QString, QByteArray>>;
// The alias is needed here: the comma inside the pair type would split the macro's argument in
// two.
Q_DECLARE_METATYPE(Parts)

namespace {

const QString kSheet = QStringLiteral("xl/worksheets/sheet1.xml");
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The check is told the size of exactly these bytes, without the sheetData tags around them.
const QByteArray kRows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";

QByteArray sheetXml(const QByteArray &rows)
{
    return kDeclaration + "<worksheet xmlns=\"urn:s\"><sheetData>" + rows +
           "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

// The parts of a small workbook as libxlsxwriter lays them out, with the sheet given.
Parts workbookParts(const QByteArray &sheet)
{
    // Tests change parts by position: 1 is the relationships, 2 the styles, 3 the sheet. The sheet
    // stays last so that it can be dropped with mid(0, 3).
    return {{QStringLiteral("[Content_Types].xml"), kDeclaration + "<Types xmlns=\"urn:t\"><Default/></Types>"},
            {QStringLiteral("_rels/.rels"), kDeclaration + "<Relationships><Relationship/></Relationships>"},
            {QStringLiteral("xl/styles.xml"), kDeclaration + "<styleSheet><fonts count=\"1\"/></styleSheet>"},
            {kSheet, sheet}};
}

// A short write counts as failure, so a test does not go on with half a file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Workbook oneCellBook(const QString &text)
{
    Workbook book;
    book.addSheet().setText(0, 0, text);
    return book;
}

} // namespace

class TstFileReplacement : public QObject {
    Q_OBJECT
private slots:
    void checkFindsWhatWentMissing_data();
    void checkFindsWhatWentMissing();
    void checkRefusesDamagedParts();
    void writtenWorkbooksPassTheCheck();

    void abandonedPartialFilesAreRemoved();
    void partialFileOfALiveWriterStays();
};

void TstFileReplacement::checkFindsWhatWentMissing_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<qint64>("rowBytes");
    QTest::addColumn<QString>("missing"); // the part the check names; empty when whole

    const qint64 rows = kRows.size();
    const QByteArray whole = sheetXml(kRows);
    QTest::newRow("whole") << workbookParts(whole) << rows << QString();
    QTest::newRow("space after the root") << workbookParts(whole + "\r\n") << rows << QString();
    QTest::newRow("sheet without rows") << workbookParts(kDeclaration + "<worksheet><sheetData/></worksheet>")
                                        << qint64(0) << QString();
    // A root that closes itself has no end tag to wait for, yet the part is whole.
    Parts emptyRoot = workbookParts(whole);
    emptyRoot[1].second = kDeclaration + "<Relationships xmlns=\"urn:r\"/>\n";
    QTest::newRow("empty root") << emptyRoot << rows << QString();

    // The check reads 64 KB at a time: the rows' end tag straddles the first read's end.
    const QByteArray head = sheetXml(QByteArray()).left(sheetXml(QByteArray()).indexOf("</sheetData>"));
    // The padding puts `</sheetData>` at offset 65536 - 5 = 65531 whatever the head's length. Its
    // first five bytes, `</she`, end the first read and the other seven begin the second, so the
    // tag is found just when the two reads are joined.
    const QByteArray row = "<row r=\"1\"><c><v></v></c></row>";
    QByteArray padded = row;
    padded.insert(row.indexOf("</v>"), QByteArray(64 * 1024 - 5 - head.size() - row.size(), '1'));
    QTest::newRow("rows end across a read") << workbookParts(sheetXml(padded)) << qint64(padded.size()) << QString();
    // The cut leaves `</r` of the first row's end tag, so the second row is gone as well.
    QTest::newRow("sheet cut in a row") << workbookParts(whole.left(whole.indexOf("</row>") + 3)) << rows << kSheet;
    // 12 is the length of `</sheetData>`: the rows are complete and their count is right, but the
    // root element stays open.
    QTest::newRow("sheet cut after its rows")
        << workbookParts(whole.left(whole.indexOf("</sheetData>") + 12)) << rows << kSheet;
    // The XML is well formed here, so nothing but the byte count, 4096 more than the sheet holds,
    // can tell of the loss.
    QTest::newRow("rows lost between whole tags") << workbookParts(whole) << rows + 4096 << kSheet;
    QTest::newRow("sheet empty") << workbookParts(QByteArray()) << rows << kSheet;
    Parts stylesCut = workbookParts(whole);
    stylesCut[2].second.chop(3);
    QTest::newRow("styles cut short") << stylesCut << rows << QStringLiteral("xl/styles.xml");
    // The root has already closed itself when a second element follows.
    Parts closedTwice = workbookParts(whole);
    closedTwice[1].second = kDeclaration + "<Relationships/><Relationship/>";
    QTest::newRow("more after an empty root") << closedTwice << rows << QStringLiteral("_rels/.rels");
    // The archive is valid in itself; the sheet is missed because its row bytes are expected.
    QTest::newRow("sheet left out") << workbookParts(whole).mid(0, 3) << rows << kSheet;
}

void TstFileReplacement::checkFindsWhatWentMissing()
{
    QFETCH(Parts, parts);
    QFETCH(qint64, rowBytes);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    QVERIFY(writeZip(path, parts));
    QString error;
    const bool whole = checkWrittenXlsx(path, {{kSheet, rowBytes}}, &error);
    QVERIFY2(whole == missing.isEmpty(), qPrintable(error));
    // An empty `missing` is contained in whatever the error says, so this line matters for the
    // damaged files.
    QVERIFY2(error.contains(missing), qPrintable(error));
}

// A changed byte in a part's packed data, or a file that is no archive at all.
void TstFileReplacement::checkRefusesDamagedParts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    QByteArray rows;
    // A fixed seed gives the same file on each run. Random numbers pack poorly, which keeps the
    // sheet by far the largest part after compression.
    QRandomGenerator random(44);
    for (int r = 1; rows.size() < 200000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(random.generate()) +
                "</v></c></row>";
    QVERIFY(writeZip(path, workbookParts(sheetXml(rows))));
    QString error;
    // The intact file has to pass first, or the refusal below would prove nothing about the
    // changed byte.
    QVERIFY2(checkWrittenXlsx(path, {{kSheet, rows.size()}}, &error), qPrintable(error));

    // The sheet comes last and holds most of the file.
    QByteArray bytes = fileBytes(path);
    // XOR with 0x20 flips one bit, so the byte is sure to differ from what it was.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    QVERIFY(writeBytes(path, bytes));
    QVERIFY(!checkWrittenXlsx(path, {{kSheet, rows.size()}}, &error));
    QVERIFY2(error.contains(kSheet), qPrintable(error));

    // It begins like an archive but has no directory. No part is expected either, so the refusal
    // must come from the file itself.
    QVERIFY(writeBytes(path, "PK not an archive"));
    QVERIFY(!checkWrittenXlsx(path, {}, &error));
    QVERIFY(!error.isEmpty());
}

// The check holds libxlsxwriter's own files, row by row and whole, with rows that cross its buffers.
void TstFileReplacement::writtenWorkbooksPassTheCheck()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    XlsxStream stream(path);
    // Texts run from 0 to 96 characters of three UTF-8 bytes each, so row lengths keep changing
    // and buffer ends fall at many different places in a row.
    for (int r = 0; r < 5000; ++r) {
        stream.writeText(r, 0, QString(r % 97, u'甲'), 0);
        stream.writeNumber(r, 1, r * 0.5, 0);
    }
    QString error;
    QVERIFY2(stream.finish(&error), qPrintable(error));
    // The last row, with 4999 % 97 = 52 characters, shows that the end of the sheet arrived.
    QCOMPARE(XlsxReader::readFirstSheet(path, &error)->valueText(4999, 0), QString(4999 % 97, u'甲'));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.xlsx")});
}

void TstFileReplacement::abandonedPartialFilesAreRemoved()
{
    QTemporaryDir dir;
    // A partial name has a leading dot, the target's name, eight lower-case hex digits and the
    // suffix. Each name in the second list breaks one of these: no suffix, no dot, upper-case
    // digits, seven digits.
    const QStringList abandoned{QStringLiteral(".list.xlsx.0123abcd.tradivo-part"),
                                QStringLiteral(".销售订单.xlsx.89abcdef.tradivo-part")};
    // Names that only look alike belong to someone else.
    const QStringList others{QStringLiteral(".list.xlsx.0123abcd"), QStringLiteral("list.xlsx.0123abcd.tradivo-part"),
                             QStringLiteral(".list.xlsx.0123ABCD.tradivo-part"),
                             QStringLiteral(".list.xlsx.0123abc.tradivo-part")};
    for (const QString &name : abandoned + others)
        QVERIFY(writeBytes(dir.filePath(name), "left behind"));
    for (const QString &name : abandoned)
        QVERIFY(PartialFile::isPartialName(name));
    for (const QString &name : others)
        QVERIFY(!PartialFile::isPartialName(name));

    // Saving an unrelated workbook to the folder is what clears the abandoned files.
    QVERIFY(XlsxWriter::save(oneCellBook(QStringLiteral("new")), dir.filePath(QStringLiteral("new.xlsx"))));
    QStringList expected = others;
    expected << QStringLiteral("new.xlsx");
    // filesIn() lists in name order, and the comparison is by position.
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
}

// Two exports to one folder at once: the second leaves the first one's file alone.
void TstFileReplacement::partialFileOfALiveWriterStays()
{
    QTemporaryDir dir;
    XlsxStream first(dir.filePath(QStringLiteral("a.xlsx")));
    first.writeText(0, 0, QStringLiteral("first"), 0);
    // Until finish() the folder holds the partial file and no a.xlsx. Its name has a part that
    // changes, so the test takes it from the listing.
    const QStringList during = filesIn(dir.path());
    QCOMPARE(during.size(), 1);
    QVERIFY2(PartialFile::isPartialName(during[0]), qPrintable(during[0]));

    QVERIFY(XlsxWriter::save(oneCellBook(QStringLiteral("second")), dir.filePath(QStringLiteral("b.xlsx"))));
    QVERIFY(filesIn(dir.path()).contains(during[0]));

    QString error;
    QVERIFY2(first.finish(&error), qPrintable(error));
    // finish() turns the partial file into a.xlsx, with nothing left over from either export.
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx")}));
    QCOMPARE(XlsxReader::readFirstSheet(dir.filePath(QStringLiteral("a.xlsx")))->valueText(0, 0),
             QStringLiteral("first"));
}

QTEST_GUILESS_MAIN(TstFileReplacement)

#include "tst_file_replacement.moc"
