// The IMEI register's list pages and the product stock ledger over large files: the first page
// of the sold tab and a search among a million numbers, and the ledger of a product with a
// hundred thousand movements among a million.
#include "bench_business.h"
#include "domain/stock/stock_ledger.h"
#include "features/stock/stock_queries.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kTenant = QStringLiteral("t1");
constexpr int kNumbers = 1000000;
constexpr int kMovements = 1000000;
constexpr int kProducts = 10; // one movement in ten is the measured product's

// The two large files, made on first use and removed before the program ends.
std::unique_ptr<BenchBusiness> registerBusiness;
std::unique_ptr<BenchBusiness> ledgerBusiness;

BenchBusiness& registerFile()
{
    std::unique_ptr<BenchBusiness>& file = registerBusiness;
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    db.transaction([&] {
        for (int p = 0; p < 50; ++p)
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, track_imei) VALUES (?, ?, ?, 1)"),
                               {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Phone model %1").arg(p)});
        const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        for (int i = 0; i < kNumbers; ++i) {
            // Two in three sold, a few damaged, the rest in stock, changed over two years.
            const char* status = i % 3 ? "sold" : (i % 17 == 0 ? "damaged" : "available");
            db.customStatement(
                QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_id, reference_no, "
                               "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("i%1").arg(i), kTenant, QStringLiteral("p%1").arg(i % 50),
                 QStringLiteral("35%1").arg(100000000000LL + i * 7919LL), QString::fromLatin1(status),
                 QStringLiteral("s%1").arg(i / 3), QStringLiteral("INV-%1").arg(i / 3), start + qint64(i) * 60});
        }
    });
    return *file;
}

BenchBusiness& ledgerFile()
{
    std::unique_ptr<BenchBusiness>& file = ledgerBusiness;
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    db.transaction([&] {
        for (int p = 0; p < kProducts; ++p)
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES (?, ?, ?)"),
                               {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Product %1").arg(p)});
        db.customStatement(
            QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?, 'Main'), ('w2', ?, 'Shop')"),
            {kTenant, kTenant});
        const qint64 start = QDateTime(QDate(2022, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        for (int i = 0; i < kMovements; ++i)
            db.customStatement(
                QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                               "movement_type, reference_type, reference_id, movement_date, created_at) VALUES (?, ?, ?, ?, ?, "
                               "1, ?, ?, ?, ?, ?)"),
                {QStringLiteral("m%1").arg(i), kTenant, QStringLiteral("p%1").arg(i % kProducts),
                 i % 4 ? QStringLiteral("w1") : QStringLiteral("w2"), i % 3 ? -1.0 : 2.0,
                 i % 3 ? QStringLiteral("sale") : QStringLiteral("purchase"),
                 i % 3 ? QStringLiteral("sales_invoice") : QStringLiteral("purchase_invoice"), QStringLiteral("d%1").arg(i),
                 start + qint64(i) * 30, start + qint64(i) * 30});
    });
    return *file;
}

ImeiPageQuery soldTab()
{
    ImeiPageQuery query;
    query.statuses = {QStringLiteral("sold"), QStringLiteral("damaged")};
    return query;
}

void BM_ImeiSoldFirstPage(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, soldTab()));
}

// A page far down the list: each status reads as many rows as lie before it.
void BM_ImeiSoldPage1000(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query = soldTab();
    query.page = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_ImeiSearch(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query = soldTab();
    query.search = QStringLiteral("inv-12345");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_ImeiOneProductInStock(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query;
    query.statuses = {QStringLiteral("available")};
    query.productId = QStringLiteral("p7");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_LedgerAllWarehouses(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductLedger(db, QStringLiteral("p3"), std::nullopt));
}

// The movements read alone, without the rows the screen makes of them.
void BM_LedgerMovementsOnly(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStockMovementSteps(db, QStringLiteral("p3"), std::nullopt));
}

void BM_LedgerOneWarehouse(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductLedger(db, QStringLiteral("p3"), QStringLiteral("w2")));
}

} // namespace

BENCHMARK(BM_ImeiSoldFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSoldPage1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiOneProductInStock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerAllWarehouses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerMovementsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerOneWarehouse)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed and deleted while the program is still whole: a few hundred megabytes each.
    registerBusiness.reset();
    ledgerBusiness.reset();
    return 0;
}
