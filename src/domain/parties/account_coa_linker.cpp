/*
 * Builds the chart-of-accounts side of a party. linkNewAccount() asks ensureParent() for the
 * parent of the party type, inserts a child under it and returns the child's id for the party to
 * keep; renameLinkedCoaAccount() follows that link later to carry a new name over. Sync records
 * are built from a full row by chartAccountPayload(), which drops columns by kind. The linker's
 * methods hold their writes and records in one transaction, while insertSystemChartAccount() opens
 * none itself and depends on its caller to group them.
 */
#include "domain/parties/account_coa_linker.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"

#include <stdexcept>

namespace {

// Which columns travel differs by kind of row: a system row carries its Arabic name, a party's
// child its parent, an update the whole row.
enum class ChartPayload { SystemRow, ChildRow, FullRow };

// Starts from all values of the row and takes columns out by resetting them to {}. The tenant and
// creation time go in every case, and FullRow loses nothing more. SystemRow also drops the parent,
// which such a row does not have, and ChildRow the Arabic name, which linkNewAccount() does not
// set.
OrderedJson chartAccountPayload(const CoaAccount& account, ChartPayload kind)
{
    CoaAccountsCompanion sent = valuesOf(account);
    sent.tenantId = {};
    sent.createdAt = {};
    if (kind == ChartPayload::SystemRow)
        sent.parentId = {};
    if (kind == ChartPayload::ChildRow)
        sent.nameAr = {};
    return syncPayload(sent);
}

// Fetches a row just inserted, so that the record is built from what the table holds, including
// columns the insert did not set. If the row is missing, the throw stops the caller before it
// queues anything.
CoaAccount readBack(AppDatabase& db, const QString& id)
{
    auto row = db.coaAccounts().findByKey(id);
    if (!row)
        throw std::runtime_error("chart account " + id.toStdString() + " could not be read back");
    return *row;
}

} // namespace

CoaAccount insertSystemChartAccount(AppDatabase& db, const QString& tenantId, const ChartAccountSpec& spec)
{
    auto row = CoaAccountsCompanion::insert(AppDatabase::newId(), tenantId, spec.code, spec.nameEn, spec.accountType);
    row.nameAr = std::optional<QString>(spec.nameAr);
    row.accountNature = spec.accountNature;
    row.isSystem = true;
    db.coaAccounts().insert(row);
    const CoaAccount stored = readBack(db, row.id.value());
    queueSyncRecord(db, QStringLiteral("create"), chartAccountPayload(stored, ChartPayload::SystemRow), stored.id,
                    QStringLiteral("coa_accounts"), tenantId);
    return stored;
}

CoaAccount AccountCoaLinker::ensureParent(AppDatabase& db, const QString& tenantId, const QString& partyType)
{
    const auto spec = partyParentChartAccount(partyType);
    if (!spec)
        throw std::invalid_argument("no parent chart account for party type " + partyType.toStdString());
    return db.transaction([&] {
        // Two devices may have made the same code; the oldest is the parent.
        if (auto parent = db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = ?"),
                                                           .args = {tenantId, spec->code},
                                                           .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                           .limit = 1}))
            return *parent;
        return insertSystemChartAccount(db, tenantId, *spec);
    });
}

QString AccountCoaLinker::linkNewAccount(const QString& accountType, AppDatabase& db, const QString& nameEn,
                                         const QString& tenantId)
{
    return db.transaction([&] {
        // This may create and queue the parent; inside the same transaction, a failure on the
        // child undoes the parent too.
        const CoaAccount parent = ensureParent(db, tenantId, accountType);
        // Has to be counted before the insert, or the new row would count itself. The first child
        // passes 0 to childAccountCode, the fourth passes 3.
        const qint64 children = db.coaAccounts().count(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"parent_id\" = ?"), .args = {tenantId, parent.id}});
        auto child = CoaAccountsCompanion::insert(AppDatabase::newId(), tenantId,
                                                  childAccountCode(parent.accountCode, static_cast<int>(children)), nameEn,
                                                  parent.accountType);
        child.parentId = std::optional<QString>(parent.id);
        child.accountNature = parent.accountNature;
        child.isSystem = false;
        db.coaAccounts().insert(child);
        queueSyncRecord(db, QStringLiteral("create"), chartAccountPayload(readBack(db, child.id.value()), ChartPayload::ChildRow),
                        child.id.value(), QStringLiteral("coa_accounts"), tenantId);
        return child.id.value();
    });
}

void AccountCoaLinker::renameLinkedCoaAccount(AppDatabase& db, const QString& accountId, const QString& tenantId)
{
    const auto party = db.accounts().findByKey(accountId);
    // An empty link text counts as no link, just like a null one.
    if (!party || !party->coaAccountId || party->coaAccountId->isEmpty())
        return;
    auto chart = db.coaAccounts().findByKey(*party->coaAccountId);
    if (!chart || chart->nameEn == party->name)
        return;
    db.transaction([&] {
        CoaAccountsCompanion change;
        change.nameEn = party->name;
        db.coaAccounts().update(change, QStringLiteral("\"id\" = ?"), {chart->id});
        // The update changed only the table. Without this line the full-row record would still
        // carry the old name.
        chart->nameEn = party->name;
        queueSyncRecord(db, QStringLiteral("update"), chartAccountPayload(*chart, ChartPayload::FullRow), chart->id,
                        QStringLiteral("coa_accounts"), tenantId);
    });
}
