// The receivable tab of the customer balances over a book of 100,000 open customer invoices
// among 2,000 customers, a payment after every third one and every tenth in dollars, with a
// second tenant's ledger beside it: the ledger query and the ageing to the tab's rows. Each case
// runs without the party ledger's statement index, with its former narrower form (tenant,
// type, party, date, creation, id), and with it as it is (also carrying direction and base
// amount, so no row is looked up in the table).
#include "bench_business.h"
#include "domain/reports/ar_ap_balances.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr int kInvoices = 100000;
constexpr int kCustomers = 2000;
const QDateTime firstDay(QDate(2024, 1, 1), QTime(9, 0));
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0));

const QString narrowIndex = QStringLiteral("CREATE INDEX idx_currency_ledger_entries_statement ON currency_ledger_entries "
                                           "(tenant_id, entity_type, entity_id, entry_date, created_at, id)");
const QString statementIndex
    = QStringLiteral("CREATE INDEX idx_currency_ledger_entries_statement ON currency_ledger_entries "
                     "(tenant_id, entity_type, entity_id, entry_date, created_at, id, direction, base_amount)");

BenchBusiness& business()
{
    static BenchBusiness* instance = [] {
        auto* b = new BenchBusiness;
        AppDatabase& db = *b->db;
        db.transaction([&] {
            for (int c = 0; c < kCustomers; ++c) {
                db.accounts().insert(AccountsCompanion::insert(QStringLiteral("cust-%1").arg(c, 5, 10, QLatin1Char('0')), tenant,
                                                               QStringLiteral("customer"), QStringLiteral("Customer %1").arg(c)));
            }
            int row = 0;
            const auto add = [&](const QString& owner, const QString& party, const QString& direction, double amount,
                                 const QDateTime& date, bool dollar) {
                auto entry = CurrencyLedgerEntriesCompanion::insert(
                    QStringLiteral("cle-%1").arg(row++, 8, 10, QLatin1Char('0')), owner, QStringLiteral("customer"), party,
                    dollar ? QStringLiteral("cur-usd") : QStringLiteral("cur-afn"), dollar ? amount / 70.0 : amount, direction,
                    dollar ? 70.0 : 1.0, amount);
                entry.entryDate = date;
                entry.createdAt = date;
                db.currencyLedgerEntries().insert(entry);
            };
            for (int i = 0; i < kInvoices; ++i) {
                // Spread over 17 months, so every bucket has items.
                const QDateTime date = firstDay.addSecs(static_cast<qint64>(i) * 439);
                const QString party = QStringLiteral("cust-%1").arg((i * 7919) % kCustomers, 5, 10, QLatin1Char('0'));
                const double amount = 50.0 + (i % 997);
                add(tenant, party, QStringLiteral("debit"), amount, date, i % 10 == 0);
                if (i % 3 == 0)
                    add(tenant, party, QStringLiteral("credit"), amount * 0.6, date.addDays(3), false);
                // Another business's ledger in the same file is never read.
                if (i % 4 == 0)
                    add(QStringLiteral("other-tenant"), party, QStringLiteral("debit"), amount, date, false);
            }
        });
        return b;
    }();
    return *instance;
}

// 0: without the statement index; 1: its narrower form; 2: as it is.
AppDatabase& database(const benchmark::State& state)
{
    AppDatabase& db = *business().db;
    db.customStatement(QStringLiteral("DROP INDEX IF EXISTS idx_currency_ledger_entries_statement"));
    if (state.range(0) > 0)
        db.customStatement(state.range(0) == 1 ? narrowIndex : statementIndex);
    planAsOnUsersFiles(db);
    return db;
}

ArApTabRequest receivableTab()
{
    ArApTabRequest request;
    request.entityType = QStringLiteral("customer");
    return request;
}

void BM_ReceivableQueryToRows(benchmark::State& state)
{
    AppDatabase& db = database(state);
    std::vector<PartyBalanceRow> rows;
    std::size_t read = 0;
    for (auto _ : state) {
        const std::vector<ArApLedgerRow> ledger
            = loadArApLedgerRows(db, tenant, QStringLiteral("customer"), QStringLiteral("Unknown"));
        read = ledger.size();
        benchmark::DoNotOptimize(rows = computePartyBalances(ledger, receivableTab(), now));
    }
    state.counters["ledgerRows"] = static_cast<double>(read);
    state.counters["parties"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ReceivableQueryToRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The query alone, to see what the ageing adds.
void BM_ReceivableQueryOnly(benchmark::State& state)
{
    AppDatabase& db = database(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(loadArApLedgerRows(db, tenant, QStringLiteral("customer"), QStringLiteral("Unknown")));
}
BENCHMARK(BM_ReceivableQueryOnly)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    business();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
