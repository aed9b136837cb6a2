// The inventory report tabs over books of a million stock movements (goal:
// 0.2 s a tab, the query and the rows together), for the last of three years, a range that starts
// and ends inside months, and the whole book; the tabs of current stock over a hundred thousand
// products. INVENTORY_REPORTS_BENCH_MOVEMENTS resizes them. KESTROVAN_BENCH_PLAN=1 prints, once per
// benchmark that asks, each statement a read ran with its time and the engine's plan.
#include "bench_business.h"
#include "domain/reports/inventory_report_queries.h"
#include "features/reports/inventory_reports_state.h"
#include "statement_plans.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString tenant = QStringLiteral("bench-tenant");

constexpr int kProducts = 400;
constexpr int kLargeCatalogue = 100000;
constexpr qint64 kStep = 90; // a movement every 90 seconds, nearly three years for a million

qint64 movementCount()
{
    const char* text = std::getenv("INVENTORY_REPORTS_BENCH_MOVEMENTS");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

qint64 firstMoment()
{
    return QDateTime(QDate(2023, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
}

// Sales most of all, then purchases, transfers both ways, counts, damages, returns and opening
// stock, spread over 400 products and three warehouses; each product holds a few lots.
struct Book : BenchBusiness {
    explicit Book(int products = kProducts)
    {
        db->transaction([&] {
            const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db->customStatement(sql, args); };
            run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES "
                               "('afn', ?1, 'AFN', '؋', 'Afghani', 1)"),
                {tenant});
            run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w0', ?1, 'Main'), ('w1', ?1, 'Shop'), "
                               "('w2', ?1, 'Depot')"),
                {tenant});
            run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), ('box', ?1, 'Box')"), {tenant});
            run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Nuts'), ('c1', ?1, 'Tea')"),
                {tenant});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO products (id, tenant_id, name_en, sku, category_id, unit_id, unit2_id, unit2_factor) "
                               "SELECT 'p' || i, ?, 'Product ' || i, 'SKU-' || i, 'c' || (i % 2), 'pc', 'box', 12 FROM n"),
                {products, tenant});
            // Product, warehouse and kind drawn independently for each movement, each once: the
            // draws are kept, so a movement's quantity and type are of the same kind (a sale takes
            // one away, a purchase brings six).
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                    "d(i, p, w, k) AS MATERIALIZED (SELECT i, abs(random()) % ?, abs(random()) % 3, abs(random()) % 60 FROM n) "
                    "INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                    "reference_type, reference_id, batch_number, movement_date, created_at) "
                    "SELECT 'm' || i, ?, 'p' || p, 'w' || w, "
                    "CASE WHEN k < 39 THEN -1 WHEN k < 48 THEN 6 WHEN k < 51 THEN -2 WHEN k < 54 THEN 2 WHEN k < 57 THEN -1 "
                    "ELSE 1 END, 50, "
                    "CASE WHEN k < 39 THEN 'sale' WHEN k < 48 THEN 'purchase' WHEN k < 51 THEN 'transfer_out' "
                    "WHEN k < 54 THEN 'transfer_in' WHEN k < 55 THEN 'damage' WHEN k < 57 THEN 'adjustment' "
                    "WHEN k < 58 THEN 'opening' ELSE 'sale_return' END, "
                    "'sales_invoice', 'ref-' || i, NULL, ? + i * ?, ? + i * ? FROM d"),
                {movementCount(), products, tenant, firstMoment(), kStep, firstMoment(), kStep});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
                               "received_at, reference_type) SELECT 'l' || i, ?, 'p' || (i % ?), 'w' || (i % 3), i % 50, "
                               "40 + i % 7, 0, 'purchase_invoice' FROM n"),
                {products * 4, tenant, products});
            // The books' stock per warehouse, as the movements left it, the overall quantity and
            // a reorder level of 5; suppliers' purchases of a product in ten.
            run(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) "
                               "SELECT product_id || '@' || warehouse_id, product_id, warehouse_id, TOTAL(qty_delta) "
                               "FROM stock_movements GROUP BY product_id, warehouse_id"));
            run(QStringLiteral("UPDATE products SET purchase_price = 40, quantity = COALESCE((SELECT TOTAL(s.quantity) FROM "
                               "product_warehouse_stock s WHERE s.product_id = products.id), 0)"));
            run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('s1', ?1, 'vendor', 'Karim')"), {tenant});
            run(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, supplier_id, invoice_date) "
                               "VALUES ('pi1', ?1, 'P-1', 's1', ?2)"),
                {tenant, firstMoment()});
            run(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                               "SELECT 'pi1-' || rowid, 'pi1', id, name_en, 1, 40, 40 FROM products WHERE rowid % 10 = 0"));
            // A count of ten lines every day of the three years.
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000) "
                               "INSERT INTO stock_adjustments (id, tenant_id, warehouse_id, adjustment_no, adjustment_date, "
                               "adjustment_type, status) SELECT 'a' || i, ?1, 'w' || (i % 3), 'ADJ-' || i, ?2 + i * 86400, "
                               "CASE WHEN i % 4 = 0 THEN 'damage' ELSE 'adjustment' END, 'completed' FROM n"),
                {tenant, firstMoment()});
            run(QStringLiteral("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j + 1 < 10) "
                               "INSERT INTO stock_adjustment_items (id, adjustment_id, product_id, product_name, qty_before, qty_change) "
                               "SELECT a.id || '-' || j, a.id, 'p' || ((a.rowid * 37 + j) % ?1), 'Product', 10, -1 "
                               "FROM stock_adjustments a, k"),
                {products});
        });
        dropBenchIndexes(*db);
        planAsOnUsersFiles(*db);
    }
};

Book& book()
{
    static Book* kept = [] {
        auto made = std::make_unique<Book>();
        Book* raw = made.get();
        keptBenchBusinesses()[0] = std::move(made);
        return raw;
    }();
    return *kept;
}

// The same million movements over a hundred thousand products.
Book& largeCatalogue()
{
    static Book* kept = [] {
        auto made = std::make_unique<Book>(kLargeCatalogue);
        Book* raw = made.get();
        keptBenchBusinesses()[1] = std::move(made);
        return raw;
    }();
    return *kept;
}

InventoryReportFilter lastYear()
{
    InventoryReportFilter filter;
    const QDateTime last = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    filter.from = QDateTime(QDate(last.date().year(), 1, 1), QTime(0, 0));
    filter.to = QDateTime(QDate(last.date().year(), 12, 31), QTime(0, 0));
    return filter;
}

const TranslateFunction tr = [](const QString& key) { return key; };

void BM_StockBalanceLastYear(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, lastYear()), std::nullopt, {}, tr));
}

// A range that starts and ends inside months: their parts are read from the movements.
void BM_StockBalanceMidMonthRange(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    InventoryReportFilter filter;
    filter.from = QDateTime(QDate(2024, 3, 17), QTime(0, 0));
    filter.to = QDateTime(QDate(2025, 2, 11), QTime(0, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, filter), std::nullopt, {}, tr));
}

void BM_StockBalanceWholeBook(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, {}), std::nullopt, {}, tr));
}

void BM_StockBalanceOneWarehouseInBoxes(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    InventoryReportFilter filter = lastYear();
    filter.warehouseId = QStringLiteral("w1");
    filter.unitId = QStringLiteral("box");
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, filter), std::nullopt, {}, tr));
}

void BM_StockLedgerLastYear(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    InventoryReportFilter filter = lastYear();
    filter.productId = QStringLiteral("p7");
    for (auto _ : state)
        benchmark::DoNotOptimize(stockLedgerModel(loadStockLedger(db, tenant, filter), true, {}, tr));
}

void BM_StockLedgerWholeBook(benchmark::State& state)
{
    AppDatabase& db = *book().db;
    InventoryReportFilter filter;
    filter.productId = QStringLiteral("p7");
    for (auto _ : state)
        benchmark::DoNotOptimize(stockLedgerModel(loadStockLedger(db, tenant, filter), true, {}, tr));
}

// The tabs of the products' current stock over the large catalogue, whole: no filter.
void BM_StockAvailability(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockAvailabilityModel(loadStockAvailability(db, tenant, {}), std::nullopt, {}, tr));
}

void BM_StockByWarehouse(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockByWarehouseModel(loadStockByWarehouse(db, tenant, {}), {}, tr));
}

void BM_StockByCategory(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockByCategoryModel(loadStockByCategory(db, tenant, {}), {}, tr));
}

void BM_StockAdjustmentLastYear(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockAdjustmentModel(loadStockAdjustments(db, tenant, lastYear(), std::nullopt), {}, tr));
}

void BM_LowStock(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(lowStockModel(loadLowStock(db, tenant, {}, std::nullopt), {}, tr));
}

void BM_OutOfStock(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(outOfStockModel(loadOutOfStock(db, tenant, {}, std::nullopt), {}, tr));
}

void BM_StockBalanceLargeCatalogueLastYear(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, lastYear()), std::nullopt, {}, tr));
}

// One item chosen on the large catalogue: its line alone, from its own movements and lots.
void BM_StockBalanceLargeCatalogueOneItem(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    InventoryReportFilter filter = lastYear();
    filter.productId = QStringLiteral("p4242");
    for (auto _ : state)
        benchmark::DoNotOptimize(stockBalanceModel(loadStockBalance(db, tenant, filter), std::nullopt, {}, tr));
}

// A million lots over ten thousand products with alert windows of 1 to 6 months (none on every
// seventh), received one after another over three years, each with a shelf life of 180 to 900
// days (a tenth without a date of its own: the product's counts). Lots are used up oldest first:
// the newest tenth still hold stock, and of the older ones one in a hundred kept a remainder,
// many of them expired by now. INVENTORY_REPORTS_BENCH_LOTS resizes the book;
// INVENTORY_REPORTS_BENCH_LOT_LAYOUT=uniform keeps every tenth lot open instead, with dates
// spread evenly from two years back to three ahead (four in ten of those expired).
qint64 lotCount()
{
    const char* text = std::getenv("INVENTORY_REPORTS_BENCH_LOTS");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

bool uniformLots()
{
    const char* text = std::getenv("INVENTORY_REPORTS_BENCH_LOT_LAYOUT");
    return text && QByteArray(text) == "uniform";
}

constexpr int kLotProducts = 10000;

struct LotBook : BenchBusiness {
    LotBook()
    {
        const qint64 today = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
        const qint64 day = 86400;
        const qint64 lots = lotCount();
        db->transaction([&] {
            const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db->customStatement(sql, args); };
            run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w0', ?1, 'Main'), ('w1', ?1, 'Shop'), "
                               "('w2', ?1, 'Depot')"),
                {tenant});
            run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), ('kg', ?1, 'Kilogram')"), {tenant});
            run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Medicine'), ('c1', ?1, 'Food')"),
                {tenant});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO products (id, tenant_id, name_en, sku, category_id, unit_id, expiry_alert_months, expiry_date) "
                               "SELECT 'p' || i, ?, 'Product ' || i, 'SKU-' || i, 'c' || (i % 2), CASE i % 2 WHEN 0 THEN 'pc' ELSE 'kg' END, "
                               "CASE WHEN i % 7 = 0 THEN NULL ELSE 1 + i % 6 END, ? + (i * 7919) % (900 * 86400) FROM n"),
                {kLotProducts, tenant, today - 180 * day});
            if (uniformLots()) {
                run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                   "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
                                   "received_at, reference_type, batch_number, expiry_date) "
                                   "SELECT 'l' || i, ?, 'p' || (i % ?), 'w' || (i % 3), CASE WHEN i % 10 = 0 THEN 1 + i % 37 ELSE 0 END, "
                                   "20 + i % 13, ? + i, 'purchase_invoice', 'B' || (i / 30), "
                                   "CASE WHEN i % 10 = 3 THEN NULL ELSE ? + (i * 104729) % ? END FROM n"),
                    {lots, tenant, kLotProducts, today - 3 * 365 * day, today - 2 * 365 * day, 5 * 365 * day});
            } else {
                run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1), "
                                   "r(i, received) AS (SELECT i, ?4 + i * (3 * 365 * 86400 / ?1) FROM n) "
                                   "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
                                   "received_at, reference_type, batch_number, expiry_date) "
                                   "SELECT 'l' || i, ?2, 'p' || (i % ?3), 'w' || (i % 3), "
                                   "CASE WHEN i >= ?1 * 9 / 10 THEN 1 + i % 37 WHEN i % 100 = 7 THEN 1 ELSE 0 END, "
                                   "20 + i % 13, received, 'purchase_invoice', 'B' || (i / 30), "
                                   "CASE WHEN i % 10 = 3 THEN NULL ELSE received + (180 + (i * 7919) % 721) * 86400 END FROM r"),
                    {lots, tenant, kLotProducts, today - 3 * 365 * day});
            }
        });
        dropBenchIndexes(*db);
        planAsOnUsersFiles(*db);
    }
};

LotBook& lotBook()
{
    static LotBook* kept = [] {
        auto made = std::make_unique<LotBook>();
        LotBook* raw = made.get();
        keptBenchBusinesses()[115] = std::move(made);
        return raw;
    }();
    return *kept;
}

// Each expiry tab alone, its lots read afresh every time (as when its filters change).
void BM_NearExpiryLots(benchmark::State& state)
{
    AppDatabase& db = *lotBook().db;
    const QDate today = QDate::currentDate();
    std::size_t rows = 0;
    for (auto _ : state) {
        const ReportModel model = nearExpiryModel(loadExpiryRows(db, tenant, {}, today), {}, tr);
        rows = static_cast<std::size_t>(model.rows().size());
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ExpiredStockLots(benchmark::State& state)
{
    AppDatabase& db = *lotBook().db;
    const QDate today = QDate::currentDate();
    std::size_t rows = 0;
    for (auto _ : state) {
        const ReportModel model = expiredStockModel(loadExpiryRows(db, tenant, {}, today), {}, tr);
        rows = static_cast<std::size_t>(model.rows().size());
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Both expiry tabs as the screen computes them: the second takes the lots the first read.
void BM_BothExpiryTabsOneRead(benchmark::State& state)
{
    AppDatabase& db = *lotBook().db;
    const QList<ReportTabSpec> tabs = inventoryReportTabs({});
    const ReportTabSpec& near = *findReportTab(tabs, QStringLiteral("near_expiry"));
    const ReportTabSpec& expired = *findReportTab(tabs, QStringLiteral("expired_stock"));
    ReportParams params;
    params.tenant = tenant;
    params.tr = tr;
    qint64 day = 0;
    for (auto _ : state) {
        // Another day each time: another key, so the pair reads once and not never.
        params.now = QDateTime(QDate::currentDate().addDays(day++ % 2), QTime(12, 0));
        benchmark::DoNotOptimize(near.compute(db, params));
        benchmark::DoNotOptimize(expired.compute(db, params));
    }
}

void BM_BatchWiseLots(benchmark::State& state)
{
    AppDatabase& db = *lotBook().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(batchWiseModel(loadBatchWiseStock(db, tenant, {}), tr));
}

// The idle and fast tabs over the hundred thousand products and their million movements.
void BM_SlowMoving(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    for (auto _ : state)
        benchmark::DoNotOptimize(slowMovingModel(loadSlowMoving(db, tenant, {}, now.addDays(-60)), now, {}, tr));
}

void BM_NonMoving(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    for (auto _ : state)
        benchmark::DoNotOptimize(nonMovingModel(loadNonMoving(db, tenant, {}, now.addDays(-90)), now, {}, tr));
}

// A quarter of a million sales invoices of four lines each over the hundred thousand products,
// one every six minutes for three years, every fiftieth cancelled: the fast-moving tab reads a
// year of their lines.
struct SalesBook : Book {
    SalesBook()
        : Book(kLargeCatalogue)
    {
        db->transaction([&] {
            const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db->customStatement(sql, args); };
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO sales_invoices (id, tenant_id, warehouse_id, invoice_number, total, payment_status, "
                               "exchange_rate_at_invoice, invoice_date) SELECT 's' || i, ?, 'w' || (i % 3), 'INV-' || i, 400, "
                               "CASE WHEN i % 50 = 0 THEN 'cancelled' ELSE 'paid' END, 1, ? + i * 360 FROM n"),
                {movementCount() / 4, tenant, firstMoment()});
            run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                               "SELECT s.id || '-' || k.v, s.id, 'p' || ((s.rowid * 7 + k.v * 13) % ?), 'Product', 1, 100, 100 "
                               "FROM sales_invoices s, (SELECT 0 AS v UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) k"),
                {kLargeCatalogue});
        });
        planAsOnUsersFiles(*db);
    }
};

SalesBook& salesBook()
{
    static SalesBook* kept = [] {
        auto made = std::make_unique<SalesBook>();
        SalesBook* raw = made.get();
        keptBenchBusinesses()[2] = std::move(made);
        return raw;
    }();
    return *kept;
}

// The fast-moving tab is read whole: the last year's lines grouped per product.
void BM_FastMovingLastYear(benchmark::State& state)
{
    AppDatabase& db = *salesBook().db;
    const InventoryReportFilter filter = lastYear();
    std::size_t rows = 0;
    for (auto _ : state) {
        const ReportModel model
            = fastMovingModel(loadFastMoving(db, tenant, filter), fastMovingDayCount(filter.from, filter.to), {}, tr);
        rows = static_cast<std::size_t>(model.rows().size());
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// A computer that has not read the book since it started: a new connection, the file's pages
// out of the system's cache.
void reopenCold(BenchBusiness& business)
{
    const QString path = business.dir.filePath(QStringLiteral("b.db"));
    business.db.reset();
    business.connection->close();
    business.connection.reset();
    evictBenchFileFromSystemCache(path);
    business.connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
    business.db = std::make_unique<AppDatabase>(*business.connection);
    business.db->migrate();
}

// A tab's read timed as the screen asks it, cold (reopened before each run) or warm; its plans
// printed once first when asked.
void readTab(benchmark::State& state, BenchBusiness& business, bool cold, const std::function<void(AppDatabase&)>& read)
{
    printStatementPlans(*business.connection, *business.db, [&] { read(*business.db); });
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            reopenCold(business);
            state.ResumeTiming();
        }
        read(*business.db);
    }
}

// The same tabs as the screen reads them: the head (counts, tiles and totals) and the first page
// in SQL; then a page far down the list sorted by a figure, as a tap on a column title asks.
InventoryPage firstPage()
{
    return {};
}
InventoryPage deepSortedPage(const char* key)
{
    InventoryPage page;
    page.offset = 20000;
    page.sortKey = QString::fromLatin1(key);
    page.ascending = false;
    return page;
}

void BM_StockAvailabilityPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stockAvailabilityHead(countStockAvailability(db, tenant, {}), std::nullopt, {}, tr));
        benchmark::DoNotOptimize(stockAvailabilityRows(loadStockAvailabilityPage(db, tenant, {}, std::nullopt, firstPage()), {}, tr));
    }
}

void BM_StockByWarehousePaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state) {
        StockByWarehouseReport report = loadStockByWarehouseHead(db, tenant, {});
        benchmark::DoNotOptimize(stockByWarehouseHead(report, countStockByWarehouse(db, tenant, {}), {}, tr));
        report.rows = loadStockByWarehousePage(db, tenant, {}, firstPage());
        benchmark::DoNotOptimize(stockByWarehouseRows(report, {}));
    }
}

void BM_StockByCategoryPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stockByCategoryHead(sumStockByCategory(db, tenant, {}), {}, tr));
        benchmark::DoNotOptimize(stockByCategoryRows(loadStockByCategoryPage(db, tenant, {}, firstPage()), {}));
    }
}

void BM_LowStockPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lowStockHead(countLowStock(db, tenant, {}, std::nullopt), {}, tr));
        benchmark::DoNotOptimize(lowStockRows(loadLowStockPage(db, tenant, {}, std::nullopt, firstPage()), {}));
    }
}

void BM_OutOfStockPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(outOfStockHead(countOutOfStock(db, tenant, {}, std::nullopt), {}, tr));
        benchmark::DoNotOptimize(outOfStockRows(loadOutOfStockPage(db, tenant, {}, std::nullopt, firstPage()), {}));
    }
}

// The idle tabs' head and first page, the cutoffs as the tabs default them.
void BM_SlowMovingPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    for (auto _ : state) {
        benchmark::DoNotOptimize(slowMovingHead(sumSlowMoving(db, tenant, {}, now.addDays(-60)), {}, tr));
        benchmark::DoNotOptimize(slowMovingRows(loadSlowMovingPage(db, tenant, {}, now.addDays(-60), now, firstPage()), now, {}, tr));
    }
}

void BM_NonMovingPaged(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nonMovingHead(sumNonMoving(db, tenant, {}, now.addDays(-90)), {}, tr));
        benchmark::DoNotOptimize(nonMovingRows(loadNonMovingPage(db, tenant, {}, now.addDays(-90), now, firstPage()), now, {}));
    }
}

void BM_StockByWarehouseSortedDeepPage(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStockByWarehousePage(db, tenant, {}, deepSortedPage("stockValue")));
}

void BM_OutOfStockSortedByLastSaleDeepPage(benchmark::State& state)
{
    AppDatabase& db = *largeCatalogue().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadOutOfStockPage(db, tenant, {}, std::nullopt, deepSortedPage("lastSalesDate")));
}

// Each tab below as the screen opens it, cold: the head with its counts, then the page asked for
// with the rows the screen shows.
void outOfStockCold(benchmark::State& state, const InventoryPage& page)
{
    readTab(state, largeCatalogue(), true, [&](AppDatabase& db) {
        benchmark::DoNotOptimize(outOfStockHead(countOutOfStock(db, tenant, {}, std::nullopt), {}, tr));
        benchmark::DoNotOptimize(outOfStockRows(loadOutOfStockPage(db, tenant, {}, std::nullopt, page), {}));
    });
}

void BM_StockByWarehouseSortedDeepPageCold(benchmark::State& state)
{
    readTab(state, largeCatalogue(), true, [](AppDatabase& db) {
        StockByWarehouseReport report = loadStockByWarehouseHead(db, tenant, {});
        benchmark::DoNotOptimize(stockByWarehouseHead(report, countStockByWarehouse(db, tenant, {}), {}, tr));
        report.rows = loadStockByWarehousePage(db, tenant, {}, deepSortedPage("stockValue"));
        benchmark::DoNotOptimize(stockByWarehouseRows(report, {}));
    });
}

void BM_NonMovingPagedCold(benchmark::State& state)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMoment() + movementCount() * kStep);
    readTab(state, largeCatalogue(), true, [&](AppDatabase& db) {
        benchmark::DoNotOptimize(nonMovingHead(sumNonMoving(db, tenant, {}, now.addDays(-90)), {}, tr));
        benchmark::DoNotOptimize(nonMovingRows(loadNonMovingPage(db, tenant, {}, now.addDays(-90), now, firstPage()), now, {}));
    });
}

void BM_FastMovingLastYearCold(benchmark::State& state)
{
    const InventoryReportFilter filter = lastYear();
    readTab(state, salesBook(), true, [&](AppDatabase& db) {
        benchmark::DoNotOptimize(
            fastMovingModel(loadFastMoving(db, tenant, filter), fastMovingDayCount(filter.from, filter.to), {}, tr));
    });
}

// The stock balance of the last year over the large catalogue as the screen reads it: the head
// (count, totals and tiles) and the page asked for; warm, and cold on a new connection with the
// file out of the system's cache.
void stockBalancePaged(benchmark::State& state, const InventoryPage& page, bool cold)
{
    Book& business = largeCatalogue();
    const InventoryReportFilter filter = lastYear();
    const auto reopenUntimed = [&] {
        state.PauseTiming();
        reopenCold(business);
        state.ResumeTiming();
    };
    const auto read = [&](AppDatabase& db) {
        StockBalanceReport report = loadStockBalanceHead(db, tenant, filter);
        benchmark::DoNotOptimize(stockBalanceHead(report, sumStockBalance(db, tenant, filter, std::nullopt), {}, tr));
        report.lines = loadStockBalancePage(db, tenant, filter, std::nullopt, page);
        benchmark::DoNotOptimize(stockBalanceRows(report, {}, tr));
    };
    printStatementPlans(*business.connection, *business.db, [&] { read(*business.db); });
    for (auto _ : state) {
        if (cold)
            reopenUntimed();
        read(*business.db);
    }
}

void BM_StockBalanceLargeCataloguePaged(benchmark::State& state)
{
    stockBalancePaged(state, firstPage(), false);
}

void BM_StockBalanceLargeCataloguePagedCold(benchmark::State& state)
{
    stockBalancePaged(state, firstPage(), true);
}

void BM_StockBalanceLargeCatalogueSortedDeepPage(benchmark::State& state)
{
    stockBalancePaged(state, deepSortedPage("closingQuantity"), false);
}

// What the print and the CSV read once the tab shows its head: every row as one page, in the
// products' order and sorted by a figure (against BM_StockBalanceLargeCatalogueLastYear, the
// whole read the tab made before it had pages).
void stockBalanceEveryRow(benchmark::State& state, std::optional<QString> sortKey)
{
    AppDatabase& db = *largeCatalogue().db;
    const InventoryReportFilter filter = lastYear();
    const int rows = sumStockBalance(db, tenant, filter, std::nullopt).rows;
    for (auto _ : state) {
        StockBalanceReport report = loadStockBalanceHead(db, tenant, filter);
        InventoryPage page;
        page.limit = std::max(1, rows);
        page.sortKey = sortKey;
        report.lines = loadStockBalancePage(db, tenant, filter, std::nullopt, page);
        benchmark::DoNotOptimize(stockBalanceRows(report, {}, tr));
    }
}

void BM_StockBalanceLargeCatalogueEveryRow(benchmark::State& state)
{
    stockBalanceEveryRow(state, std::nullopt);
}

void BM_StockBalanceLargeCatalogueEveryRowByValue(benchmark::State& state)
{
    stockBalanceEveryRow(state, QStringLiteral("totalStockValue"));
}

// The batch-wise tab as the screen reads it, on the lot book: the head (count and totals) and
// the first page; then a page deep down sorted by value; and both cold.
void batchWisePaged(benchmark::State& state, const InventoryPage& page, bool cold)
{
    readTab(state, lotBook(), cold, [&](AppDatabase& db) {
        benchmark::DoNotOptimize(batchWiseHead(sumBatchWiseStock(db, tenant, {}), tr));
        benchmark::DoNotOptimize(batchWiseRows(loadBatchWiseStockPage(db, tenant, {}, page, QStringLiteral("noBatch")), tr));
    });
}

void BM_BatchWisePaged(benchmark::State& state)
{
    batchWisePaged(state, firstPage(), false);
}

void BM_BatchWiseSortedDeepPage(benchmark::State& state)
{
    batchWisePaged(state, deepSortedPage("availableQuantityValue"), false);
}

void BM_BatchWisePagedCold(benchmark::State& state)
{
    batchWisePaged(state, firstPage(), true);
}

void BM_BatchWiseSortedDeepPageCold(benchmark::State& state)
{
    batchWisePaged(state, deepSortedPage("availableQuantityValue"), true);
}

void BM_OutOfStockPagedCold(benchmark::State& state)
{
    outOfStockCold(state, firstPage());
}

void BM_OutOfStockSortedByLastSaleCold(benchmark::State& state)
{
    outOfStockCold(state, deepSortedPage("lastSalesDate"));
}

void BM_OutOfStockSortedByLastPurchaseCold(benchmark::State& state)
{
    outOfStockCold(state, deepSortedPage("lastPurchaseDate"));
}

} // namespace

BENCHMARK(BM_StockAvailability)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByWarehouse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAdjustmentLastYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowStock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutOfStock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLargeCatalogueLastYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLargeCatalogueOneItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLastYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceMidMonthRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceWholeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceOneWarehouseInBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockLedgerLastYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockLedgerWholeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearExpiryLots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiredStockLots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothExpiryTabsOneRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchWiseLots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastMovingLastYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAvailabilityPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByWarehousePaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByCategoryPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowStockPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutOfStockPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowMovingPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonMovingPaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByWarehouseSortedDeepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutOfStockSortedByLastSaleDeepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchWisePaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchWiseSortedDeepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchWisePagedCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutOfStockPagedCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutOfStockSortedByLastSaleCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutOfStockSortedByLastPurchaseCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StockBalanceLargeCataloguePaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLargeCataloguePagedCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StockBalanceLargeCatalogueSortedDeepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLargeCatalogueEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockBalanceLargeCatalogueEveryRowByValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockByWarehouseSortedDeepPageCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BatchWiseSortedDeepPageCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NonMovingPagedCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FastMovingLastYearCold)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return runBenchmarksClosingFiles(argc, argv);
}
