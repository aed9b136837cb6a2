// The first full backfill of a business that held data before it was linked: every row of every
// synchronised table queued once, on a business made by the generator (10^5 invoices unless
// KESTROVAN_BACKFILL_INVOICES says otherwise), in transactions of 500 rows against one commit
// per row. Reports rows queued per second for both (Google Benchmark counters).
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated book (required).
// KESTROVAN_BOOK_DIR: where the book is kept (default: a folder in the temporary folder).
// KESTROVAN_BACKFILL_BATCHED_ONLY: skip the run with one commit per row (it takes long on big books).
#include "bench_messages.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_recorder.h"
#include "platform/sync/full_backfill.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

struct Run {
    double seconds = 0.0;
    qint64 rows = 0;
};

Run backfillCopy(const GeneratorOptions& options, int rowsPerTransaction)
{
    const QString work = freshBookCopy(options, QStringLiteral(".backfill"));
    Run run;
    {
        OpenedBusiness opened = openGeneratedBusiness(work, options.password, options.encrypted);
        AppDatabase& db = *opened.db;
        // A book made before linking: no markers and an empty outbox.
        db.customStatement(QStringLiteral("DELETE FROM sync_records"));
        db.customStatement(QStringLiteral("DELETE FROM app_preferences WHERE key LIKE 'sync_%backfill%'"));
        const auto start = std::chrono::steady_clock::now();
        backfillFullSync(db, opened.tenantId, rowsPerTransaction);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.rows = db.syncRecords().count();
        opened.db.reset();
        opened.connection->close();
    }
    removeBookCopy(work);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    showOnlyWarnings();
    const std::optional<GeneratorOptions> book = generatedBenchBook("KESTROVAN_BACKFILL_INVOICES", 100000);
    if (!book)
        return 2;
    const GeneratorOptions options = *book;
    // As in the application: products pass through the audit trail.
    installAuditTrail();

    // One run each: a first backfill is a one-time job on a copy of the same book.
    const auto measure = [options](int rowsPerTransaction) {
        return [options, rowsPerTransaction](benchmark::State& state) {
            for (auto _ : state) {
                const Run run = backfillCopy(options, rowsPerTransaction);
                state.SetIterationTime(run.seconds);
                state.counters["rows"] = static_cast<double>(run.rows);
                state.counters["rows_per_s"] = static_cast<double>(run.rows) / run.seconds;
            }
        };
    };
    benchmark::RegisterBenchmark("backfill/500_rows_a_transaction", measure(kBackfillBatchRows))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    if (!qEnvironmentVariableIsSet("KESTROVAN_BACKFILL_BATCHED_ONLY"))
        benchmark::RegisterBenchmark("backfill/one_commit_per_row", measure(1))
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setAuditRecorderHook(nullptr);
    return 0;
}
