/*
 * Checks how passwords are turned into stored texts and compared with them. A stored text is
 * either a hash, four parts joined by '$' that carry their own round count and salt, or plain
 * text, which is compared as it stands and reported as due for an upgrade. The cases go from round
 * trips and the layout of the text, through published vectors, to damaged hashes, which must match
 * nothing. No database is involved, and the cases share no state.
 */
#include <QTest>

#include "platform/db/passwordhash.h"

namespace {

// Fewer rounds than stored passwords get, to keep the cases quick; the cost is part of the text.
constexpr int kQuick = 1000;

} // namespace

class TstPasswordHash : public QObject {
    Q_OBJECT
private slots:
    void hashMatchesOnlyItsPassword_data();
    void hashMatchesOnlyItsPassword();
    void hashIsSaltedAndSelfDescribing();
    void knownVector();
    void plainStoredTextIsComparedExactly_data();
    void plainStoredTextIsComparedExactly();
    void malformedHashMatchesNothing_data();
    void malformedHashMatchesNothing();
};

void TstPasswordHash::hashMatchesOnlyItsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    // An empty password is hashed like any other and is not the same as a blank.
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    QTest::newRow("letter case") << QStringLiteral("Secret") << QStringLiteral("secret");
    QTest::newRow("trailing blank") << QStringLiteral("secret") << QStringLiteral("secret ");
    QTest::newRow("chinese") << QStringLiteral("密码123") << QStringLiteral("密码12");
    // The password contains the sign that separates the parts of the stored text; the piece before
    // its last '$' must not pass for the whole.
    QTest::newRow("separator inside") << QStringLiteral("a$b$c$d") << QStringLiteral("a$b$c");
}

void TstPasswordHash::hashMatchesOnlyItsPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    const QString stored = PasswordHash::hash(password, kQuick);
    QVERIFY(PasswordHash::verify(password, stored));
    QVERIFY(!PasswordHash::verify(other, stored));
    // Holds although kQuick is below the usual round count: a low count alone does not call for an
    // upgrade.
    QVERIFY(!PasswordHash::needsUpgrade(stored));
}

void TstPasswordHash::hashIsSaltedAndSelfDescribing()
{
    const QString first = PasswordHash::hash(QStringLiteral("secret"));
    const QString second = PasswordHash::hash(QStringLiteral("secret"));
    // The salt differs from call to call, so equal passwords cannot be recognised by equal stored
    // texts.
    QVERIFY(first != second);
    const QStringList parts = first.split(QLatin1Char('$'));
    // Scheme, rounds, salt and key. Base64 has no '$', so the split is unambiguous.
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    QCOMPARE(parts.at(1).toInt(), PasswordHash::kDefaultIterations);
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    // 32 bytes is the full length of a SHA-256 result.
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    QVERIFY(PasswordHash::verify(QStringLiteral("secret"), second));
}

void TstPasswordHash::knownVector()
{
    // PBKDF2-HMAC-SHA256, "passwd" / "salt" / 1 round (RFC 7914), first 32 bytes: hashes written by
    // other tools, such as the template's seed, must verify.
    const QByteArray key = QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    // Round count and salt come from the text itself: one round and a four-byte salt must work,
    // although hash() writes neither.
    const QString stored = QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64()) +
                           QLatin1Char('$') + QString::fromLatin1(key.toBase64());
    QVERIFY(PasswordHash::verify(QStringLiteral("passwd"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("passwd "), stored));
    // "Password" / "NaCl" / 80,000 rounds (RFC 7914): the rounds after the first chain as they should.
    const QByteArray many = QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    const QString manyStored = QStringLiteral("pbkdf2-sha256$80000$") +
                               QString::fromLatin1(QByteArray("NaCl").toBase64()) + QLatin1Char('$') +
                               QString::fromLatin1(many.toBase64());
    QVERIFY(PasswordHash::verify(QStringLiteral("Password"), manyStored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("password"), manyStored));
}

void TstPasswordHash::plainStoredTextIsComparedExactly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << QStringLiteral("abc") << QStringLiteral("abc") << true;
    // An empty stored text admits the empty password.
    QTest::newRow("empty admits empty") << QString() << QString() << true;
    QTest::newRow("letter case counts") << QStringLiteral("abc") << QStringLiteral("ABC") << false;
    QTest::newRow("blanks count") << QStringLiteral("abc ") << QStringLiteral("abc") << false;
    QTest::newRow("prefix only") << QStringLiteral("abcd") << QStringLiteral("abc") << false;
    QTest::newRow("chinese") << QStringLiteral("口令") << QStringLiteral("口令") << true;
}

void TstPasswordHash::plainStoredTextIsComparedExactly()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QFETCH(bool, matches);
    QVERIFY(!PasswordHash::isHash(stored));
    // Plain text still lets its owner in, but is marked to be replaced by a hash.
    QVERIFY(PasswordHash::needsUpgrade(stored));
    QCOMPARE(PasswordHash::verify(password, stored), matches);
}

void TstPasswordHash::malformedHashMatchesNothing_data()
{
    // The rows below damage a good hash of "x" in one place, so a refusal is due to that place
    // alone.
    const QString good = PasswordHash::hash(QStringLiteral("x"), kQuick);
    const QStringList parts = good.split(QLatin1Char('$'));
    QTest::addColumn<QString>("stored");
    QTest::newRow("prefix only") << QStringLiteral("pbkdf2-sha256$");
    QTest::newRow("three parts") << parts.mid(0, 3).join(QLatin1Char('$'));
    QTest::newRow("five parts") << good + QStringLiteral("$x");
    QTest::newRow("zero rounds") << QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(u'$');
    // Read as a number with an exponent, 1e3 is 1000, the very count this hash was made with, so a
    // lenient reader would let "x" match.
    QTest::newRow("rounds not a number") << QStringList{parts[0], QStringLiteral("1e3"), parts[2], parts[3]}.join(u'$');
    // Fits an int, so parsing does not stop it; working through that many rounds would stall the
    // run.
    QTest::newRow("absurd rounds") << QStringList{parts[0], QStringLiteral("2000000000"), parts[2], parts[3]}.join(
        u'$');
    QTest::newRow("salt not base64") << QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(u'$');
    // An empty key must not match by comparing zero bytes.
    QTest::newRow("empty hash") << QStringList{parts[0], parts[1], parts[2], QString()}.join(u'$');
}

void TstPasswordHash::malformedHashMatchesNothing()
{
    QFETCH(QString, stored);
    // The prefix alone makes it a hash, however broken the rest is. That keeps it away from the
    // plain comparison, which the next check would pass.
    QVERIFY(PasswordHash::isHash(stored));
    // Never falls back to comparing the text itself.
    QVERIFY(!PasswordHash::verify(stored, stored));
    // "x" is the right password for the undamaged hash.
    QVERIFY(!PasswordHash::verify(QStringLiteral("x"), stored));
    QVERIFY(!PasswordHash::verify(QString(), stored));
}

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
