/*
 * Tests the converter that turns Chinese text into the capital initials of its characters, such as
 * 北京 into BJ. A table file holds one entry per GBK double-byte code, and positionOf() turns a
 * character into its place there. Some tests load the program's own table through LoadLibFile()
 * without an argument; others build a small table, store it with writeFile() and load that path.
 * The rest check what a failed load reports and leaves behind. A character without a usable entry
 * comes back unchanged.
 */
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "client/shell/procedures/chztosm.h"

using namespace shell;

namespace {

// Lead bytes run from 0x81 to 0xFE, which gives 126 lines in the file; trail bytes run from 0x40
// to 0xFE, which gives 191 entries a line, so a full table has 126 * 191 = 24066 entries.
constexpr int kLeadBytes = 0xFE - 0x81 + 1;
constexpr int kTrailBytes = 0xFE - 0x40 + 1;

// Table position (from 1) of a character's GBK double-byte code.
int positionOf(const QString &character)
{
    const QByteArray code = QStringEncoder("GBK").encode(character);
    // Only double-byte codes have a place in the table. ASCII would encode to one byte and leave
    // nothing for the second at() below.
    Q_ASSERT(code.size() == 2);
    // 北 is B1B1, so its position is (0xB1 - 0x81) * 191 + (0xB1 - 0x40) + 1 = 48 * 191 + 113 + 1 =
    // 9282. Code that indexes a string with the result has to subtract 1.
    return (uchar(code.at(0)) - 0x81) * kTrailBytes + (uchar(code.at(1)) - 0x40) + 1;
}

struct LoadFailure {
    QString text;
    QString title;
};

} // namespace

class TstPinyin : public QObject {
    Q_OBJECT
private slots:
    void realTable_data();
    void realTable();
    void firstCharacterOnly_data();
    void firstCharacterOnly();
    void tableFileLayout();
    void everyLetteredCodeConverts();
    void tableEntries_data();
    void tableEntries();
    void linesJoinWhateverTheirBreaks();
    void secondLoadReplacesTable();
    void failedLoad_data();
    void failedLoad();
    void failedLoadEmptiesTable();
    void emptyFileLoads();

private:
    QString writeFile(const QByteArray &content);
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TstPinyin::writeFile(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("table%1.Lib").arg(++m_files));
    QFile file(path);
    // write() may only fill QFile's buffer; the destructor of file flushes and closes it on
    // return, before the caller hands the path to a converter.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TstPinyin::realTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("capital with letters and digits") << QStringLiteral("北京a1") << QStringLiteral("BJa1");
    QTest::newRow("common name") << QStringLiteral("中国电脑") << QStringLiteral("ZGDN");
    QTest::newRow("ascii as typed") << QStringLiteral("abc XYZ-09_") << QStringLiteral("abc XYZ-09_");
    QTest::newRow("latin inside chinese") << QStringLiteral("联想ThinkPad笔记本") << QStringLiteral("LXThinkPadBJB");
    QTest::newRow("traditional form in gbk") << QStringLiteral("華東") << QStringLiteral("HD");
    QTest::newRow("hanzi without reading") << QStringLiteral("兙") << QStringLiteral("兙");
    QTest::newRow("chinese punctuation") << QStringLiteral("北，京。") << QStringLiteral("B，J。");
    QTest::newRow("full-width latin") << QStringLiteral("ＡＢ１") << QStringLiteral("ＡＢ１");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("euro, single byte in gbk") << QStringLiteral("€北") << QStringLiteral("€B");
    QTest::newRow("hangul, not in gbk") << QStringLiteral("한국") << QStringLiteral("한국");
    // The emoji takes two QChars. Both must be copied, and the scan must then go on at 京 rather
    // than in the middle of the pair.
    QTest::newRow("emoji, surrogate pair") << QStringLiteral("北😀京") << QStringLiteral("B😀J");
    QTest::newRow("extension b ideograph") << QStringLiteral("𠀀中") << QStringLiteral("𠀀Z");
    // QChar(0xD800) is half a surrogate pair with no partner after it; it must pass through and
    // must not swallow the 国 that follows.
    QTest::newRow("lone surrogate") << (QStringLiteral("中") + QChar(0xD800) + QStringLiteral("国"))
                                    << (QStringLiteral("Z") + QChar(0xD800) + QStringLiteral("G"));
}

void TstPinyin::realTable()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    cHztoSM converter;
    converter.LoadLibFile();
    QVERIFY(converter.LoadLibSuccess());
    QCOMPARE(converter.HZtoSMEx(text), initials);
}

void TstPinyin::firstCharacterOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initial");
    QTest::newRow("chinese first") << QStringLiteral("北京") << QStringLiteral("B");
    QTest::newRow("latin first") << QStringLiteral("a北") << QStringLiteral("a");
    QTest::newRow("surrogate pair first") << QStringLiteral("😀北") << QStringLiteral("😀");
    QTest::newRow("empty") << QString() << QString();
}

void TstPinyin::firstCharacterOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, initial);
    cHztoSM converter;
    converter.LoadLibFile();
    QCOMPARE(converter.HZtoSM(text), initial);
}

void TstPinyin::tableFileLayout()
{
    QFile file(cHztoSM::defaultLibPath());
    // Text mode turns \r\n into \n while reading, so the line lengths below hold for either kind
    // of break.
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), kLeadBytes + 1); // the last line ends with a break
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < kLeadBytes; ++i) {
        QCOMPARE(lines.at(i).size(), kTrailBytes);
        for (char letter : lines.at(i))
            QVERIFY2(letter == '0' || (letter >= 'A' && letter <= 'Z'), lines.at(i).constData());
        QCOMPARE(lines.at(i).at(0x7F - 0x40), '0'); // 0x7F is never a trail byte
    }
    const QByteArray table = lines.join();
    QCOMPARE(table.at(positionOf(QStringLiteral("北")) - 1), 'B');
    QCOMPARE(table.at(positionOf(QStringLiteral("京")) - 1), 'J');
    QCOMPARE(table.at(0), 'K'); // 0x8140 is 丂, kǎo
}

// Every letter in the file belongs to a character the program's own codec maps back to that
// position, so the generator's codec and the lookup agree on every code.
void TstPinyin::everyLetteredCodeConverts()
{
    cHztoSM converter;
    converter.LoadLibFile();
    QFile file(cHztoSM::defaultLibPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read without text mode here and only \n is taken out, so a \r would show up as a
    // wrong size in the next check.
    const QByteArray table = file.readAll().replace('\n', QByteArray());
    QCOMPARE(table.size(), kLeadBytes * kTrailBytes);
    int lettered = 0;
    for (int p = 0; p < table.size(); ++p) {
        if (table.at(p) == '0')
            continue;
        // This is positionOf() backwards: index 9281 gives lead 0x81 + 9281 / 191 = 0x81 + 48 =
        // 0xB1 and trail 0x40 + 9281 % 191 = 0x40 + 113 = 0xB1, which is 北.
        const char code[2] = {char(0x81 + p / kTrailBytes), char(0x40 + p % kTrailBytes)};
        const QString character = QStringDecoder("GBK").decode(QByteArrayView(code, 2));
        QCOMPARE(converter.HZtoSM(character), QString(QLatin1Char(table.at(p))));
        ++lettered;
    }
    // Without a lower limit the loop would also pass on a table full of 0 entries, having compared
    // nothing.
    QVERIFY(lettered > 20000);
}

void TstPinyin::tableEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("lower-case entry comes back upper-case") << QStringLiteral("北") << QStringLiteral("B");
    QTest::newRow("digit entry keeps the character") << QStringLiteral("京") << QStringLiteral("京");
    QTest::newRow("blank entry keeps the character") << QStringLiteral("中") << QStringLiteral("中");
    QTest::newRow("entries up to 144 count as letters") << QStringLiteral("阿") << QStringLiteral("[");
    QTest::newRow("double-byte entry keeps the character") << QStringLiteral("电") << QStringLiteral("电");
    QTest::newRow("lower-case latin in the name stays") << QStringLiteral("b北") << QStringLiteral("bB");
    QTest::newRow("position past the table's end") << QStringLiteral("座") << QStringLiteral("座");
}

void TstPinyin::tableEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    // The table ends at 中 (D6D0), the last code given an entry, so 座 (D7F9) lies past its end.
    QString table(positionOf(QStringLiteral("中")), QLatin1Char('0'));
    table[positionOf(QStringLiteral("北")) - 1] = QLatin1Char('b');
    table[positionOf(QStringLiteral("京")) - 1] = QLatin1Char('1');
    table[positionOf(QStringLiteral("中")) - 1] = QLatin1Char(' ');
    table[positionOf(QStringLiteral("阿")) - 1] = QLatin1Char('[');
    // One character in the table but two bytes once encoded, so the file is a byte longer than the
    // table has positions.
    table[positionOf(QStringLiteral("电")) - 1] = QChar(u'中');
    cHztoSM converter;
    converter.LoadLibFile(writeFile(QStringEncoder("GBK").encode(table)));
    QVERIFY(converter.LoadLibSuccess());
    QCOMPARE(converter.HZtoSMEx(text), initials);
}

void TstPinyin::linesJoinWhateverTheirBreaks()
{
    QString table(positionOf(QStringLiteral("京")), QLatin1Char('0'));
    table[positionOf(QStringLiteral("北")) - 1] = QLatin1Char('B');
    table[positionOf(QStringLiteral("京")) - 1] = QLatin1Char('J');
    QByteArray content;
    // Each line gets 7 entries, and i runs 0, 7, 14, so \n and \r\n take turns. 北 sits at index
    // 9281, after 1325 breaks; break bytes counted as entries would move it.
    for (qsizetype i = 0; i < table.size(); i += 7)
        content += table.mid(i, 7).toLatin1() + (i % 2 ? "\r\n" : "\n");
    cHztoSM converter;
    converter.LoadLibFile(writeFile(content));
    QVERIFY(converter.LoadLibSuccess());
    QCOMPARE(converter.HZtoSMEx(QStringLiteral("北京")), QStringLiteral("BJ"));
}

// Loading again replaces the table; an appended table would read 北 from the first copy.
void TstPinyin::secondLoadReplacesTable()
{
    QString first(positionOf(QStringLiteral("北")), QLatin1Char('0'));
    first[positionOf(QStringLiteral("北")) - 1] = QLatin1Char('X');
    QString second(positionOf(QStringLiteral("京")), QLatin1Char('0'));
    second[positionOf(QStringLiteral("京")) - 1] = QLatin1Char('J');
    cHztoSM converter;
    converter.LoadLibFile(writeFile(first.toLatin1()));
    // 京 at position 11757 lies past the first table's 9282 entries, so it is kept.
    QCOMPARE(converter.HZtoSMEx(QStringLiteral("北京")), QStringLiteral("X京"));
    converter.LoadLibFile(writeFile(second.toLatin1()));
    QCOMPARE(converter.HZtoSMEx(QStringLiteral("北京")), QStringLiteral("北J"));
}

void TstPinyin::failedLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing/GB2312SM.Lib"));
    QTest::newRow("folder") << m_dir.path();
}

void TstPinyin::failedLoad()
{
    QFETCH(QString, fileName);
    QList<LoadFailure> failures;
    cHztoSM converter([&failures](const QString &text, const QString &title) { failures.append({text, title}); });
    // A converter that has loaded nothing yet already reports no success, and does so without
    // calling back: the count after the load is still 1.
    QVERIFY(!converter.LoadLibSuccess());
    converter.LoadLibFile(fileName);
    QVERIFY(!converter.LoadLibSuccess());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).text, QStringLiteral("加载库文件 ") + fileName + QStringLiteral(" 失败！"));
    QCOMPARE(failures.at(0).title, QStringLiteral("来自类 cHZtoSM 的错误"));
    QCOMPARE(converter.HZtoSMEx(QStringLiteral("北京a1")), QStringLiteral("北京a1"));
}

void TstPinyin::failedLoadEmptiesTable()
{
    cHztoSM converter;
    converter.LoadLibFile();
    // Shows that a table was in place, so the last check proves that the failed load dropped it,
    // not that nothing was ever loaded.
    QCOMPARE(converter.HZtoSM(QStringLiteral("北")), QStringLiteral("B"));
    converter.LoadLibFile(m_dir.filePath(QStringLiteral("missing.Lib")));
    QVERIFY(!converter.LoadLibSuccess());
    QCOMPARE(converter.HZtoSM(QStringLiteral("北")), QStringLiteral("北"));
}

void TstPinyin::emptyFileLoads()
{
    cHztoSM converter;
    converter.LoadLibFile(writeFile(QByteArray()));
    // Success tells that the file could be read, not that it holds entries; with none, the text is
    // returned as typed.
    QVERIFY(converter.LoadLibSuccess());
    QCOMPARE(converter.HZtoSMEx(QStringLiteral("北京a1")), QStringLiteral("北京a1"));
}

// The guiless main creates only a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstPinyin)
#include "tst_pinyin.moc"
