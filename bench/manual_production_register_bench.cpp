// The manual production register over a million runs: its first page with its count, read as
// the screen's reader reads it on the worker (descending and ascending, and a page far down),
// and the voucher of a 200-line run: the part taken on the interface thread (texts, fonts) and
// the layout the preview makes on a worker. Wall and CPU time, p50 and p99, with the load.
//
// The book is the generated one of 1000 invoices extended by SQL with copies of one run posted
// through the service (its row under new ids and numbers), so the register holds 10^6 runs
// without the hours the generator needs.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_PRODUCTION_RUNS: the runs the register holds (default 1000000).
#include "book_bench_env.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/inventory_service.h"
#include "features/production/production_queries.h"
#include "platform/audit/audit_recorder.h"
#include "print/pdf_fonts.h"
#include "print/production_voucher_pdf.h"

#include <QDir>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The clock counts the processor time of the whole process, every thread included, so a piece of
// work that spreads over threads can show more CPU than wall time. Seconds and nanoseconds are
// joined into one figure: 1 s and 250000000 ns give 1.25.
double registerCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Owns the working copy: destroying the struct drops the opened business together with the file at
// workPath, so the generated book beside it stays as it was for the next run.
struct RegisterBook {
    QString workPath;
    OpenedBusiness opened;
    ~RegisterBook() { dropWorkingCopy(opened, workPath); }
};

// The holder lives in a function static so that main can empty it explicitly. It stays null until
// a register benchmark asks for the book, so a run filtered down to the voucher benchmarks never
// builds one.
std::unique_ptr<RegisterBook>& registerBook()
{
    static std::unique_ptr<RegisterBook> book;
    return book;
}

// Builds the register at the first call and returns the same book afterwards. The build is slow,
// so callers must call this before their timed loop.
RegisterBook& openRegisterBook()
{
    auto& book = registerBook();
    if (book)
        return *book;
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    // Cleared before the generator starts writing, so the bulk of generated documents is not
    // handed to an audit recorder.
    setAuditRecorderHook(nullptr);
    generateBusiness(options);
    book = std::make_unique<RegisterBook>();
    book->workPath = options.path + QStringLiteral(".register");
    book->opened = openWorkingCopy(options.path, book->workPath, benchBookPassword(), true);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    // The run below consumes one unit, so a lot with more than one left covers it and is not
    // emptied. Ordering by rowid picks the same lot each time for the same book.
    const auto lots = db.inventoryLots().select(Query{.where = QStringLiteral("tenant_id = ? AND qty_remaining > 1"),
                                                      .args = {tenant},
                                                      .orderBy = QStringLiteral("rowid"),
                                                      .limit = 1});
    // The produced item must differ from the consumed one, hence the excluded product id.
    const auto made = db.products().select(
        Query{.where = QStringLiteral("tenant_id = ? AND id <> ?"), .args = {tenant, lots.front().productId}, .limit = 1});
    ManualRunRequest run;
    run.productionNumber = QStringLiteral("PRD-0000001");
    run.rawLines.push_back(
        ManualRunRawLine{lots.front().productId, lots.front().warehouseId, lots.front().id, std::nullopt, 1.0, 1.0, 0.0, 0.0});
    run.outputLines.push_back(
        ManualRunOutputLine{made.front().id, lots.front().warehouseId, std::nullopt, std::nullopt, 1.0, 1.0, 0.0, 100.0, 0.0});
    // Only this run goes through the service. Its row is the template that the SQL below
    // multiplies, and it counts as run number 1.
    const QString templateId = ManualProductionService(db, tenant, std::nullopt).post(run).id;
    // An unset, unreadable, zero or negative value reads as not above 0 and falls back to the
    // default.
    const qint64 runs = qEnvironmentVariableIntValue("KESTROVAN_PRODUCTION_RUNS") > 0
                            ? qEnvironmentVariableIntValue("KESTROVAN_PRODUCTION_RUNS")
                            : 1000000;
    const auto start = std::chrono::steady_clock::now();
    // Counting starts at 2 because the template is run 1, so a target of 1000000 adds 999999 rows.
    // Each copy gets its own id, number and date: i = 9 becomes PRD-0000009 with the raw cost
    // raised by 9 % 7 = 2 and the date value lowered by 9. Higher numbers therefore have earlier
    // dates. Only the production_entries row is copied, not the run's lines.
    db.customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO production_entries (id, tenant_id, production_number, currency_id, comment, total_raw_cost, "
                       "total_produced_cost, entry_date, created_at) SELECT 'bench-run-' || n.i, t.tenant_id, "
                       "printf('PRD-%07d', n.i), t.currency_id, t.comment, t.total_raw_cost + n.i % 7, t.total_produced_cost, "
                       "t.entry_date - n.i, t.created_at FROM n, (SELECT * FROM production_entries WHERE id = ?) AS t"),
        {runs, templateId});
    // Run after the bulk insert, so that the query planner's statistics describe the enlarged
    // table when the pages are read.
    db.customStatement(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "register of %lld runs made in %.1f s\n", static_cast<long long>(runs),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return *book;
}

// Sorts both vectors in place and picks by index, so they must hold at least one sample. With 200
// samples p50 is index 100 and p99 index 198; with 50 or 10 samples p99 is simply the slowest one.
void reportTimes(benchmark::State& state, std::vector<double>& wall, std::vector<double>& cpu)
{
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["p50_wall_ms"] = wall[wall.size() / 2];
    state.counters["p99_wall_ms"] = wall[std::min(wall.size() - 1, wall.size() * 99 / 100)];
    state.counters["p50_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["p99_cpu_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
}

// Times each call of work on its own. Anything the caller does before this call stays out of the
// figures.
void timed(benchmark::State& state, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = registerCpuSeconds();
        work();
        const double cpuElapsed = registerCpuSeconds() - cpuStart;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Manual time is given in seconds and counts only for benchmarks registered with
        // UseManualTime; the samples kept for the percentiles are in milliseconds.
        state.SetIterationTime(elapsed);
        wall.push_back(elapsed * 1e3);
        cpu.push_back(cpuElapsed * 1e3);
    }
    reportTimes(state, wall, cpu);
}

// Pages count from 0. The last page read is kept outside the timed lambda so that it can be
// checked afterwards.
void registerPage(benchmark::State& state, bool ascending, int page)
{
    RegisterBook& book = openRegisterBook();
    const ManualProductionFilter filter{book.opened.tenantId, ascending};
    ManualProductionPage read;
    timed(state, [&] {
        read = loadManualProductionPage(*book.opened.db, filter, page);
        benchmark::DoNotOptimize(read);
    });
    // A short page would make the timing look better than it is. Page 1000 needs 1001 * 15 = 15015
    // runs, so a much smaller KESTROVAN_PRODUCTION_RUNS fails here.
    if (read.slice.rows.size() != 15)
        state.SkipWithError("the page is not full");
    state.counters["runs"] = read.slice.total;
}

// Leaves tr and theme unset, because filling them is the very work voucherPrepare measures.
ManualProductionVoucher longVoucher()
{
    ManualProductionVoucher voucher;
    voucher.number = QStringLiteral("PRD-00001");
    voucher.entryDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    for (int i = 1; i <= 200; ++i)
        voucher.raw.append({QStringLiteral("Raw material %1").arg(i), QStringLiteral("Main store"), QStringLiteral("Box"), 100, 2, 1, 12.5});
    voucher.output.append({QStringLiteral("Bread"), QStringLiteral("Main store"), QStringLiteral("Piece"), 48, 0, 2500});
    voucher.format = a4PageFormat();
    voucher.language = QStringLiteral("fa");
    return voucher;
}

void voucherPrepare(benchmark::State& state)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_BENCH_ASSET_DIR));
    const ManualProductionVoucher base = longVoucher();
    const ProductionVoucherTexts texts;
    timed(state, [&] {
        // Each iteration starts from a fresh copy without texts or theme, so the cost of copying
        // the 200 lines is part of the figure.
        ManualProductionVoucher voucher = base;
        voucher.tr = productionVoucherLookup(texts, {}, voucher.language);
        voucher.theme = PdfFonts::theme();
        benchmark::DoNotOptimize(voucher);
    });
}

// Texts and theme are filled once before the loop, so only the building of the PDF is timed. It
// runs on the benchmark's own thread, not on a separate worker.
void voucherLayout(benchmark::State& state)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_BENCH_ASSET_DIR));
    ManualProductionVoucher voucher = longVoucher();
    voucher.tr = productionVoucherLookup({}, {}, voucher.language);
    voucher.theme = PdfFonts::theme();
    timed(state, [&] { benchmark::DoNotOptimize(buildManualProductionVoucherPdf(voucher)); });
}

} // namespace

int main(int argc, char** argv)
{
    // The voucher lays its texts out with the font engine, which needs a (screenless) application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform variable is set, since Qt chooses its platform plugin while the
    // application is constructed.
    QGuiApplication app(argc, argv);
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated books\n");
        return 1;
    }
    QDir().mkpath(benchBookDir());
    benchmark::RegisterBenchmark("manual_production_register/first_page_descending",
                                 [](benchmark::State& state) { registerPage(state, false, 0); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("manual_production_register/first_page_ascending",
                                 [](benchmark::State& state) { registerPage(state, true, 0); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("manual_production_register/page_1000",
                                 [](benchmark::State& state) { registerPage(state, false, 1000); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    benchmark::RegisterBenchmark("manual_production_voucher_200_lines/interface_thread_part", voucherPrepare)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    benchmark::RegisterBenchmark("manual_production_voucher_200_lines/worker_layout", voucherLayout)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    // Takes the library's own flags, such as a name filter, out of the arguments before the
    // registered benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the working copy while the application still exists, rather than leaving it to the
    // destruction of statics after main has returned. Does nothing if no register benchmark ran.
    registerBook().reset();
    return 0;
}
