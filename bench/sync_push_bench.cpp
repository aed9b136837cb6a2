// The outbox push: pending rows sent to a stand-in sync service on 127.0.0.1, batch after batch,
// each batch read oldest first and marked synced. Rows per second for a fresh outbox, and over an
// outbox that already holds many synced rows, with no index on it, with the file's index on
// (status, created_at), and with one on created_at covering pending rows only; and the time of
// the pending count and of the revival of failed rows that follow.
//
// KESTROVAN_BENCH_DIR: where the business files are made (default: the temporary folder);
// each file is removed after its run.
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

enum Index { noIndex = 0, statusAndTime = 1, pendingOnly = 2 };

QString benchFile()
{
    QString dir = qEnvironmentVariable("KESTROVAN_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("kestrovan-sync-push-bench"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("outbox.db"));
}

void removeFile(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// Synced rows first (older), then the pending ones, each with a payload of a few hundred characters
// like an invoice row's.
void fillOutbox(BusinessDatabase& business, qint64 synced, qint64 pending, Index index)
{
    business.call([&](AppDatabase& db) {
        db.customStatement(QStringLiteral("DELETE FROM sync_records"));
        const QString insert = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO sync_records (id, tenant_id, entity_table, record_id, operation, payload, status, created_at, "
            "updated_at) "
            "SELECT printf('%s-%09d', ?, i), 'tenant-1', 'sales_invoices', printf('rec-%09d', i), 'update', "
            "printf('{\"id\":\"rec-%09d\",\"invoice_number\":\"INV-%d\",\"customer_id\":\"cust-%d\",\"total\":%d.5,"
            "\"paid_amount\":0.0,\"payment_status\":\"unpaid\",\"notes\":\"%s\",\"created_at\":\"2025-01-01T10:00:00.000Z\"}', "
            "i, i, i % 997, i % 100000, substr(hex(randomblob(100)), 1, 180)), ?, ? + i / 20, ? + i / 20 FROM n");
        db.transaction([&] {
            if (synced > 0)
                db.customStatement(insert,
                                   {synced, QStringLiteral("old"), QStringLiteral("synced"), 1'600'000'000, 1'600'000'000});
            db.customStatement(insert, {pending, QStringLiteral("new"), QStringLiteral("pending"), 1'700'000'000, 1'700'000'000});
        });
        // The file comes with the status index; the other forms are measured without it.
        if (index != statusAndTime)
            db.customStatement(QStringLiteral("DROP INDEX idx_sync_records_status"));
        if (index == pendingOnly)
            db.customStatement(
                QStringLiteral("CREATE INDEX bench_sync_records ON sync_records (created_at) WHERE status = 'pending'"));
        db.customStatement(QStringLiteral("ANALYZE sync_records"));
        return 0;
    });
}

void PushPending(benchmark::State& state)
{
    const qint64 synced = state.range(0);
    const qint64 pending = state.range(1);
    const auto index = static_cast<Index>(state.range(2));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = benchFile();
        removeFile(path);
        auto business = std::make_shared<BusinessDatabase>(path, databaseKeyForPassword(QStringLiteral("bench")));
        business->waitUntilOpen();
        fillOutbox(*business, synced, pending, index);
        FakeSyncService service;
        ReceivePort<SyncWorkerMessage> reports([](const SyncWorkerMessage&) {});
        auto worker = std::make_unique<SyncWorker>(
            SyncWorkerBoot{reports.sendPort(), business, {service.baseUrl(), QStringLiteral("key"), QStringLiteral("token")}});
        worker->start();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        worker->push();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        // What every push job and every sync-now adds: the pending count and the revival.
        const auto countStart = std::chrono::steady_clock::now();
        const int left = worker->countPending();
        const auto reviveStart = std::chrono::steady_clock::now();
        worker->reviveFailed();
        const auto reviveEnd = std::chrono::steady_clock::now();
        state.counters["count_ms"] = std::chrono::duration<double, std::milli>(reviveStart - countStart).count();
        state.counters["revive_ms"] = std::chrono::duration<double, std::milli>(reviveEnd - reviveStart).count();
        if (left != 0 || static_cast<qint64>(service.stored().size()) != pending)
            state.SkipWithError("the push left rows behind");
        state.counters["requests"] = static_cast<double>(service.pushes().size());
        worker.reset();
        business.reset();
        removeFile(path);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(pending * state.iterations()) / seconds);
}

// Arguments: synced rows already in the outbox, pending rows pushed, index (0 none, 1 the
// file's own on status and created_at, 2 on created_at of pending rows).
BENCHMARK(PushPending)
    ->Args({0, 100'000, noIndex})
    ->Args({0, 100'000, statusAndTime})
    ->Args({0, 100'000, pendingOnly})
    ->Args({1'000'000, 100'000, statusAndTime})
    ->Args({1'000'000, 100'000, pendingOnly})
    ->Args({1'000'000, 2'000, noIndex})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    showOnlyWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
