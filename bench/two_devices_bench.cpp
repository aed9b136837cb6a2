// Two business files on one machine and one stand-in sync service on 127.0.0.1: a generated book
// (sales, purchases, transits, returns, adjustments, receipts and expenses) queued whole and
// pushed by its device, then restored from nothing by a second device in tiers, as the cloud
// sign-in restores it. Rows per second of the push, and changes per second of the restore from
// the initial-sync command to its last report.
//
// KESTROVAN_BENCH_DIR: where the two files are made (default: the temporary folder); both are
// removed after the run.
#include "bench_messages.h"
#include "business_generator.h"
#include "database/sqlcipher_setup.h"
#include "platform/sync/full_backfill.h"
#include "support/fake_sync_service.h"
#include "support/sync_device.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

QString benchDir()
{
    QString dir = qEnvironmentVariable("KESTROVAN_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("kestrovan-two-devices-bench"));
    QDir().mkpath(dir);
    return dir;
}

void removeFile(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PushThenRestore(benchmark::State& state)
{
    const QString aPath = QDir(benchDir()).filePath(QStringLiteral("device-a.db"));
    const QString bPath = QDir(benchDir()).filePath(QStringLiteral("device-b.db"));
    for (auto _ : state) {
        removeFile(aPath);
        removeFile(bPath);
        GeneratorOptions options;
        options.invoices = state.range(0);
        options.products = 60;
        options.parties = 40;
        options.seed = 23;
        options.path = aPath;
        options.password = QStringLiteral("bench-a");
        generateBusiness(options);

        FakeSyncService service;
        qint64 pushed = 0;
        double pushSeconds = 0;
        {
            SyncDevice a(aPath, databaseKeyForPassword(options.password),
                         SyncCredentials{service.baseUrl(), QStringLiteral("key-a"), std::nullopt});
            const QString tenant = a.ui->customSelect(QStringLiteral("SELECT tenant_id FROM accounts LIMIT 1")).scalar().toText();
            a.ui->setPref(QStringLiteral("tenant_id"), tenant);
            a.ui->setPref(QStringLiteral("device_id"), QStringLiteral("device-a"));
            if (!a.start()) {
                state.SkipWithError("the worker of device a never started");
                return;
            }
            backfillFullSync(*a.ui, tenant);
            pushed = a.ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = 'pending'"))
                         .scalar()
                         .toInt();
            const auto start = std::chrono::steady_clock::now();
            a.worker->push();
            pushSeconds = secondsSince(start);
            if (static_cast<qint64>(service.stored().size()) != pushed) {
                state.SkipWithError("the push left rows behind");
                return;
            }
        }

        SyncDevice b(bPath, databaseKeyForPassword(QStringLiteral("bench-b")),
                     SyncCredentials{service.baseUrl(), QStringLiteral("key-b"), std::nullopt});
        b.ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("cloud-tenant"));
        b.ui->setPref(QStringLiteral("device_id"), QStringLiteral("device-b"));
        if (!b.start()) {
            state.SkipWithError("the worker of device b never started");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        b.send(InitialSyncCmd{});
        if (!b.waitUntilJobEnds(600000) || b.lastReport().status != QLatin1String("idle")) {
            state.SkipWithError("the restore did not finish");
            return;
        }
        const double restoreSeconds = secondsSince(start);
        const int restored = b.lastReport().restoredCount;
        state.counters["rows"] = static_cast<double>(pushed);
        state.counters["push_rows_per_s"] = static_cast<double>(pushed) / pushSeconds;
        state.counters["restored"] = restored;
        state.counters["restore_rows_per_s"] = static_cast<double>(restored) / restoreSeconds;
    }
    removeFile(aPath);
    removeFile(bPath);
}

BENCHMARK(PushThenRestore)->Arg(2'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    showOnlyWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
