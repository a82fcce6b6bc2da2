/*
 * Holds the texts an arena makes to those Qt makes from the same bytes or number, in their
 * characters and in being null or merely empty. Two tests compare texts one at a time, decoding
 * with and without trimming. The last makes thousands, lets the arena go, and only then reads and
 * changes them, to show that a text keeps its own memory alive and that no change reaches a
 * neighbour.
 */
#include "platform/text/textarena.h"

#include "platform/text/format.h"

#include <QTest>

#include <limits>
#include <memory>

class TstTextArena : public QObject {
    Q_OBJECT
private slots:
    void utf8TextIsQtsText_data();
    void utf8TextIsQtsText();
    void latin1AndWholeNumbersAreQtsTexts();
    void textsOutliveTheArenaAndStayApart();
};

void TstTextArena::utf8TextIsQtsText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("null") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ascii") << QByteArray("P-000042");
    QTest::newRow("chinese") << QByteArray("供应商有限公司7");
    QTest::newRow("ascii then chinese") << QByteArray("V7  |  供应商有限公司7");
    // Four bytes of UTF-8 become a surrogate pair, so one character takes two UTF-16 units.
    QTest::newRow("outside the basic plane") << QByteArray("a\xF0\x9F\x98\x80z");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, "abc"
    // would become part of \xBF.
    QTest::newRow("byte order mark first") << QByteArray("\xEF\xBB\xBF"
                                                         "abc");
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("byte order mark inside") << QByteArray("ab\xEF\xBB\xBF"
                                                          "c");
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z");
    // This and the next rows are malformed in different ways. The arena must put replacement
    // characters where Qt does and in the same number.
    QTest::newRow("cut short at the end") << QByteArray("ab\xE4\xBE");
    QTest::newRow("cut short inside") << QByteArray("a\xE4\xBEz");
    QTest::newRow("overlong") << QByteArray("a\xC0\xAFz");
    QTest::newRow("encoded surrogate") << QByteArray("a\xED\xA0\x80z");
    QTest::newRow("latin-1 byte") << QByteArray("caf\xE9");
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
    QTest::newRow("blanks around") << QByteArray(" \t 17 件\r\n");
    // Both blanks lie outside ASCII and take several bytes, yet QString::trimmed removes them, so
    // trimming may not look for single-byte blanks only.
    QTest::newRow("ideographic and no-break blanks") << QByteArray("\xE3\x80\x80"
                                                                   "客户\xC2\xA0");
    QTest::newRow("blanks only") << QByteArray("  \t ");
    QTest::newRow("one blank") << QByteArray(" ");
    QTest::newRow("longer than a block's share") << QByteArray(600, 'x') + "  ";
    // 2100 bytes of Chinese make only 700 UTF-16 units, so a length counted in bytes would be
    // wrong for the text.
    QTest::newRow("long chinese with blanks") << " " + QByteArray("仓").repeated(700) + " ";
}

void TstTextArena::utf8TextIsQtsText()
{
    QFETCH(QByteArray, utf8);
    // constData() of a null QByteArray is not a null pointer, so the null view has to be made
    // explicitly or the null row would test an empty text.
    const QByteArrayView view = utf8.isNull() ? QByteArrayView() : QByteArrayView(utf8.constData(), utf8.size());
    for (const bool trim : {false, true}) {
        const QString expected = trim ? QString::fromUtf8(view).trimmed() : QString::fromUtf8(view);
        TextArena arena;
        arena.fromUtf8("before"); // not at the start of a block
        const QString made = arena.fromUtf8(view, trim);
        QCOMPARE(made, expected);
        // QString's == treats null and empty as equal, so this difference needs a check of its
        // own.
        QCOMPARE(made.isNull(), expected.isNull());
        // Ended as Qt's own texts are, for whatever reads the characters as a C string.
        QCOMPARE(made.utf16()[made.size()], u'\0');
    }
}

void TstTextArena::latin1AndWholeNumbersAreQtsTexts()
{
    TextArena arena;
    // The byte \xE9 is a whole character in Latin-1, though malformed in the UTF-8 table.
    for (const QByteArray &latin1 : {QByteArray(), QByteArray(""), QByteArray("-123"), QByteArray("caf\xE9")}) {
        const QString made = arena.fromLatin1(latin1);
        QCOMPARE(made, QString::fromLatin1(latin1));
        QCOMPARE(made.isNull(), latin1.isNull());
    }
    for (const qint64 v :
         {qint64(0), qint64(-7), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        QCOMPARE(arena.integer(v), integerText(v));
    QCOMPARE(arena.copy(QString()).isNull(), true);
    QCOMPARE(arena.copy(QStringLiteral("")).isNull(), false);
    QCOMPARE(arena.copy(plainNumber(0.1 + 0.2)), QStringLiteral("0.3"));
}

void TstTextArena::textsOutliveTheArenaAndStayApart()
{
    // Enough texts to fill several blocks, the largest ones too; each is kept after the arena has gone.
    QList<QString> texts;
    {
        TextArena arena;
        // Numbers and decoded texts alternate, so texts from both calls are made side by side; the
        // index alone tells what each must hold later.
        for (int i = 0; i < 30000; ++i)
            texts.append(i % 2 ? arena.integer(i) : arena.fromUtf8(QByteArray("产品") + QByteArray::number(i), true));
    }
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(texts[i], i % 2 ? QString::number(i) : QStringLiteral("产品") + QString::number(i));
    // A text changed where it is changes only itself, whether its block is shared or its own.
    QString first = texts[0];
    // first shares its characters with texts[0], so the append must give it a copy of its own;
    // texts[0] is checked for that below.
    first.append(QStringLiteral("后"));
    texts[2].prepend(QLatin1Char('<'));
    // Lets go of 29,997 texts while three stay in use, so the memory of those three must outlast
    // their neighbours.
    texts.remove(3, texts.size() - 3);
    texts[1].append(QStringLiteral("xyz"));
    // The short append comes first and this one adds 350 characters, so both a small and a large
    // growth are tried on one text.
    texts[1].append(QStringLiteral("更长的一段文字").repeated(50));
    QCOMPARE(first, QStringLiteral("产品0后"));
    QCOMPARE(texts[0], QStringLiteral("产品0"));
    QCOMPARE(texts[1], QStringLiteral("1xyz") + QStringLiteral("更长的一段文字").repeated(50));
    QCOMPARE(texts[2], QStringLiteral("<产品2"));
}

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TstTextArena)
#include "tst_textarena.moc"
