// The estimate editor's product search over 300,000 products, one keystroke each: a text that
// stops at its eighth match early, one whose matches lie at the end of the list, and one that
// matches nothing and reads every product. Each must stay under a frame (16 ms).
// Reports p50 and p99 of single keystrokes in milliseconds.
#include "features/sales/estimate_create_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kProducts = 300000;

// An editor whose product list is filled in memory: the search reads nothing from a database.
EstimateCreateViewState& editor()
{
    static std::unique_ptr<EstimateCreateViewState> state = [] {
        auto made = std::make_unique<EstimateCreateViewState>(SalesEnvironment(SignedIn(QStringLiteral("u1"), QStringLiteral("t1"))));
        static const char* kinds[] = {"Green tea", "Black tea", "Basmati rice", "Sugar", "Cola", "Mineral water",
                                      "Sunflower oil", "Soap", "Milk powder", "Orange juice", "Salt", "Flour"};
        made->products.reserve(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            Product product;
            product.id = QStringLiteral("p%1").arg(i, 7, 10, QLatin1Char('0'));
            product.tenantId = QStringLiteral("t1");
            product.nameEn = QStringLiteral("%1 No.%2").arg(QString::fromLatin1(kinds[i % 12])).arg(i);
            product.sku = QStringLiteral("SKU-%1").arg(i);
            product.barcode = QStringLiteral("62%1").arg(10000000 + i);
            if (i % 5 == 0)
                product.customField3 = QStringLiteral("shelf %1").arg(i % 120);
            made->products.append(product);
        }
        made->resultsFor(QStringLiteral("warm")); // the search index is built once, not per key
        return made;
    }();
    return *state;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void searchOnce(benchmark::State& state, const QString& text, int expected)
{
    EstimateCreateViewState& estimate = editor();
    std::vector<double> millis;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<Product> found = estimate.resultsFor(text);
        millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(found);
        if (found.size() != expected) {
            state.SkipWithError("unexpected number of matches");
            return;
        }
    }
    state.counters["p50_ms"] = percentile(millis, 0.50);
    state.counters["p99_ms"] = percentile(millis, 0.99);
}

void BM_EstimateSearchEarlyMatches(benchmark::State& state)
{
    searchOnce(state, QStringLiteral("tea"), 8);
}

void BM_EstimateSearchMatchesAtTheEnd(benchmark::State& state)
{
    searchOnce(state, QStringLiteral("no.299999"), 1); // the last product only: every product is read
}

void BM_EstimateSearchNoMatch(benchmark::State& state)
{
    searchOnce(state, QStringLiteral("zafaran"), 0);
}

} // namespace

BENCHMARK(BM_EstimateSearchEarlyMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateSearchMatchesAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateSearchNoMatch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
