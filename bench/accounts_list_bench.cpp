// The accounts list over a million party accounts: the first page in each sort with its count,
// a search keystroke, and a page with a closed year's closing balances from the ledger.
#include "bench_business.h"
#include "features/parties/accounts_ledger_state.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Each case asks accounts() for a business file of the size given as its argument; the first
// request writes that file and later ones get the same one back. Most cases then go through
// runPage, which times the whole page read for one query, while two others time the rows and the
// count apart. The file is fetched before the timed loop, so writing it never counts in a figure.
// No case writes rows of its own, so cases of one size can share a file.
const QString kTenant = QStringLiteral("t1");
const QStringList kTypes = {QStringLiteral("customer"), QStringLiteral("vendor"), QStringLiteral("bank"), QStringLiteral("cash"),
                            QStringLiteral("loan")};

// One file per size, kept for the run: rows written directly, one ledger entry per account.
BenchBusiness& accounts(int count)
{
    // A reference to the slot itself: a size asked for the first time gets an empty slot, and the
    // assignment below fills it for later cases.
    auto& file = keptBenchBusinesses()[count];
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    // Noon of the closing day. Entries step back from it by 0 to 299 days, the earliest falling on
    // 7 March 2025, so all of them are dated before the closing moment in BM_ClosedYearPage.
    const qint64 yearEnd = QDateTime(QDate(2025, 12, 31), QTime(12, 0)).toSecsSinceEpoch();
    // One transaction around all inserts; without it SQLite would commit each statement on its
    // own, three per account.
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES ('afn', "
                                          "?, 'AFN', 'A', 'Afghani', 1)"),
                           {kTenant});
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("acc%1").arg(i, 7, 10, QLatin1Char('0'));
            const QString type = kTypes[i % kTypes.size()];
            // In a million accounts 200 are pinned and 10,310 blocked; among 1000 just account 0
            // is pinned and 11 are blocked. Account 0 is both.
            db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, phone, is_pinned, is_blocked) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               {id, kTenant, type,
                                QStringLiteral("%1 Trader %2")
                                    .arg(i % 3 ? QStringLiteral("Kabul") : QStringLiteral("herat"))
                                    .arg((i * 7919) % count),
                                QStringLiteral("07%1").arg(10000000 + i), i % 5000 == 0 ? 1 : 0, i % 97 == 0 ? 1 : 0});
            // The balance equals the account's single debit entry below, so both sources agree:
            // account 1234 has 234 in each. Change one formula and the other must follow.
            db.customStatement(
                QStringLiteral(
                    "INSERT INTO currency_running_balances (id, tenant_id, entity_type, entity_id, currency_id, balance) "
                    "VALUES (?, ?, ?, ?, 'afn', ?)"),
                {QStringLiteral("crb_") + id, kTenant, type, id, double(i % 1000)});
            db.customStatement(
                QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, "
                               "direction, exchange_rate_at_entry, base_amount, entry_date) VALUES (?, ?, ?, ?, 'afn', ?, "
                               "'debit', 1, ?, ?)"),
                {QStringLiteral("cle_") + id, kTenant, type, id, double(i % 1000), double(i % 1000),
                 yearEnd - (i % 300) * 86400});
        }
    });
    return *file;
}

void runPage(benchmark::State& state, const AccountsListQuery& query, const std::optional<QDateTime>& closingAt)
{
    AppDatabase& db = *accounts(int(state.range(0))).db;
    for (auto _ : state)
        benchmark::DoNotOptimize(AccountsLedgerState::read(db, kTenant, query, closingAt));
}

void BM_FirstPageByType(benchmark::State& state)
{
    runPage(state, {}, std::nullopt);
}

// The rows alone and the count alone, the two reads the page is made of.
void BM_FirstPageRowsByType(benchmark::State& state)
{
    AppDatabase& db = *accounts(int(state.range(0))).db;
    for (auto _ : state)
        benchmark::DoNotOptimize(accountsPageRows(db, kTenant, {}));
}

void BM_Count(benchmark::State& state)
{
    AppDatabase& db = *accounts(int(state.range(0))).db;
    // The kept counts must say what counting the accounts says.
    for (const QString& filter : {QStringLiteral("all"), QStringLiteral("customer"), QStringLiteral("blocked")}) {
        // Blocked accounts are counted apart: "all" and "customer" take those not blocked,
        // "blocked" takes the blocked of every type. Of 1000 accounts, 11 are blocked and 989 are
        // not.
        const bool blocked = filter == QStringLiteral("blocked");
        QString sql = QStringLiteral("SELECT count(*) FROM accounts WHERE tenant_id = ? AND is_deleted = 0 AND is_blocked = ?");
        SqlArgs args{kTenant, qint64(blocked ? 1 : 0)};
        if (filter == QStringLiteral("customer")) {
            sql += QStringLiteral(" AND type = ?");
            // The type goes last because its placeholder is appended last.
            args.push_back(filter);
        }
        if (listedAccountsCount(db, kTenant, {.typeFilter = filter}) != db.customSelect(sql, args).scalar().toInt()) {
            // SkipWithError only marks the case as failed and does not leave the function, so the
            // return must follow.
            state.SkipWithError("the kept count differs from a count of the accounts");
            return;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(listedAccountsCount(db, kTenant, {}));
}

void BM_FirstPageByNameAsc(benchmark::State& state)
{
    runPage(state, {.sort = QStringLiteral("name_asc")}, std::nullopt);
}

void BM_FirstPageByNameDesc(benchmark::State& state)
{
    runPage(state, {.sort = QStringLiteral("name_desc")}, std::nullopt);
}

void BM_SearchKeystroke(benchmark::State& state)
{
    runPage(state, {.search = QStringLiteral("herat trader 12")}, std::nullopt);
}

// A keystroke that narrows to a few accounts: part of one phone number.
void BM_SearchPhone(benchmark::State& state)
{
    // Account 123456 has the phone 0710123456, the one match among a million. With 1000 accounts
    // the phones end at 0710000999, so there the search matches no phone.
    runPage(state, {.search = QStringLiteral("10123456")}, std::nullopt);
}

void BM_ClosedYearPage(benchmark::State& state)
{
    // The last millisecond of the day, so that entries dated at noon on 31 December fall before
    // it.
    runPage(state, {}, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)));
}

} // namespace

// Each case runs at both sizes in turn. Files are kept per size, so this switching does not write
// them again.
BENCHMARK(BM_FirstPageByType)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageRowsByType)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageByNameAsc)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageByNameDesc)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPhone)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedYearPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksClosingFiles(argc, argv);
}
