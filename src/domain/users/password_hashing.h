#pragma once

#include <QByteArray>
#include <QString>

// Password and PIN hashes. Every function here is pure and keeps no state, so sign-in can run
// the slow derivation on a worker thread.

// Written into every new hash. The stored count is read back when checking, so hashes made
// with a lower count (older files wrote 50000) still verify.
inline constexpr int kPasswordHashIterations = 600000;

// "pbkdf2", the iteration count, 16 salt bytes and the 32-byte PBKDF2-HMAC-SHA256 key, the
// last two in lower-case hex, joined by ":". A fresh salt from the system's secure random
// generator each time; throws std::runtime_error when that generator fails.
QString hashPassword(const QString& plainText);

struct PasswordCheck {
    bool matches = false;
    // The hash matched but is weaker than what hashPassword writes now (bcrypt, or fewer
    // iterations); sign-in should store a new hash while it still has the plain text.
    bool outdated = false;
};

// Checks plain text against a stored hash: the pbkdf2 form above with any count, or bcrypt
// ("$2a$", "$2b$", "$2y$"). Anything else, and any malformed hash, is a mismatch; never throws.
PasswordCheck checkPassword(const QString& plainText, const QString& storedHash);

inline bool verifyPassword(const QString& plainText, const QString& storedHash)
{
    return checkPassword(plainText, storedHash).matches;
}

// PBKDF2 (RFC 8018) with HMAC-SHA256; a count below 1 counts as 1.
QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength = 32);
