/*
 * Sums the usable weights first, then hands out fractions of that total and leaves the remainder
 * to the last line that weighs.
 */
#include "domain/reports/line_share_split.h"

#include <cmath>

std::vector<LineShare> splitByBaseQuantity(const std::vector<double>& baseQuantities, double quantity, double amount)
{
    std::vector<LineShare> shares(baseQuantities.size());
    if (shares.empty())
        return shares;
    // NaN and infinity count as no weight, since either would spoil the total and with it the
    // other shares.
    const auto weighs = [](double base) { return std::isfinite(base) && base > 0; };
    double total = 0;
    for (double base : baseQuantities)
        total += weighs(base) ? base : 0;
    const bool equal = !(total > 0);
    const auto weight = [&](std::size_t i) {
        if (equal)
            return 1.0 / static_cast<double>(shares.size());
        return weighs(baseQuantities[i]) ? baseQuantities[i] / total : 0.0;
    };
    std::size_t last = shares.size() - 1;
    // A total above 0 means some line weighs, so the walk stops before passing index 0.
    while (!equal && !weighs(baseQuantities[last]))
        --last;
    double givenQuantity = 0, givenAmount = 0;
    for (std::size_t i = 0; i < last; ++i) {
        shares[i] = {quantity * weight(i), amount * weight(i)};
        givenQuantity += shares[i].quantity;
        givenAmount += shares[i].amount;
    }
    shares[last] = {quantity - givenQuantity, amount - givenAmount};
    return shares;
}
