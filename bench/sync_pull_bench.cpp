// The pull of the sync worker: 10^5 changes of other devices fetched from a stand-in sync
// service on 127.0.0.1 in pages of 1,000, each page applied in one transaction and
// acknowledged. Changes per second, from the first request to the last acknowledgement.
//
// KESTROVAN_BENCH_DIR: where the business file is made (default: the temporary folder); it is
// removed after each run.
#include "bench_messages.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/sync/sync_worker.h"
#include "support/fake_sync_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

QString benchFile()
{
    QString dir = qEnvironmentVariable("KESTROVAN_BENCH_DIR");
    // An unset variable and an empty one both read as an empty string, so either leads to the
    // temporary folder.
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("kestrovan-sync-pull-bench"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("pull.db"));
}

void removeFile(const QString& path)
{
    // SQLite keeps side files under the database's name plus a suffix, and one left by a broken
    // run must not meet a new database. The empty suffix stands for the database file itself.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// Users and document categories in turn, each a new row.
void fillService(FakeSyncService& service, qint64 changes)
{
    for (qint64 i = 0; i < changes; ++i) {
        // Zero-padding gives distinct ids of equal length: 42 becomes pulled-000000042.
        // PullAndApply counts the rows by this prefix.
        const QString id = QStringLiteral("pulled-%1").arg(i, 9, 10, QLatin1Char('0'));
        if (i % 2 == 0)
            service.addChange(QStringLiteral("users"), QStringLiteral("update"),
                              {{QStringLiteral("id"), id},
                               {QStringLiteral("name"), QStringLiteral("Clerk ") + id},
                               {QStringLiteral("email"), id + QStringLiteral("@shop.af")}});
        else
            service.addChange(QStringLiteral("document_categories"), QStringLiteral("update"),
                              {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Bills ") + id}});
    }
}

void PullAndApply(benchmark::State& state)
{
    const qint64 changes = state.range(0);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = benchFile();
        removeFile(path);
        auto business = std::make_shared<BusinessDatabase>(path, databaseKeyForPassword(QStringLiteral("bench")));
        business->waitUntilOpen();
        auto ui = interfaceDatabaseOver(business);
        ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("tenant-1"));
        ui->setPref(QStringLiteral("device_id"), QStringLiteral("device-1"));
        // This goes with skipChangeIds(1) below: the pull starts after change 1, so 100,000
        // changes must leave last_change_id at 100001.
        ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("1"));
        FakeSyncService service;
        service.skipChangeIds(1);
        fillService(service, changes);
        // The worker needs a port to report to, but its messages are dropped here. Being declared
        // before the worker, the port also outlives it.
        ReceivePort<SyncWorkerMessage> reports([](const SyncWorkerMessage&) {});
        auto worker = std::make_unique<SyncWorker>(
            SyncWorkerBoot{reports.sendPort(), business, {service.baseUrl(), QStringLiteral("key"), QStringLiteral("token")}});
        worker->start();
        state.ResumeTiming();

        // This clock spans pull() alone, summed over the iterations, and is the base of
        // changes_per_s.
        const auto start = std::chrono::steady_clock::now();
        worker->pull();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const qint64 applied
            = ui->customSelect(QStringLiteral("SELECT (SELECT COUNT(*) FROM users WHERE id LIKE 'pulled-%') + "
                                              "(SELECT COUNT(*) FROM document_categories WHERE id LIKE 'pulled-%')"))
                  .scalar()
                  .toInt();
        // Both the row count and the stored position must match, so a pull that stops early gives
        // no valid result. SkipWithError does not leave the loop, so the cleanup below still runs.
        if (applied != changes || ui->getPref(QStringLiteral("last_change_id")) != QString::number(changes + 1))
            state.SkipWithError("the pull left changes behind");
        state.counters["pages"] = static_cast<double>(service.acks().size());
        // The worker and the interface database go before the business database they work on, and
        // the file is removed only after all three are released.
        worker.reset();
        ui.reset();
        business.reset();
        removeFile(path);
        state.ResumeTiming();
    }
    // The seconds cover all iterations, so the changes are multiplied to match: 100,000 changes in
    // 4 seconds give 25,000.
    state.counters["changes_per_s"] = benchmark::Counter(static_cast<double>(changes * state.iterations()) / seconds);
}

// One fixed iteration keeps the library from repeating the costly setup to reach its minimum time.
BENCHMARK(PullAndApply)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    showOnlyWarnings();
    // Initialize takes the library's own flags out of argv and must come before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
