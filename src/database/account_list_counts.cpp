/*
 * Keeps a count of undeleted accounts per tenant, type and blocked flag through triggers on the
 * accounts table. The triggers are put together from two statements, one adding a row to its group
 * and one taking it out. ensureAccountListCounts hands the table, the triggers and the full
 * recount to the shared kept-table code.
 */
#include "database/account_list_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QStringList>

#include <vector>

namespace {

// The statements below are fixed text: only the placeholders of this file are replaced.
QString addRow(const QString& row)
{
    // The first account of a group inserts a row with 1; later ones hit the primary key and add 1
    // instead. A deleted account selects nothing, so nothing is written.
    return QStringLiteral("INSERT INTO account_list_counts (tenant_id, type, is_blocked, listed) "
                          "SELECT %1.tenant_id, %1.type, %1.is_blocked, 1 WHERE %1.is_deleted = 0 "
                          "ON CONFLICT (tenant_id, type, is_blocked) DO UPDATE SET listed = listed + 1;")
        .arg(row);
}

// Must test the same columns and the same is_deleted condition as addRow, or the counts drift. A
// group that empties keeps its row with 0.
QString removeRow(const QString& row)
{
    return QStringLiteral("UPDATE account_list_counts SET listed = listed - 1 WHERE %1.is_deleted = 0 "
                          "AND tenant_id = %1.tenant_id AND type = %1.type AND is_blocked = %1.is_blocked;")
        .arg(row);
}

const std::vector<KeptTrigger>& triggers()
{
    static const std::vector<KeptTrigger> all = {
        {QStringLiteral("account_list_counts_insert"), QStringLiteral("AFTER INSERT ON accounts"), addRow(QStringLiteral("NEW"))},
        {QStringLiteral("account_list_counts_delete"), QStringLiteral("AFTER DELETE ON accounts"),
         removeRow(QStringLiteral("OLD"))},
        {QStringLiteral("account_list_counts_update"),
         QStringLiteral("AFTER UPDATE OF tenant_id, type, is_blocked, is_deleted ON accounts"),
         removeRow(QStringLiteral("OLD")) + u' ' + addRow(QStringLiteral("NEW"))},
    };
    return all;
}

} // namespace

void ensureAccountListCounts(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(
        db,
        {kAccountListCountsTable,
         QStringLiteral(
             "CREATE TABLE IF NOT EXISTS account_list_counts (tenant_id TEXT NOT NULL, type TEXT NOT NULL, "
             "is_blocked INTEGER NOT NULL, listed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, type, is_blocked))"),
         triggers(), rebuildAccountListCounts, QStringLiteral("the accounts list's counts were incomplete and were taken again")},
        rebuild);
}

void rebuildAccountListCounts(AppDatabase& db)
{
    // The table is emptied first because the plain insert below has no conflict clause and would
    // fail on groups already there.
    db.executor().execute(QStringLiteral("DELETE FROM account_list_counts"));
    db.executor().execute(QStringLiteral("INSERT INTO account_list_counts (tenant_id, type, is_blocked, listed) "
                                         "SELECT tenant_id, type, is_blocked, count(*) FROM accounts WHERE is_deleted = 0 "
                                         "GROUP BY 1, 2, 3"));
}
