#include "base/depot_money.h"

#include "base/solar_hijri.h"

#include <algorithm>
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
    const QString sign = symbol.trimmed();
    const bool rightToLeftSign = std::any_of(
        sign.cbegin(), sign.cend(), [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
    if (!rightToLeftSign)
        return (sign + depotMoney(amount)).trimmed();
    // A right-to-left sign such as the afghani's would carry the digits after it to its left
    // on a left-to-right line; a left-to-right mark on each side keeps the sign before them.
    const QChar mark(0x200E);
    return mark + sign + mark + depotMoney(amount);
}
