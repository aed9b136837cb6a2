// The product list over a large catalogue: the first page with its counts, a search keystroke,
// the counts alone, and the re-read after one product changes (what a sale causes).
//
// frameFirstPageWithCounts is what the list on the list frame asks when it opens, over a file
// held by the business's own worker as the application holds it: the state's filter, the page
// and its counts read through the frame's reader and delivered to the interface thread.
// "onInterfaceThread" counts the reads that ran there (0 when the worker serves them). Its book:
// KESTROVAN_BENCH_SYNTHETIC products (default 1000000).
#include "bench_business.h"
#include "posting_counters.h"
#include "timed_each.h"
#include "database/search_pieces.h"
#include "features/catalogue/catalogue_queries.h"
#include "features/catalogue/products_screen_state.h"
#include "ui/state/list_frame_reader.h"
#include "worker_book.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

namespace {

const QString kTenant = QStringLiteral("t1");

void writeProducts(AppDatabase& db, qint64 products)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    db.transaction([&] {
        for (int i = 0; i < products; ++i) {
            // A spread of names, codes, stock levels and expiry dates like a large shop's.
            const QString id = QStringLiteral("p%1").arg(i, 7, 10, QLatin1Char('0'));
            db.customStatement(
                QStringLiteral(
                    "INSERT INTO products (id, tenant_id, name_en, sku, barcode, category_id, quantity, "
                    "low_quantity_threshold, expiry_date, is_active, details) VALUES (?, ?, ?, ?, ?, ?, ?, 5, ?, ?, ?)"),
                {id, kTenant,
                 QStringLiteral("Item %1 %2")
                     .arg((qint64(i) * 7919) % products)
                     .arg(i % 97 ? QStringLiteral("pack") : QStringLiteral("Box")),
                 QStringLiteral("SKU-%1").arg(i), QStringLiteral("62%1").arg(10000000 + i), QStringLiteral("c%1").arg(i % 40),
                 double(i % 50), i % 5 == 0 ? SqlValue(now + qint64(i % 400 - 30) * 86400) : SqlValue(), i % 23 ? 1 : 0,
                 QStringLiteral("A longer description of the product that sits in the row and is never searched.")});
        }
    });
}

// One file per size, kept for the whole run: filling a million rows takes a while.
BenchBusiness& catalogue(int products)
{
    auto& file = keptBenchBusinesses()[products];
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    writeProducts(*file->db, products);
    return *file;
}

// Made by the first benchmark that needs it, closed when main ends.
WorkerBook* keptWorkerCatalogue = nullptr;

WorkerBook& workerCatalogue()
{
    if (!keptWorkerCatalogue)
        keptWorkerCatalogue = writtenWorkerBook(writeProducts);
    return *keptWorkerCatalogue;
}

// What opening the list asks: no counts known yet, so the counts and the first page in one
// read, from the request to the page on the interface thread.
void frameFirstPageWithCounts(benchmark::State& state)
{
    WorkerBook& b = workerCatalogue();
    QObject owner;
    ListFrameReader reader(&owner, b.interfaceDb, productListTables(), [] {});
    ProductsScreenState list(false, {}, {});
    const QThread* interfaceThread = QThread::currentThread();
    std::atomic<int> onInterface{0};
    int listed = 0;
    int lowStock = 0;
    for (auto _ : state) {
        ProductsFrameFilter filter{list.filter(), QDateTime::currentDateTime(), true};
        filter.list.tenantId = kTenant;
        bool delivered = false;
        reader.load(
            std::move(filter), list.pageToLoad(),
            [&onInterface, interfaceThread](AppDatabase& db, const ProductsFrameFilter& asked, int page) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                return loadProductsFramePage(db, asked, page);
            },
            [&](ProductListPage page) {
                listed = page.slice.total;
                lowStock = page.counts.lowStock;
                benchmark::DoNotOptimize(page);
                delivered = true;
            });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(b.rows);
    state.counters["listed"] = double(listed);
    state.counters["lowStock"] = double(lowStock);
    state.counters["onInterfaceThread"] = double(onInterface.load());
}

ProductListFilter filter()
{
    ProductListFilter f;
    f.tenantId = kTenant;
    return f;
}

void BM_FirstPage(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductListPage(db, filter(), 0, QDateTime::currentDateTime()));
}

// A keystroke re-reads the page only: the screen keeps the counts, which no search changes.
void BM_SearchKeystroke(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = QStringLiteral("sku-12");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductListPage(db, f, 0, QDateTime::currentDateTime(), false));
}

void BM_SearchWithCounts(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = QStringLiteral("sku-12");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductListPage(db, f, 0, QDateTime::currentDateTime()));
}

// Two letters are too short for the substring index: the plain scan answers them.
void BM_ShortSearch(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = QStringLiteral("u-");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductListPage(db, f, 0, QDateTime::currentDateTime(), false));
}

// The list's first page with its counts, as the screen asks it, labelled with what was typed.
void timeFirstPage(benchmark::State& state, AppDatabase& db, const ProductListFilter& f, const QString& label)
{
    state.SetLabel(label.toStdString());
    int listed = 0;
    for (auto _ : state)
        listed = loadProductListPage(db, f, 0, QDateTime::currentDateTime()).slice.total;
    state.counters["listed"] = double(listed);
}

// The texts of one and two letters typed on the way to a longer one, with the list's counts:
// every name's first letter, a digit most codes hold, one name in 97's word, a pair of a code
// and a pair no product holds.
void BM_ShortSearchKind(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("i"), QStringLiteral("7"), QStringLiteral("bo"), QStringLiteral("U-"),
                                    QStringLiteral("zq")};
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = typed[state.range(1)];
    timeFirstPage(state, db, f, f.search);
}

// Texts five products hold among the rest: two letters and one letter, which the search index
// names by the three-letter pieces around them. The five are written once into the book, so
// later cases see them too.
void BM_SparseShortSearch(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    static bool written = false;
    if (!written) {
        db.transaction([&] {
            for (int i = 0; i < 5; ++i)
                db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku) VALUES (?, ?, ?, ?)"),
                                   {QStringLiteral("sparse%1").arg(i), kTenant, QStringLiteral("Zqx lamp %1").arg(i),
                                    QStringLiteral("L-%1").arg(i)});
        });
        written = true;
    }
    static const QString typed[] = {QStringLiteral("zq"), QStringLiteral("q")};
    ProductListFilter f = filter();
    f.search = typed[state.range(1)];
    timeFirstPage(state, db, f, f.search);
}

// Texts of three letters or more, with the list's counts: a piece every name holds, a word of
// 96 names in 97, a word of one in 97, a code's start that 11111 codes share, a longer text
// every name holds, and a code's start that 111111 codes and no name hold.
void BM_BroadSearch(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("ite"),   QStringLiteral("pack"),  QStringLiteral("box"),
                                    QStringLiteral("sku-12"), QStringLiteral("item "), QStringLiteral("sku-1")};
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = typed[state.range(1)];
    timeFirstPage(state, db, f, f.search);
}

// A text every name holds, with the activity filter (one product in 23 is inactive).
void BM_BroadSearchByActivity(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = QStringLiteral("item ");
    f.status = state.range(1) ? QStringLiteral("inactive") : QStringLiteral("active");
    timeFirstPage(state, db, f, f.status);
}

// A broad text with the category filter (one product in 40) or the low-stock filter (a tenth of
// the catalogue), with the list's counts: a piece every name holds, a longer text every name
// holds, a code's start that 111111 codes hold. Each keystroke is timed alone; p50, p99 and the
// slowest of them are counters (ms).
void BM_BroadSearchWithFilter(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("ite"), QStringLiteral("item "), QStringLiteral("sku-1")};
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    ProductListFilter f = filter();
    f.search = typed[state.range(1)];
    const bool lowStock = state.range(2) == 1;
    if (lowStock)
        f.lowStockOnly = true;
    else
        f.categoryId = QStringLiteral("c7");
    state.SetLabel((f.search + (lowStock ? QStringLiteral(" low stock") : QStringLiteral(" category"))).toStdString());
    std::vector<double> each;
    int listed = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        listed = loadProductListPage(db, f, 0, QDateTime::currentDateTime()).slice.total;
        each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(each.begin(), each.end());
    state.counters["listed"] = double(listed);
    state.counters["p50Ms"] = each[each.size() / 2];
    // Nearest rank: of 30 keystrokes the slowest.
    state.counters["p99Ms"] = each[(each.size() * 99 + 99) / 100 - 1];
    state.counters["slowestMs"] = each.back();
}

// What the first open of a file made before the short-search pieces does once: count every
// product's pieces again.
void BM_SearchPiecesRecount(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    for (auto _ : state)
        db.transaction([&] { ensureProductSearchPieces(db, true); });
}

void BM_Counts(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    for (auto _ : state)
        benchmark::DoNotOptimize(countProductStatuses(db, kTenant, QDateTime::currentDateTime()));
}

void BM_RereadAfterOneUpdate(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    int n = 0;
    for (auto _ : state) {
        db.customStatement(QStringLiteral("UPDATE products SET quantity = quantity - 1 WHERE id = 'p0000001'"), {},
                           {QStringLiteral("products")});
        benchmark::DoNotOptimize(loadProductListPage(db, filter(), 0, QDateTime::currentDateTime()));
        ++n;
    }
}


// What a product write costs with every index and kept table the list reads, one transaction
// each: a new product, a rename of one (back and forth between two names), and a sale's change
// of a low-stock product's quantity (down and up again, so it stays low). The products it adds
// stay in the book.
void productWrites(benchmark::State& state, const QString& newIds)
{
    BenchBusiness& business = catalogue(int(state.range(0)));
    AppDatabase& db = *business.db;
    const int kind = int(state.range(1));
    const char* const kinds[] = {"insert", "rename", "low-stock sale"};
    timeEachCountedWrite(state, business.connection->handle(), [&](qint64 n) {
        db.transaction([&] {
            if (kind == 1)
                db.customStatement(QStringLiteral("UPDATE products SET name_en = ? WHERE id = ?"),
                                   {QStringLiteral("Renamed item %1 %2").arg(n % 2 ? "red" : "blue").arg(n / 2),
                                    QStringLiteral("p%1").arg(1000 + n / 2, 7, 10, QLatin1Char('0'))},
                                   {QStringLiteral("products")});
            else if (kind == 2)
                // p…050 holds 0 of its threshold 5: it stays low between 0 and 1.
                db.customStatement(QStringLiteral("UPDATE products SET quantity = ? WHERE id = ?"),
                                   {double(n % 2), QStringLiteral("p%1").arg(50 * (1 + n % 1000), 7, 10, QLatin1Char('0'))},
                                   {QStringLiteral("products")});
            else
                db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku, barcode, category_id, "
                                                  "quantity) VALUES (?, ?, ?, ?, ?, ?, 3)"),
                                   {newIds + QString::number(n), kTenant,
                                    QStringLiteral("Written item %1 pack").arg(n), QStringLiteral("WSKU-") + newIds + QString::number(n),
                                    QStringLiteral("63%1").arg(20000000 + n), QStringLiteral("c%1").arg(n % 40)},
                                   {QStringLiteral("products")});
        });
    });
    state.SetLabel(std::string(kinds[kind]) + ", " + benchLoadAverage());
}

void BM_ProductWrite(benchmark::State& state)
{
    productWrites(state, QStringLiteral("w"));
}

// The same writes without the two indexes a filtered search walks in name order (the category's
// and the low-stock products'), dropped from the book here: what those indexes cost a write.
// Run after BM_ProductWrite; the book keeps no such index afterwards.
void BM_ProductWriteWithoutFilterIndexes(benchmark::State& state)
{
    AppDatabase& db = *catalogue(int(state.range(0))).db;
    db.customStatement(QStringLiteral("DROP INDEX IF EXISTS idx_products_list_category"));
    db.customStatement(QStringLiteral("DROP INDEX IF EXISTS idx_products_list_low_name"));
    productWrites(state, QStringLiteral("x"));
}

} // namespace

BENCHMARK(BM_FirstPage)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWithCounts)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortSearch)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortSearchKind)->ArgsProduct({{300000}, benchmark::CreateDenseRange(0, 4, 1)})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseShortSearch)->ArgsProduct({{300000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadSearch)->ArgsProduct({{300000}, benchmark::CreateDenseRange(0, 5, 1)})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadSearchByActivity)->ArgsProduct({{300000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadSearchWithFilter)
    ->ArgsProduct({{300000, 1000000}, {0, 1, 2}, {0, 1}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_SearchPiecesRecount)->Arg(300000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Counts)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RereadAfterOneUpdate)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(frameFirstPageWithCounts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Last: the writes add products, and the second drops two indexes from the book.
BENCHMARK(BM_ProductWrite)->ArgsProduct({{300000}, {0, 1, 2}})->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductWriteWithoutFilterIndexes)
    ->ArgsProduct({{300000}, {0, 1, 2}})
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = runBenchmarksClosingFiles(argc, argv);
    ActiveAccount::clear();
    if (keptWorkerCatalogue) {
        keptWorkerCatalogue->interfaceDb.reset();
        keptWorkerCatalogue->business.reset();
    }
    return result;
}
