/*
 * Maintains account groups together with their names per language, which live in a table of their
 * own. create(), update() and remove() each change the tables and queue one record in a single
 * transaction; the first two send the names inside the group's record through queueGroup().
 * update() and remove() first confirm through isTenantGroup() that the group belongs to the
 * tenant.
 */
#include "domain/parties/account_group_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/account_groups.h"

#include <QSet>

#include <stdexcept>

AccountGroupService::AccountGroupService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// The later statements of update() and remove() on the group and its names filter by group id
// alone, so this check is what keeps them within the tenant.
bool AccountGroupService::isTenantGroup(const QString& groupId) const
{
    return m_db.accountGroups().count(
               Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {groupId, m_tenantId}})
        > 0;
}

// Trims the names and skips blank ones, as update() does for the table: en " Retail " with ar "  "
// travels as {"en": "Retail"}.
void AccountGroupService::queueGroup(const QString& operation, const QString& groupId, const QString& type,
                                     const GroupNames& names)
{
    OrderedJson byLanguage = OrderedJson::object();
    for (const auto& [languageCode, name] : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            byLanguage.set(languageCode, trimmed);
    }
    AccountGroupsCompanion sent;
    sent.id = groupId;
    sent.type = type;
    OrderedJson payload = syncPayload(sent);
    // The names travel with their group, one key per language, not as rows of their own.
    payload.set(QStringLiteral("names"), byLanguage);
    queueSyncRecord(m_db, operation, payload, groupId, QStringLiteral("account_groups"), m_tenantId);
}

QString AccountGroupService::create(const QString& type, const GroupNames& names)
{
    return m_db.transaction([&] {
        const QString groupId = createAccountGroup(m_db, names, m_tenantId, type);
        queueGroup(QStringLiteral("create"), groupId, type, names);
        return groupId;
    });
}

void AccountGroupService::update(const QString& groupId, const QString& type, const GroupNames& names)
{
    m_db.transaction([&] {
        if (!isTenantGroup(groupId))
            throw DomainInputError(QStringLiteral("accountGroupNotFound"));
        AccountGroupsCompanion row;
        row.type = type;
        m_db.accountGroups().update(row, QStringLiteral("\"id\" = ?"), {groupId});
        // Names are replaced, not merged, so a language absent from the new list loses its name.
        m_db.accountGroupNames().deleteWhere(QStringLiteral("\"group_id\" = ?"), {groupId});
        QSet<QString> written;
        for (const auto& [languageCode, name] : names) {
            const QString trimmed = name.trimmed();
            // The first name that is not blank is stored for a language. A blank one does not use
            // up its language: "" followed by "Shops" for en stores "Shops".
            if (trimmed.isEmpty() || written.contains(languageCode))
                continue;
            written.insert(languageCode);
            m_db.accountGroupNames().insert(
                AccountGroupNamesCompanion::insert(AppDatabase::newId(), groupId, languageCode, trimmed));
        }
        queueGroup(QStringLiteral("update"), groupId, type, names);
    });
}

void AccountGroupService::remove(const QString& groupId)
{
    m_db.transaction([&] {
        if (!isTenantGroup(groupId))
            throw DomainInputError(QStringLiteral("accountGroupNotFound"));
        AccountsCompanion ungrouped;
        // An explicit empty optional sets the column to NULL; a field left untouched would not
        // take part in the update at all.
        ungrouped.groupId = std::optional<QString>();
        // Accounts are released before the group is deleted, so none of the tenant's accounts is
        // left pointing to a missing group.
        m_db.accounts().update(ungrouped, QStringLiteral("\"group_id\" = ? AND \"tenant_id\" = ?"), {groupId, m_tenantId});
        m_db.accountGroupNames().deleteWhere(QStringLiteral("\"group_id\" = ?"), {groupId});
        m_db.accountGroups().deleteWhere(QStringLiteral("\"id\" = ?"), {groupId});
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(groupId), groupId, QStringLiteral("account_groups"),
                        m_tenantId);
    });
}

std::vector<AccountGroup> AccountGroupService::groups(const QString& type) const
{
    Query query{.where = QStringLiteral("\"tenant_id\" = ?"),
                .args = {m_tenantId},
                .orderBy = QStringLiteral("\"created_at\" ASC, rowid ASC")};
    // The extra condition goes after the tenant's, and its argument likewise, to keep the ? marks
    // and values paired.
    if (!type.isEmpty()) {
        query.where += QStringLiteral(" AND \"type\" = ?");
        query.args.push_back(type);
    }
    return m_db.accountGroups().select(query);
}

std::vector<AccountGroupName> AccountGroupService::names(const QString& groupId) const
{
    return m_db.accountGroupNames().select(
        Query{.where = QStringLiteral("\"group_id\" = ?"), .args = {groupId}, .orderBy = QStringLiteral("rowid")});
}
