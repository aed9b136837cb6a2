#include "database/sqlcipher_setup.h"

#include "database/query_executor.h"

#include <QCryptographicHash>

namespace {

constexpr int kNotADatabase = 26; // SQLITE_NOTADB

QString firstValueLower(const SqlResult& result)
{
    if (result.empty() || result.rows.front().empty())
        return {};
    const SqlValue& value = result.rows.front().front();
    return value.isNull() ? QString() : value.toText().toLower();
}

} // namespace

QString databaseKeyForPassword(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void requireRawKey(const QString& keyHex)
{
    bool hex = keyHex.size() == 64;
    for (QChar c : keyHex) {
        if (!hex)
            break;
        hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }
    if (!hex)
        throw std::invalid_argument("Database key must be exactly 64 hexadecimal digits");
}

void applySqlCipherPragmas(QueryExecutor& connection, const QString& keyHex)
{
    requireRawKey(keyHex);
    connection.execute(QStringLiteral("PRAGMA key = \"x'%1'\";").arg(keyHex));
    connection.execute(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
    connection.execute(QStringLiteral("PRAGMA kdf_iter = 256000;"));
    connection.execute(QStringLiteral("PRAGMA cipher_hmac_algorithm = HMAC_SHA512;"));
    connection.execute(QStringLiteral("PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA512;"));
    connection.execute(QStringLiteral("PRAGMA busy_timeout = 5000;"));

    // A wrong key is only noticed when the file is read; after that every statement on the
    // connection fails with "out of memory", so check here while the cause is still known.
    try {
        connection.select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DatabaseException& error) {
        if (error.primaryCode() == kNotADatabase)
            throw InvalidAccountPasswordException();
        throw;
    }

    // Every page read from disk is decrypted and checked again; a cache that holds the hot part
    // of a business book saves that work. Memory is taken only as pages are used. After the key
    // check: setting it reads the file.
    connection.execute(QStringLiteral("PRAGMA cache_size = -%1;").arg(kPageCacheKiB));
    switchToWal(connection);
    // A sale writes some 140 pages, many of them the same hot pages again; a checkpoint copies
    // each page once however often the log holds it, so a longer log copies fewer per sale.
    connection.select(QStringLiteral("PRAGMA wal_autocheckpoint = %1;").arg(kWalCheckpointPages));
}

QString switchToWal(QueryExecutor& connection)
{
    try {
        const QString mode = firstValueLower(connection.select(QStringLiteral("PRAGMA journal_mode = WAL;")));
        if (!mode.isEmpty())
            return mode;
    } catch (const std::exception&) {
    }
    try {
        const QString mode = firstValueLower(connection.select(QStringLiteral("PRAGMA journal_mode;")));
        if (!mode.isEmpty())
            return mode;
    } catch (const std::exception&) {
    }
    return QStringLiteral("unknown");
}
