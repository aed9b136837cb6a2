#include "base/depot_money.h"

#include "base/solar_hijri.h"

#include <cmath>

namespace {

const QString kNoFigure = QStringLiteral("\u2014");

} // namespace

QString depotMoney(double amount)
{
    if (!std::isfinite(amount))
        return kNoFigure;
    // The vouchers write amounts the same way.
    return voucherMoney(amount);
}

QString depotQty(double quantity)
{
    if (!std::isfinite(quantity))
        return kNoFigure;
    if (quantity == std::nearbyint(quantity))
        return QString::number(quantity == 0 ? 0.0 : quantity, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString voucherMoney(const QString& symbol, double amount)
{
    return (symbol + depotMoney(amount)).trimmed();
}
