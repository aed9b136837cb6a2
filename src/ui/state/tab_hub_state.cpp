/*
 * Decides which tabs of a hub the user may see and keeps the selection on one of them. refresh
 * fills the allowed list from the rules and must run before select or handOver can have an effect,
 * since both ignore a tab that is not allowed. Visited tabs stay remembered when a right is lost,
 * so they count as built again once it returns.
 */
#include "ui/state/tab_hub_state.h"

#include "base/log.h"
#include "ui/theme/palette.h"

#include <algorithm>

// The initialisers rely on the members' declaration order: rules, then index, then visited. An
// initial index of 7 with 3 tabs becomes 2.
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
        // An empty PermissionTest allows every tab that names a module.
        const bool mayView = !can || can(*rule.module, 'v');
        // Acting needs the view right as well; a 'v' rule is not asked twice.
        const bool mayAct = !can || rule.action == 'v' || can(*rule.module, rule.action);
        if (mayView && mayAct)
            m_allowed.append(i);
    }
    // With no tab allowed the old index stays, so index() alone does not prove that a tab may
    // show.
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

void TabHubState::handOver(int from, int to)
{
    if (from == to || !isAllowed(to))
        return;
    // Only the visited mark of the tab left behind goes; it remains allowed and can be selected
    // again.
    m_visited.remove(from);
    select(to);
}

std::pair<unsigned int, unsigned int> tabIconGradient(int position)
{
    static const std::pair<unsigned int, unsigned int> palette[] = {
        {hue::indigo500, hue::violet500}, {hue::emerald500, hue::emerald600}, {hue::amber500, hue::orange600},
        {hue::pink500, hue::pink600},     {hue::cyan500, hue::cyan600},       {hue::blue500, hue::blue600},
        {hue::red500, hue::red600},       {hue::teal500, hue::teal600},       {hue::purple500, hue::purple700},
        {hue::lime500, hue::lime600},
    };
    // Adding 10 keeps negative positions in range: -1 gives 9, and 12 gives 2. Both tens must
    // match the number of pairs.
    return palette[((position % 10) + 10) % 10];
}
