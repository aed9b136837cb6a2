#include "ui/state/account_dropdown_state.h"

#include <QSet>

#include <algorithm>

QList<int> AccountDropdownState::results(const QList<PickableAccount>& accounts, const std::optional<QString>& query)
{
    const QString q = query.value_or(QString()).trimmed().toLower();
    QList<int> found;
    for (int i = 0; i < accounts.size(); ++i) {
        const PickableAccount& a = accounts[i];
        if (q.isEmpty() || a.name.toLower().contains(q) || (a.phone && a.phone->toLower().contains(q)))
            found.append(i);
    }
    return found;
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
    return std::nullopt;
}

void AccountDropdownState::focusGained()
{
    m_query.reset();
    m_activeIndex = 0;
}

void AccountDropdownState::focusLost()
{
    m_query.reset();
}

void AccountDropdownState::textChanged(const QString& text)
{
    m_query = text;
    m_activeIndex = 0;
}

bool AccountDropdownState::moveActive(int step, int rowCount)
{
    if (rowCount <= 0)
        return false;
    m_activeIndex = ((m_activeIndex + step) % rowCount + rowCount) % rowCount;
    return true;
}

std::optional<AccountDropdownState::Pick> AccountDropdownState::commit(const QList<int>& results) const
{
    const int rows = rowCount(static_cast<int>(results.size()));
    if (rows <= 0)
        return std::nullopt;
    const int index = std::clamp(m_activeIndex, 0, rows - 1);
    if (m_allowClear && index == 0)
        return Pick{true, -1};
    return Pick{false, results[m_allowClear ? index - 1 : index]};
}
