/*
 * Filters accounts by a typed query and looks up display facts, keeping no state between calls.
 * The query is trimmed and lower-cased once in results, and matches relies on getting it in that
 * form.
 */
#include "ui/state/account_dropdown_state.h"

#include <QSet>

QList<int> AccountDropdownState::results(const QList<PickableAccount>& accounts, const std::optional<QString>& query)
{
    const QString q = query.value_or(QString()).trimmed().toLower();
    // Holds positions in the given list, in list order, so they are only good for that same list.
    QList<int> found;
    for (int i = 0; i < accounts.size(); ++i) {
        if (q.isEmpty() || matches(accounts[i], q))
            found.append(i);
    }
    return found;
}

bool AccountDropdownState::matches(const PickableAccount& account, const QString& loweredQuery)
{
    return account.name.toLower().contains(loweredQuery) || (account.phone && account.phone->toLower().contains(loweredQuery));
}

bool AccountDropdownState::mixedTypes(const QList<PickableAccount>& accounts)
{
    QSet<QString> types;
    for (const PickableAccount& a : accounts)
        types.insert(a.type);
    return types.size() > 1;
}

std::optional<QString> AccountDropdownState::selectedName(const QList<PickableAccount>& accounts,
                                                          const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    for (const PickableAccount& a : accounts) {
        if (a.id == *value)
            return a.name;
    }
    // An id absent from the list gives no name, just like no choice.
    return std::nullopt;
}
