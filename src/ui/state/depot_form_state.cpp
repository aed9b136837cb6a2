/*
 * Decides what depot forms and lists show and how they are laid out, as free functions that
 * compute from their arguments and the breakpoint constants and keep no state between calls.
 */
#include "ui/state/depot_form_state.h"

#include "ui/theme/breakpoints.h"

#include <algorithm>
#include <cmath>

DepotRowActions depotRowActions(bool hasPrint, bool hasEdit, bool hasDelete, const std::function<bool(PermAction)>& can)
{
    const auto allowed = [&](PermAction action) { return can && can(action); };
    return {hasPrint, hasEdit && allowed(PermAction::edit), hasDelete && allowed(PermAction::delete_)};
}

int hrFieldGridColumns(int width, int leastItemWidth, int largestColumns)
{
    constexpr int gap = 12;
    // n items need only n - 1 gaps, so one gap is added to the width too: 640 with items of 200
    // gives 652 / 212 = 3 columns.
    const int fit = (width + gap) / std::max(1, leastItemWidth + gap);
    return std::clamp(fit, 1, std::max(1, largestColumns));
}

std::optional<int> depotEnsureVisibleScroll(int controlTop, int controlHeight, int viewHeight, int scrollValue)
{
    if (controlTop >= 0 && controlTop + controlHeight <= viewHeight)
        return std::nullopt;
    constexpr double alignment = 0.3;
    // Top 500, height 40, view 300, scroll 100: 100 + 500 - 0.3 * 260 = 522.
    return scrollValue + controlTop - int(std::lround(alignment * (viewHeight - controlHeight)));
}

bool depotListCardOneRow(int innerWidth, bool hasTrailing)
{
    return hasTrailing && innerWidth >= breakpoint::pager;
}

double depotFormFieldWidth(int available)
{
    constexpr int gap = 12;
    return available >= breakpoint::editorTop ? (available - 2 * gap) / 3.0 : double(available);
}

DepotHintParts depotHintParts(const QString& hint)
{
    const qsizetype star = hint.indexOf(QLatin1Char('*'));
    if (star < 0)
        return {hint, false, {}};
    return {hint.left(star), true, hint.mid(star + 1)};
}
