/*
 * Pins the rounding of amounts and rates, the journal tolerance and the test for usable exchange
 * rates with fixed numbers.
 */
#include "base/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Money, RoundsAmountsToCentsAndRatesToFourDecimalsHalfAwayFromZero)
{
    struct Case {
        const char* what;
        double value;
        double money;
        double rate;
    };
    // The double nearest 1.005 lies below the half, so a plain round(value * 100) / 100 gives
    // 1.00; the first row demands 1.01.
    const Case cases[] = {
        {"a typed half just below in binary", 1.005, 1.01, 1.005},
        {"a negative half", -30.625, -30.63, -30.625},
        {"a rate with five decimals", 0.01425, 0.01, 0.0143},
        {"dust", 0.0000001, 0.0, 0.0},
        {"a whole amount", 100.0, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundMoney(c.value), c.money) << c.what;
        EXPECT_DOUBLE_EQ(roundRate(c.value), c.rate) << c.what;
    }
}

TEST(Money, JournalToleranceAndUsableRates)
{
    EXPECT_TRUE(amountsBalance(100.0, 100.005)) << "half a cent of rounding is accepted";
    EXPECT_FALSE(amountsBalance(100.0, 100.0051));
    EXPECT_FALSE(amountsBalance(100.0, 90.0));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every comparison, so a check for rate <= 0 alone would accept it, and infinity
    // passes any check for a positive number.
    for (double bad : {0.0, -1.0, nan, inf}) {
        EXPECT_FALSE(isUsableRate(bad)) << bad;
        EXPECT_THROW(requireUsableRate(bad, "test"), std::invalid_argument) << bad;
    }
    EXPECT_TRUE(isUsableRate(0.014));
    EXPECT_NO_THROW(requireUsableRate(70.0, "test"));
}
