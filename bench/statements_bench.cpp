// The financial statements over a book of a million journal lines (goal: each statement of a
// fiscal year or of the whole book in 0.2 s, read to its model). STATEMENT_BENCH_LINES resizes it.
#include "bench_business.h"
#include "domain/accounting/trial_balance.h"
#include "domain/reports/statement_queries.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times the loading of financial statements and ledger lists from one generated book of accounts,
// journal entries and expenses. The first bench that runs builds the book through book(), and the
// later ones share it, so they must only read. periodOf picks the dates, and each bench loads its
// data anew in every iteration, then keeps one figure or row count so the work cannot be optimised
// away. Rows are numbered and spread by arithmetic, so apart from the random ids every run sees
// the same amounts and accounts.
const QString tenant = QStringLiteral("bench-tenant");
// At the default size there are 500,000 entries, so the last lies 90,000,000 seconds, about 1,042
// days, after this one.
constexpr qint64 kFirst = 1700000000; // entries three minutes apart from here, about three years

// atoll gives 0 for text that is no number, so an unset, unreadable, zero or negative setting
// falls back to a million.
qint64 lineCount()
{
    const char* text = std::getenv("STATEMENT_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

// A chart of every kind with random ids, a party child per customer and supplier, entries
// spread over it, and an expense journal in ten with its expense.
struct Book : BenchBusiness {
    // Everything is written in one transaction, in an order the later steps need: accounts first,
    // then their numbered ids, the entries, and last the expenses and lines derived from those
    // entries.
    Book()
    {
        struct Acc {
            const char* code;
            const char* type;
            const char* nature;
        };
        const Acc chart[] = {{"1000", "asset", "debit"},      {"1100", "asset", "debit"},   {"1200", "asset", "debit"},
                             {"1300", "asset", "debit"},      {"1500", "asset", "debit"},   {"2000", "liability", "credit"},
                             {"2200", "liability", "credit"}, {"3000", "equity", "credit"}, {"4000", "income", "credit"},
                             {"4100", "income", "credit"},    {"4200", "income", "credit"}, {"4300", "income", "credit"},
                             {"5000", "expense", "debit"},    {"5100", "expense", "debit"}, {"5200", "expense", "debit"},
                             {"5700", "expense", "debit"}};
        db->transaction([&] {
            int n = 0;
            for (const Acc& a : chart) {
                auto row
                    = CoaAccountsCompanion::insert(AppDatabase::newId(), tenant, QLatin1String(a.code),
                                                   QStringLiteral("Account ") + QLatin1String(a.code), QLatin1String(a.type));
                row.accountNature = QLatin1String(a.nature);
                db->coaAccounts().insert(row);
                // ids grows in the chart's order, so ids[k] belongs to chart[k]. The party
                // children below use one index for both.
                ids << row.id.value();
                ++n;
            }
            // Forty party children under receivables and payables.
            for (int i = 0; i < 40; ++i) {
                // Index 2 is account 1200 and index 5 is account 2000: i = 0 makes 1200-1 and i =
                // 1 makes 2000-2. Reordering the chart would move the children to other parents.
                const int parent = i % 2 == 0 ? 2 : 5;
                auto row = CoaAccountsCompanion::insert(AppDatabase::newId(), tenant,
                                                        QLatin1String(chart[parent].code) + QStringLiteral("-%1").arg(i + 1),
                                                        QStringLiteral("Party %1").arg(i), QLatin1String(chart[parent].type));
                row.parentId = ids[parent];
                row.accountNature = QLatin1String(chart[parent].nature);
                db->coaAccounts().insert(row);
                ids << row.id.value();
            }
            db->expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("fuel"), tenant, QStringLiteral("Fuel")));
            // Gives every account a number from 0 to 55, so that SQL can choose one by arithmetic
            // on an entry's rowid. Being temporary, the table belongs to this connection alone.
            db->customStatement(QStringLiteral("CREATE TEMP TABLE bench_ids (n INTEGER PRIMARY KEY, id TEXT)"));
            for (int i = 0; i < ids.size(); ++i)
                db->customStatement(QStringLiteral("INSERT INTO bench_ids VALUES (?, ?)"), {i, ids[i]});
            // Each entry gets two lines, so half as many entries are made; an odd line count
            // rounds down.
            const qint64 entries = lineCount() / 2;
            db->customStatement(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                    "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date, created_at) "
                    "SELECT lower(hex(randomblob(16))) || '-' || i, ?, "
                    "CASE WHEN i % 10 = 0 THEN 'x-' || i ELSE 'doc-' || i END, "
                    "CASE WHEN i % 10 = 0 THEN 'expense' ELSE 'sales_invoice' END, "
                    "? + i * 180, ? + i * 180 FROM n"),
                {entries, tenant, kFirst, kFirst});
            // The expense takes the journal's reference_id as its own id, which is what ties the
            // two together. One in three is paid from the depot: with rowids counted from 1,
            // expense entries have rowids 1, 11, 21 and so on, and 21, 51 and 81 are divisible by
            // 3.
            db->customStatement(QStringLiteral(
                "INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, expense_date) "
                "SELECT reference_id, tenant_id, 'fuel', 12.5, CASE WHEN rowid % 3 = 0 THEN 'depot' ELSE 'cash' END, "
                "entry_date FROM journal_entries WHERE reference_type = 'expense'"));
            // Two lines an entry: a debit on one account and the credit on another, by the entry's number.
            db->customStatement(
                QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT lower(hex(randomblob(16))), e.id, d.id, 10.0 + e.rowid % 7, 0 FROM journal_entries e "
                               "JOIN bench_ids d ON d.n = (e.rowid * 7) % (SELECT count(*) FROM bench_ids)"));
            db->customStatement(
                QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                               "SELECT lower(hex(randomblob(16))), e.id, c.id, 0, 10.0 + e.rowid % 7 FROM journal_entries e "
                               "JOIN bench_ids c ON c.n = (e.rowid * 11 + 3) % (SELECT count(*) FROM bench_ids)"));
        });
    }
    // Account ids by number: 0 to 15 the chart, 16 to 55 the party children.
    QStringList ids;
};

Book& book()
{
    // Built on the first call. Each bench calls book() ahead of its loop, so the writing is never
    // timed.
    static Book shared;
    return shared;
}

// Hands each key back as its own text, so no translation lookup enters the timings.
const TranslateFunction tr = [](const QString& key) { return key; };

// The second of the three years, or the whole book.
StatementPeriod periodOf(bool wholeBook)
{
    if (wholeBook)
        return {};
    // In UTC the start is 14 November 2024 and the end 13 November 2025, both at midnight. The
    // default book runs from November 2023 to September 2026, so entries lie before and after the
    // period.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(kFirst).addYears(1);
    return {QDateTime(start.date(), QTime(0, 0)), QDateTime(start.date().addYears(1).addDays(-1), QTime(0, 0))};
}

// Every iteration pays for a full load; the bench's argument only decides which statement is then
// made from it.
void statements(benchmark::State& state, bool wholeBook)
{
    Book& b = book();
    const StatementPeriod period = periodOf(wholeBook);
    double figure = 0.0;
    for (auto _ : state) {
        const StatementBook loaded = loadStatementBook(*b.db, tenant, period);
        switch (state.range(0)) {
        case 0:
            figure = loaded.trialBalance(tr).totalDebit();
            break;
        case 1:
            figure = loaded.profitLoss(tr).netIncome();
            break;
        default:
            // The sum means nothing as an amount: it makes one value depend on both the equity
            // block and the position totals.
            figure = loaded.equity().total() + loaded.positionTotals().size();
            break;
        }
        benchmark::DoNotOptimize(figure);
    }
    state.counters["lines"] = double(lineCount());
}

void BM_StatementOfAYear(benchmark::State& state)
{
    statements(state, false);
}
// 0: trial balance, 1: profit and loss, 2: balance sheet with its equity block.
BENCHMARK(BM_StatementOfAYear)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StatementOfTheWholeBook(benchmark::State& state)
{
    statements(state, true);
}
// The arguments have the same meaning as for the year: 0, 1 and 2 choose the case in statements().
BENCHMARK(BM_StatementOfTheWholeBook)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

// The parts of a load alone, for the year (even arguments) and the whole book (odd): 0/1 the
// running totals up to the end, 2/3 the depot sum, 4/5 the typed expense lines.
void BM_PartsOfALoad(benchmark::State& state)
{
    Book& b = book();
    // The lowest bit picks the period and the rest the part: argument 5 is part 2 over the whole
    // book.
    const StatementPeriod period = periodOf(state.range(0) % 2 == 1);
    for (auto _ : state) {
        switch (state.range(0) / 2) {
        case 0:
            // No start bound: the totals run from the first entry up to the period's end.
            benchmark::DoNotOptimize(trialBalance(*b.db, tenant, LedgerPeriod{std::nullopt, period.endBound()}).size());
            break;
        case 1: {
            StatementPeriod none;
            // The tenant nobody owns none of the book's rows, so this load has nothing of theirs
            // to add up. The sum over the bench tenant's depot expenses then follows as a query of
            // its own.
            benchmark::DoNotOptimize(loadStatementBook(*b.db, QStringLiteral("nobody"), none).depotTotal);
            benchmark::DoNotOptimize(
                b.db->customSelect(
                        QStringLiteral("SELECT total(amount) FROM expenses WHERE tenant_id = ? AND payment_method = 'depot'"),
                        {tenant})
                    .scalar()
                    .toReal());
            break;
        }
        default:
            benchmark::DoNotOptimize(loadStatementBook(*b.db, tenant, period).expenseTypeLines.size());
            break;
        }
    }
}
// Both ends are included, giving six runs. A further part in the switch needs two more arguments
// here.
BENCHMARK(BM_PartsOfALoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GeneralLedgerRowsOfAYear(benchmark::State& state)
{
    Book& b = book();
    size_t rows = 0;
    for (auto _ : state) {
        // Entries come three minutes apart, 480 a day, so the year holds about 175,000 of them
        // with two lines each.
        rows = loadGeneralLedgerRows(*b.db, tenant, periodOf(false), {}, tr).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GeneralLedgerRowsOfAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpenseRowsOfAYear(benchmark::State& state)
{
    Book& b = book();
    size_t rows = 0;
    for (auto _ : state) {
        // One entry in ten has an expense, so about 17,500 fall within the year.
        rows = loadExpenseRows(*b.db, tenant, periodOf(false), std::nullopt, tr).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ExpenseRowsOfAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the ledger-style tabs add to a load of the period (0: a year, 1: the whole book):
// entries, party and exchange lines, expenses.
void BM_LedgerSourcesOfAYear(benchmark::State& state)
{
    Book& b = book();
    // Read once before the loop and handed to every load, so reading the chart is not timed.
    // Ordering by rowid gives the accounts as they were inserted.
    const std::vector<CoaAccount> accounts = b.db->coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
    size_t lines = 0;
    for (auto _ : state) {
        const LedgerSources sources = loadLedgerSources(*b.db, tenant, periodOf(state.range(0) != 0), accounts);
        // Counts exchange lines and expenses only; the other parts are loaded and timed without
        // showing in the counter.
        lines = sources.exchangeLines.size() + sources.expenses.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_LedgerSourcesOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
