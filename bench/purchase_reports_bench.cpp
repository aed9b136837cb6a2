// The purchase report tabs, each computed as the screen computes it (the read and the table),
// over a book of a million purchase lines (goal: 0.2 s a tab) for the last year and for the
// whole book, and the landed cost of one invoice of 500 lines received in 40 transits (goal:
// 50 ms). PURCHASE_REPORTS_BENCH_LINES resizes the book; PURCHASE_REPORTS_BENCH_FILE keeps it in
// that file (made there when missing, else opened as it is) so that later runs skip the making.
// A cold read is a new connection (the engine's page cache empty), with the system's file cache
// kept (cold 1) or emptied of the book's file alone (cold 2); "pages" counts those the engine
// had to read and decrypt.
#include "bench_business.h"
#include "database/purchase_line_day_totals.h"
#include "features/reports/purchase_reports_state.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kLinesPerInvoice = 4;
constexpr qint64 kStep = 360; // an invoice every six minutes, about three years for a million lines
constexpr qint64 kLandedLines = 500;
constexpr qint64 kTransits = 40;

qint64 lineCount()
{
    const char* text = std::getenv("PURCHASE_REPORTS_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

qint64 invoiceCount()
{
    return lineCount() / kLinesPerInvoice;
}

struct Book {
    QTemporaryDir dir;
    QString path;
    QString key = databaseKeyForPassword(QStringLiteral("bench"));
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;

    Book()
    {
        path = qEnvironmentVariable("PURCHASE_REPORTS_BENCH_FILE");
        const bool made = !path.isEmpty() && QFile::exists(path);
        if (path.isEmpty())
            path = dir.filePath(QStringLiteral("b.db"));
        open(false);
        if (!made)
            make();
        dropBenchIndexes(*db);
        planAsOnUsersFiles(*db);
        open(false);
    }

    // A new connection, as the reports' reader opens one; the file's pages leave the system's
    // cache too when asked.
    void open(bool dropSystemCache)
    {
        db.reset();
        if (connection)
            connection->close();
        connection.reset();
        if (dropSystemCache)
            evictBenchFileFromSystemCache(path);
        connection = SqliteExecutor::openEncrypted(path, key);
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }

    // With PURCHASE_REPORTS_BENCH_TRACE=1 every finished statement is printed with its time and
    // the pages it read, to see which read costs a cold opening.
    static int traced(unsigned, void* self, void* statement, void* nanoseconds)
    {
        Book* book = static_cast<Book*>(self);
        int current = 0, highest = 0;
        sqlite3_db_status(book->connection->handle(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        std::fprintf(stderr, "%8.2f ms %6d pages  %.300s\n", double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6,
                     current - book->tracedPages, sql ? sql : "");
        book->tracedPages = current;
        sqlite3_free(sql);
        return 0;
    }
    int tracedPages = 0;
    void trace()
    {
        if (qEnvironmentVariable("PURCHASE_REPORTS_BENCH_TRACE") != QStringLiteral("1"))
            return;
        tracedPages = 0;
        sqlite3_trace_v2(connection->handle(), SQLITE_TRACE_PROFILE, &Book::traced, this);
    }

    // The pages read from the file since the last call.
    qint64 pagesRead()
    {
        int current = 0, highest = 0;
        sqlite3_db_status(connection->handle(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
        return current;
    }

    void make()
    {
        const qint64 first = QDateTime::currentSecsSinceEpoch() - invoiceCount() * kStep;
        db->transaction([&] {
            const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db->customStatement(sql, args); };
            run(QStringLiteral(
                    "INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Phones'), ('c1', ?1, 'Cases')"),
                {tenant});
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 200) "
                    "INSERT INTO products (id, tenant_id, name_en, sku, category_id) SELECT 'p' || i, ?, 'Product ' || i, "
                    "CASE WHEN i % 4 = 0 THEN NULL ELSE 'SKU-' || i END, 'c' || (i % 2) FROM n"),
                {tenant});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 5) "
                               "INSERT INTO account_groups (id, tenant_id, type) SELECT 'g' || i, ?, 'vendor' FROM n"),
                {tenant});
            run(QStringLiteral("INSERT INTO account_group_names (id, group_id, language_code, name) "
                               "SELECT id || '-en', id, 'en', 'Group ' || id FROM account_groups"));
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 300) "
                    "INSERT INTO accounts (id, tenant_id, type, name, group_id) SELECT 'v' || i, ?, 'vendor', 'Supplier ' || i, "
                    "'g' || (i % 5) FROM n"),
                {tenant});
            // Every ninth purchase without a supplier; two warehouses; a third in dollars at 70.
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO purchase_invoices (id, tenant_id, warehouse_id, supplier_id, invoice_number, subtotal, "
                    "discount_amount, "
                    "tax_amount, total, amount_paid, exchange_rate_at_invoice, invoice_date) SELECT 'b' || i, ?, 'w' || (i % 2), "
                    "CASE WHEN i % 9 = 0 THEN NULL ELSE 'v' || (i % 300) END, 'PUR-' || i, 400, i % 10, 0, 400 - i % 10, "
                    "CASE WHEN i % 4 = 0 THEN 500 ELSE 200 END, CASE WHEN i % 3 = 0 THEN 70 ELSE NULL END, ? + i * ? FROM n"),
                {invoiceCount(), tenant, first, kStep});
            run(QStringLiteral(
                "INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, "
                "discount_rate, total, received_qty) SELECT p.id || '-' || k.v, p.id, 'p' || ((p.rowid + k.v) % 200), "
                "'Product', 2, 50, CASE WHEN k.v = 0 THEN 12 ELSE 1 END, CASE WHEN k.v = 1 THEN 5 ELSE 0 END, 100, 2 "
                "FROM purchase_invoices p, (SELECT 0 AS v UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) k"));
            // A lot per line, every third with a batch number.
            run(QStringLiteral(
                    "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                    "reference_type, reference_id, batch_number) SELECT 'lot' || i.rowid, ?, i.product_id, p.warehouse_id, 2, "
                    "50, "
                    "p.invoice_date, 'purchase_invoice', p.id, CASE WHEN i.rowid % 3 = 0 THEN 'B' || i.rowid ELSE NULL END "
                    "FROM purchase_invoice_items i JOIN purchase_invoices p ON p.id = i.invoice_id"),
                {tenant});
            run(QStringLiteral(
                "INSERT INTO purchase_returns (id, tenant_id, original_invoice_id, original_invoice_no, return_no, "
                "return_date, supplier_id, returned_total, status, reason) SELECT 'r' || p.rowid, p.tenant_id, p.id, "
                "p.invoice_number, 'PRET-' || p.rowid, p.invoice_date + 3600, p.supplier_id, 50, "
                "CASE WHEN p.rowid % 100 = 0 THEN 'cancelled' ELSE 'completed' END, "
                "CASE WHEN p.rowid % 40 = 0 THEN 'Broken' ELSE NULL END FROM purchase_invoices p WHERE p.rowid % 20 = 0"));
            run(QStringLiteral(
                "INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, line_total) "
                "SELECT r.id || '-1', r.id, i.product_id, 'Product', 1, 50 FROM purchase_returns r "
                "JOIN purchase_invoice_items i ON i.id = r.original_invoice_id || '-1'"));

            // The landed invoice: 500 lines, each received a little in every one of 40 transits.
            run(QStringLiteral(
                    "INSERT INTO purchase_invoices (id, tenant_id, warehouse_id, supplier_id, invoice_number, total, "
                    "exchange_rate_at_invoice, invoice_date) VALUES ('landed', ?, 'w0', 'v1', 'PUR-LANDED', 50000, 70, ?)"),
                {tenant, first});
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                    "INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, "
                    "total, received_qty) SELECT 'landed-' || i, 'landed', 'p' || (i % 200), 'Product ' || i, 40, 1.5, "
                    "CASE WHEN i % 5 = 0 THEN 12 ELSE 1 END, 60, 40 FROM n"),
                {kLandedLines});
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                    "INSERT INTO transits (id, tenant_id, transit_number, notes, transit_date) SELECT 't' || i, ?, 'TR-' || i, "
                    "CASE WHEN i % 2 = 0 THEN 'Kabul road' ELSE NULL END, ? + 86400 * (i + 1) FROM n"),
                {kTransits, tenant, first});
            run(QStringLiteral(
                "INSERT INTO transit_expenses (id, transit_id, amount, converted_amount, description) "
                "SELECT t.id || '-' || k.v, t.id, 100, 100, CASE k.v WHEN 0 THEN 'Freight' WHEN 1 THEN 'Customs' ELSE NULL END "
                "FROM transits t, (SELECT 0 AS v UNION ALL SELECT 1 UNION ALL SELECT 2) k"));
            run(QStringLiteral(
                "INSERT INTO transit_items (id, transit_id, purchase_invoice_id, purchase_item_id, product_id, name_en, "
                "unit_cost_base, received_qty_base, real_unit_cost_base) SELECT t.id || i.id, t.id, 'landed', i.id, "
                "i.product_id, i.name_en, 105, 1, 105 + t.rowid % 7 FROM transits t, purchase_invoice_items i "
                "WHERE i.invoice_id = 'landed'"));
        });
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

const ReportTabSpec& tab(const QString& id)
{
    static const QList<ReportTabSpec> tabs = purchaseReportTabs({[] { return true; }});
    return *findReportTab(tabs, id);
}

// The whole book, or the last year.
ReportParams paramsOf(bool lastYear)
{
    ReportParams p;
    p.tenant = tenant;
    p.languageCode = QStringLiteral("en");
    p.tr = [](const QString& key) { return key; };
    if (lastYear) {
        const QDate today = QDate::currentDate();
        p.from = QDateTime(today.addYears(-1).addDays(1), QTime(0, 0));
        p.to = QDateTime(today, QTime(0, 0));
    }
    return p;
}

// Range 0: the whole book; 1: the last year.
ReportParams params(const benchmark::State& state)
{
    return paramsOf(state.range(0) == 1);
}

// cold: 0 warm, 1 a new connection, 2 a new connection and the file out of the system's cache.
void computeTab(benchmark::State& state, const QString& id, const ReportParams& p, int cold = 0)
{
    Book& b = book();
    const ReportTabSpec& spec = tab(id);
    qsizetype rows = 0;
    qint64 pages = 0;
    // A tab read a page at a time shows its figures and its first page; rows counts the whole list.
    for (auto _ : state) {
        if (cold > 0) {
            state.PauseTiming();
            b.open(cold == 2);
            b.pagesRead();
            b.trace();
            state.ResumeTiming();
        }
        const ReportModel model = spec.compute(*b.db, p);
        if (spec.paged()) {
            benchmark::DoNotOptimize(spec.page(*b.db, p, ReportPageRequest{}));
            rows = model.pagedRowCount.value_or(0);
        } else {
            rows = model.rows().size();
        }
        if (cold > 0)
            pages = b.pagesRead();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["lines"] = static_cast<double>(lineCount());
    if (cold > 0)
        state.counters["pages"] = static_cast<double>(pages);
}

// One page: the first sorted by a column either way, or one deep in the list.
void pageOf(benchmark::State& state, const QString& id, const ReportPageRequest& request)
{
    Book& b = book();
    const ReportTabSpec& spec = tab(id);
    const ReportParams p = params(state);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = spec.page(*b.db, p, request).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void orderPageBySupplier(benchmark::State& state)
{
    pageOf(state, QStringLiteral("purchase_po_report"), {0, 15, QStringLiteral("supplier"), state.range(1) == 1});
}
BENCHMARK(orderPageBySupplier)->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void orderPageDeep(benchmark::State& state)
{
    pageOf(state, QStringLiteral("purchase_po_report"), {150000, 15, std::nullopt, true});
}
BENCHMARK(orderPageDeep)->Arg(1)->Unit(benchmark::kMillisecond);

void productSupplierPageByNet(benchmark::State& state)
{
    pageOf(state, QStringLiteral("purchase_by_product_supplier"), {0, 15, QStringLiteral("netPurchase"), false});
}
BENCHMARK(productSupplierPageByNet)->Arg(1)->Unit(benchmark::kMillisecond);

void productSupplierPageByProduct(benchmark::State& state)
{
    pageOf(state, QStringLiteral("purchase_by_product_supplier"), {0, 15, QStringLiteral("productName"), true});
}
BENCHMARK(productSupplierPageByProduct)->Arg(1)->Unit(benchmark::kMillisecond);

void summaryTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_summary"), params(state));
}
BENCHMARK(summaryTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void orderTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_po_report"), params(state));
}
BENCHMARK(orderTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void pendingTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_pending_po"), params(state));
}
BENCHMARK(pendingTab)->Arg(1)->Unit(benchmark::kMillisecond);

void returnsTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_returns"), params(state));
}
BENCHMARK(returnsTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void bySupplierTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_by_supplier"), params(state));
}
BENCHMARK(bySupplierTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void byProductSupplierTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_by_product_supplier"), params(state));
}
BENCHMARK(byProductSupplierTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void byProductTab(benchmark::State& state)
{
    computeTab(state, QStringLiteral("purchase_by_product"), params(state));
}
BENCHMARK(byProductTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void landedCostTab(benchmark::State& state)
{
    ReportParams p = params(state);
    p.choices.insert(QStringLiteral("purchaseInvoice"), QStringLiteral("landed"));
    computeTab(state, QStringLiteral("purchase_landed_cost"), p);
}
BENCHMARK(landedCostTab)->Arg(0)->Unit(benchmark::kMillisecond);

// Every tab that reads the book with each of its chips set in turn, as a buyer would try them.
struct FilteredTab {
    const char* id;
    std::vector<std::pair<const char*, const char*>> chips; // chip, value
};
const std::vector<FilteredTab>& filteredTabs()
{
    static const std::vector<FilteredTab> tabs{
        {"purchase_summary", {{"supplier", "v7"}, {"warehouse", "w1"}, {"category", "c1"}}},
        {"purchase_po_report", {{"supplier", "v7"}, {"item", "p13"}, {"warehouse", "w1"}}},
        {"purchase_returns", {{"supplier", "v7"}, {"item", "p13"}, {"returnReason", "Broken"}, {"warehouse", "w1"}}},
        {"purchase_by_supplier", {{"supplier", "v7"}, {"supplierGroup", "g2"}}},
        {"purchase_by_product_supplier", {{"item", "p13"}, {"category", "c1"}, {"supplier", "v7"}, {"warehouse", "w1"}}},
        {"purchase_by_product", {{"item", "p13"}, {"category", "c1"}, {"supplier", "v7"}, {"warehouse", "w1"}}},
    };
    return tabs;
}

// Arguments: the tab, the period (0 whole book, 1 last year), the chip set (0 none, k the k-th)
// and the cold mode as for computeTab.
void filteredTab(benchmark::State& state)
{
    const FilteredTab& which = filteredTabs()[static_cast<std::size_t>(state.range(0))];
    ReportParams p = paramsOf(state.range(1) == 1);
    QString label = QString::fromLatin1(which.id);
    if (const auto chip = state.range(2); chip > 0) {
        const auto& [name, value] = which.chips[static_cast<std::size_t>(chip - 1)];
        p.choices.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        label += QStringLiteral(" ") + QString::fromLatin1(name);
    }
    state.SetLabel(label.toStdString());
    computeTab(state, QString::fromLatin1(which.id), p, static_cast<int>(state.range(3)));
}
void filteredTabArgs(benchmark::internal::Benchmark* bench, std::initializer_list<int> colds)
{
    bench->ArgNames({"tab", "year", "chip", "cold"});
    for (std::size_t t = 0; t < filteredTabs().size(); ++t)
        for (int year : {0, 1})
            for (std::size_t chip = 0; chip <= filteredTabs()[t].chips.size(); ++chip)
                for (int cold : colds)
                    bench->Args({static_cast<int64_t>(t), year, static_cast<int64_t>(chip), cold});
}
BENCHMARK(filteredTab)->Apply([](auto* b) { filteredTabArgs(b, {0}); })->Unit(benchmark::kMillisecond);
// Each cold read opens the file anew, so a few iterations each.
BENCHMARK(filteredTab)
    ->Name("filteredTabCold")
    ->Apply([](auto* b) { filteredTabArgs(b, {1, 2}); })
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole lists read line by line, as the tabs read them before they read a page at a time.
template <typename Load>
void readOnly(benchmark::State& state, Load load)
{
    Book& b = book();
    const PurchaseReportFilter filter = purchaseReportFilterOf(params(state));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = load(*b.db, tenant, filter).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void orderRead(benchmark::State& state)
{
    readOnly(state, &loadPurchaseOrderLines);
}
BENCHMARK(orderRead)->Arg(1)->Unit(benchmark::kMillisecond);

void byProductSupplierRead(benchmark::State& state)
{
    readOnly(state, &loadPurchasesByProductSupplier);
}
BENCHMARK(byProductSupplierRead)->Arg(1)->Unit(benchmark::kMillisecond);

// What the first opening of a file without the kept sums (or opened in another zone) spends
// summing every line again.
void recountKeptSums(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state)
        b.db->transaction([&] { ensurePurchaseLineDayTotals(*b.db, true); });
}
BENCHMARK(recountKeptSums)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
