#pragma once

#include <QString>

class QueryExecutor;

// The page cache of a business connection, in KiB.
constexpr int kPageCacheKiB = 128 * 1024;

// Pages in the write-ahead log before a commit copies them into the file: the log then stays
// below some 17 MB (4000 frames of 4120 bytes and the last transaction's).
constexpr int kWalCheckpointPages = 4000;

// The key of a business file: the SHA-256 of the password's UTF-8 bytes in lower-case hex.
QString databaseKeyForPassword(const QString& password);

// Throws std::invalid_argument unless the key is exactly 64 hexadecimal digits; the key text
// is spliced into the PRAGMA, so nothing else may reach the engine.
void requireRawKey(const QString& keyHex);

// Keys a fresh connection and fixes its cipher settings, then switches to write-ahead
// logging. Must run before any other statement on the connection. A key that cannot read
// an existing file raises InvalidAccountPasswordException; the caller closes the connection.
void applySqlCipherPragmas(QueryExecutor& connection, const QString& keyHex);

// Asks for write-ahead logging and answers the journal mode the engine reports, in lower
// case, or "unknown". Never throws.
QString switchToWal(QueryExecutor& connection);
