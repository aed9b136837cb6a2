/*
 * Writes a CSV of generated products, then runs it through ProductImportRun in chunks until no
 * work is left, and reports rows per second and peak memory. Each iteration gets its own business
 * and file, made while the clock is paused. A run that did not import every row is marked as an
 * error.
 */
#include "bench_business.h"
#include "domain/stock/product_import.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// The bulk import of 100,000 product rows of the template's shape (units, master data, opening
// stock with its journal entry) into an encrypted business with a default warehouse.
static void BM_ImportProducts(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BenchBusiness business;
        business.db->customStatement(
            QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, is_default) VALUES ('w1', 't1', 'Main', 1)"));
        const QString path = business.dir.filePath(QStringLiteral("import.csv"));
        {
            // The inner block closes the file, which flushes its last rows to disk before the
            // import opens the path.
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("Name,Barcode,SKU,Category,Brand,Unit 1,Unit 2,Unit 2 per Unit 1,Buy Price,Sell Price,Opening Quantity\n");
            // Name, barcode and SKU carry the row number, so they never repeat, while the other
            // values cycle. Row 95 gets Cat 45, Brand 15, a buy price of 15.00, a sell price of
            // 20.00 and an opening quantity of 4; every seventh row opens with 0.
            for (int i = 0; i < rows; ++i)
                file.write(QStringLiteral("Product %1,B%1,S%1,Cat %2,Brand %3,Carton,Piece,12,%4.00,%5.00,%6\n")
                               .arg(i)
                               .arg(i % 50)
                               .arg(i % 20)
                               .arg(10 + i % 90)
                               .arg(15 + i % 90)
                               .arg(i % 7)
                               .toUtf8());
        }
        ProductImportRun run(path, QStringLiteral("t1"), ImportMessages{}, business.dir.path());
        std::atomic<bool> cancel{false};
        state.ResumeTiming();
        // If prepare fails, no chunk is processed and the count check below is left to report it.
        if (run.prepare(*business.db))
            while (run.processChunk(*business.db, ProductImportRun::kChunkRows, cancel)) {
            }
        state.PauseTiming();
        if (run.tally().successCount != rows)
            state.SkipWithError("not every row was imported");
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the whole process's high-water mark and never falls, so
    // a later run's figure includes the peak of earlier ones.
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportProducts)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
