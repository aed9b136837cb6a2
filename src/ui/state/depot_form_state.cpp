#include "ui/state/depot_form_state.h"

#include <algorithm>

DepotRowActions depotRowActions(bool hasPrint, bool hasEdit, bool hasDelete, const std::function<bool(PermAction)>& can)
{
    const auto allowed = [&](PermAction action) { return can && can(action); };
    return {hasPrint, hasEdit && allowed(PermAction::edit), hasDelete && allowed(PermAction::delete_)};
}

int hrFieldGridColumns(int width, int leastItemWidth, int largestColumns)
{
    constexpr int gap = 12;
    const int fit = (width + gap) / std::max(1, leastItemWidth + gap);
    return std::clamp(fit, 1, std::max(1, largestColumns));
}
