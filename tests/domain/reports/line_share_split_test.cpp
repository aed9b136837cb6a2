/*
 * Checks how a quantity and an amount are split over lines by weight, with a table of ordinary and
 * degenerate weights and one case whose shares cannot be written exactly in binary.
 */
#include "domain/reports/line_share_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected shares follow the order of the weights, one for each.
struct SplitCase {
    const char* name;
    std::vector<double> weights;
    double quantity;
    double amount;
    std::vector<LineShare> expected;
};

} // namespace

TEST(LineShareSplit, SharesByBaseQuantityAndTheSharesAddUpToTheWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With weights 24 and 6 the first line has 24 / 30 of the whole: 2.4 of the 3 and 24 of the
    // 30. Unusable weights still get a share of zero, so positions stay aligned with the lines.
    const SplitCase cases[] = {
        {"no lines", {}, 3, 30, {}},
        {"one line takes all", {24}, 3, 30, {{3, 30}}},
        {"24 and 6", {24, 6}, 3, 30, {{2.4, 24}, {0.6, 6}}},
        {"equal lines", {5, 5}, 1, 10, {{0.5, 5}, {0.5, 5}}},
        {"a line of 0 takes nothing", {0, 12}, 2, 8, {{0, 0}, {2, 8}}},
        {"a weightless last line leaves the rest to the one before", {12, 0}, 2, 8, {{2, 8}, {0, 0}}},
        {"a negative or unknown weight counts as nothing", {-4, nan, 8}, 2, 8, {{0, 0}, {0, 0}, {2, 8}}},
        {"nothing weighs: shared equally", {0, 0}, 3, 9, {{1.5, 4.5}, {1.5, 4.5}}},
    };
    for (const SplitCase& c : cases) {
        const std::vector<LineShare> shares = splitByBaseQuantity(c.weights, c.quantity, c.amount);
        // Must stop the test, because the loop reads the expected list by the same index.
        ASSERT_EQ(shares.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i].quantity, c.expected[i].quantity, 1e-12) << c.name << " line " << i;
            EXPECT_NEAR(shares[i].amount, c.expected[i].amount, 1e-12) << c.name << " line " << i;
        }
    }
}

TEST(LineShareSplit, ThirdsStillAddUpExactly)
{
    const std::vector<LineShare> shares = splitByBaseQuantity({1, 1, 1}, 1, 100);
    double quantity = 0, amount = 0;
    for (const LineShare& share : shares) {
        quantity += share.quantity;
        amount += share.amount;
    }
    // Exact on purpose: a split that drifted in the last digit would leave a total that no longer
    // matches the whole.
    EXPECT_EQ(amount, 100.0);
    EXPECT_EQ(quantity, 1.0);
    EXPECT_NEAR(shares[0].amount, 100.0 / 3, 1e-12);
}
