#pragma once

#include "bench_business.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "platform/business_files/active_account.h"

#include <functional>
#include <memory>

// A synthetic book of KESTROVAN_BENCH_SYNTHETIC rows (default 1000000) written straight into a
// fresh file, then opened again on the business's own worker as the application holds it, so a
// list's reads run off the calling thread.
struct WorkerBook {
    std::unique_ptr<BenchBusiness> file;
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> interfaceDb;
    qint64 rows = 0;
};

inline WorkerBook* writtenWorkerBook(const std::function<void(AppDatabase& db, qint64 rows)>& write)
{
    auto* b = new WorkerBook;
    b->rows = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                    : 1000000;
    b->file = std::make_unique<BenchBusiness>();
    write(*b->file->db, b->rows);
    dropBenchIndexes(*b->file->db);
    const QString path = b->file->dir.filePath(QStringLiteral("b.db"));
    b->file->db.reset();
    b->file->connection.reset();
    b->business = std::make_shared<BusinessDatabase>(path, databaseKeyForPassword(QStringLiteral("bench")));
    b->business->waitUntilOpen();
    b->interfaceDb = interfaceDatabaseOver(b->business);
    AccountMeta meta;
    meta.id = QStringLiteral("bench");
    meta.name = QStringLiteral("Bench");
    meta.dbPath = path;
    ActiveAccount::set(b->interfaceDb, meta, b->business);
    return b;
}
