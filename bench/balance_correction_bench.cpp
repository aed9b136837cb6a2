// The balance-correction preview over a book of a million journal lines (the goal: 0.2 s).
// Set CORRECTION_BENCH_LINES to change the book's size.
#include "bench_business.h"
#include "domain/accounting/balance_corrections.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times previewBalanceCorrections on a book made only for this benchmark. The Book constructor
// fills the database with currencies, a chart, tills and banks with stored balances, and then bulk
// journal rows sized by lineCount(). The benchmark builds that book before its loop, so only the
// preview is timed, and reports the book's size beside the number of proposals.
const QString tenant = QStringLiteral("bench-tenant");

qint64 lineCount()
{
    // An unset variable, text that is not a number, zero and a negative number all fall back to a
    // million. An even count gives each entry exactly two lines.
    const char* text = std::getenv("CORRECTION_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

// Forty chart accounts (a till and a bank family among them), twenty tills and banks with
// balances in two currencies, and the lines spread over the chart, written in bulk.
struct Book : BenchBusiness {
    Book()
    {
        // One transaction for the whole book, so the many single inserts do not each pay for a
        // commit.
        db->transaction([&] {
            auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                    QStringLiteral("Afghani"));
            base.isBase = true;
            db->currencies().insert(base);
            auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                                   QStringLiteral("Dollar"));
            usd.exchangeRate = 70.0;
            db->currencies().insert(usd);
            const QStringList codes = {QStringLiteral("1000"), QStringLiteral("1100"), QStringLiteral("2500"),
                                       QStringLiteral("4000"), QStringLiteral("5000"), QStringLiteral("1200")};
            for (int i = 0; i < 40; ++i) {
                // The first six accounts take the bare codes and the rest become numbered members
                // of those families: i = 8 gives codes[2] and so 2500-8. The suffix keeps the
                // codes distinct.
                const QString code = i < 6 ? codes[i] : codes[i % 6] + QStringLiteral("-%1").arg(i);
                db->coaAccounts().insert(
                    CoaAccountsCompanion::insert(QStringLiteral("coa-%1").arg(i), tenant, code, code, QStringLiteral("asset")));
            }
            for (int i = 0; i < 20; ++i) {
                const QString id = QStringLiteral("party-%1").arg(i);
                // Odd numbers are banks and even ones tills, ten of each.
                auto party = AccountsCompanion::insert(id, tenant, i % 2 ? QStringLiteral("bank") : QStringLiteral("cash"), id);
                db->accounts().insert(party);
                for (const QString& currency : {QStringLiteral("afn"), QStringLiteral("usd")}) {
                    auto balance
                        = CurrencyRunningBalancesCompanion::insert(id + currency, tenant, party.type.value(), id, currency);
                    // Both currencies get the same figure: party-3 holds 1003 in afn and 1003 in
                    // usd.
                    balance.balance = 1000.0 + i;
                    db->currencyRunningBalances().insert(balance);
                }
            }
            // Entries come first because the lines below refer to them by id. They are dated one
            // second apart.
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO journal_entries (id, tenant_id, reference_type, entry_date, created_at) "
                               "SELECT 'je-' || i, ?, 'bench', 1700000000 + i, 1700000000 + i FROM n"),
                {lineCount() / 2, tenant});
            db->customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                               "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                               "SELECT 'jl-' || i, 'je-' || (i / 2), 'coa-' || (i % 40), "
                                               "CASE WHEN i % 2 = 0 THEN 10.0 + i % 7 ELSE 0 END, "
                                               "CASE WHEN i % 2 = 1 THEN 10.0 + i % 5 ELSE 0 END FROM n"),
                                {lineCount()});
        });
    }
};

void BM_PreviewBalanceCorrections(benchmark::State& state)
{
    Book book;
    size_t proposals = 0;
    for (auto _ : state) {
        const auto result = previewBalanceCorrections(*book.db, tenant);
        // Overwritten on each pass, so the counter shows the last result.
        proposals = result.size();
        benchmark::DoNotOptimize(proposals);
    }
    state.counters["lines"] = static_cast<double>(lineCount());
    state.counters["proposals"] = static_cast<double>(proposals);
}
// A fixed iteration count spares the library its trial calls to find one, each of which would
// build the book again.
BENCHMARK(BM_PreviewBalanceCorrections)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
