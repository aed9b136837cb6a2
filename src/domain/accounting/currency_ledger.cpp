/*
 * Keeps each party's ledger per currency and the balances drawn from it. A posting fixes the
 * currency and rate, inserts the ledger row, moves the matching running balance and queues both
 * records. Account balances in base units are moved by separate calls, so a caller that needs both
 * must make both. The watch functions re-run the same reads after writes and hand the rows on,
 * either as stored or summed per currency. Posting, account movements and filtered sums share
 * signedLedgerDelta, which keeps their signs in step.
 */
#include "domain/accounting/currency_ledger.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/journal_posting.h"

#include <algorithm>

namespace {

// Arguments are bound by position: tenant, entity type, entity id, then whatever a caller appends.
const QString partyWhere = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ?");

// Should several rows share the key, the lowest id is taken, so postings and reads stay on the
// same row.
std::optional<CurrencyRunningBalance> runningBalanceRow(AppDatabase& db, const QString& tenantId, const QString& entityType,
                                                        const QString& entityId, const QString& currencyId)
{
    // Found by its key fields: rows made elsewhere under another id are used as they are.
    return db.currencyRunningBalances().selectOne(Query{.where = partyWhere + QStringLiteral(" AND \"currency_id\" = ?"),
                                                        .args = {tenantId, entityType, entityId, currencyId},
                                                        .orderBy = QStringLiteral("\"id\" ASC"),
                                                        .limit = 1});
}

} // namespace

// Currency and rate are settled before the ledger row is inserted, so a refused rate leaves no row
// behind. The balance is read and rewritten in the same transaction as the row it reflects; split
// apart, it could drift from the sum of the rows.
CurrencyLedgerPostResult postCurrencyLedgerEntry(AppDatabase& db, const CurrencyLedgerPosting& posting)
{
    return db.joinTransaction([&] {
        const Currency currency = resolveCurrency(db, posting.tenantId, posting.currencyId);
        const bool isBase = countsAsBase(db, posting.tenantId, currency);
        // A rate handed in for the base is ignored, not refused, since the base posts at 1.
        if (posting.rate && !isBase)
            requireUsableRate(*posting.rate, "a ledger posting");
        const double rate = isBase ? 1.0 : posting.rate.value_or(postingRate(currency));
        const double unrounded = isBase ? posting.amount : posting.amount * rate;
        // The journal's own figure wins, then rounding to cents when asked, then the raw product:
        // 12.5 at 3.757 is 46.9625, or 46.96 with baseInCents.
        const double baseAmount = posting.baseAmount.value_or(posting.baseInCents ? roundMoney(unrounded) : unrounded);
        const QDateTime entryDate = posting.entryDate.value_or(QDateTime::currentDateTime());

        const QString id = AppDatabase::newId();
        auto row = CurrencyLedgerEntriesCompanion::insert(id, posting.tenantId, posting.entityType, posting.entityId, currency.id,
                                                          posting.amount, posting.direction, rate, baseAmount);
        row.referenceType = posting.referenceType;
        row.referenceId = posting.referenceId;
        row.description = posting.description;
        row.entryDate = entryDate;
        db.currencyLedgerEntries().insert(row);

        queueSyncRecord(db, QStringLiteral("create"), syncPayload(row), id, QStringLiteral("currency_ledger_entries"), posting.tenantId);

        // The running balance moves in the currency's own units, not in base.
        const double delta = signedLedgerDelta(posting.entityType, posting.direction, posting.amount);
        QString balanceId;
        // Starts as the balance of a party with no row yet. With a stored 120 and a delta of -20
        // it becomes 100; without a row it stays -20.
        double newBalance = delta;
        QString operation;
        if (auto existing = runningBalanceRow(db, posting.tenantId, posting.entityType, posting.entityId, currency.id)) {
            balanceId = existing->id;
            newBalance = existing->balance + delta;
            CurrencyRunningBalancesCompanion change;
            change.balance = newBalance;
            change.updatedAt = QDateTime::currentDateTime();
            db.currencyRunningBalances().update(change, QStringLiteral("\"id\" = ?"), {balanceId});
            operation = QStringLiteral("update");
        } else {
            // The id is computed from the party and currency, not newly made as the ledger row's
            // is.
            balanceId = currencyRunningBalanceId(posting.entityType, posting.entityId, currency.id);
            auto created = CurrencyRunningBalancesCompanion::insert(balanceId, posting.tenantId, posting.entityType,
                                                                    posting.entityId, currency.id);
            created.balance = newBalance;
            db.currencyRunningBalances().insert(created);
            operation = QStringLiteral("create");
        }
        // Built whole for both branches: the change used by an update holds no tenant, party or
        // currency, while the queued record names them.
        auto sentBalance = CurrencyRunningBalancesCompanion::insert(balanceId, posting.tenantId, posting.entityType,
                                                                    posting.entityId, currency.id);
        sentBalance.balance = newBalance;
        queueSyncRecord(db, operation, syncPayload(sentBalance), balanceId, QStringLiteral("currency_running_balances"), posting.tenantId);

        return CurrencyLedgerPostResult{baseAmount, rate, currency.id};
    });
}

double getRunningBalance(AppDatabase& db, const QString& currencyId, const QString& entityId, const QString& entityType,
                         const QString& tenantId)
{
    const auto row = runningBalanceRow(db, tenantId, entityType, entityId, currencyId);
    return row ? row->balance : 0.0;
}

std::vector<CurrencyRunningBalance> loadRunningBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                        const QString& tenantId)
{
    return db.currencyRunningBalances().select(
        Query{.where = partyWhere, .args = {tenantId, entityType, entityId}, .orderBy = QStringLiteral("rowid")});
}

std::optional<Account> updateAccountAggregateBalance(AppDatabase& db, const QString& tenantId, const QString& accountType,
                                                     const QString& accountId, bool increase, double amount)
{
    // The same condition guards the read and the write, so an account of another tenant or type,
    // or one marked deleted, is neither changed nor queued.
    const QString where = QStringLiteral("\"id\" = ? AND \"type\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0");
    return db.joinTransaction([&] {
        auto account = db.accounts().selectOne(Query{.where = where, .args = {accountId, accountType, tenantId}});
        if (!account)
            return account;
        const double balance = increase ? account->balance + amount : account->balance - amount;
        // The id is set after the local update, which therefore writes just the balance; the
        // outbox payload needs it to name the account.
        AccountsCompanion change;
        change.balance = balance;
        db.accounts().update(change, where, {accountId, accountType, tenantId});
        // Pulled rows are never recomputed, so the other devices learn the new balance only
        // from a change of its own.
        change.id = accountId;
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), accountId, QStringLiteral("accounts"), tenantId);
        account->balance = balance;
        return account;
    });
}

std::optional<Account> applyLedgerMovementToBalance(AppDatabase& db, const QString& tenantId, const QString& accountType,
                                                    const QString& accountId, const QString& direction, double baseAmount)
{
    // The sign is already in the delta, so increase is fixed at true: a delta of -30 takes a
    // balance of 100 to 70.
    return updateAccountAggregateBalance(db, tenantId, accountType, accountId, true,
                                         signedLedgerDelta(accountType, direction, baseAmount));
}

// The two ledger tables name the party in entity_id, which the suffix test further down would not
// match, so they are asked by name. The queries filter by neither tenant nor deletion mark, so a
// row marked deleted still counts.
bool accountHasActivity(AppDatabase& db, const QString& accountId)
{
    if (!db.customSelect(QStringLiteral("SELECT 1 FROM \"currency_ledger_entries\" WHERE \"entity_id\" = ? LIMIT 1"), {accountId})
             .empty())
        return true;
    if (!db.customSelect(QStringLiteral("SELECT 1 FROM \"currency_running_balances\" WHERE \"entity_id\" = ? LIMIT 1"),
                         {accountId})
             .empty())
        return true;
    // Names spliced into SQL come from the registry only; the id is bound.
    for (const TableInfo* table : AppDatabase::registry()) {
        // References held inside the accounts table itself do not count as activity.
        if (table->sqlName == QLatin1String("accounts"))
            continue;
        for (const ColumnInfo& column : table->columns) {
            // The suffix covers account_id as well as prefixed forms such as from_account_id, so a
            // new table is included once the registry lists it.
            if (!column.sqlName.endsWith(QLatin1String("account_id")))
                continue;
            const QString sql
                = QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = ? LIMIT 1").arg(table->sqlName, column.sqlName);
            if (!db.customSelect(sql, {accountId}).empty())
                return true;
        }
    }
    return false;
}

std::shared_ptr<LiveQuery> watchRunningBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                const QString& tenantId,
                                                std::function<void(std::vector<CurrencyRunningBalance>)> onResult)
{
    // The lambda copies the ids because it runs again after this call's arguments are gone; the
    // database reaches it as a parameter.
    return db.watch(
        {QStringLiteral("currency_running_balances")},
        [=](AppDatabase& database) { return loadRunningBalances(database, entityId, entityType, tenantId); },
        std::move(onResult));
}

std::shared_ptr<LiveQuery> watchLedgerEntries(AppDatabase& db, const QString& entityId, const QString& entityType,
                                              const QString& tenantId,
                                              std::function<void(std::vector<CurrencyLedgerEntry>)> onResult)
{
    return db.watch(
        {QStringLiteral("currency_ledger_entries")},
        [=](AppDatabase& database) {
            return database.currencyLedgerEntries().select(Query{
                .where = partyWhere, .args = {tenantId, entityType, entityId}, .orderBy = QStringLiteral("\"entry_date\" DESC")});
        },
        std::move(onResult));
}

std::shared_ptr<LiveQuery> watchEntityBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                               std::function<bool(const QDateTime&)> dateFilter, const QString& tenantId,
                                               std::function<void(std::vector<EntityBalance>)> onResult)
{
    // Without a filter the stored balances suffice and no ledger rows are read; currencies then
    // come in rowid order.
    if (!dateFilter)
        return watchRunningBalances(db, entityId, entityType, tenantId, [onResult](std::vector<CurrencyRunningBalance> rows) {
            std::vector<EntityBalance> balances;
            for (const CurrencyRunningBalance& row : rows)
                balances.push_back({row.balance, row.currencyId});
            onResult(std::move(balances));
        });
    // A running balance cannot be split by date, so the filtered view adds up the entries
    // themselves. The list is rebuilt on each run and goes out empty when no row passes.
    return watchLedgerEntries(db, entityId, entityType, tenantId, [=](std::vector<CurrencyLedgerEntry> rows) {
        std::vector<EntityBalance> balances;
        for (const CurrencyLedgerEntry& row : rows) {
            if (!dateFilter(row.entryDate))
                continue;
            auto found = std::find_if(balances.begin(), balances.end(),
                                      [&](const EntityBalance& b) { return b.currencyId == row.currencyId; });
            if (found == balances.end()) {
                balances.push_back({0.0, row.currencyId});
                // push_back may move the vector's storage, which would leave the earlier iterator
                // invalid.
                found = balances.end() - 1;
            }
            // Sums in the currency's own units: deltas of 50 and -20 leave 30, and a currency that
            // comes to 0 stays in the list.
            found->balance += signedLedgerDelta(entityType, row.direction, row.amount);
        }
        onResult(std::move(balances));
    });
}
