// The fixed-asset register over a million assets and the categories tab over a hundred
// thousand categories: each tab's first page with its count, read through the list frame's
// reader on the business's worker and delivered to the interface thread, as the tab asks for it
// when it opens. "onInterfaceThread" counts the reads that ran on the interface thread (0 when
// the worker serves them). Each figure carries the machine's load average.
//
// The books: KESTROVAN_BENCH_SYNTHETIC assets (default 1000000, one in a hundred deleted, spread
// over 500 categories and three years of acquisition dates), and a tenth as many categories
// (one in fifty deleted) each naming the three standard accounts, written straight into fresh
// business files.
#include "business_generator.h"
#include "domain/reports/asset_report_queries.h"
#include "features/assets/assets_queries.h"
#include "statement_plans.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

const QString kAssetsBenchTenant = QStringLiteral("t1");

void writeAccounts(AppDatabase& db)
{
    db.customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type, account_nature) "
                                      "VALUES ('coa-1500', ?1, '1500', 'Fixed Assets', 'asset', 'debit'), "
                                      "('coa-1590', ?1, '1590', 'Accumulated Depreciation', 'asset', 'credit'), "
                                      "('coa-5500', ?1, '5500', 'Depreciation', 'expense', 'debit')"),
                       {kAssetsBenchTenant});
}

void writeCategories(AppDatabase& db, qint64 categories)
{
    db.customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO fixed_asset_categories (id, tenant_id, code, name_en, depreciation_method, useful_life_months, "
                       "salvage_percent, asset_coa_account_id, accum_dep_coa_account_id, dep_expense_coa_account_id, is_deleted) "
                       "SELECT printf('cat-%07d', i), ?, printf('C%07d', (i * 7919) % ?), printf('Category %07d', i), "
                       "CASE WHEN i % 3 = 0 THEN 'declining_balance' ELSE 'straight_line' END, 36 + (i % 5) * 12, i % 20, "
                       "'coa-1500', 'coa-1590', 'coa-5500', i % 50 = 0 FROM n"),
        {categories, kAssetsBenchTenant, categories});
}

void writeRegister(AppDatabase& db, qint64 assets)
{
    db.transaction([&] {
        writeAccounts(db);
        writeCategories(db, 500);
        // Codes spread over the register (a stride prime to the count), dates over three years.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO fixed_assets (id, tenant_id, code, name, category_id, acquisition_date, put_to_use_date, "
                           "original_cost, salvage_value, depreciation_method, useful_life_months, status, "
                           "accumulated_depreciation, is_deleted) "
                           "SELECT printf('fa-%08d', i), ?, printf('FA-%07d', (i * 7919) % ?), printf('Machine %07d', i), "
                           "printf('cat-%07d', i % 500), 1704067200 + (i % 1095) * 86400, 1704067200 + (i % 1095) * 86400, "
                           "12000 + (i % 97) * 10, 0, 'straight_line', 60, "
                           "CASE i % 3 WHEN 0 THEN 'registered' WHEN 1 THEN 'active' ELSE 'disposed' END, (i % 7) * 100, "
                           "i % 100 = 0 FROM n"),
            {assets, kAssetsBenchTenant, assets});
    });
}

// The books this run wrote, closed and removed when main ends: a book no chosen case reads is
// never written.
std::vector<WorkerBook*>& madeBooks()
{
    static std::vector<WorkerBook*> books;
    return books;
}

WorkerBook* made(WorkerBook* book)
{
    madeBooks().push_back(book);
    return book;
}

WorkerBook& registerBook()
{
    static WorkerBook* kept = made(writtenWorkerBook(writeRegister));
    return *kept;
}

WorkerBook& categoriesBook()
{
    static WorkerBook* kept = made(writtenWorkerBook([](AppDatabase& db, qint64 rows) {
        db.transaction([&] {
            writeAccounts(db);
            writeCategories(db, std::max<qint64>(1, rows / 10));
        });
    }));
    return *kept;
}

// 10^4 assets, and per book row one maintenance record (one in a hundred deleted, a third posted)
// or one voucher line: vouchers of ten lines, the three types in turn, nine in ten posted, one in
// a hundred deleted, dated over three years; a third of the assets in a foreign currency.
void writeSmallRegister(AppDatabase& db)
{
    writeAccounts(db);
    writeCategories(db, 50);
    db.customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000) "
                       "INSERT INTO fixed_assets (id, tenant_id, code, name, category_id, acquisition_date, put_to_use_date, "
                       "original_cost, salvage_value, depreciation_method, useful_life_months, status, accumulated_depreciation) "
                       "SELECT printf('fa-%08d', i), ?, printf('FA-%07d', i), printf('Machine %07d', i), printf('cat-%07d', i % 50), "
                       "1704067200 + (i % 1095) * 86400, 1704067200 + (i % 1095) * 86400, 12000 + (i % 97) * 10, 0, "
                       "'straight_line', 60, CASE i % 3 WHEN 0 THEN 'registered' WHEN 1 THEN 'active' ELSE 'disposed' END, "
                       "(i % 7) * 100 FROM n"),
        {kAssetsBenchTenant});
}

WorkerBook& maintenanceBook()
{
    static WorkerBook* kept = made(writtenWorkerBook([](AppDatabase& db, qint64 rows) {
        db.transaction([&] {
            writeSmallRegister(db);
            db.customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO asset_maintenances (id, tenant_id, maintenance_no, asset_id, maintenance_date, "
                               "maintenance_type, cost, status, capitalize, counter_account_id, is_deleted) "
                               "SELECT printf('mt-%08d', i), ?, printf('MT-%07d', i), printf('fa-%08d', (i * 7919) % 10000), "
                               "1704067200 + (i % 1095) * 86400 + i % 86400, "
                               "CASE i % 4 WHEN 0 THEN 'service' WHEN 1 THEN 'repair' WHEN 2 THEN 'inspection' ELSE 'upgrade' END, "
                               "10 + i % 500, CASE WHEN i % 3 = 0 THEN 'posted' ELSE 'draft' END, i % 4 = 3, 'coa-1500', "
                               "i % 100 = 0 FROM n"),
                {rows, kAssetsBenchTenant});
        });
    }));
    return *kept;
}

WorkerBook& voucherLinesBook()
{
    static WorkerBook* kept = made(writtenWorkerBook([](AppDatabase& db, qint64 rows) {
        db.transaction([&] {
            writeSmallRegister(db);
            db.customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                                              "VALUES ('cur-afn', ?1, 'AFN', '؋', 'Afghani', 1, 1), "
                                              "('cur-usd', ?1, 'USD', '$', 'Dollar', 70, 0)"),
                               {kAssetsBenchTenant});
            const qint64 vouchers = std::max<qint64>(1, rows / 10);
            db.customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                               "counter_account_id, currency_id, exchange_rate, total_amount, is_deleted) "
                               "SELECT printf('av-%08d', i), ?, "
                               "CASE i % 3 WHEN 0 THEN 'acquisition' WHEN 1 THEN 'depreciation' ELSE 'disposal' END, "
                               "printf('V-%08d', i), 1704067200 + (i % 1095) * 86400 + i % 86400, "
                               "CASE WHEN i % 10 = 9 THEN 'draft' ELSE 'posted' END, 'coa-1500', "
                               "CASE WHEN i % 3 = 0 THEN 'cur-usd' ELSE 'cur-afn' END, CASE WHEN i % 3 = 0 THEN 70 ELSE 1 END, "
                               "10000, i % 100 = 0 FROM n"),
                {vouchers, kAssetsBenchTenant});
            db.customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, disposal_type, "
                               "book_value, accumulated_at_post, period_from, period_to) "
                               "SELECT printf('al-%09d', i), ?, printf('av-%08d', i / 10), printf('fa-%08d', (i * 7919) % 10000), "
                               "100 + i % 900, CASE WHEN i % 2 = 0 THEN 'sale' END, 500, 100, "
                               "1704067200 + ((i / 10) % 1095) * 86400, 1704067200 + ((i / 10) % 1095) * 86400 + 2592000 FROM n"),
                {rows, kAssetsBenchTenant});
        });
    }));
    return *kept;
}

void maintenanceFirstPageWithCount(benchmark::State& state)
{
    timeWorkerBookPage(state, maintenanceBook(), {QStringLiteral("asset_maintenances"), QStringLiteral("fixed_assets")},
                       AssetListFilter{kAssetsBenchTenant}, 0, loadAssetMaintenancePage,
                       [](const AssetMaintenancePage& read) -> const PageSlice<AssetMaintenanceListRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(maintenanceFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A report's first page and its row count, cold: before each read the file is evicted from the
// system's cache and opened on a new connection (its own page cache empty), then read on a
// thread of its own as the report frame reads off the interface thread; the range is the book's
// last year (the valuation: as of its last day). KESTROVAN_BENCH_PLAN prints each statement's
// time and plan of one more cold read.
template <class Load>
void reportFirstPageWithCount(benchmark::State& state, WorkerBook& book, AssetReport report, Load load)
{
    AssetReportQuery query{.tenantId = kAssetsBenchTenant,
                           .from = QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                           .to = QDateTime(QDate(2025, 12, 31), QTime(0, 0)),
                           .page = ReportPageRequest{}};
    if (report == AssetReport::Valuation)
        query.from.reset();
    const QString path = book.file->dir.filePath(QStringLiteral("b.db"));
    const auto opened = [&] {
        evictBenchFileFromSystemCache(path);
        return SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
    };
    std::size_t shown = 0;
    qint64 total = 0;
    const auto read = [&](AppDatabase& db) {
        shown = load(db, query).size();
        total = assetReportRowCount(db, report, query);
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = opened();
        AppDatabase db(*connection);
        state.ResumeTiming();
        std::thread worker([&] { read(db); });
        worker.join();
        benchmark::DoNotOptimize(total);
    }
    if (!qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN")) {
        auto connection = opened();
        AppDatabase db(*connection);
        printStatementPlans(*connection, db, [&] { read(db); });
    }
    state.counters["shown"] = double(shown);
    state.counters["listed"] = double(total);
    state.SetLabel(benchLoadAverage());
}

void registerReport(benchmark::State& state) { reportFirstPageWithCount(state, voucherLinesBook(), AssetReport::Register, loadAssetRegister); }
void valuationReport(benchmark::State& state) { reportFirstPageWithCount(state, voucherLinesBook(), AssetReport::Valuation, loadAssetValuation); }
void depreciationReport(benchmark::State& state)
{
    reportFirstPageWithCount(state, voucherLinesBook(), AssetReport::Depreciation, loadAssetDepreciation);
}
void acquisitionsReport(benchmark::State& state)
{
    reportFirstPageWithCount(state, voucherLinesBook(), AssetReport::Acquisitions, loadAcquisitions);
}
void disposalsReport(benchmark::State& state) { reportFirstPageWithCount(state, voucherLinesBook(), AssetReport::Disposals, loadDisposals); }
void maintenanceReport(benchmark::State& state) { reportFirstPageWithCount(state, maintenanceBook(), AssetReport::Maintenance, loadMaintenance); }
BENCHMARK(registerReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(valuationReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(depreciationReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(acquisitionsReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(disposalsReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(maintenanceReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();

void assetRegisterFirstPageWithCount(benchmark::State& state)
{
    timeWorkerBookPage(state, registerBook(), {QStringLiteral("fixed_assets"), QStringLiteral("fixed_asset_categories")},
                       AssetListFilter{kAssetsBenchTenant}, 0, loadAssetRegisterPage,
                       [](const AssetRegisterPage& read) -> const PageSlice<AssetRegisterRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(assetRegisterFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void assetCategoriesFirstPageWithCount(benchmark::State& state)
{
    timeWorkerBookPage(state, categoriesBook(), {QStringLiteral("fixed_asset_categories"), QStringLiteral("coa_accounts")},
                       AssetListFilter{kAssetsBenchTenant}, 0, loadAssetCategoryPage,
                       [](const AssetCategoryPage& read) -> const PageSlice<AssetCategoryListRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(assetCategoriesFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    for (WorkerBook* book : madeBooks()) {
        book->interfaceDb.reset();
        book->business.reset();
        book->file.reset();
    }
    return 0;
}
