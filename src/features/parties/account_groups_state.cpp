/*
 * Keeps the tenant's groups up to date from a database watch and turns them into display cards on
 * request. watch() has to run first, because cards() reads names through the database it opened
 * and returns nothing without one. remove() asks the environment for a database itself and does
 * not touch the kept groups, which the watch replaces.
 */
#include "features/parties/account_groups_state.h"

#include "database/app_database.h"
#include "domain/accounting/account_groups.h"
#include "domain/parties/account_group_service.h"
#include "ui/theme/palette.h"

#include <QStringList>

AccountGroupsState::AccountGroupsState(PartiesEnvironment env)
    : m_env(std::move(env))
{
}

AccountGroupsState::~AccountGroupsState() = default;

// Without a database no watch is set up and onChange is not called.
void AccountGroupsState::watch(std::function<void()> onChange)
{
    m_db = m_env.openDatabase();
    if (!m_db)
        return;
    const QString tenant = m_env.tenant();
    m_live = m_db->watch(
        {QStringLiteral("account_groups"), QStringLiteral("account_group_names")},
        [tenant](AppDatabase& db) { return AccountGroupService(db, tenant).groups(); },
        [this, onChange](const std::vector<AccountGroup>& rows) {
            m_groups = QList<AccountGroup>(rows.begin(), rows.end());
            if (onChange)
                onChange();
        });
}

// Reads the names again for each group on each call, in the current language. A type other than
// customer or vendor passes the "all" filter and keeps an empty colour.
QList<AccountGroupsState::Card> AccountGroupsState::cards() const
{
    QList<Card> result;
    if (!m_db)
        return result;
    AccountGroupService service(*m_db, m_env.tenant());
    const QString language = m_env.language();
    for (const AccountGroup& group : m_groups) {
        if (m_filter != QStringLiteral("all") && group.type != m_filter)
            continue;
        const auto stored = service.names(group.id);
        const QList<AccountGroupName> names(stored.begin(), stored.end());
        Card card;
        card.group = group;
        card.title = resolveGroupName(names, language);
        card.otherNames = otherGroupNames(names, card.title);
        card.typeLabel = groupTypeLabel(group.type);
        if (group.type == QStringLiteral("customer"))
            card.typeColour = cssHex(hue::green500);
        else if (group.type == QStringLiteral("vendor"))
            card.typeColour = cssHex(tone::warning);
        result.append(card);
    }
    return result;
}

// Returns an empty string on success and the error text otherwise. The push is reached only after
// a successful removal.
QString AccountGroupsState::remove(const QString& groupId)
{
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        AccountGroupService(*db, m_env.tenant()).remove(groupId);
    } catch (const std::exception& error) {
        return partiesErrorText(error);
    }
    m_env.push();
    return {};
}

// Joins the names that differ from the title, skipping blanks and repeats. With the title
// "Retail", the names "Retail", " Retail ", "Detalle", "Detalle" and "Einzel" give "Detalle ·
// Einzel".
QString otherGroupNames(const QList<AccountGroupName>& names, const QString& title)
{
    QStringList others;
    for (const AccountGroupName& row : names) {
        const QString trimmed = row.name.trimmed();
        if (trimmed.isEmpty() || row.name == title || trimmed == title.trimmed() || others.contains(row.name))
            continue;
        others << row.name;
    }
    return others.join(QStringLiteral(" · "));
}
