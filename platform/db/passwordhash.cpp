/*
 * Turns a password into a salted PBKDF2 text for storing and checks an entered password against a
 * stored one. hash() draws a salt, derives the key and joins scheme, iteration count, salt and key
 * with '$'. verify() takes that text apart, derives again with the stored salt and count, and
 * compares the keys; a text without the scheme's prefix it compares directly. needsUpgrade() tells
 * the caller, who does the storing, which texts still lack the prefix.
 */
#include "platform/db/passwordhash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace PasswordHash {

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
// Part of the stored format: derive() gives this many bytes, so with another length hashes already
// stored would match no password. The salt's length may change, as verify() takes the salt from
// the text.
constexpr int kHashBytes = 32;
// A stored text names its own cost; this bound keeps a damaged row from stalling the login.
constexpr int kMaxIterations = 10000000;

// Empty only where the library cannot work (out of memory), which no stored hash equals.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    return key;
}

// Takes the same time for every pair of equal length, so a match cannot be found byte by byte.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all bytes: 0x41 against 0x43 leaves 2, which no later byte can
    // clear.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QByteArray fromBase64(const QString &text, bool *ok)
{
    // An empty result is refused too, so the empty key of a failed derive() never equals an
    // expected one.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    *ok = bool(result) && !result.decoded.isEmpty();
    return result.decoded;
}

} // namespace

QString hash(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Counted in 32-bit words, not bytes: 16 / 4 = 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / sizeof(quint32));
    const QByteArray key = derive(password, salt, iterations);
    // Stops the program rather than return a text that no password would match.
    if (key.isEmpty())
        qFatal("the password's key could not be derived");
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool isHash(const QString &stored)
{
    return stored.startsWith(kScheme + QLatin1Char('$'));
}

bool verify(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return constantTimeEqual(password.toUtf8(), stored.toUtf8());
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 has no '$', so a well-formed text gives exactly four parts.
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    bool saltOk = false;
    bool hashOk = false;
    const QByteArray salt = fromBase64(parts.at(2), &saltOk);
    const QByteArray expected = fromBase64(parts.at(3), &hashOk);
    if (!saltOk || !hashOk)
        return false;
    return constantTimeEqual(derive(password, salt, iterations), expected);
}

bool needsUpgrade(const QString &stored)
{
    return !isHash(stored);
}

} // namespace PasswordHash
