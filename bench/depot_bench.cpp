// The depot on a big book: a stock-in save (row, outbox, supplier ledger and balance, journal
// and audit, one transaction) timed one at a time, p50 and p99, on generated books of several
// sizes; the opening repair of 10^4 depot records without journals; and the repair at an
// opening where nothing is missing. Each figure carries the machine's load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000000; 10^6 takes long to
// generate: build it ahead with generate_business --book 1000000 --dir DIR).
// KESTROVAN_BENCH_SAVES: stock ins timed per book (default 500).
#include "book_bench_env.h"
#include "business_generator.h"
#include "domain/depot/depot_journals.h"
#include "domain/depot/depot_service.h"
#include "platform/audit/audit_recorder.h"
#include "database/sync_queue.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {




// A working copy of a generated book; the book itself stays as it was made.
struct DepotBook {
    QString workPath;
    OpenedBusiness opened;
    QString vendor = QStringLiteral("vend-00001");
    QString item;
    ~DepotBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<DepotBook> openBook(qint64 invoices)
{
    const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    auto book = std::make_unique<DepotBook>();
    book->workPath = options.path + QStringLiteral(".depot");
    book->opened = openWorkingCopy(options.path, book->workPath, benchBookPassword(), true);
    book->item = book->opened.db->depotItems().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1}).front().id;
    return book;
}

void stockInSave(benchmark::State& state, qint64 invoices)
{
    const auto book = openBook(invoices);
    AppDatabase& db = *book->opened.db;
    DepotService depot(db, book->opened.tenantId);
    const DepotStockInEntry entry{.entryDate = QDateTime(QDate(2026, 12, 30), QTime(11, 0)),
                                  .accountId = book->vendor,
                                  .itemId = book->item,
                                  .billNo = QStringLiteral("BENCH"),
                                  .unit = QStringLiteral("box"),
                                  .qty = 12,
                                  .cost = 37.5};
    depot.saveStockIn(entry); // the first of a run finds its accounts made
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(depot.saveStockIn(entry));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
}

// 5000 stock ins (half never posted, half with their ledger row) and 5000 stock outs, none with
// a journal: the repair values and posts all 10^4 in one transaction.
void backfillMissing(benchmark::State& state, qint64 invoices)
{
    const auto book = openBook(invoices);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    DepotService depot(db, tenant);
    const QDateTime date(QDate(2026, 12, 30), QTime(10, 0));
    db.transaction([&] {
        for (int i = 0; i < 5000; ++i) {
            if (i % 2 == 0) {
                depot.saveStockIn({.entryDate = date, .accountId = book->vendor, .itemId = book->item, .billNo = QStringLiteral("M"),
                                   .unit = QStringLiteral("box"), .qty = 3, .cost = 11});
            } else {
                db.depotStockIns().insert(DepotStockInsCompanion::insert(AppDatabase::newId(), tenant, date, book->vendor, book->item,
                                                                         QStringLiteral("M"), QStringLiteral("box"), 3, 11));
            }
            db.depotStockOuts().insert(
                DepotStockOutsCompanion::insert(AppDatabase::newId(), tenant, date, book->item, 1, QStringLiteral("exp-type-1")));
        }
    });
    const auto dropJournals = [&] {
        db.customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id IN (SELECT id FROM journal_entries "
                                          "WHERE reference_type IN ('depot_in', 'depot_out') AND entry_date = %1)")
                               .arg(date.toSecsSinceEpoch()));
        db.customStatement(QStringLiteral("DELETE FROM journal_entries WHERE reference_type IN ('depot_in', 'depot_out') "
                                          "AND entry_date = %1")
                               .arg(date.toSecsSinceEpoch()));
    };
    int posted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropJournals();
        state.ResumeTiming();
        posted = backfillDepotJournals(db);
    }
    state.counters["posted"] = posted;
    state.SetLabel(benchLoadAverage());
}

void backfillNoneMissing(benchmark::State& state, qint64 invoices)
{
    const auto book = openBook(invoices);
    AppDatabase& db = *book->opened.db;
    int posted = 0;
    for (auto _ : state)
        posted = backfillDepotJournals(db);
    state.counters["posted"] = posted;
    state.counters["depot_rows"] = static_cast<double>(db.depotStockIns().count() + db.depotStockOuts().count());
    state.SetLabel(benchLoadAverage());
}


} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    const qint64 saves = std::max<qint64>(1, qEnvironmentVariable("KESTROVAN_BENCH_SAVES").toLongLong());
    for (const qint64 size : benchBookSizes()) {
        const std::string book = std::to_string(size);
        benchmark::RegisterBenchmark(("BM_DepotStockInSave/" + book).c_str(), stockInSave, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariable("KESTROVAN_BENCH_SAVES").isEmpty() ? 500 : saves);
        benchmark::RegisterBenchmark(("BM_DepotBackfill10kMissing/" + book).c_str(), backfillMissing, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_DepotOpeningNoneMissing/" + book).c_str(), backfillNoneMissing, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
