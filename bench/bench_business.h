#pragma once

#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"

#include <QTemporaryDir>

#include <memory>

// A fresh encrypted business file in a temporary folder, opened and migrated.
struct BenchBusiness {
    QTemporaryDir dir;
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;
    BenchBusiness()
    {
        connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("b.db")),
                                                   databaseKeyForPassword(QStringLiteral("bench")));
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }
};
