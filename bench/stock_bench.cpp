// One sale's consumption of stock from a product holding 1, 100 or 10,000 open lots, under fifo
// and under average costing. Each iteration is one transaction: the lots read and ordered, one
// lot drawn, the average rewrite (a no-op after the first draw), a movement, the stock rows and
// their outbox records. The lots are deep enough that none empties during a run.
#include "bench_business.h"
#include "domain/stock/inventory_service.h"

#include <benchmark/benchmark.h>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
const QString product = QStringLiteral("bench-product");
const QString warehouse = QStringLiteral("bench-store");

struct Business : BenchBusiness {
    Business(int lots, const char* method)
    {
        db->warehouses().insert(WarehousesCompanion::insert(warehouse, tenant, QStringLiteral("Store")));
        db->products().insert(ProductsCompanion::insert(product, tenant, QStringLiteral("Tea")));
        auto setting = PosSettingsCompanion::insert(QStringLiteral("s1"), tenant, QStringLiteral("costing_method"));
        setting.settingValue = std::optional<QString>(QString::fromLatin1(method));
        db->posSettings().insert(setting);
        InventoryService engine(*db, tenant);
        const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
        db->transaction([&] {
            for (int i = 0; i < lots; ++i)
                engine.receiveStock(product, QStringLiteral("purchase_invoice"), warehouse, 1e9, 2.0 + (i % 7),
                                    ReceiveOptions{.receivedAt = first.addSecs(i)});
        });
    }
};

void consume(benchmark::State& state, const char* method)
{
    Business business(static_cast<int>(state.range(0)), method);
    InventoryService engine(*business.db, tenant);
    for (auto _ : state) {
        const ConsumeResult result
            = engine.consumeStock(product, QStringLiteral("Tea"), 3.0, QStringLiteral("sales_invoice"), warehouse);
        benchmark::DoNotOptimize(result.totalCost);
    }
    state.counters["consumptions_per_s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ConsumeFifo(benchmark::State& state)
{
    consume(state, "fifo");
}
void BM_ConsumeAverage(benchmark::State& state)
{
    consume(state, "average");
}

} // namespace

BENCHMARK(BM_ConsumeFifo)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ConsumeAverage)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
