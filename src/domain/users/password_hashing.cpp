#include "domain/users/password_hashing.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <crypt.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
// A count field that is not a number reads as the count older files wrote.
constexpr int legacyIterations = 50000;
// A pulled or edited user row must not stall sign-in: counts and costs beyond what this system
// writes, with a small margin, are refused before any derivation starts.
constexpr qint64 maxStoredIterations = 2LL * kPasswordHashIterations;
constexpr int maxBcryptCost = 12;

bool looksLikeBcrypt(const QString& stored)
{
    return stored.startsWith(QLatin1StringView("$2a$")) || stored.startsWith(QLatin1StringView("$2b$"))
        || stored.startsWith(QLatin1StringView("$2y$"));
}

bool constantEquals(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Two hex digits a byte, either case; nothing for a pair that is not hex. A trailing odd
// digit is ignored.
std::optional<QByteArray> fromHex(const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// The two cost digits after the prefix ("$2b$12$..."); -1 when they are not there.
int bcryptCost(const QString& stored)
{
    if (stored.size() < 7 || stored[6] != u'$' || !stored[4].isDigit() || !stored[5].isDigit() || stored[4].unicode() > 127
        || stored[5].unicode() > 127)
        return -1;
    return (stored[4].unicode() - u'0') * 10 + (stored[5].unicode() - u'0');
}

PasswordCheck checkBcrypt(const QString& plainText, const QString& stored)
{
    const int cost = bcryptCost(stored);
    if (cost < 0 || cost > maxBcryptCost)
        return {};
    const QByteArray phrase = plainText.toUtf8();
    const QByteArray setting = stored.toUtf8();
    if (phrase.contains('\0') || setting.contains('\0'))
        return {};                              // crypt would stop at the zero and check a shorter password
    auto data = std::make_unique<crypt_data>(); // large; zeroed as crypt_rn expects
    const char* result = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    // A setting it cannot read gives no result or a text starting with "*".
    if (!result || result[0] == '*')
        return {};
    if (!constantEquals(QByteArray(result), setting))
        return {};
    return {true, true};
}

PasswordCheck checkPbkdf2(const QString& plainText, const QStringList& fields)
{
    bool isNumber = false;
    const qint64 storedCount = fields[1].toLongLong(&isNumber, 10);
    if (isNumber && storedCount > maxStoredIterations)
        return {};
    const int iterations = isNumber ? static_cast<int>(std::max<qint64>(storedCount, 1)) : legacyIterations;
    const std::optional<QByteArray> salt = fromHex(fields[2]);
    const std::optional<QByteArray> expected = fromHex(fields[3]);
    if (!salt || !expected || expected->size() != keyBytes)
        return {};
    const QByteArray derived = pbkdf2HmacSha256(plainText.toUtf8(), *salt, iterations);
    if (!constantEquals(derived, *expected))
        return {};
    const bool current = isNumber && iterations >= kPasswordHashIterations && salt->size() >= saltBytes;
    return {true, !current};
}

} // namespace

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength)
{
    QByteArray key(keyLength, Qt::Uninitialized);
    // An empty QByteArray still points at a valid empty string, so the empty password works.
    const int ok
        = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                            reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                            std::max(iterations, 1), EVP_sha256(), keyLength, reinterpret_cast<unsigned char*>(key.data()));
    if (ok != 1)
        throw std::runtime_error("PBKDF2 derivation failed");
    return key;
}

QString hashPassword(const QString& plainText)
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("The secure random generator failed");
    const QByteArray key = pbkdf2HmacSha256(plainText.toUtf8(), salt, kPasswordHashIterations);
    return QStringLiteral("pbkdf2:%1:%2:%3")
        .arg(kPasswordHashIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

PasswordCheck checkPassword(const QString& plainText, const QString& storedHash)
{
    try {
        if (looksLikeBcrypt(storedHash))
            return checkBcrypt(plainText, storedHash);
        const QStringList fields = storedHash.split(u':');
        if (fields.size() != 4 || fields[0] != QLatin1StringView("pbkdf2"))
            return {};
        return checkPbkdf2(plainText, fields);
    } catch (const std::exception&) {
        return {}; // a check never raises: a hash it cannot process is a mismatch
    }
}
