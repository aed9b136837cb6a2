// The one monthly charge, as the schedule, the forms and the register report use it.
#include "domain/assets/asset_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the charge table: the arguments of a monthlyDepreciation call and the charge expected
// back. The life is in months, and 0 is a legal input.
struct ChargeCase {
    const char* what;
    QString method;
    qint64 life;
    double cost;
    MonthlyDepreciationTerms terms;
    double charge;
};

// The keys must match the text the rules compare with. An unmatched method is charged as straight
// line, so a misspelt declining key would give 100,000 / 60 = 1,666.67 where its row expects
// 3,333.33.
const QString straight = QStringLiteral("straight_line");
const QString wdv = QStringLiteral("written_down_value");
const QString declining = QStringLiteral("declining_balance");

} // namespace

TEST(MonthlyDepreciation, EachMethodChargesItsShareAndStopsAtTheSalvageValue)
{
    // Any comparison with NaN is false, so a plain "not above zero" check lets it through. The
    // rows below demand a charge of 0 instead, and EXPECT_NEAR fails if NaN or infinity comes out.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Terms left out keep their defaults, and those named must follow the order of declaration in
    // MonthlyDepreciationTerms. Straight line divides what is left by the months left: (16,800 -
    // 2,400) / (60 - 12) = 300. Once no months are left the whole rest is charged: 16,800 - 15,000
    // = 1,800.
    const ChargeCase cases[] = {
        {"straight line 12,000 over 60 months", straight, 60, 12000.0, {}, 200.0},
        {"the last month takes only what is left", straight, 60, 12000.0, {.accumulated = 11900.0, .monthsElapsed = 59}, 100.0},
        {"nothing left", straight, 60, 12000.0, {.accumulated = 12000.0, .monthsElapsed = 60}, 0.0},
        {"salvage 2,000: cost less salvage over the life", straight, 60, 12000.0, {.salvageAmount = 2000.0}, 10000.0 / 60.0},
        {"salvage 2,000, last month: up to the salvage value", straight, 60, 12000.0,
         {.accumulated = 9833.33, .salvageAmount = 2000.0, .monthsElapsed = 59}, 166.67},
        {"a cost raised after 12 months: what is left over the 48 months left", straight, 60, 16800.0,
         {.accumulated = 2400.0, .monthsElapsed = 12}, 300.0},
        {"past the end of the life everything left goes at once", straight, 60, 16800.0,
         {.accumulated = 15000.0, .monthsElapsed = 75}, 1800.0},
        {"an unknown method counts as straight line", QStringLiteral("sum_of_digits"), 60, 12000.0, {}, 200.0},
        {"written down at 20 %: first month", wdv, 0, 12000.0, {.wdvAnnualRatePercent = 20.0}, 200.0},
        {"written down at 20 %: second month", wdv, 0, 12000.0, {.accumulated = 200.0, .wdvAnnualRatePercent = 20.0},
         (12000.0 - 200.0) * 0.2 / 12.0},
        {"written down at 0 %", wdv, 60, 12000.0, {}, 0.0},
        {"declining 100,000 by 2 over 60", declining, 60, 100000.0, {}, 100000.0 * 2.0 / 60.0},
        {"a factor of 0 counts 2", declining, 60, 100000.0, {.decliningFactor = 0.0}, 100000.0 * 2.0 / 60.0},
        {"a factor below 0 counts 2", declining, 60, 100000.0, {.decliningFactor = -3.0}, 100000.0 * 2.0 / 60.0},
        {"a salvage amount wins over a percent", straight, 10, 10000.0, {.salvageAmount = 500.0, .salvagePercent = 10.0}, 950.0},
        {"salvage 10 % of the cost", straight, 10, 10000.0, {.salvagePercent = 10.0}, 900.0},
        {"salvage 150 % counts as 100 %", straight, 10, 10000.0, {.salvagePercent = 150.0}, 0.0},
        {"a life of 0", straight, 0, 12000.0, {}, 0.0},
        {"a cost of 0", straight, 60, 0.0, {}, 0.0},
        {"no depreciation", QStringLiteral("none"), 60, 12000.0, {}, 0.0},
        {"a cost that is no number", straight, 60, nan, {}, 0.0},
        {"an endless cost", straight, 60, inf, {}, 0.0},
        {"a rate that is no number", wdv, 60, 12000.0, {.wdvAnnualRatePercent = nan}, 0.0},
        {"an endless rate", wdv, 60, 12000.0, {.wdvAnnualRatePercent = inf}, 0.0},
        {"a factor that is no number", declining, 60, 12000.0, {.decliningFactor = nan}, 0.0},
        {"booked depreciation that is no number", straight, 60, 12000.0, {.accumulated = nan}, 0.0},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule answers an unrounded charge: 10,000 / 60 rounded to 166.67 would be off by
        // 0.0033 and fail this tolerance. Rounding to cents belongs to the schedule.
        EXPECT_NEAR(monthlyDepreciation(c.method, c.life, c.cost, c.terms), c.charge, 1e-9);
    }
}

TEST(MonthlyDepreciation, ADecliningPolicyReachesTheAssetAsAnUnroundedRate)
{
    // 36 months by 2: 66.666… % a year; at two decimals the asset would charge 5,555.83 instead of 5,555.56.
    const double rate = wdvRateFromDecliningPolicy(2.0, 36);
    // The yearly percentage is factor × 12 × 100 / life, here 2 × 1,200 / 36.
    EXPECT_NEAR(rate, 200.0 / 3.0, 1e-12);
    // Both methods must give 100,000 × 2 / 36, one by way of the yearly rate and the other
    // directly from factor and life.
    EXPECT_NEAR(monthlyDepreciation(wdv, 36, 100000.0, {.wdvAnnualRatePercent = rate}),
                monthlyDepreciation(declining, 36, 100000.0, {.decliningFactor = 2.0}), 1e-9);
    // A factor of 0 counts as 2 here too, as in the charge itself: 2 × 1,200 / 60 = 40.
    EXPECT_NEAR(wdvRateFromDecliningPolicy(0.0, 60), 40.0, 1e-12);
    // A life of 0 must answer exactly 0 rather than divide by it.
    EXPECT_EQ(wdvRateFromDecliningPolicy(2.0, 0), 0.0);
}
