#pragma once

#include <vector>

// One line's part of a quantity and an amount shared over several lines.
struct LineShare {
    double quantity = 0;
    double amount = 0;

    bool operator==(const LineShare&) const = default;
};

// Shares quantity and amount over lines in proportion to their base quantities (a line of 2
// boxes of 12 weighs 24), so that lines of one product on one document each carry their part
// of what was returned of it and the parts add up to the whole. A line weighing nothing (or
// less) takes no part; when no line weighs anything the whole is shared equally. The last line
// that takes a part takes what the others leave, so the sum is exact. No lines: no shares.
std::vector<LineShare> splitByBaseQuantity(const std::vector<double>& baseQuantities, double quantity, double amount);
