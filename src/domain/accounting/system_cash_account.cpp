/*
 * Picks, flags or creates the cash account a tenant falls back on, and cleans up surplus ones at
 * start-up. Lookups try the flagged account first and then the oldest, both through the same sort
 * order, so the reading and the writing paths agree on one account. A change to an account row is
 * followed by a sync record in the same transaction. The start-up path clears extra flags, then
 * retires unused namesakes, and only then makes sure the start-up tenant has a flagged account.
 */
#include "domain/accounting/system_cash_account.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/parties/account_coa_linker.h"

#include <algorithm>

#include <QHash>

namespace {

// The id settles ties, so two accounts created at the same moment come back in the same order from
// each query that uses this.
const QString oldestFirst = QStringLiteral("\"created_at\" ASC, \"id\" ASC");

// Queues the account's id and the columns the change wrote.
void queueAccountChange(AppDatabase& db, const QString& id, AccountsCompanion sent, const QString& tenantId)
{
    // The id is set on this copy only, after the caller's update has run, so it names the row in
    // the payload without being among the updated columns.
    sent.id = id;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), id, QStringLiteral("accounts"), tenantId);
}

// Makes two writes, the row and its sync record, so the caller must hold a transaction around it.
void setFlag(AppDatabase& db, const QString& id, bool isSystem, const QString& tenantId)
{
    AccountsCompanion change;
    change.isSystem = isSystem;
    db.accounts().update(change, QStringLiteral("\"id\" = ?"), {id});
    queueAccountChange(db, id, change, tenantId);
}

// Groups rows by tenant, each group in the order of the rows.
QHash<QString, std::vector<Account>> byTenant(const std::vector<Account>& rows, QStringList& order)
{
    QHash<QString, std::vector<Account>> groups;
    for (const Account& row : rows) {
        // A hash has no dependable order, so tenants are noted here as they first appear and
        // callers walk that list instead.
        if (!groups.contains(row.tenantId))
            order.append(row.tenantId);
        groups[row.tenantId].push_back(row);
    }
    return groups;
}

std::optional<QString> flaggedCashAccountId(AppDatabase& db, const QString& tenantId)
{
    if (auto flagged = db.accounts().selectOne(Query{
            .where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'cash' AND \"is_deleted\" = 0 AND \"is_system\" = 1"),
            .args = {tenantId},
            .orderBy = oldestFirst,
            .limit = 1}))
        return flagged->id;
    return std::nullopt;
}

std::optional<QString> oldestCashAccountId(AppDatabase& db, const QString& tenantId)
{
    if (auto oldest = db.accounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'cash' AND \"is_deleted\" = 0"),
                                                    .args = {tenantId},
                                                    .orderBy = oldestFirst,
                                                    .limit = 1}))
        return oldest->id;
    return std::nullopt;
}

} // namespace

std::optional<QString> defaultCashAccountId(AppDatabase& db, const QString& tenantId)
{
    // The flag outranks age: with an unflagged account from January and a flagged one from March,
    // the March one is returned.
    if (auto flagged = flaggedCashAccountId(db, tenantId))
        return flagged;
    return oldestCashAccountId(db, tenantId);
}

std::optional<QString> shownCashAccountId(const QList<Account>& listed, const std::optional<QString>& chosen,
                                          const std::optional<QString>& defaultId)
{
    // A missing or empty id counts as no choice, whatever the list holds.
    const auto isListed = [&](const std::optional<QString>& id) {
        return id && !id->isEmpty() && std::any_of(listed.begin(), listed.end(), [&](const Account& a) { return a.id == *id; });
    };
    if (isListed(chosen))
        return chosen;
    if (isListed(defaultId))
        return defaultId;
    return std::nullopt;
}

QString resolveDefaultCashAccountId(AppDatabase& db, const QString& tenantId)
{
    // Nearly always the box is flagged already: a read, with nothing to undo.
    if (auto flagged = flaggedCashAccountId(db, tenantId))
        return *flagged;
    // Its callers are postings that never go on after a failure: no savepoint of its own.
    return db.joinTransaction([&] {
        // Asked again because the first read ran before this block; a flag set in between must be
        // found, or a second account would be flagged.
        if (auto flagged = flaggedCashAccountId(db, tenantId))
            return *flagged;
        if (auto oldest = oldestCashAccountId(db, tenantId)) {
            setFlag(db, *oldest, true, tenantId);
            return *oldest;
        }
        // The chart account comes first because the new cash row stores its id.
        const QString chartId = AccountCoaLinker::linkNewAccount(PartyType::cash, db, QStringLiteral("Cash"), tenantId);
        const QString id = AppDatabase::newId();
        auto row = AccountsCompanion::insert(id, tenantId, PartyType::cash, QStringLiteral("Cash"));
        row.coaAccountId = std::optional<QString>(chartId);
        row.isSystem = true;
        db.accounts().insert(row);
        AccountsCompanion sent = row;
        // The payload leaves the tenant out; it is handed to the queue as an argument of its own.
        sent.tenantId = Value<QString>::absent();
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("accounts"), tenantId);
        return id;
    });
}

int repairDuplicateSystemCashAccounts(AppDatabase& db)
{
    const auto flagged = db.accounts().select(
        Query{.where = QStringLiteral("\"type\" = 'cash' AND \"is_deleted\" = 0 AND \"is_system\" = 1"), .orderBy = oldestFirst});
    // Counted over all tenants: fewer than two flagged rows cannot hold a duplicate.
    if (flagged.size() < 2)
        return 0;
    int changed = 0;
    QStringList order;
    const auto groups = byTenant(flagged, order);
    for (const QString& tenantId : order) {
        const auto& group = groups[tenantId];
        // Index 0 is the tenant's oldest, as the query sorted the rows and the grouping kept their
        // order. Three flagged accounts thus give two cleared flags.
        for (size_t i = 1; i < group.size(); ++i) {
            // One transaction per account ties the flag to its sync record and keeps earlier
            // repairs if a later one fails.
            db.transaction([&] { setFlag(db, group[i].id, false, tenantId); });
            ++changed;
        }
    }
    return changed;
}

int retireDuplicateCashAccounts(AppDatabase& db)
{
    const auto cash = db.accounts().select(
        Query{.where = QStringLiteral("\"type\" = 'cash' AND \"is_deleted\" = 0"), .orderBy = QStringLiteral("rowid")});
    if (cash.size() < 2)
        return 0;
    int retired = 0;
    QStringList order;
    const auto groups = byTenant(cash, order);
    for (const QString& tenantId : order) {
        const auto& group = groups[tenantId];
        const auto system = std::find_if(group.begin(), group.end(), [](const Account& a) { return a.isSystem; });
        // Without a flagged account there is no name to compare with, so the tenant's accounts are
        // left alone.
        if (system == group.end())
            continue;
        // Outer spaces and letter case are ignored, so " cash" matches "Cash".
        const QString systemName = system->name.trimmed().toCaseFolded();
        for (const Account& other : group) {
            // The activity check stands last so that it runs only for namesakes of the system
            // account.
            if (other.id == system->id || other.name.trimmed().toCaseFolded() != systemName || accountHasActivity(db, other.id))
                continue;
            db.transaction([&] {
                AccountsCompanion change;
                change.isDeleted = true;
                db.accounts().update(change, QStringLiteral("\"id\" = ?"), {other.id});
                queueAccountChange(db, other.id, change, tenantId);
            });
            ++retired;
        }
    }
    return retired;
}

bool ensureSystemCashAccount(AppDatabase& db)
{
    // Each step keeps what it wrote; a second run continues where a failed one stopped.
    repairDuplicateSystemCashAccounts(db);
    // Has to follow the flag repair: it takes the first flagged account by rowid, which is sure to
    // be the oldest one only when a single flag is left.
    retireDuplicateCashAccounts(db);
    const QString tenantId = startupTenantId(db);
    if (db.accounts().count(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'cash' AND \"is_deleted\" = 0 AND \"is_system\" = 1"),
                  .args = {tenantId}})
        > 0)
        return false;
    resolveDefaultCashAccountId(db, tenantId);
    return true;
}
