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
#include "features/assets/assets_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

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

WorkerBook& registerBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeRegister);
    return *kept;
}

WorkerBook& categoriesBook()
{
    static WorkerBook* kept = writtenWorkerBook([](AppDatabase& db, qint64 rows) {
        db.transaction([&] {
            writeAccounts(db);
            writeCategories(db, std::max<qint64>(1, rows / 10));
        });
    });
    return *kept;
}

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
    for (WorkerBook* book : {&registerBook(), &categoriesBook()}) {
        book->interfaceDb.reset();
        book->business.reset();
    }
    return 0;
}
