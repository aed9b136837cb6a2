#pragma once

// What the report tab benches share: a book kept for the run and opened anew with its file
// evicted before every read, and a tab's figures and first page read on a worker thread as the
// screen asks for them (the tab's computation, then page 0 of a paged tab).
#include "bench_business.h"
#include "book_bench_env.h"
#include "statement_plans.h"
#include "ui/state/report_tab_declaration.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

struct ColdReportBook {
    std::unique_ptr<BenchBusiness> file;
    QString path;

    void reopenCold()
    {
        file->db.reset();
        file->connection.reset();
        evictBenchFileFromSystemCache(path);
        file->connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
        file->db = std::make_unique<AppDatabase>(*file->connection);
    }
};

// "listed" counts the tab's rows, "onInterfaceThread" the reads that ran on the calling thread,
// "pagesRead" the pages a cold read took from the file (the last run's); `request` is the page a
// paged tab reads (the first in the tab's own order unless told).
inline void timeReportTabCold(benchmark::State& state, ColdReportBook& book, const ReportTabSpec& spec, const ReportParams& params,
                              const ReportPageRequest& request = {})
{
    std::atomic<int> onInterface{0};
    const std::thread::id interfaceThread = std::this_thread::get_id();
    int lines = 0;
    int pagesRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        book.reopenCold();
        const int pagesBefore = benchPagesReadSinceOpen(book.file->connection->handle());
        state.ResumeTiming();
        std::thread worker([&] {
            if (std::this_thread::get_id() == interfaceThread)
                ++onInterface;
            const ReportModel model = spec.compute(*book.file->db, params);
            lines = model.pagedRowCount.value_or(int(model.rows().size()));
            if (spec.paged())
                benchmark::DoNotOptimize(spec.page(*book.file->db, params, request));
        });
        worker.join();
        state.PauseTiming();
        pagesRead = benchPagesReadSinceOpen(book.file->connection->handle()) - pagesBefore;
        state.ResumeTiming();
    }
    // One more cold read, its statements timed and planned when KESTROVAN_BENCH_PLAN asks.
    if (!qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN")) {
        book.reopenCold();
        printStatementPlans(*book.file->connection, *book.file->db, [&] {
            const ReportModel model = spec.compute(*book.file->db, params);
            if (spec.paged())
                benchmark::DoNotOptimize(spec.page(*book.file->db, params, request));
        });
    }
    state.counters["listed"] = double(lines);
    state.counters["onInterfaceThread"] = double(onInterface.load());
    state.counters["pagesRead"] = double(pagesRead);
    state.SetLabel(benchLoadAverage());
}
