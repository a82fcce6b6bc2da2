#pragma once

#include <QString>

// Passwords are stored as "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64).
// A stored text without that prefix is a plain password from before hashing.
namespace PasswordHash {

constexpr int kDefaultIterations = 200000;

// A new hash with a fresh random salt.
QString hash(const QString &password, int iterations = kDefaultIterations);
// True when the stored text is a hash in the format above (well formed or not).
bool isHash(const QString &stored);
// Compares in constant time; a plain stored text is compared as text, a malformed hash matches nothing.
bool verify(const QString &password, const QString &stored);
// The stored text should be replaced by hash(password) after a successful check.
bool needsUpgrade(const QString &stored);

} // namespace PasswordHash
