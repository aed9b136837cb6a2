#include "base/signed_money.h"

#include <cmath>

QString signedMoneyText(const QString& symbol, double amount, int decimals)
{
    const double unit = 0.5 * std::pow(10.0, -decimals);
    const bool negative = amount < 0 && std::abs(amount) >= unit;
    const QString digits = QString::number(std::abs(amount), 'f', decimals);
    if (!negative)
        return symbol + digits;
    // A left-to-right isolate: the sign, the symbol and the digits keep their order in any paragraph.
    return QChar(0x2066) + QStringLiteral("-") + symbol + digits + QChar(0x2069);
}
