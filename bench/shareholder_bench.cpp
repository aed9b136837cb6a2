// The shareholders' ledger on big books.
//
// postInvestment/<size>: one investment into a bank (number, two ledger rows with their balances,
// two aggregates, a journal entry, the outbox) through ShareholderService.postInvestment in one
// transaction, on a working copy of a generated book; wall and CPU p50 and p99 in µs, statements
// and pages written a posting (posting_counters.h), with the load average. The ratio of each book's p50 to the first size's is printed at the end.
// profitForPeriodCold: profitForPeriod over a year of KESTROVAN_BENCH_PROFIT_LINES journal lines
// (default 1000000) written straight into the tables, each run on a connection opened just
// before it, so the engine's page cache holds nothing of the file.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BENCH_EARLIER_INVESTMENTS: investments the owner already holds before the first one
// timed (default 0), written straight into the ledger.
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000+j1000000): N invoices, and
// "N+jM" that book with M more posted documents copied in (journal_book_copies.h). A missing
// book is generated first.
#include "base/local_time_zone.h"
#include "bench_business.h"
#include "journal_book_copies.h"
#include "posting_counters.h"
#include "business_generator.h"
#include "domain/parties/shareholder_service.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_recorder.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <memory>
#include <vector>

namespace {

std::map<std::string, double>& investmentP50s()
{
    static std::map<std::string, double> all;
    return all;
}

std::vector<std::string>& investmentSizes()
{
    static std::vector<std::string> all;
    return all;
}

void postInvestmentOnBook(benchmark::State& state, const QString& size)
{
    const QStringList parts = size.split(QStringLiteral("+j"));
    const GeneratorOptions options = standardBook(parts.value(0).toLongLong(), true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    const qint64 copies = parts.value(1).toLongLong();
    const QString source = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    const QString workPath = options.path + QStringLiteral(".shareholder-work");
    OpenedBusiness opened = openWorkingCopy(source, workPath, benchBookPassword(), true);
    planAsOnUsersFiles(*opened.db);
    dropBenchIndexes(*opened.db);
    AppDatabase& db = *opened.db;
    const QString tenant = opened.tenantId;
    std::fprintf(stderr, "book %s: %lld journal entries, %lld ledger rows\n", qPrintable(size),
                 static_cast<long long>(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_entries")).scalar().toInt()),
                 static_cast<long long>(
                     db.customSelect(QStringLiteral("SELECT COUNT(*) FROM currency_ledger_entries")).scalar().toInt()));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("sh-bench-bank"), tenant, QStringLiteral("bank"),
                                                   QStringLiteral("Owners' bank")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("sh-bench-holder"), tenant, QStringLiteral("shareholder"),
                                                   QStringLiteral("Partner")));
    const Account bank = *db.accounts().findByKey(QStringLiteral("sh-bench-bank"));
    // Earlier investments of the owners, written straight in: the number is taken over them.
    const qint64 earlier = qEnvironmentVariable("KESTROVAN_BENCH_EARLIER_INVESTMENTS").toLongLong();
    if (earlier > 0)
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, "
                           "direction, exchange_rate_at_entry, base_amount, reference_type, reference_id, description, entry_date) "
                           "SELECT 'sh-earlier-' || i, ?, 'shareholder', 'sh-bench-holder', (SELECT id FROM currencies WHERE "
                           "tenant_id = ? AND is_base = 1 LIMIT 1), 10, 'credit', 1, 10, 'shareholder_investment', 'sh-ref-' || i, "
                           "'Capital ' || i || ' - SINV-' || printf('%05d', i), ? FROM n"),
            {earlier, tenant, tenant, QDateTime(QDate(2026, 1, 2), QTime(9, 0)).toSecsSinceEpoch()});
    ShareholderService service(db, tenant);
    int n = 0;
    {
        PostingCounters counters(opened.connection->handle());
        for (auto _ : state) {
            const InvestmentPosting posting{.currencyId = std::nullopt,
                                            .date = QDateTime(QDate(2026, 12, 30), QTime(11, 0)),
                                            .depositAccount = bank,
                                            .details = QStringLiteral("Capital %1").arg(++n),
                                            .shareholderId = QStringLiteral("sh-bench-holder"),
                                            .amount = 100.0 + n % 37};
            counters.time(state, [&] { benchmark::DoNotOptimize(service.postInvestment(posting)); });
        }
        counters.report(state);
    }
    dropWorkingCopy(opened, workPath);
    state.SetLabel(benchLoadAverage());
    investmentP50s()[size.toStdString()] = state.counters["wall_p50_us"];
}

void registerInvestmentBooks()
{
    for (const QString& size : qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("0,1000+j1000000"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = size.trimmed();
        investmentSizes().push_back(trimmed.toStdString());
        benchmark::RegisterBenchmark(("postInvestment/" + trimmed.toStdString()).c_str(),
                                     [trimmed](benchmark::State& state) { postInvestmentOnBook(state, trimmed); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(500);
    }
}

qint64 profitLineCount()
{
    const qint64 lines = qEnvironmentVariable("KESTROVAN_BENCH_PROFIT_LINES").toLongLong();
    return lines > 0 ? lines : 1000000;
}

// Four lines an entry over the year 2026: 15 of income, 10 of expense, 5 of cash and a line of
// nothing; one entry in nine is other income, which the profit leaves out.
BenchBusiness& profitBook()
{
    static BenchBusiness* kept = [] {
        auto* business = new BenchBusiness;
        AppDatabase& db = *business->db;
        const QString tenant = QStringLiteral("t1");
        db.transaction([&] {
            const char* types[] = {"income", "expense", "asset", "asset"};
            for (int i = 0; i < 4; ++i)
                db.coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-%1").arg(i), tenant,
                                                                     QStringLiteral("%1").arg(4000 + i),
                                                                     QStringLiteral("Account %1").arg(i),
                                                                     QString::fromLatin1(types[i])));
            const qint64 lines = profitLineCount();
            const qint64 start = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
            db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                              "INSERT INTO journal_entries (id, tenant_id, reference_type, entry_date, created_at) "
                                              "SELECT 'je-' || i, ?, CASE WHEN i % 9 = 0 THEN 'other_income' ELSE 'sale' END, "
                                              "? + (i * 31536000) / ?, ? FROM n"),
                               {lines / 4, tenant, start, lines / 4, start});
            db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                              "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                              "SELECT 'jl-' || i, 'je-' || (i / 4), 'coa-' || (i % 4), "
                                              "CASE i % 4 WHEN 1 THEN 10.0 WHEN 2 THEN 5.0 ELSE 0 END, "
                                              "CASE i % 4 WHEN 0 THEN 15.0 ELSE 0 END FROM n"),
                               {lines});
        });
        planAsOnUsersFiles(db);
        dropBenchIndexes(db);
        return business;
    }();
    return *kept;
}

void profitForPeriodCold(benchmark::State& state)
{
    BenchBusiness& book = profitBook();
    const QString path = book.dir.filePath(QStringLiteral("b.db"));
    double net = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        book.db.reset();
        book.connection.reset();
        book.connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
        book.db = std::make_unique<AppDatabase>(*book.connection);
        // The key is taken on the first read; the period's profit is measured from there.
        book.db->customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        state.ResumeTiming();
        net = ShareholderService(*book.db, QStringLiteral("t1"))
                  .profitForPeriod(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)))
                  .netProfit;
        benchmark::DoNotOptimize(net);
    }
    state.counters["lines"] = static_cast<double>(profitLineCount());
    state.counters["net"] = net;
}
BENCHMARK(profitForPeriodCold)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD").isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is needed for the generated books\n");
        return 2;
    }
    registerInvestmentBooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& p50 = investmentP50s();
    const auto& sizes = investmentSizes();
    if (sizes.size() > 1 && p50.count(sizes.front()))
        for (const std::string& size : sizes)
            if (p50.count(size))
                std::fprintf(stderr, "postInvestment on %s: p50 %.0f us, %.2fx the first book\n", size.c_str(), p50.at(size),
                             p50.at(size) / p50.at(sizes.front()));
    return 0;
}
