// The depot's stock-in and stock-out tabs and its in/out report on a big book: each tab's first
// page with its count, the year's totals and the items' available quantities, and the report of
// the working year and of every date, as the worker reads them. The first read after opening
// the book (cold) and the following ones are timed apart; each figure carries the load average.
//
// The book is the generator's book of 1000 invoices extended in SQL with copies of one of its
// stock ins (with its ledger row) and one of its stock outs, spread over two years, up to
// 10^6 depot rows (KESTROVAN_DEPOT_ROWS), nine stock ins to one stock out; kept beside the
// generated book and reused.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
#include "book_bench_env.h"
#include "book_row_copies.h"
#include "business_generator.h"
#include "features/depot/depot_queries.h"
#include "features/depot/depot_report_tab.h"
#include "database/sync_queue.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

QString depotScreensBook(qint64 rows)
{
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    generateBusiness(options);
    const QString path = options.path + QStringLiteral(".screens") + QString::number(rows);
    const QString done = path + QStringLiteral(".done");
    if (QFileInfo::exists(path) && QFileInfo::exists(done))
        return path;
    OpenedBusiness opened = openWorkingCopy(options.path, path, benchBookPassword(), true);
    AppDatabase& db = *opened.db;
    const auto in = db.depotStockIns().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1});
    const auto out = db.depotStockOuts().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1});
    if (in.empty() || out.empty())
        throw std::runtime_error("the generated book holds no stock in or stock out to copy");
    const qint64 outs = rows / 10;
    const qint64 ins = rows - outs;
    const QString older = QStringLiteral("t.entry_date - (n.i % 730) * 86400");
    const auto started = std::chrono::steady_clock::now();
    constexpr qint64 chunk = 100000;
    for (qint64 first = 0; first < ins; first += chunk) {
        const qint64 end = std::min(ins, first + chunk);
        const QString copyId = QStringLiteral("printf('bsi-%08d', n.i)");
        db.transaction([&] {
            copyBookRows(db, QStringLiteral("depot_stock_ins"), QStringLiteral("id = ?"), {in.front().id}, first, end,
                       {{QStringLiteral("id"), copyId}, {QStringLiteral("entry_date"), older}});
            copyBookRows(db, QStringLiteral("currency_ledger_entries"),
                       QStringLiteral("reference_type = 'depot_in' AND reference_id = ?"), {in.front().id}, first, end,
                       {{QStringLiteral("id"), QStringLiteral("printf('bsl-%08d', n.i)")},
                        {QStringLiteral("reference_id"), copyId},
                        {QStringLiteral("entry_date"), older}});
        });
        db.customStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    db.transaction([&] {
        copyBookRows(db, QStringLiteral("depot_stock_outs"), QStringLiteral("id = ?"), {out.front().id}, 0, outs,
                   {{QStringLiteral("id"), QStringLiteral("printf('bso-%08d', n.i)")},
                    {QStringLiteral("entry_date"), older},
                    {QStringLiteral("qty"), QStringLiteral("0.01")}});
    });
    db.customStatement(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "extended with %lld stock ins and %lld stock outs in %.1f s\n", static_cast<long long>(ins),
                 static_cast<long long>(outs), std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    opened.db.reset();
    opened.connection->close();
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot mark the extended book");
    return path;
}

struct DepotScreensBook {
    OpenedBusiness opened;
    QString workPath;
    ~DepotScreensBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<DepotScreensBook> openScreensBook()
{
    const qint64 rows = std::max<qint64>(1000, qEnvironmentVariable("KESTROVAN_DEPOT_ROWS", QStringLiteral("1000000")).toLongLong());
    const QString source = depotScreensBook(rows);
    auto book = std::make_unique<DepotScreensBook>();
    book->workPath = source + QStringLiteral(".work");
    book->opened = openWorkingCopy(source, book->workPath, benchBookPassword(), true);
    return book;
}

// The working year as the bars and the period chip take it: the copies' last 365 local calendar
// days, from the first day's midnight to the last second of the last (the first copy keeps the
// template's date, the others go back from it).
FiscalYearWindow depotBenchYear(AppDatabase& db)
{
    const qint64 last
        = db.customSelect(QStringLiteral("SELECT entry_date FROM depot_stock_ins WHERE id = 'bsi-00000000'")).scalar().toInt();
    const QDate lastDay = QDateTime::fromSecsSinceEpoch(last).date();
    return FiscalYearWindow{FiscalYearWindow::Kind::range, lastDay.addDays(-364).startOfDay().toSecsSinceEpoch(),
                            lastDay.addDays(1).startOfDay().toSecsSinceEpoch() - 1};
}

template <class Read>
void depotTimedReads(benchmark::State& state, Read read)
{
    const auto book = openScreensBook();
    AppDatabase& db = *book->opened.db;
    bool cold = true;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const qint64 count = read(db, book->opened.tenantId);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        if (cold) {
            state.counters["cold_ms"] = seconds * 1000;
            state.counters["rows"] = double(count);
            cold = false;
        }
    }
    state.SetLabel(benchLoadAverage());
}

void stockInFirstPage(benchmark::State& state)
{
    depotTimedReads(state, [](AppDatabase& db, const QString& tenant) {
        const DepotInPage page = loadDepotInPage(db, {tenant, depotBenchYear(db)}, 0);
        benchmark::DoNotOptimize(page.moneyTotal);
        return qint64(page.slice.total);
    });
}

void stockOutFirstPage(benchmark::State& state)
{
    depotTimedReads(state, [](AppDatabase& db, const QString& tenant) {
        const DepotOutPage page = loadDepotOutPage(db, {tenant, depotBenchYear(db)}, 0);
        benchmark::DoNotOptimize(page.qtyTotal);
        return qint64(page.slice.total);
    });
}

void depotReport(benchmark::State& state, bool wholeYears)
{
    depotTimedReads(state, [wholeYears](AppDatabase& db, const QString& tenant) {
        ReportParams params;
        params.tenant = tenant;
        if (!wholeYears) {
            const FiscalYearWindow year = depotBenchYear(db);
            params.from = QDateTime::fromSecsSinceEpoch(year.fromSecs);
            params.to = QDateTime::fromSecsSinceEpoch(year.toSecs);
        }
        const ReportModel model = depotReportModel(db, params);
        return qint64(model.rows().size());
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_DepotInFirstPage", stockInFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    benchmark::RegisterBenchmark("BM_DepotOutFirstPage", stockOutFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    benchmark::RegisterBenchmark("BM_DepotReportYear", depotReport, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::RegisterBenchmark("BM_DepotReportEveryDate", depotReport, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
