// The three voucher tabs' first page with its count over a million asset vouchers, read through
// the list frame's reader on the business's worker and delivered to the interface thread, as each
// tab asks for it when it opens. "onInterfaceThread" counts the reads that ran on the interface
// thread (0 when the worker serves them). Each figure carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC vouchers (default 1000000), the three types in turn, nine
// in ten posted, one in a hundred deleted, dated over three years, written straight into a fresh
// business file of two tenants (one voucher in five is the other tenant's).
#include "book_bench_env.h"
#include "features/assets/assets_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kVoucherBenchTenant = QStringLiteral("t1");

WorkerBook& voucherBook()
{
    static WorkerBook* kept = writtenWorkerBook([](AppDatabase& db, qint64 rows) {
        db.transaction([&] {
            db.customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                               "counter_account_id, exchange_rate, total_amount, gain_loss_amount, is_deleted) "
                               "SELECT printf('av-%08d', i), CASE WHEN i % 5 = 4 THEN 't2' ELSE ? END, "
                               "CASE i % 3 WHEN 0 THEN 'acquisition' WHEN 1 THEN 'depreciation' ELSE 'disposal' END, "
                               "printf('V-%08d', i), 1704067200 + (i % 1095) * 86400 + i % 86400, "
                               "CASE WHEN i % 10 = 9 THEN 'draft' ELSE 'posted' END, 'coa-1000', 1, 10000 + i % 977, "
                               "CASE WHEN i % 3 = 2 THEN (i % 501) - 250 ELSE 0 END, i % 100 = 0 FROM n"),
                {rows, kVoucherBenchTenant});
        });
    });
    return *kept;
}

void voucherTabFirstPage(benchmark::State& state, const char* type)
{
    timeWorkerBookPage(state, voucherBook(),
                       {QStringLiteral("asset_vouchers"), QStringLiteral("asset_voucher_lines"), QStringLiteral("fixed_assets")},
                       AssetVoucherFilter{kVoucherBenchTenant, QString::fromLatin1(type)}, 0, loadAssetVoucherPage,
                       [](const AssetVoucherPage& read) -> const PageSlice<AssetVoucher>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void acquisitionFirstPageWithCount(benchmark::State& state) { voucherTabFirstPage(state, "acquisition"); }
void depreciationFirstPageWithCount(benchmark::State& state) { voucherTabFirstPage(state, "depreciation"); }
void disposalFirstPageWithCount(benchmark::State& state) { voucherTabFirstPage(state, "disposal"); }
BENCHMARK(acquisitionFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(depreciationFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(disposalFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    voucherBook().interfaceDb.reset();
    voucherBook().business.reset();
    return 0;
}
