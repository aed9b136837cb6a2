// The chart of accounts and the journal list over a book of a million journal lines (goals: the
// chart's balances and a busy account's entries in 0.2 s each, cold, the journal's first page in
// 50 ms). The entries are read warm and on a new connection (cold/1).
// Set COA_BENCH_LINES to change the book's size; KESTROVAN_COA_BOOK names a generated business
// file (password from KESTROVAN_BENCH_PASSWORD) whose busiest and next busiest accounts' entries
// are read cold as well.
#include "bench_business.h"
#include "business_generator.h"
#include "features/gl/coa_account_entries.h"
#include "features/gl/gl_queries.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString tenant = QStringLiteral("bench-tenant");

qint64 lineCount()
{
    const char* text = std::getenv("COA_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

// Forty chart accounts; every third entry moves the till ("coa-0", a third of the book's
// entries), the rest spread over the chart; a quiet account has a hundred lines of its own.
// Entries are three minutes apart, about three years in all.
struct Book : BenchBusiness {
    Book()
    {
        db->transaction([&] {
            for (int i = 0; i < 40; ++i)
                db->coaAccounts().insert(CoaAccountsCompanion::insert(
                    QStringLiteral("coa-%1").arg(i), tenant, QStringLiteral("%1").arg(1000 + i * 100),
                    QStringLiteral("Account %1").arg(i), QStringLiteral("asset")));
            db->coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-quiet"), tenant, QStringLiteral("9900"),
                                                                  QStringLiteral("Quiet"), QStringLiteral("expense")));
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, description, "
                               "entry_date, created_at) "
                               "SELECT 'je-' || i, ?, 'doc-' || i, 'sales_invoice', 'Bench entry ' || i, 1700000000 + i * 180, "
                               "1700000000 + i * 180 FROM n"),
                {lineCount() / 2, tenant});
            db->customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                               "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                               "SELECT 'jl-' || i, 'je-' || (i / 2), "
                                               "CASE WHEN i % 2 = 1 THEN 'coa-' || (1 + (i / 2) % 39) "
                                               "WHEN (i / 2) % 3 = 0 THEN 'coa-0' ELSE 'coa-' || (1 + (i / 2) % 37) END, "
                                               "CASE WHEN i % 2 = 0 THEN 10.0 + (i / 2) % 7 ELSE 0 END, "
                                               "CASE WHEN i % 2 = 1 THEN 10.0 + (i / 2) % 7 ELSE 0 END FROM n"),
                                {lineCount()});
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 100) "
                               "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT 'jq-' || i, 'je-' || (i * 4999), 'coa-quiet', 1.0, 0 FROM n"));
        });
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

void BM_CoaBalances(benchmark::State& state)
{
    Book& b = book();
    qsizetype accounts = 0;
    for (auto _ : state) {
        const CoaBalances balances = loadCoaBalances(*b.db, tenant);
        accounts = balances.size();
        benchmark::DoNotOptimize(accounts);
    }
    state.counters["lines"] = double(lineCount());
    state.counters["accounts"] = double(accounts);
}
BENCHMARK(BM_CoaBalances)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new connection: the engine's page cache empty (the system's file cache is not emptied, as
// other work shares this machine), what the first look at an account costs.
void reopen(Book& b)
{
    b.db.reset();
    b.connection->close();
    b.connection = SqliteExecutor::openEncrypted(b.dir.filePath(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("bench")));
    b.db = std::make_unique<AppDatabase>(*b.connection);
    b.db->migrate();
}

void entries(benchmark::State& state, const QString& account)
{
    Book& b = book();
    const bool cold = state.range(0) == 1;
    size_t shown = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            reopen(b);
            state.ResumeTiming();
        }
        const auto lines = loadCoaAccountEntries(*b.db, tenant, {account}, false);
        shown = lines.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}

void BM_BusyAccountEntries(benchmark::State& state)
{
    entries(state, QStringLiteral("coa-0"));
}
BENCHMARK(BM_BusyAccountEntries)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QuietAccountEntries(benchmark::State& state)
{
    entries(state, QStringLiteral("coa-quiet"));
}
BENCHMARK(BM_QuietAccountEntries)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Between: a chart account on one line in twenty.
void BM_MiddleAccountEntries(benchmark::State& state)
{
    entries(state, QStringLiteral("coa-5"));
}
BENCHMARK(BM_MiddleAccountEntries)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void journalPage(benchmark::State& state, bool ascending, bool ranged)
{
    Book& b = book();
    JournalListFilter filter;
    filter.tenantId = tenant;
    filter.ascending = ascending;
    if (ranged) {
        filter.fromSecs = 1700000000 + 86400 * 200;
        filter.toSecs = 1700000000 + 86400 * 500;
    }
    qint64 count = 0;
    for (auto _ : state) {
        count = countJournalEntries(*b.db, filter);
        const auto rows = loadJournalPageAt(*b.db, filter, 0);
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["entries"] = double(count);
}

void BM_JournalFirstPage(benchmark::State& state)
{
    journalPage(state, true, false);
}
BENCHMARK(BM_JournalFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_JournalFirstPageNewestFirst(benchmark::State& state)
{
    journalPage(state, false, false);
}
BENCHMARK(BM_JournalFirstPageNewestFirst)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_JournalFirstPageOfARange(benchmark::State& state)
{
    journalPage(state, true, true);
}
BENCHMARK(BM_JournalFirstPageOfARange)->Unit(benchmark::kMillisecond)->Iterations(20);

// Stepping on from a page far down the list, by its last row.
void BM_JournalNextPage(benchmark::State& state)
{
    Book& b = book();
    JournalListFilter filter;
    filter.tenantId = tenant;
    const auto page = loadJournalPageAt(*b.db, filter, lineCount() / 4);
    for (auto _ : state) {
        const auto rows = loadJournalPageAfter(*b.db, filter, page.back().key());
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_JournalNextPage)->Unit(benchmark::kMillisecond)->Iterations(20);

// A generated book: its accounts by their lines, the busiest first (rank 0), the next (1) and
// one in the middle of the chart's ranking (2), read on a new connection each time.
struct GeneratedBook {
    QString path = qEnvironmentVariable("KESTROVAN_COA_BOOK");
    OpenedBusiness opened;
    QStringList ranked;
    void open()
    {
        opened.db.reset();
        if (opened.connection)
            opened.connection->close();
        opened = openGeneratedBusiness(path, qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD"), true);
    }
    GeneratedBook()
    {
        open();
        for (const auto& row : opened.db->customSelect(QStringLiteral("SELECT coa_account_id FROM ledger_day_totals WHERE "
                                                                      "tenant_id = ? GROUP BY 1 ORDER BY total(line_count) DESC"),
                                                       {opened.tenantId})
                                   .rows)
            ranked << row[0].toText();
    }
};

void BM_GeneratedBookEntries(benchmark::State& state)
{
    if (qEnvironmentVariable("KESTROVAN_COA_BOOK").isEmpty()) {
        state.SkipWithError("KESTROVAN_COA_BOOK names no generated book");
        return;
    }
    static GeneratedBook b;
    const qsizetype rank = state.range(0) == 2 ? b.ranked.size() / 2 : state.range(0);
    if (rank >= b.ranked.size()) {
        state.SkipWithError("the book has too few accounts");
        return;
    }
    const QString account = b.ranked[rank];
    size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open();
        state.ResumeTiming();
        shown = loadCoaAccountEntries(*b.opened.db, b.opened.tenantId, {account}, false).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_GeneratedBookEntries)->ArgName("rank")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
