/*
 * Links a new party account to the chart of accounts. The party type gives the parent's
 * specification; the parent is found or made, then a child is numbered, inserted and queued, all
 * in one transaction. Each queued payload is built from the row read back from the database, not
 * from the companion used to insert it.
 */
#include "core/services/account_coa_linker.h"

#include "core/sync/sync_queue.h"
#include "database/rules/accounting_rules.h"

#include <stdexcept>

namespace {

void queueChartAccount(AppDatabase& db, const CoaAccount& account, const QString& tenantId)
{
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), account.id);
    payload.set(QStringLiteral("parent_id"), account.parentId);
    payload.set(QStringLiteral("account_code"), account.accountCode);
    payload.set(QStringLiteral("name_en"), account.nameEn);
    payload.set(QStringLiteral("name_ar"), account.nameAr);
    payload.set(QStringLiteral("account_type"), account.accountType);
    payload.set(QStringLiteral("account_nature"), account.accountNature);
    payload.set(QStringLiteral("is_system"), account.isSystem);
    queueSyncRecord(db, QStringLiteral("create"), payload, account.id, QStringLiteral("coa_accounts"), tenantId);
}

} // namespace

QString AccountCoaLinker::linkNewAccount(const QString& accountType, AppDatabase& db, const QString& nameEn, const QString& tenantId)
{
    // Looked up before the transaction opens, so an unsupported type throws with nothing written.
    const auto spec = partyParentChartAccount(accountType);
    if (!spec)
        throw std::invalid_argument("no parent chart account for party type " + accountType.toStdString());
    return db.transaction([&] {
        // Several rows may share the code; the oldest wins, with the id breaking ties, so repeated
        // calls settle on the same parent.
        auto parent = db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = ?"),
                                                       .args = {tenantId, spec->code},
                                                       .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                       .limit = 1});
        if (!parent) {
            auto row = CoaAccountsCompanion::insert(AppDatabase::newId(), tenantId, spec->code, spec->nameEn, spec->accountType);
            row.accountNature = spec->accountNature;
            row.isSystem = true;
            // Only the cash parent gets an Arabic name here; for other types nameAr is left unset.
            if (accountType == PartyType::cash)
                row.nameAr = std::optional<QString>(QString::fromUtf8("النقدية"));
            db.coaAccounts().insert(row);
            // Read back because the payload and the child need the stored row, and the child takes
            // its parent id, type and nature from it.
            parent = db.coaAccounts().findByKey(row.id.value());
            queueChartAccount(db, *parent, tenantId);
        }
        // Counted before the child is inserted, so the number passed on is that of the existing
        // children: a parent just made gives 0, one with two children gives 2.
        const qint64 children = db.coaAccounts().count(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"parent_id\" = ?"), .args = {tenantId, parent->id}});
        auto child = CoaAccountsCompanion::insert(AppDatabase::newId(), tenantId,
                                                  childAccountCode(parent->accountCode, static_cast<int>(children)), nameEn,
                                                  parent->accountType);
        child.parentId = std::optional<QString>(parent->id);
        child.accountNature = parent->accountNature;
        child.isSystem = false;
        db.coaAccounts().insert(child);
        // A parent made in this call is already queued, so its record comes ahead of the child
        // that names it.
        queueChartAccount(db, *db.coaAccounts().findByKey(child.id.value()), tenantId);
        return child.id.value();
    });
}
