// One customer with a million ledger rows over five years and their invoices, some of which the
// ledger never names, read as the ledger card reads it: the newest page, the page before it, a
// closed year looked back at, a month's range and the aggregate sums. Each case runs without the indexes
// the statement reads by, with the ledger's, and with both the ledger's and the invoices'.
#include "bench_business.h"
#include "domain/accounting/ledger_statement_source.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
const QString customer = QStringLiteral("customer-big");
constexpr int kRows = 1000000;
// Row i is dated i times 158 seconds after this, so the last one falls in early January 2026 and
// the periods queried below all hold rows.
const QDateTime firstDay(QDate(2021, 1, 1), QTime(8, 0));

// The three equality columns come first, then the date order with its tie-breakers, so SQLite can
// seek to one account and walk its rows in order without a sort.
const QString statementIndex
    = QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_statement ON currency_ledger_entries "
                     "(tenant_id, entity_type, entity_id, entry_date, created_at, id)");

// Builds the book on the first call and returns the same one afterwards, so the cases share its
// data and only the indexes change between them. The instance is kept until the process ends.
BenchBusiness& business()
{
    static BenchBusiness* instance = [] {
        auto* b = new BenchBusiness;
        AppDatabase& db = *b->db;
        auto base = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                QStringLiteral("Afghani"));
        base.isBase = true;
        base.exchangeRate = 1.0;
        db.currencies().insert(base);
        auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                               QStringLiteral("Dollar"));
        usd.exchangeRate = 70.0;
        db.currencies().insert(usd);
        double afn = 0.0;
        double dollars = 0.0;
        // One transaction around the whole load; a commit per insert would make filling the book
        // far slower.
        db.transaction([&] {
            for (int i = 0; i < kRows; ++i) {
                // About 550 rows a day for five years; every tenth in dollars, every third a payment.
                const QDateTime date = firstDay.addSecs(static_cast<qint64>(i) * 158);
                const bool dollar = i % 10 == 0;
                const bool payment = i % 3 == 0;
                // Amounts run from 10 to 1000. The cycle of 991 shares no factor with the strides
                // of 3 and 10, so dollar rows and payments get the full spread of amounts.
                const double amount = 10.0 + (i % 991);
                // Padding to eight digits makes text order match numeric order, which matters
                // because the id is the last column of the statement index.
                const QString id = QStringLiteral("cle-%1").arg(i, 8, 10, QLatin1Char('0'));
                auto row = CurrencyLedgerEntriesCompanion::insert(
                    id, tenant, QStringLiteral("customer"), customer,
                    dollar ? QStringLiteral("cur-usd") : QStringLiteral("cur-afn"), amount,
                    payment ? QStringLiteral("credit") : QStringLiteral("debit"), 1.0, amount);
                const QString invoice = QStringLiteral("si-%1").arg(i);
                row.referenceType = payment ? QStringLiteral("customer_payment") : QStringLiteral("sales_invoice");
                // Only debits name an invoice; payments keep their reference type but get no
                // reference id.
                if (!payment) {
                    row.referenceId = invoice;
                    // The invoice the row names, so the unrecorded ones are found among all of them.
                    auto sale = SalesInvoicesCompanion::insert(invoice, tenant, QStringLiteral("INV-%1").arg(i));
                    sale.customerId = customer;
                    sale.total = amount;
                    sale.invoiceDate = date;
                    db.salesInvoices().insert(sale);
                }
                row.entryDate = date;
                row.createdAt = date;
                db.currencyLedgerEntries().insert(row);
                (dollar ? dollars : afn) += payment ? -amount : amount;
                // Every hundredth row brings an invoice of its own that the ledger never names.
                if (i % 100 == 0) {
                    // The "info-" prefix keeps these 10,000 invoices apart from the "si-" ids that
                    // ledger rows refer to. They are left out of the running totals too.
                    auto sale = SalesInvoicesCompanion::insert(QStringLiteral("info-%1").arg(i), tenant,
                                                               QStringLiteral("INV-I%1").arg(i));
                    sale.customerId = customer;
                    sale.total = amount;
                    sale.invoiceDate = date;
                    db.salesInvoices().insert(sale);
                }
            }
            // Stores one balance per currency, debits less credits, so it agrees with the rows
            // above. Row 0 is a dollar payment of 10 and takes dollars to -10; row 1 is a debit of
            // 11 and takes afghanis to 11.
            for (const auto& [currency, balance] :
                 {std::pair(QStringLiteral("cur-afn"), afn), std::pair(QStringLiteral("cur-usd"), dollars)}) {
                auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_customer_") + customer + QLatin1Char('_')
                                                                        + currency,
                                                                    tenant, QStringLiteral("customer"), customer, currency);
                row.balance = balance;
                db.currencyRunningBalances().insert(row);
            }
        });
        return b;
    }();
    return *instance;
}

// Leads with tenant and customer, then the date, so one customer's invoices in a date range can be
// found without scanning the table.
const QString invoiceIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS idx_sales_invoices_customer ON sales_invoices (tenant_id, customer_id, invoice_date)");

// The statement index carrying what the sums read, so that they never visit the table.
const QString coveringIndex
    = QStringLiteral("CREATE INDEX IF NOT EXISTS idx_bench_statement_covering ON currency_ledger_entries "
                     "(tenant_id, entity_type, entity_id, entry_date, created_at, id, currency_id, direction, amount)");

// 0: neither index; 1: the statement index; 2: it and the invoices' index by customer; 3: as 2
// with a covering statement index in place of the plain one.
AppDatabase& database(const benchmark::State& state)
{
    // Sets up the indexes for the case's level whatever the case before left behind. A statement
    // whose index is already as wanted does nothing, so repeated calls at one level are cheap.
    // Callers run this ahead of their timing loop, which keeps index building out of the figures.
    AppDatabase& db = *business().db;
    const auto level = state.range(0);
    // Level 3 drops the plain index, so the planner cannot pick it over the covering one.
    db.customStatement(level == 1 || level == 2 ? statementIndex
                                                : QStringLiteral("DROP INDEX IF EXISTS idx_currency_ledger_entries_statement"));
    db.customStatement(level >= 2 ? invoiceIndex : QStringLiteral("DROP INDEX IF EXISTS idx_sales_invoices_customer"));
    db.customStatement(level == 3 ? coveringIndex : QStringLiteral("DROP INDEX IF EXISTS idx_bench_statement_covering"));
    // Comes after the index statements, once the set for this level is settled.
    planAsOnUsersFiles(db);
    return db;
}

// The whole account with no dates set; the cases add their own period to it.
LedgerStatementQuery baseQuery()
{
    LedgerStatementQuery query;
    query.account = {QStringLiteral("customer"), customer};
    query.tenantId = tenant;
    return query;
}

// Shows the size of the last page read, so times at different levels can be checked to cover the
// same number of rows.
void report(benchmark::State& state, const LedgerStatementPage& page)
{
    state.counters["rows"] = static_cast<double>(page.rows.size());
}

void BM_FirstPage(benchmark::State& state)
{
    AppDatabase& db = database(state);
    const LedgerStatementSource source(baseQuery());
    LedgerStatementPage page;
    for (auto _ : state)
        benchmark::DoNotOptimize(page = source.newestPage(db));
    report(state, page);
}

void BM_NextPageBack(benchmark::State& state)
{
    AppDatabase& db = database(state);
    const LedgerStatementSource source(baseQuery());
    // Read once, untimed. Starting from this same page makes each iteration fetch the same older
    // page, not step further back.
    const LedgerStatementPage newest = source.newestPage(db);
    LedgerStatementPage page;
    for (auto _ : state)
        benchmark::DoNotOptimize(page = source.olderPage(db, newest));
    report(state, page);
}

void BM_ClosedYear(benchmark::State& state)
{
    AppDatabase& db = database(state);
    LedgerStatementQuery query = baseQuery();
    // The year runs to its last millisecond, about 200,000 ledger rows at 158 seconds apart.
    // Setting closingEnd as well is what separates this case from a plain date range.
    query.from = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
    query.to = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
    query.closingEnd = query.to;
    const LedgerStatementSource source(query);
    LedgerStatementPage page;
    for (auto _ : state)
        benchmark::DoNotOptimize(page = source.newestPage(db));
    report(state, page);
}

void BM_DateRange(benchmark::State& state)
{
    AppDatabase& db = database(state);
    LedgerStatementQuery query = baseQuery();
    // March 2024 holds about 17,000 ledger rows. closingEnd stays unset, unlike in BM_ClosedYear.
    query.from = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    query.to = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999));
    const LedgerStatementSource source(query);
    LedgerStatementPage page;
    for (auto _ : state)
        benchmark::DoNotOptimize(page = source.newestPage(db));
    report(state, page);
}

void BM_Aggregates(benchmark::State& state)
{
    AppDatabase& db = database(state);
    LedgerStatementQuery query = baseQuery();
    // The working year 2025 listed, the four years before it closed and brought forward.
    query.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    // The four periods adjoin, each ending a millisecond before the next begins, and the last
    // stops just before query.from, so no row falls between them or is counted twice.
    for (int year = 2021; year <= 2024; ++year)
        query.broughtForwardPeriods.push_back(
            {QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 12, 31), QTime(23, 59, 59, 999))});
    const LedgerStatementSource source(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.aggregates(db));
}

// Takes the sums for the same period as BM_ClosedYear, with nothing brought forward.
void BM_ClosingAggregates(benchmark::State& state)
{
    AppDatabase& db = database(state);
    LedgerStatementQuery query = baseQuery();
    query.from = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
    query.to = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
    query.closingEnd = query.to;
    const LedgerStatementSource source(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.aggregates(db));
}

// The argument is the index level that database() reads through state.range(0). The benchmark
// function may be called several times while the library settles on an iteration count, so its
// setup has to be repeatable.
BENCHMARK(BM_FirstPage)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageBack)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedYear)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateRange)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
// A fixed count of three keeps the aggregate cases short and skips the library's search for an
// iteration count.
BENCHMARK(BM_Aggregates)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosingAggregates)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the book up front, so the long load is not left to the first case that asks for it.
    business();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
