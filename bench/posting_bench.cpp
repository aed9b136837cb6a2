// Throughput and latency of posting: each iteration is one transaction holding a compound entry
// of four lines (its outbox record included) and two per-currency ledger rows with their
// running balances and outbox records. Set POSTING_BENCH_ENTRIES to change the count.
#include "bench_business.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

const QString tenant = QStringLiteral("bench-tenant");

struct Business : BenchBusiness {
    Business()
    {
        auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                QStringLiteral("Afghani"));
        base.isBase = true;
        db->currencies().insert(base);
    }
};

int entryCount()
{
    const char* text = std::getenv("POSTING_BENCH_ENTRIES");
    // atoi gives 0 for text that is not a number, so an unset, non-numeric, zero or negative
    // setting falls back to 100000.
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 100000;
}

// Expects its values already in ascending order: it picks by position and does not sort.
double percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
        return 0.0;
    // The position is cut down to a whole number: five samples at 0.50 give 2.5, so index 2, the
    // middle one. The cap keeps a fraction of 1.0 on the last sample instead of one past it.
    const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
    return sorted[index];
}

void BM_PostCompoundEntryWithLedgerRows(benchmark::State& state)
{
    // Made once, before the loop, so all iterations post into the same growing book.
    Business business;
    AppDatabase& db = *business.db;
    const QDateTime date(QDate(2024, 6, 1), QTime(10, 0));
    std::vector<double> micros;
    // Room for every sample up front, so no reallocation falls inside the measured loop, whose
    // wall time feeds entries_per_s.
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        postBenchSale(db, tenant, n++, date);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["entries_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["outbox_rows"] = static_cast<double>(db.syncRecords().count());
}

} // namespace

// entryCount() runs while the benchmark is registered, before main, so the variable has to be set
// when the process starts.
BENCHMARK(BM_PostCompoundEntryWithLedgerRows)->Iterations(entryCount())->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
