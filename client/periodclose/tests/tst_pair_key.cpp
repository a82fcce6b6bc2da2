/*
 * Checks that two pairs of party and code give equal keys exactly when both parts match character
 * for character. Each data row supplies two pairs and the verdict expected for them. The test
 * function runs both pairs through pairKey, then through pairKeyInto on one reused string, whose
 * result has to agree with pairKey.
 */
#include "client/periodclose/pair_key.h"

#include <QTest>

using periodclose::pairKey;
using periodclose::pairKeyInto;

class TstPairKey : public QObject {
    Q_OBJECT
private slots:
    void keysPairsApart_data();
    void keysPairsApart();
};

void TstPairKey::keysPairsApart_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("otherParty");
    QTest::addColumn<QString>("otherCode");
    QTest::addColumn<bool>("same");
    QTest::newRow("the same pair") << "A"
                                   << "p1"
                                   << "A"
                                   << "p1" << true;
    QTest::newRow("letter case of the party counts") << "A"
                                                     << "p1"
                                                     << "a"
                                                     << "p1" << false;
    QTest::newRow("letter case of the code counts") << "a"
                                                    << "p1"
                                                    << "a"
                                                    << "P1" << false;
    // Both pairs join to "abc", so a key built by plain concatenation would merge them; the
    // boundary between the parts has to show in the key.
    QTest::newRow("where the party ends counts") << "ab"
                                                 << "c"
                                                 << "a"
                                                 << "bc" << false;
    // Here both pairs join to "p1": an empty part still counts by its position.
    QTest::newRow("empty party") << ""
                                 << "p1"
                                 << "p1"
                                 << "" << false;
    QTest::newRow("chinese") << "北京"
                             << "产品1"
                             << "北京"
                             << "产品1" << true;
}

void TstPairKey::keysPairsApart()
{
    QFETCH(QString, party);
    QFETCH(QString, code);
    QFETCH(QString, otherParty);
    QFETCH(QString, otherCode);
    QFETCH(bool, same);
    QCOMPARE(pairKey(party, code) == pairKey(otherParty, otherCode), same);
    // A key made in a string that held a longer one keeps nothing of it.
    QString key = QStringLiteral("an earlier, longer key of another pair");
    pairKeyInto(key, party, code);
    QCOMPARE(key, pairKey(party, code));
    // This call overwrites the key the previous call left, so reuse is checked from a real key as
    // well as from the long text.
    pairKeyInto(key, otherParty, otherCode);
    QCOMPARE(key, pairKey(otherParty, otherCode));
}

QTEST_GUILESS_MAIN(TstPairKey)
#include "tst_pair_key.moc"
