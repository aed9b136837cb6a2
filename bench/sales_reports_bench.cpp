// The sales report tabs over a book of a million invoice lines and a million stock movements
// (goal: 0.2 s a tab), for the last year and for the whole book. SALES_REPORTS_BENCH_LINES
// resizes it. SALES_REPORTS_BENCH_FILE names a file to keep the book in: made there when
// missing, opened as it is when a run before made it (for the same size, on the same day).
// "Cold" is a new connection (the engine's page cache empty; the system's file cache is not
// emptied, as other work shares this machine). The book is read without planner statistics,
// as a user's file is (see planAsOnUsersFiles).
#include "bench_business.h"
#include "database/sales_currency_totals.h"
#include "database/sales_day_slice_totals.h"
#include "domain/reports/sales_report_lines.h"
#include "domain/reports/sales_report_queries.h"
#include "domain/reports/sales_report_services.h"
#include "kept_triggers.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kLinesPerInvoice = 4;
constexpr qint64 kStep = 360; // an invoice every six minutes, about three years for a million lines

qint64 lineCount()
{
    const char* text = std::getenv("SALES_REPORTS_BENCH_LINES");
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
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;

    Book()
    {
        const QString kept = qEnvironmentVariable("SALES_REPORTS_BENCH_FILE");
        path = kept.isEmpty() ? dir.filePath(QStringLiteral("b.db")) : kept;
        const bool made = !kept.isEmpty() && QFileInfo::exists(kept);
        open();
        if (!made)
            generate();
        dropBenchIndexes(*db);
        planAsOnUsersFiles(*db);
        open();
    }

    // A new connection to the book, its page cache empty.
    void open()
    {
        db.reset();
        connection.reset();
        connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }

    void generate()
    {
        const qint64 first = QDateTime::currentSecsSinceEpoch() - invoiceCount() * kStep;
        // The rows go in without the kept tables' triggers, which the next open makes again
        // with all their figures taken from the rows at once (row by row, a million lines did
        // not finish in a quarter of an hour).
        dropBenchKeptTriggers(*db);
        db->transaction([&] {
            const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db->customStatement(sql, args); };
            run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES "
                               "('afn', ?1, 'AFN', '؋', 'Afghani', 1), ('usd', ?1, 'USD', '$', 'Dollar', 0), "
                               "('eur', ?1, 'EUR', '€', 'Euro', 0)"),
                {tenant});
            run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Phones'), ('c1', ?1, 'Cases')"),
                {tenant});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 200) "
                               "INSERT INTO products (id, tenant_id, name_en, category_id) SELECT 'p' || i, ?, 'Product ' || i, "
                               "'c' || (i % 2) FROM n"),
                {tenant});
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 500) "
                               "INSERT INTO accounts (id, tenant_id, type, name) SELECT 'a' || i, ?, 'customer', 'Customer ' || i "
                               "FROM n"),
                {tenant});
            // Every seventh sale is a walk-in, every fiftieth cancelled; three currencies.
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO sales_invoices (id, tenant_id, warehouse_id, customer_id, invoice_number, subtotal, discount_amount, "
                    "tax_amount, total, amount_paid, payment_status, currency_id, exchange_rate_at_invoice, invoice_date, "
                    "sold_by_user_id) SELECT 's' || i, ?, 'w' || (i % 3), CASE WHEN i % 7 = 0 THEN NULL ELSE 'a' || (i % 500) END, "
                    "'INV-' || i, 400, i % 10, 0, 400 - i % 10, 200, "
                    "CASE WHEN i % 50 = 0 THEN 'cancelled' WHEN i % 3 = 0 THEN 'partial' ELSE 'paid' END, "
                    "CASE i % 3 WHEN 0 THEN 'afn' WHEN 1 THEN 'usd' ELSE 'eur' END, CASE i % 3 WHEN 0 THEN 1 ELSE 70 END, "
                    "? + i * ?, 'u' || (i % 5) FROM n"),
                {invoiceCount(), tenant, first, kStep});
            run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                               "SELECT s.id || '-' || k.v, s.id, 'p' || ((s.rowid + k.v) % 200), 'Product', 1, 100, 100 "
                               "FROM sales_invoices s, (SELECT 0 AS v UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) k"));
            run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                               "movement_type, reference_type, reference_id, movement_date) SELECT 'm' || i.rowid, ?, i.product_id, "
                               "s.warehouse_id, -1, 60, 'sale', 'sales_invoice', s.id, s.invoice_date "
                               "FROM sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id"),
                {tenant});
            run(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, original_invoice_no, return_no, "
                               "return_date, customer_id, returned_subtotal, returned_total, status, reason) SELECT 'r' || s.rowid, s.tenant_id, "
                               "s.id, s.invoice_number, 'RET-' || s.rowid, s.invoice_date + 3600, s.customer_id, 100, 100, 'completed', "
                               "CASE WHEN s.rowid % 40 = 0 THEN 'Broken' ELSE NULL END FROM sales_invoices s WHERE s.rowid % 20 = 0"));
            run(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity) "
                               "SELECT r.id || '-1', r.id, 'p1', 'Product 1', 1 FROM sales_returns r"));
            run(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, qty, "
                               "sale_price, cost) SELECT 'x' || s.rowid, s.tenant_id, s.id, 'v', 'Fitting', 1, 20, 8 "
                               "FROM sales_invoices s WHERE s.rowid % 10 = 0"));
            // A service invoice for every tenth sale, two lines each; a tenth of them deleted.
            run(QStringLiteral("INSERT INTO service_invoices (id, tenant_id, customer_id, invoice_number, subtotal, total, amount_paid, "
                               "payment_status, exchange_rate_at_invoice, invoice_date, is_deleted) SELECT 'v' || s.rowid, s.tenant_id, "
                               "s.customer_id, 'SRV-' || s.rowid, 50, 50, 20, 'partial', s.exchange_rate_at_invoice, s.invoice_date, "
                               "CASE WHEN s.rowid % 100 = 0 THEN 1 ELSE 0 END FROM sales_invoices s WHERE s.rowid % 10 = 0"));
            run(QStringLiteral("INSERT INTO service_invoice_items (id, invoice_id, service_id, name_en, quantity, unit_price, total) "
                               "SELECT v.id || '-' || k.v, v.id, 'svc', 'Repair', 1, 25, 25 FROM service_invoices v, "
                               "(SELECT 0 AS v UNION ALL SELECT 1) k"));
        });
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

// Range 0: the whole book; 1: the last year.
SalesReportFilter period(const benchmark::State& state)
{
    SalesReportFilter filter;
    if (state.range(0) == 1) {
        const QDate today = QDate::currentDate();
        filter.from = QDateTime(today.addYears(-1).addDays(1), QTime(0, 0));
        filter.to = QDateTime(today, QTime(0, 0));
    }
    return filter;
}

void summaryTab(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    std::size_t days = 0;
    for (auto _ : state)
        days = loadSalesSummary(*b.db, tenant, filter).days.size();
    state.counters["rows"] = static_cast<double>(days);
    state.counters["lines"] = static_cast<double>(lineCount());
}
BENCHMARK(summaryTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A warehouse, customer, seller or category chosen (range 1: 0 to 3), or all four (4): the
// summary reads the kept slices.
void summaryTabFiltered(benchmark::State& state)
{
    Book& b = book();
    SalesReportFilter filter = period(state);
    const int chosen = static_cast<int>(state.range(1));
    if (chosen == 0 || chosen == 4)
        filter.warehouseId = QStringLiteral("w1");
    if (chosen == 1 || chosen == 4)
        filter.customerId = QStringLiteral("a43");
    if (chosen == 2 || chosen == 4)
        filter.salespersonId = QStringLiteral("u3");
    if (chosen == 3 || chosen == 4)
        filter.categoryId = QStringLiteral("c1");
    std::size_t days = 0;
    for (auto _ : state)
        days = loadSalesSummary(*b.db, tenant, filter).days.size();
    state.counters["rows"] = static_cast<double>(days);
}
BENCHMARK(summaryTabFiltered)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

// What the invoice tab reads when it opens: the figures of the period and its first page.
void invoiceTab(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = loadSalesInvoiceTotals(*b.db, tenant, filter).invoices;
        benchmark::DoNotOptimize(loadSalesInvoicePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), {}));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(invoiceTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the last page of 15 rows starts: a count that fills its pages has no row at the count.
qint64 lastPageOffset(qint64 count)
{
    return count > 0 ? (count - 1) - (count - 1) % 15 : 0;
}

// A page further in: the last page by date, and the first by cost (worked out for every invoice).
void invoicePage(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    const qint64 count = loadSalesInvoiceTotals(*b.db, tenant, filter).invoices;
    SalesInvoicePageRequest request;
    if (state.range(1) == 0)
        request.offset = static_cast<int>(lastPageOffset(count));
    else
        request.sort = SalesInvoiceSort::Cost;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesInvoicePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), request));
}
BENCHMARK(invoicePage)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The first page by profit and by margin, over the whole book and the last year.
void invoicePageByProfit(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    SalesInvoicePageRequest request;
    request.sort = state.range(1) == 0 ? SalesInvoiceSort::Profit : SalesInvoiceSort::Margin;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesInvoicePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), request));
}
BENCHMARK(invoicePageByProfit)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Payment status chosen: the figures are added up from the invoices.
void invoiceTabPaid(benchmark::State& state)
{
    Book& b = book();
    SalesReportFilter filter = period(state);
    filter.paymentStatus = QStringLiteral("paid");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesInvoiceTotals(*b.db, tenant, filter));
}
BENCHMARK(invoiceTabPaid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void returnsTab(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = loadSalesReturns(*b.db, tenant, filter, QStringLiteral("Walk-in")).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(returnsTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void currencyTab(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = loadSalesByCurrency(*b.db, tenant, filter).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(currencyTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tabs of customers, products, lines and services; each keeps its rows' count.
template <typename Load>
void tab(benchmark::State& state, Load load)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = load(*b.db, filter).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void customerTab(benchmark::State& state)
{
    tab(state, [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesByCustomer(db, tenant, f, QStringLiteral("Walk-in")); });
}
BENCHMARK(customerTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void productTab(benchmark::State& state)
{
    tab(state, [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesByProduct(db, tenant, f); });
}
BENCHMARK(productTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the lines tab reads when it opens: the figures of the period and its first page (every
// line of the period is a row: the last year lists a third of the book); one customer's lines
// are what a manager reads.
void lineTabOpen(benchmark::State& state, const SalesReportFilter& filter)
{
    Book& b = book();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = loadSalesLineTotals(*b.db, tenant, filter).lines;
        benchmark::DoNotOptimize(loadSalesLinePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), {}));
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void lineTab(benchmark::State& state)
{
    lineTabOpen(state, period(state));
}
BENCHMARK(lineTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void lineTabOneCustomer(benchmark::State& state)
{
    SalesReportFilter filter = period(state);
    filter.customerId = QStringLiteral("a42");
    lineTabOpen(state, filter);
}
BENCHMARK(lineTabOneCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A page of the lines tab further in or in another order: 0 a page a tenth of the way in, 1 the
// last page, 2 by product name, 3 by profit.
void linePage(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    const qint64 count = loadSalesLineTotals(*b.db, tenant, filter).lines;
    SalesLinePageRequest request;
    if (state.range(1) == 0)
        request.offset = static_cast<int>(count / 10);
    else if (state.range(1) == 1)
        request.offset = static_cast<int>(lastPageOffset(count));
    else
        request.sort = state.range(1) == 2 ? SalesLineSort::Product : SalesLineSort::Profit;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesLinePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), request));
}
BENCHMARK(linePage)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({1, 2})->Args({1, 3})->Unit(benchmark::kMillisecond);

// The lines tab's last page on a new connection (the engine's page cache empty), for the whole
// book and the last year: the invoices' lines end before it, the goods on none of them fill it.
void linePageCold(benchmark::State& state)
{
    Book& b = book();
    const SalesReportFilter filter = period(state);
    const qint64 count = loadSalesLineTotals(*b.db, tenant, filter).lines;
    SalesLinePageRequest request;
    request.offset = static_cast<int>(lastPageOffset(count));
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open();
        state.ResumeTiming();
        rows = loadSalesLinePage(*b.db, tenant, filter, QStringLiteral("Walk-in"), request).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(linePageCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void serviceInvoiceTab(benchmark::State& state)
{
    tab(state, [](AppDatabase& db, const SalesReportFilter& f) { return loadServiceInvoiceReport(db, tenant, f, QStringLiteral("Walk-in")); });
}
BENCHMARK(serviceInvoiceTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void serviceRevenueTab(benchmark::State& state)
{
    tab(state, [](AppDatabase& db, const SalesReportFilter& f) { return loadServiceRevenue(db, tenant, f, QStringLiteral("Walk-in")); });
}
BENCHMARK(serviceRevenueTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every service read whole from the services and their invoices (what the tab read before it
// read a page at a time).
void additionalServicesTab(benchmark::State& state)
{
    tab(state, [](AppDatabase& db, const SalesReportFilter& f) { return loadAdditionalServices(db, tenant, f, QStringLiteral("Walk-in")); });
}
BENCHMARK(additionalServicesTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a tab reads when it opens (its figures and first page), warm or cold (range 1).
template <typename Open>
void tabOpening(benchmark::State& state, const SalesReportFilter& filter, Open open)
{
    Book& b = book();
    const bool cold = state.range(1) == 1;
    qint64 rows = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            b.open();
            state.ResumeTiming();
        }
        rows = open(*b.db, filter);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void invoiceTabOpening(benchmark::State& state)
{
    tabOpening(state, period(state), [](AppDatabase& db, const SalesReportFilter& f) {
        const qint64 rows = loadSalesInvoiceTotals(db, tenant, f).invoices;
        benchmark::DoNotOptimize(loadSalesInvoicePage(db, tenant, f, QStringLiteral("Walk-in"), {}));
        return rows;
    });
}
BENCHMARK(invoiceTabOpening)->ArgNames({"year", "cold"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void serviceInvoiceTabOpening(benchmark::State& state)
{
    tabOpening(state, period(state), [](AppDatabase& db, const SalesReportFilter& f) {
        const qint64 rows = loadServiceInvoiceTotals(db, tenant, f).invoices;
        benchmark::DoNotOptimize(loadServiceInvoicePage(db, tenant, f, QStringLiteral("Walk-in"), {}));
        return rows;
    });
}
BENCHMARK(serviceInvoiceTabOpening)->ArgNames({"year", "cold"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void serviceRevenueTabOpening(benchmark::State& state)
{
    tabOpening(state, period(state), [](AppDatabase& db, const SalesReportFilter& f) {
        const qint64 rows = loadServiceRevenueTotals(db, tenant, f).lines;
        benchmark::DoNotOptimize(loadServiceRevenuePage(db, tenant, f, QStringLiteral("Walk-in"), {}));
        return rows;
    });
}
BENCHMARK(serviceRevenueTabOpening)->ArgNames({"year", "cold"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The first page of the lines tab in each order it can be read in (range 2, as SalesLineSort),
// each way (range 3: 1 ascending), for all customers, the walk-ins or one customer (range 4:
// 0, 1, 2), warm or cold.
void lineOrders(benchmark::State& state)
{
    SalesReportFilter filter = period(state);
    if (state.range(4) == 1)
        filter.customerId = QStringLiteral("__walkin__");
    else if (state.range(4) == 2)
        filter.customerId = QStringLiteral("a42");
    SalesLinePageRequest request;
    request.sort = static_cast<SalesLineSort>(state.range(2));
    request.ascending = state.range(3) == 1;
    tabOpening(state, filter, [&](AppDatabase& db, const SalesReportFilter& f) {
        return qint64(loadSalesLinePage(db, tenant, f, QStringLiteral("Walk-in"), request).size());
    });
}
BENCHMARK(lineOrders)
    ->ArgNames({"year", "cold", "sort", "up", "customer"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Pages deep in the invoice and service tabs, all customers or one (range 2: 0 all, 1 one
// customer with sales and service invoices, 2 the walk-ins): the last page newest first, and (range 1 = 1) the last page in
// another order (by cost for the invoices, by customer name for the services).
void deepPages(benchmark::State& state)
{
    Book& b = book();
    SalesReportFilter filter = period(state);
    if (state.range(2) == 1)
        filter.customerId = QStringLiteral("a40");
    else if (state.range(2) == 2)
        filter.customerId = QStringLiteral("__walkin__");
    const bool other = state.range(1) == 1;
    const QString walkIn = QStringLiteral("Walk-in");
    const auto last = [](qint64 count) { return static_cast<int>(std::max<qint64>(0, count - (count % 15 == 0 ? 15 : count % 15))); };
    const int tab = static_cast<int>(state.range(3));
    SalesInvoicePageRequest invoices;
    ServiceInvoicePageRequest services;
    ServiceRevenuePageRequest lines;
    if (tab == 0) {
        invoices.offset = last(loadSalesInvoiceTotals(*b.db, tenant, filter).invoices);
        if (other)
            invoices.sort = SalesInvoiceSort::Cost;
    } else if (tab == 1) {
        services.offset = last(loadServiceInvoiceTotals(*b.db, tenant, filter).invoices);
        if (other)
            services.sort = ServiceInvoiceSort::CustomerName;
    } else {
        lines.offset = last(loadServiceRevenueTotals(*b.db, tenant, filter).lines);
        if (other)
            lines.sort = ServiceRevenueSort::CustomerName;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        if (tab == 0)
            rows = loadSalesInvoicePage(*b.db, tenant, filter, walkIn, invoices).size();
        else if (tab == 1)
            rows = loadServiceInvoicePage(*b.db, tenant, filter, walkIn, services).size();
        else
            rows = loadServiceRevenuePage(*b.db, tenant, filter, walkIn, lines).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(deepPages)
    ->ArgNames({"year", "other", "customer", "tab"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);



using TabRead = std::function<std::size_t(AppDatabase&, const SalesReportFilter&)>;

// What each tab reads when it opens (its figures and first page), in tab order.
const std::vector<TabRead>& tabReads()
{
    static const QString walkIn = QStringLiteral("Walk-in");
    static const std::vector<TabRead> reads = {
        [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesSummary(db, tenant, f).days.size(); },
        [](AppDatabase& db, const SalesReportFilter& f) {
            benchmark::DoNotOptimize(loadSalesInvoiceTotals(db, tenant, f));
            return loadSalesInvoicePage(db, tenant, f, walkIn, {}).size();
        },
        [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesByCustomer(db, tenant, f, walkIn).size(); },
        [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesByProduct(db, tenant, f).size(); },
        [](AppDatabase& db, const SalesReportFilter& f) {
            benchmark::DoNotOptimize(loadSalesLineTotals(db, tenant, f));
            return loadSalesLinePage(db, tenant, f, walkIn, {}).size();
        },
        [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesReturns(db, tenant, f, walkIn).size(); },
        [](AppDatabase& db, const SalesReportFilter& f) {
            benchmark::DoNotOptimize(loadServiceInvoiceTotals(db, tenant, f));
            return loadServiceInvoicePage(db, tenant, f, walkIn, {}).size();
        },
        [](AppDatabase& db, const SalesReportFilter& f) {
            benchmark::DoNotOptimize(loadServiceRevenueTotals(db, tenant, f));
            return loadServiceRevenuePage(db, tenant, f, walkIn, {}).size();
        },
        [](AppDatabase& db, const SalesReportFilter& f) {
            benchmark::DoNotOptimize(loadAdditionalServiceTotals(db, tenant, f));
            return loadAdditionalServicePage(db, tenant, f, walkIn, {}).size();
        },
        [](AppDatabase& db, const SalesReportFilter& f) { return loadSalesByCurrency(db, tenant, f).size(); },
    };
    return reads;
}

// A new connection before the read: the engine's page cache empty.
std::size_t readCold(int tab, const SalesReportFilter& filter, benchmark::State& state)
{
    // The book is made (or analysed) outside the timing of the first read too.
    state.PauseTiming();
    Book& b = book();
    b.open();
    state.ResumeTiming();
    return tabReads()[std::size_t(tab)](*b.db, filter);
}

// Every tab as it opens on a cold book, range 1 the tab: 0 summary, 1 invoices, 2 customers,
// 3 products, 4 lines, 5 returns, 6 service invoices, 7 service revenue, 8 additional
// services, 9 by currency.
void everyTabCold(benchmark::State& state)
{
    const SalesReportFilter filter = period(state);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = readCold(static_cast<int>(state.range(1)), filter, state);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(everyTabCold)
    ->ArgNames({"year", "tab"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

// Every tab as it opens on a cold book with each chip it offers chosen alone (range 2): 0 a
// warehouse, 1 a customer, 2 the walk-ins, 3 a seller, 4 a category, 5 paid, 6 cancelled, 7 an
// item, 8 a return reason, 9 a customer group, 10 a brand, 11 a vendor, 12 a currency.
void everyTabEveryChip(benchmark::State& state)
{
    SalesReportFilter filter = period(state);
    switch (state.range(2)) {
    case 0: filter.warehouseId = QStringLiteral("w1"); break;
    case 1: filter.customerId = QStringLiteral("a43"); break;
    case 2: filter.customerId = QStringLiteral("__walkin__"); break;
    case 3: filter.salespersonId = QStringLiteral("u3"); break;
    case 4: filter.categoryId = QStringLiteral("c1"); break;
    case 5: filter.paymentStatus = QStringLiteral("paid"); break;
    case 6: filter.paymentStatus = QStringLiteral("cancelled"); break;
    case 7: filter.productId = QStringLiteral("p7"); break;
    case 8: filter.returnReason = QStringLiteral("Broken"); break;
    case 9: filter.customerGroupId = QStringLiteral("g1"); break;
    case 10: filter.brandId = QStringLiteral("b1"); break;
    case 11: filter.vendorId = QStringLiteral("v"); break;
    default: filter.currencyId = QStringLiteral("usd"); break;
    }
    std::size_t rows = 0;
    for (auto _ : state)
        rows = readCold(static_cast<int>(state.range(1)), filter, state);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(everyTabEveryChip)
    ->ArgNames({"year", "tab", "chip"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        // The chips each tab offers, in tab order.
        const std::vector<std::vector<int>> chips{{0, 1, 2, 3, 4}, {1, 2, 3, 5, 6}, {1, 2, 3, 9}, {0, 4, 7, 10},
                                                  {0, 1, 2, 4, 7, 10}, {1, 2, 7, 8}, {1, 2, 5, 6}, {1, 2}, {1, 2, 11, 12}, {}};
        for (const int year : {0, 1})
            for (std::size_t tab = 0; tab < chips.size(); ++tab)
                for (const int chip : chips[tab])
                    b->Args({year, static_cast<int64_t>(tab), chip});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The additional services tab from its kept rows, warm or cold (range 1): range 2 the read (0
// its figures and first page, 1 the last page, 2 the last page by profit, 3 the last page by
// customer name, 4 a middle page by vendor), range 3 the chip (0 none, 1 a vendor, 2 a
// customer, 3 the walk-ins, 4 a currency).
void additionalServicePages(benchmark::State& state)
{
    Book& b = book();
    SalesReportFilter filter = period(state);
    switch (state.range(3)) {
    case 1: filter.vendorId = QStringLiteral("v"); break;
    case 2: filter.customerId = QStringLiteral("a40"); break;
    case 3: filter.customerId = QStringLiteral("__walkin__"); break;
    case 4: filter.currencyId = QStringLiteral("usd"); break;
    default: break;
    }
    const QString walkIn = QStringLiteral("Walk-in");
    const qint64 count = loadAdditionalServiceTotals(*b.db, tenant, filter).services;
    const int read = static_cast<int>(state.range(2));
    AdditionalServicePageRequest request;
    if (read > 0)
        request.offset = static_cast<int>(std::max<qint64>(0, count - (count % 15 == 0 ? 15 : count % 15)));
    if (read == 2)
        request.sort = AdditionalServiceSort::Profit;
    else if (read == 3)
        request.sort = AdditionalServiceSort::CustomerName;
    else if (read == 4) {
        request.sort = AdditionalServiceSort::Vendor;
        request.offset = static_cast<int>(count / 2);
    }
    const bool cold = state.range(1) == 1;
    std::size_t rows = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            b.open();
            state.ResumeTiming();
        }
        if (read == 0)
            benchmark::DoNotOptimize(loadAdditionalServiceTotals(*b.db, tenant, filter));
        rows = loadAdditionalServicePage(*b.db, tenant, filter, walkIn, request).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["services"] = static_cast<double>(count);
}
BENCHMARK(additionalServicePages)
    ->ArgNames({"year", "cold", "read", "chip"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3, 4}, {0}})
    ->ArgsProduct({{0, 1}, {1}, {0, 2}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the first opening of a big file on this version adds: the summary's slices with their day
// sums, and the currency totals, taken from the whole book.
void keptSlicesRecount(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state)
        b.db->transaction([&] {
            ensureSalesDaySliceTotals(*b.db, true);
            ensureSalesCurrencyTotals(*b.db, true);
        });
}
BENCHMARK(keptSlicesRecount)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
