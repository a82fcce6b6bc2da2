#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/workbook/partial_file.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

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
    void abandonedPartialFilesAreRemoved();
    void partialFileOfALiveWriterStays();
};

void TstFileReplacement::abandonedPartialFilesAreRemoved()
{
    QTemporaryDir dir;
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

    QVERIFY(XlsxWriter::save(oneCellBook(QStringLiteral("new")), dir.filePath(QStringLiteral("new.xlsx"))));
    QStringList expected = others;
    expected << QStringLiteral("new.xlsx");
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
}

// Two exports to one folder at once: the second leaves the first one's file alone.
void TstFileReplacement::partialFileOfALiveWriterStays()
{
    QTemporaryDir dir;
    XlsxStream first(dir.filePath(QStringLiteral("a.xlsx")));
    first.writeText(0, 0, QStringLiteral("first"), 0);
    const QStringList during = filesIn(dir.path());
    QCOMPARE(during.size(), 1);
    QVERIFY2(PartialFile::isPartialName(during[0]), qPrintable(during[0]));

    QVERIFY(XlsxWriter::save(oneCellBook(QStringLiteral("second")), dir.filePath(QStringLiteral("b.xlsx"))));
    QVERIFY(filesIn(dir.path()).contains(during[0]));

    QString error;
    QVERIFY2(first.finish(&error), qPrintable(error));
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx")}));
    QCOMPARE(XlsxReader::readFirstSheet(dir.filePath(QStringLiteral("a.xlsx")))->valueText(0, 0),
             QStringLiteral("first"));
}

QTEST_GUILESS_MAIN(TstFileReplacement)

#include "tst_file_replacement.moc"
