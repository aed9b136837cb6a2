/*
 * Repairs the chart of accounts in two ways and queues the changes for sync. One pass renames a
 * legacy account type; the other merges accounts that share a tenant and a code, moving the
 * references to the account that is kept before the others are deleted. The merge relies on
 * repoint to move and queue the referring rows of one table at a time.
 */
#include "database/coa_type_repair.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <QHash>

#include <algorithm>

namespace {

// Points every row of table whose column names the duplicate at the survivor, queueing
// each moved row; a merge is no user's action, so nothing goes to the audit trail.
void repoint(AppDatabase& db, const QString& table, const QString& column, const QString& duplicate, const QString& survivor,
             const QString& tenantId)
{
    // The ids are read before the update: afterwards the moved rows could not be told from those
    // that already named the survivor.
    const SqlResult moved
        = db.customSelect(QStringLiteral("SELECT id FROM \"%1\" WHERE \"%2\" = ?").arg(table, column), {duplicate});
    if (moved.empty())
        return;
    db.customStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" = ?").arg(table, column), {survivor, duplicate},
                       {table});
    for (const auto& row : moved.rows) {
        OrderedJson payload = syncKeyPayload(row[0].toText());
        // Besides the row's key, only the moved column is sent.
        payload.set(column, survivor);
        queueSyncRecord(db, QStringLiteral("update"), payload, row[0].toText(), table, tenantId, false);
    }
}

} // namespace

void repairLegacyCoaAccountTypes(AppDatabase& db, const QString& tenantId)
{
    const auto rows
        = db.coaAccounts().select(Query{.where = QStringLiteral("\"account_type\" = ?"), .args = {QStringLiteral("revenue")}});
    for (const CoaAccount& row : rows) {
        // One transaction per account keeps the change and its queue entry together. If a later
        // row fails, the earlier ones stay repaired, and a new run selects only those still
        // holding the old type.
        db.transaction([&] {
            CoaAccountsCompanion change;
            change.accountType = QStringLiteral("income");
            db.coaAccounts().update(change, QStringLiteral("\"id\" = ?"), {row.id});
            // Leaves only the lambda: the row is still updated, and the loop goes on.
            if (tenantId.isEmpty())
                return;
            CoaAccountsCompanion sent;
            sent.id = row.id;
            sent.accountType = QStringLiteral("income");
            queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), row.id, QStringLiteral("coa_accounts"), tenantId,
                            false);
        });
    }
}

void AppDatabase::dedupeCoaAccounts()
{
    // Raw reads: the upgrade calls this before the heal, when later columns may be missing.
    const SqlResult rows
        = customSelect(QStringLiteral("SELECT id, tenant_id, account_code, created_at FROM coa_accounts ORDER BY rowid"));
    // QHash has no dependable order, so the keys are kept in the order of their first row and
    // groups are merged and queued in that order.
    QStringList keyOrder;
    QHash<QString, std::vector<size_t>> groups;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const auto& row = rows.rows[i];
        // The tenant is part of the key, so the same code under two tenants is no duplicate.
        const QString key = row[1].toText() + u'|' + row[2].toText();
        auto& group = groups[key];
        if (group.empty())
            keyOrder.append(key);
        group.push_back(i);
    }

    const QString coa = QStringLiteral("coa_accounts");
    for (const QString& key : keyOrder) {
        auto group = groups[key];
        if (group.size() < 2)
            continue;
        // The oldest account survives, and the stable sort lets the lower rowid win a tie: with
        // creation times 300, 100, 100 in rowid order, the second row is kept.
        std::stable_sort(group.begin(), group.end(),
                         [&](size_t a, size_t b) { return rows.rows[a][3].toInt() < rows.rows[b][3].toInt(); });
        const QString survivor = rows.rows[group.front()][0].toText();
        const QString tenantId = rows.rows[group.front()][1].toText();
        for (size_t i = 1; i < group.size(); ++i) {
            const QString duplicate = rows.rows[group[i]][0].toText();
            // References move before the delete, or these rows would be left naming an account
            // that is gone.
            repoint(*this, QStringLiteral("journal_lines"), QStringLiteral("coa_account_id"), duplicate, survivor, tenantId);
            repoint(*this, QStringLiteral("accounts"), QStringLiteral("coa_account_id"), duplicate, survivor, tenantId);
            repoint(*this, QStringLiteral("expense_types"), QStringLiteral("coa_account_id"), duplicate, survivor, tenantId);
            repoint(*this, coa, QStringLiteral("parent_id"), duplicate, survivor, tenantId);
            customStatement(QStringLiteral("DELETE FROM coa_accounts WHERE id = ?"), {duplicate}, {coa});
            queueSyncRecord(*this, QStringLiteral("delete"), syncKeyPayload(duplicate), duplicate, coa, tenantId, false);
        }
    }
}
