// The till's search over a large shop: one keystroke (the grid's filter, the submission tiers
// and the grid model's update), and the live list delivered again after a sale changed stock,
// read whole and read as only the written rows.
// Reports p50 and p99 of single operations in milliseconds.
#include "bench_business.h"
#include "database/row_change_log.h"
#include "features/pos/pos_queries.h"
#include "features/pos/product_grid.h"
#include "features/pos/product_panel.h"
#include "features/pos/product_panel_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const QString kTenant = QStringLiteral("t1");

// One file per size, kept for the run and closed before the application object goes.
std::map<int, std::unique_ptr<BenchBusiness>>& shops()
{
    static std::map<int, std::unique_ptr<BenchBusiness>> files;
    return files;
}

BenchBusiness& shop(int products)
{
    auto& file = shops()[products];
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    static const char* kinds[]
        = {"Green tea",   "Black tea",    "Basmati rice", "Sugar",    "Cola",      "Mineral water", "Sunflower oil", "Soap",
           "Milk powder", "Orange juice", "Salt",         "Flour",    "Red beans", "Chickpeas",     "Dates",         "Raisins",
           "Almonds",     "Shampoo",      "Toothpaste",   "Biscuits", "Cardamom",  "Saffron",       "Honey",         "Yoghurt"};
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

// A sale's stock write on one of the first thousand products; `announce` names the tables
// whose live queries it re-runs.
void sellOne(AppDatabase& db, int n, const QSet<QString>& announce)
{
    db.customStatement(QStringLiteral("UPDATE products SET quantity = quantity - 1 WHERE id = ?"),
                       {QStringLiteral("p%1").arg(n % 1000, 7, 10, QLatin1Char('0'))}, announce);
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
        benchmark::DoNotOptimize(panel.matchIndexes(query.trimmed()));
        model.refresh();
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["shown_last"] = double(model.rowCount());
    report(state, millis);
}

// A sale changes one product's stock and the whole live list is read again, indexed and handed
// to the grid: how the till answered a sale before it read only the written rows.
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
        db.transaction([&] { sellOne(db, n++, {}); });
        panel.setProducts(tillProducts(db, kTenant));
        model.refresh();
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(state, millis);
}

// The till's own path: the sale's write announces "products", the live query reads only the
// rows the write touched and the panel patches them in. Argument 1: the write is a sale (stock
// only, patched in place); 2: a new product (the list is rebuilt in memory, not read again).
void BM_TillDeliveryAfterWrite(benchmark::State& state)
{
    AppDatabase& db = *shop(int(state.range(0))).db;
    const bool sale = state.range(1) == 1;
    // 3: a new product with the till's own builder, which makes the list on a pool thread.
    const bool pooled = state.range(1) == 3;
    ProductPanelState panel;
    ProductGridModel model(panel);
    QObject owner;
    QEventLoop listIn;
    QElapsedTimer madeTimer;
    std::vector<double> made;
    std::vector<double> takingIn;
    if (pooled) {
        // The interface thread's share of taking the list in, timed around the hand-over.
        panel.setLookupBuilder([&, pooled = pooledLookupBuilder(&owner)](auto make, auto take) {
            pooled(std::move(make), [&, take = std::move(take)](ProductPanelState::Lookup lookup) {
                QElapsedTimer handOver;
                handOver.start();
                auto replaced = take(std::move(lookup));
                takingIn.push_back(double(handOver.nsecsElapsed()) / 1e6);
                return replaced;
            });
        });
        ProductPanelState::Hooks hooks;
        hooks.onListChanged = [&] {
            model.refresh();
            made.push_back(double(madeTimer.nsecsElapsed()) / 1e6);
            listIn.quit();
        };
        panel.setHooks(std::move(hooks));
    }
    int patched = 0;
    int delivered = 0;
    // The re-delivery alone: from the live query's start to the grid's update.
    QElapsedTimer deliveryTimer;
    std::vector<double> delivering;
    auto log = std::make_shared<RowChangeLog>(db, QStringLiteral("products"), QStringLiteral("id"));
    const auto live = db.watch(
        {QStringLiteral("products")},
        [&, log](AppDatabase& database) {
            deliveryTimer.start();
            madeTimer.start();
            return tillProductChanges(database, kTenant, *log);
        },
        [&](const TillProductDelivery& delivery) {
            ++delivered;
            if (delivery.whole) {
                panel.setProducts(delivery.products);
                model.refresh();
            } else if (const auto inPlace = panel.patchProducts(delivery.changedIds, delivery.products)) {
                patched += int(inPlace->size());
                model.productsChanged(*inPlace);
            } else {
                model.refresh();
            }
            delivering.push_back(double(deliveryTimer.nsecsElapsed()) / 1e6);
        });
    delivering.clear(); // the first, whole delivery
    std::vector<double> millis;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        db.transaction([&] {
            if (sale) {
                sellOne(db, n++, {QStringLiteral("products")});
            } else {
                db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity) VALUES (?, ?, ?, 5)"),
                                   {QStringLiteral("new%1").arg(n), kTenant, QStringLiteral("Kiwi %1").arg(n)},
                                   {QStringLiteral("products")});
                ++n;
            }
        });
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (pooled && panel.makingList())
            listIn.exec(); // untimed: the interface thread is free meanwhile
    }
    live->cancel();
    if (delivered != int(state.iterations()) + 1)
        state.SkipWithError("a write was not delivered");
    if (!sale)
        db.customStatement(QStringLiteral("DELETE FROM products WHERE id LIKE 'new%'"));
    state.counters["deliveries"] = double(delivered);
    state.counters["patched_rows"] = double(patched);
    state.counters["delivery_p50_ms"] = percentile(delivering, 0.50);
    state.counters["delivery_p99_ms"] = percentile(delivering, 0.99);
    if (pooled) {
        state.counters["list_in_p50_ms"] = percentile(made, 0.50);
        state.counters["take_in_p50_ms"] = percentile(takingIn, 0.50);
        state.counters["take_in_max_ms"] = *std::max_element(takingIn.begin(), takingIn.end());
    }
    report(state, millis); // the write with its commit and the re-delivery
}

} // namespace

BENCHMARK(BM_TillKeystroke)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_TillListAfterSale)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TillDeliveryAfterWrite)->Args({300000, 1})->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TillDeliveryAfterWrite)->Args({300000, 2})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TillDeliveryAfterWrite)->Args({300000, 3})->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shops().clear();
    return 0;
}
