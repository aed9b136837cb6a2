#pragma once

#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"

#include <sqlite3.h>

// Commits a statement whose change stays in the write-ahead log beside the file, as a business
// that ended uncleanly leaves it: the connection closes without bringing the log into the file.
inline void commitIntoTheLogOnly(const QString& file, const QString& password, const QString& sql)
{
    auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
    sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    connection->execute(sql);
    connection->close();
}
