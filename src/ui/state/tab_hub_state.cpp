#include "ui/state/tab_hub_state.h"

#include "base/log.h"

#include <algorithm>

TabHubState::TabHubState(QList<TabHubRule> rules, int initialIndex)
    : m_rules(std::move(rules))
    , m_index(m_rules.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(m_rules.size()) - 1))
    , m_visited{m_index}
{
}

void TabHubState::refresh(const PermissionTest& can)
{
    m_allowed.clear();
    for (int i = 0; i < m_rules.size(); ++i) {
        const TabHubRule& rule = m_rules.at(i);
        // Every hub tab names its module; one without is a mistake in the hub, not a public tab.
        if (!rule.module || rule.module->isEmpty()) {
            logWarning("TabHubShell", QStringLiteral("tab %1 has no permission module; it stays hidden").arg(i));
            continue;
        }
        const bool mayView = !can || can(*rule.module, 'v');
        const bool mayAct = !can || rule.action == 'v' || can(*rule.module, rule.action);
        if (mayView && mayAct)
            m_allowed.append(i);
    }
    if (!m_allowed.isEmpty() && !m_allowed.contains(m_index)) {
        m_index = m_allowed.first();
        m_visited.insert(m_index);
    }
}

void TabHubState::select(int position)
{
    if (!isAllowed(position))
        return;
    m_index = position;
    m_visited.insert(position);
}

std::pair<unsigned int, unsigned int> tabIconGradient(int position)
{
    static const std::pair<unsigned int, unsigned int> palette[] = {
        {0xFF6366F1, 0xFF8B5CF6}, {0xFF10B981, 0xFF059669}, {0xFFF59E0B, 0xFFEA580C}, {0xFFEC4899, 0xFFDB2777},
        {0xFF06B6D4, 0xFF0891B2}, {0xFF3B82F6, 0xFF2563EB}, {0xFFEF4444, 0xFFDC2626}, {0xFF14B8A6, 0xFF0D9488},
        {0xFFA855F7, 0xFF7E22CE}, {0xFF84CC16, 0xFF65A30D},
    };
    return palette[((position % 10) + 10) % 10];
}
