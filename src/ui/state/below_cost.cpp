/*
 * Chooses the warning for a price below cost, or an empty text.
 */
#include "ui/state/below_cost.h"

#include "base/localization/translate.h"

#include <cmath>

QString belowCostWarning(double unitPrice, double unitCost, bool showCost, const QString& currencySymbol)
{
    // Half a cent of rounding is no loss.
    if (!std::isfinite(unitPrice) || !std::isfinite(unitCost) || unitCost <= 0.0 || unitPrice >= unitCost - 0.005)
        return {};
    if (!showCost)
        return kv::t(QStringLiteral("priceBelowMinimum"), QStringLiteral("Below the allowed minimum price"));
    return kv::t(QStringLiteral("priceBelowCost"), QStringLiteral("Below the cost of {cost}"),
                 {{QStringLiteral("cost"), currencySymbol + QString::number(unitCost, 'f', 2)}});
}
