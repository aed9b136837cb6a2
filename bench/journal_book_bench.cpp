// The journal book over a million journal entries, nearly all posted by documents, with a few
// thousand manual entries and vouchers (goals: the first page in 50 ms, a page with an account
// filter and its sums in 0.2 s). Set JOURNAL_BOOK_BENCH_ENTRIES to change the book's size.
#include "bench_business.h"
#include "features/gl/gl_queries.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kManual = 3000;
constexpr qint64 kVouchers = 1000;

qint64 entryCount()
{
    const char* text = std::getenv("JOURNAL_BOOK_BENCH_ENTRIES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

// Every entry has two lines. A document debits the till ("1000", a third of them) or another of
// twenty accounts and credits sales; the manual entries and vouchers are spread through the
// same three years and half of them touch the till too.
struct Book : BenchBusiness {
    Book()
    {
        db->transaction([&] {
            for (int i = 0; i < 20; ++i)
                db->coaAccounts().insert(CoaAccountsCompanion::insert(
                    QStringLiteral("coa-%1").arg(i), tenant, QStringLiteral("%1").arg(1000 + i * 100),
                    QStringLiteral("Account %1").arg(i), QStringLiteral("asset")));
            db->coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-till-sub"), tenant,
                                                                  QStringLiteral("1000-1"), QStringLiteral("Till drawer"),
                                                                  QStringLiteral("asset")));
            const qint64 manual = kManual + kVouchers;
            const qint64 step = entryCount() / manual;
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                               "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, description, "
                               "entry_date, created_at) "
                               "SELECT printf('je-%07d', i), ?2, CASE WHEN i % ?3 = 0 THEN NULL ELSE 'doc-' || i END, "
                               "CASE WHEN i % ?3 != 0 THEN 'sales_invoice' WHEN (i / ?3) % 4 = 0 THEN 'exchange_journal' "
                               "WHEN (i / ?3) % 4 = 1 THEN '' ELSE NULL END, "
                               "'Bench entry ' || i, 1700000000 + i * 90, 1700000000 + i * 90 FROM n"),
                {entryCount(), tenant, step});
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                               "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT printf('jl-%07d-d', i), printf('je-%07d', i), "
                               "CASE WHEN i % ?2 = 0 AND (i / ?2) % 2 = 0 THEN 'coa-till-sub' WHEN i % 3 = 0 THEN 'coa-0' "
                               "ELSE 'coa-' || (1 + i % 18) END, 10.0 + i % 7, 0 FROM n"),
                {entryCount(), step});
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT printf('jl-%07d-c', i), printf('je-%07d', i), 'coa-19', 0, 10.0 + i % 7 FROM n"),
                {entryCount()});
        });
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

void page(benchmark::State& state, JournalBookFilter filter, int pageNumber)
{
    Book& b = book();
    JournalBookPage result;
    for (auto _ : state) {
        result = loadJournalBookPage(*b.db, tenant, filter, pageNumber);
        benchmark::DoNotOptimize(result.rows.size());
    }
    state.counters["entries"] = double(entryCount());
    state.counters["listed"] = double(result.total);
    state.counters["rows"] = double(result.rows.size());
}

void BM_BookFirstPage(benchmark::State& state)
{
    page(state, JournalBookFilter{}, 0);
}
BENCHMARK(BM_BookFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BookFirstPageOldestFirst(benchmark::State& state)
{
    page(state, JournalBookFilter{.ascending = true}, 0);
}
BENCHMARK(BM_BookFirstPageOldestFirst)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BookFirstPageOfAYear(benchmark::State& state)
{
    page(state,
         JournalBookFilter{.from = QDateTime::fromSecsSinceEpoch(1700000000 + 86400 * 300),
                           .to = QDateTime::fromSecsSinceEpoch(1700000000 + 86400 * 665)},
         0);
}
BENCHMARK(BM_BookFirstPageOfAYear)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BookManualOnly(benchmark::State& state)
{
    page(state, JournalBookFilter{.referenceType = QString()}, 0);
}
BENCHMARK(BM_BookManualOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

// The till and its drawer: a third of the book's lines, summed over the listed entries only.
void BM_BookTillFirstPageWithSums(benchmark::State& state)
{
    page(state, JournalBookFilter{.accountCode = QStringLiteral("1000")}, 0);
}
BENCHMARK(BM_BookTillFirstPageWithSums)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BookLastPageByJump(benchmark::State& state)
{
    const qint64 total = loadJournalBookPage(*book().db, tenant, JournalBookFilter{}, 0).total;
    page(state, JournalBookFilter{}, int((total - 1) / kJournalPageSize));
}
BENCHMARK(BM_BookLastPageByJump)->Unit(benchmark::kMillisecond)->Iterations(20);

// Stepping on from a page half way down, from its last row.
void BM_BookNextPageByKey(benchmark::State& state)
{
    Book& b = book();
    const JournalBookFilter filter;
    const int middle = int((kManual + kVouchers) / kJournalPageSize / 2);
    const JournalBookPage from = loadJournalBookPage(*b.db, tenant, filter, middle);
    for (auto _ : state) {
        const JournalBookPage next = loadJournalBookPage(*b.db, tenant, filter, middle + 1, from.cursor(middle));
        benchmark::DoNotOptimize(next.rows.size());
    }
}
BENCHMARK(BM_BookNextPageByKey)->Unit(benchmark::kMillisecond)->Iterations(20);

// The book's count in the form that names every kind, for comparison: it reads the whole table.
void BM_CountWithoutTheBookIndex(benchmark::State& state)
{
    Book& b = book();
    qint64 count = 0;
    for (auto _ : state) {
        count = b.db
                    ->customSelect(QStringLiteral(
                        "SELECT COUNT(*) FROM journal_entries e WHERE (e.reference_type IS NULL OR e.reference_type = '' "
                        "OR e.reference_type IN ('exchange_journal', 'depot_in', 'depot_out'))"))
                    .scalar()
                    .toInt();
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = double(count);
}
BENCHMARK(BM_CountWithoutTheBookIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
