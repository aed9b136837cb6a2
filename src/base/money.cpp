#include "base/money.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

double roundHalfAwayFromZero(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Typed amounts such as 1.005 land a hair below the half in binary; nudge them back.
    const double nudged = scaled + std::copysign(1e-9 * std::max(1.0, std::abs(scaled)), scaled);
    return std::round(nudged) / scale;
}

double roundMoney(double amount)
{
    return roundHalfAwayFromZero(amount, 2);
}

double roundRate(double rate)
{
    return roundHalfAwayFromZero(rate, 4);
}

double runningBalanceShown(double balance)
{
    return std::round(balance * 1e6) / 1e6 + 0.0; // adding 0 drops the sign of a negative zero
}

bool isFiniteAmount(double amount)
{
    return std::isfinite(amount);
}

bool amountsBalance(double debits, double credits)
{
    // A hair of binary noise on top of the tolerance keeps 0.005 itself inside.
    return std::abs(debits - credits) <= journalBalanceTolerance + 1e-9;
}

bool isUsableRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

void requireUsableRate(double rate, const char* what)
{
    if (!isUsableRate(rate))
        throw std::invalid_argument(std::string("unusable exchange rate for ") + what + ": " + std::to_string(rate));
}
