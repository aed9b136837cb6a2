// The till's search over a large shop: one keystroke (the grid's filter, the submission tiers
// and the grid model's update) and the live list delivered again after a sale changed stock.
// Reports p50 and p99 of single operations in milliseconds.
#include "bench_business.h"
#include "features/pos/pos_queries.h"
#include "features/pos/product_grid.h"
#include "features/pos/product_panel_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const QString kTenant = QStringLiteral("t1");

// One file per size, kept for the run.
BenchBusiness& shop(int products)
{
    static std::map<int, std::unique_ptr<BenchBusiness>> files;
    auto& file = files[products];
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    static const char* kinds[] = {"Green tea", "Black tea", "Basmati rice", "Sugar", "Cola", "Mineral water",
                                  "Sunflower oil", "Soap", "Milk powder", "Orange juice", "Salt", "Flour",
                                  "Red beans", "Chickpeas", "Dates", "Raisins", "Almonds", "Shampoo",
                                  "Toothpaste", "Biscuits", "Cardamom", "Saffron", "Honey", "Yoghurt"};
    static const char* sizes[] = {"250 g", "500 g", "1 kg", "5 kg", "1 l", "1.5 l", "330 ml", "pack of 6"};
    db.transaction([&] {
        for (int i = 0; i < products; ++i) {
            const QString id = QStringLiteral("p%1").arg(i, 7, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("%1 %2 No.%3")
                                     .arg(QString::fromLatin1(kinds[(i * 7) % 24]), QString::fromLatin1(sizes[(i / 24) % 8]))
                                     .arg(i % 997);
            db.customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, sku, barcode, category_id, quantity, "
                               "selling_price, custom_field1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, kTenant, name, i % 3 ? SqlValue() : SqlValue(QStringLiteral("کالا %1").arg(i)),
                 QStringLiteral("SKU-%1").arg(i), QStringLiteral("62%1").arg(10000000 + i), QStringLiteral("c%1").arg(i % 40),
                 double(i % 50), 10.0 + i % 300, i % 5 ? SqlValue() : SqlValue(QStringLiteral("shelf %1").arg(i % 120))});
        }
    });
    return *file;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

void report(benchmark::State& state, const std::vector<double>& millis)
{
    state.counters["p50_ms"] = percentile(millis, 0.50);
    state.counters["p99_ms"] = percentile(millis, 0.99);
}

// A cashier types "cola 1.5" and takes it back again, then types a code: every keystroke
// refilters the grid, looks the text up in the tiers and resets the grid's rows.
void BM_TillKeystroke(benchmark::State& state)
{
    AppDatabase& db = *shop(int(state.range(0))).db;
    ProductPanelState panel;
    panel.setProducts(tillProducts(db, kTenant));
    ProductGridModel model(panel);
    const QString typed = QStringLiteral("cola 1.5");
    QStringList keystrokes;
    for (int i = 1; i <= typed.size(); ++i)
        keystrokes << typed.left(i);
    for (int i = typed.size() - 1; i >= 0; --i)
        keystrokes << typed.left(i);
    const QString code = QStringLiteral("6210123456");
    for (int i = 1; i <= code.size(); ++i)
        keystrokes << code.left(i);
    keystrokes << QString();
    std::vector<double> millis;
    int step = 0;
    for (auto _ : state) {
        const QString& query = keystrokes[step++ % keystrokes.size()];
        QElapsedTimer timer;
        timer.start();
        panel.setFilter(query, std::nullopt);
        benchmark::DoNotOptimize(panel.matches(query.trimmed()));
        model.refresh();
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["shown_last"] = double(model.rowCount());
    report(state, millis);
}

// A sale changes one product's stock: the live list is read again, indexed and handed to the
// grid.
void BM_TillListAfterSale(benchmark::State& state)
{
    AppDatabase& db = *shop(int(state.range(0))).db;
    ProductPanelState panel;
    ProductGridModel model(panel);
    panel.setProducts(tillProducts(db, kTenant));
    std::vector<double> millis;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        db.transaction([&] {
            db.customStatement(QStringLiteral("UPDATE products SET quantity = quantity - 1 WHERE id = ?"),
                               {QStringLiteral("p%1").arg(n++ % 1000, 7, 10, QLatin1Char('0'))});
        });
        panel.setProducts(tillProducts(db, kTenant));
        model.refresh();
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(state, millis);
}

} // namespace

BENCHMARK(BM_TillKeystroke)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_TillListAfterSale)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(12);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
