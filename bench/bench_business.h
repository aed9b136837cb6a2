#pragma once

#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <stdexcept>

// Drops the indexes named in KESTROVAN_BENCH_WITHOUT_INDEXES (comma-separated), for the
// figures before an index; a name that is not an index name is refused.
inline void dropBenchIndexes(AppDatabase& db)
{
    static const QRegularExpression indexName(QStringLiteral("^idx_[a-z_]+$"));
    for (const QString& name : qEnvironmentVariable("KESTROVAN_BENCH_WITHOUT_INDEXES").split(u',', Qt::SkipEmptyParts)) {
        if (!indexName.match(name.trimmed()).hasMatch())
            throw std::invalid_argument("not an index name");
        db.customStatement(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(name.trimmed()));
    }
}

// A user's file holds no planner statistics (the program never analyses one), so the benches
// plan as it does: statistics a kept book holds are dropped. KESTROVAN_BENCH_WITH_STATISTICS=1
// analyses the book instead, for the figures beside. A connection open before reads the file's
// statistics again only when it reopens.
inline void planAsOnUsersFiles(AppDatabase& db)
{
    if (qEnvironmentVariableIntValue("KESTROVAN_BENCH_WITH_STATISTICS") == 1) {
        db.customStatement(QStringLiteral("ANALYZE"));
        return;
    }
    for (const char* table : {"sqlite_stat1", "sqlite_stat4"})
        db.customStatement(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
}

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

// Drops a book's file and its log from the system's file cache, so the next read comes from the
// disk: what a report costs on a computer that has not read the book since it started.
inline void evictBenchFileFromSystemCache(const QString& path)
{
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Business files kept for a whole run, one per size. They are closed when main ends: closed by
// a static destructor they would come after the crypto library's exit cleanup and crash.
inline std::map<int, std::unique_ptr<BenchBusiness>>& keptBenchBusinesses()
{
    static std::map<int, std::unique_ptr<BenchBusiness>> kept;
    return kept;
}

// The benchmarks' main for a program that keeps its files for the run.
inline int runBenchmarksClosingFiles(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keptBenchBusinesses().clear();
    return 0;
}

// One sale-like posting in one transaction: four journal lines and two party ledger rows with
// their running balances, each with its outbox row.
inline void postBenchSale(AppDatabase& db, const QString& tenant, int n, const QDateTime& date)
{
    const double amount = 100.0 + (n % 97);
    const QString reference = QStringLiteral("doc-%1").arg(n);
    db.transaction([&] {
        postCompoundJournalEntry(
            db,
            {QStringLiteral("Bench sale"),
             date,
             {{QStringLiteral("1000"), 0.0, amount, QStringLiteral("Cash"), QStringLiteral("debit"), QStringLiteral("asset")},
              {QStringLiteral("1200"), 0.0, 50.0, QStringLiteral("Accounts Receivable"), QStringLiteral("debit"),
               QStringLiteral("asset")},
              {QStringLiteral("4000"), amount + 20.0, 0.0, QStringLiteral("Sales Revenue"), QStringLiteral("credit"),
               QStringLiteral("income")},
              {QStringLiteral("2300"), 30.0, 0.0, QStringLiteral("Tax Payable"), QStringLiteral("credit"),
               QStringLiteral("liability")}},
             reference,
             QStringLiteral("sales_invoice"),
             tenant});
        postCurrencyLedgerEntry(db,
                                {amount, std::nullopt, QStringLiteral("Bench sale"), QStringLiteral("debit"),
                                 QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("sales_invoice"), tenant,
                                 reference, date});
        postCurrencyLedgerEntry(db,
                                {50.0, std::nullopt, QStringLiteral("Bench sale"), QStringLiteral("debit"),
                                 QStringLiteral("customer-%1").arg(n % 500), QStringLiteral("customer"),
                                 QStringLiteral("sales_invoice"), tenant, reference, date});
    });
}
