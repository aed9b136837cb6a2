// The dashboard's key figures over a book of a million journal lines with its documents (goal:
// 0.2 s for a fiscal year or the whole book), and the journal tab's first screen of a month and
// of a year ordered by its details (goal: 0.2 s), beside the whole list read in memory.
// DASHBOARD_BENCH_LINES resizes it.
#include "bench_business.h"
#include "database/journal_entry_sides.h"
#include "domain/reports/dashboard_metrics.h"
#include "features/dashboard/journal_transactions_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kStep = 180; // entries three minutes apart, about three years

qint64 lineCount()
{
    const char* text = std::getenv("DASHBOARD_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

qint64 entryCount()
{
    return lineCount() / 2;
}

// The book ends now, so that today, the week and the year all hold documents.
qint64 firstMoment()
{
    return QDateTime::currentSecsSinceEpoch() - entryCount() * kStep;
}

struct Book : BenchBusiness {
    Book()
    {
        const char* chart[][2] = {{"1000", "asset"},   {"1000-1", "asset"}, {"1100", "asset"},     {"1200", "asset"},
                                  {"1300", "asset"},   {"1350", "asset"},   {"1500", "asset"},     {"2000", "liability"},
                                  {"4000", "income"},  {"4100", "income"},  {"4200", "income"},    {"4900", "expense"},
                                  {"5000", "expense"}, {"5100", "expense"}, {"3000", "equity"},    {"2200", "liability"}};
        const qint64 first = firstMoment();
        db->transaction([&] {
            db->customStatement(QStringLiteral("CREATE TEMP TABLE bench_ids (n INTEGER PRIMARY KEY, id TEXT)"));
            int n = 0;
            for (const auto& a : chart) {
                const QString id = AppDatabase::newId();
                db->coaAccounts().insert(CoaAccountsCompanion::insert(id, tenant, QLatin1String(a[0]),
                                                                      QLatin1String(a[0]), QLatin1String(a[1])));
                db->customStatement(QStringLiteral("INSERT INTO bench_ids VALUES (?, ?)"), {n++, id});
            }
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO journal_entries (id, tenant_id, entry_date) "
                               "SELECT lower(hex(randomblob(16))), ?, ? + i * ? FROM n"),
                {entryCount(), tenant, first, kStep});
            db->customStatement(
                QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT lower(hex(randomblob(16))), e.id, d.id, 10.0 + e.rowid % 7, 0 FROM journal_entries e "
                               "JOIN bench_ids d ON d.n = (e.rowid * 7) % 16"));
            db->customStatement(
                QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT lower(hex(randomblob(16))), e.id, c.id, 0, 10.0 + e.rowid % 7 FROM journal_entries e "
                               "JOIN bench_ids c ON c.n = (e.rowid * 11 + 3) % 16"));
            // A document every fifth entry: a sale, a purchase, a return, an adjustment, and two
            // stock movements.
            const QString documents = QStringLiteral("FROM journal_entries e WHERE e.rowid % 5 = 0");
            db->customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, amount_paid, "
                                               "exchange_rate_at_invoice, payment_status, invoice_date) SELECT 's' || e.rowid, "
                                               "e.tenant_id, 'INV-' || e.rowid, 100, 60, 1 + e.rowid % 3, "
                                               "CASE WHEN e.rowid % 50 = 0 THEN 'cancelled' ELSE 'partial' END, e.entry_date ")
                                + documents);
            db->customStatement(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, total, amount_paid, "
                                               "exchange_rate_at_invoice, transit_status, invoice_date) SELECT 'p' || e.rowid, "
                                               "e.tenant_id, 'PUR-' || e.rowid, 80, 80, 1, "
                                               "CASE WHEN e.rowid % 4 = 0 THEN 'partial' ELSE 'received' END, e.entry_date ")
                                + documents);
            db->customStatement(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, returned_total, status, "
                                               "return_date) SELECT 'r' || e.rowid, e.tenant_id, 'RET-' || e.rowid, 10, "
                                               "'completed', e.entry_date ")
                                + documents);
            db->customStatement(QStringLiteral("INSERT INTO stock_adjustments (id, tenant_id, warehouse_id, adjustment_no, "
                                               "adjustment_type, total_value_impact, adjustment_date) SELECT 'a' || e.rowid, "
                                               "e.tenant_id, 'w', 'ADJ-' || e.rowid, 'damage', -5, e.entry_date ")
                                + documents);
            db->customStatement(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, "
                                               "unit_cost, movement_type, reference_id, movement_date) SELECT 'm' || e.rowid || k.v, "
                                               "e.tenant_id, 'prod', 'w', -1, 30, 'sale', 's' || e.rowid, e.entry_date "
                                               "FROM journal_entries e, (SELECT 1 AS v UNION ALL SELECT 2) k WHERE e.rowid % 5 = 0"));
        });
        dropBenchIndexes(*db);
    }

    // A new connection: the engine's page cache empty (the system's file cache is not).
    void reopen()
    {
        db.reset();
        connection->close();
        connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("b.db")),
                                                   databaseKeyForPassword(QStringLiteral("bench")));
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

// Range 0: the whole book as the period; 1: the last year of it.
void computeMetrics(benchmark::State& state)
{
    Book& b = book();
    std::optional<FiscalYear> year;
    const QDateTime now = QDateTime::currentDateTime();
    if (state.range(0) == 1) {
        FiscalYear y;
        y.startDate = QDateTime(now.date().addYears(-1).addDays(1), QTime(0, 0));
        y.endDate = QDateTime(now.date(), QTime(0, 0));
        year = y;
    }
    double figure = 0.0;
    for (auto _ : state) {
        const DashboardMetrics m = computeDashboardMetrics(*b.db, tenant, year, now);
        figure += m.totalSales + static_cast<double>(m.dailySeries.size());
    }
    benchmark::DoNotOptimize(figure);
    state.counters["lines"] = static_cast<double>(lineCount());
}
BENCHMARK(computeMetrics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

JournalTransactionsRequest journalRequest(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    JournalTransactionsRequest request;
    request.tenantId = tenant;
    request.from = QDateTime(now.date().addDays(state.range(0) == 0 ? -30 : -365), QTime(0, 0));
    request.to = now;
    request.ascending = state.range(1) == 1;
    return request;
}

// The journal tab's first screen: its count, sums and first page of entries in the details
// order, read in SQL. Range 0: the last month; 1: the last year. Second: 0 Z-A, 1 A-Z. Third:
// 0 warm, 1 cold (each read on a new connection).
void journalTab(benchmark::State& state)
{
    Book& b = book();
    const JournalTransactionsRequest request = journalRequest(state);
    const TranslateFunction keys = [](const QString& key) { return key; };
    const bool cold = state.range(2) == 1;
    std::size_t rows = 0;
    int entries = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            b.reopen();
            state.ResumeTiming();
        }
        const JournalTransactions page
            = loadJournalTransactionsPage(*b.db, request, 0, JournalTransactionsTabState::kPageEntries, keys);
        rows = page.rows.size();
        entries = page.entryCount;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(journalTab)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The same list read whole and ordered in memory, as the print reads it (and as the tab read
// it before its pages were taken in SQL).
void journalTabWhole(benchmark::State& state)
{
    Book& b = book();
    const JournalTransactionsRequest request = journalRequest(state);
    const TranslateFunction keys = [](const QString& key) { return key; };
    std::size_t rows = 0;
    for (auto _ : state)
        rows = loadJournalTransactions(*b.db, request, keys).rows.size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(journalTabWhole)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

// What the first open of an existing book costs once for the journal list: its kept sides
// and day counts derived again from every entry and line.
void journalSidesRecount(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state)
        b.db->transaction([&] { ensureJournalEntrySides(*b.db, true); });
    state.counters["lines"] = static_cast<double>(lineCount());
}
BENCHMARK(journalSidesRecount)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
