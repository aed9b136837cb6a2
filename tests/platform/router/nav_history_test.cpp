/*
 * Checks how NavHistory keeps the locations behind the current one, and what backStep makes of
 * them: go to an earlier location, fall back to the dashboard, or ask to exit. The tests play the
 * router's part: they record each location, including the one a back step chose, and look at the
 * stack after that round trip. A parameterised suite covers the empty stack page by page.
 */
#include "platform/router/back_request.h"
#include "platform/router/nav_history.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <ostream>

namespace nav_history_test {

namespace {

TEST(NavHistory, BackWalksDownTheStackThenAsksToExitOnTheDashboard)
{
    NavHistory history;
    for (const char* location : {"/dashboard", "/sales", "/sales/new"})
        history.record(QString::fromLatin1(location));
    // The stack holds what lies behind the current location, oldest first, so three visits leave
    // two entries.
    EXPECT_EQ(history.stack(), (QStringList{QStringLiteral("/dashboard"), QStringLiteral("/sales")}));
    EXPECT_EQ(history.currentLocation(), QStringLiteral("/sales/new"));

    BackStep step = backStep(history);
    ASSERT_EQ(step.kind, BackStep::Kind::goTo);
    EXPECT_EQ(step.location, QStringLiteral("/sales"));
    history.record(step.location); // the router records where it went
    // Recording the target of a back step does not push /sales/new. /sales leaves the stack and
    // becomes current, so {/dashboard, /sales} shrinks to {/dashboard}.
    EXPECT_EQ(history.stack(), QStringList{QStringLiteral("/dashboard")});

    step = backStep(history);
    EXPECT_EQ(step.location, QStringLiteral("/dashboard"));
    history.record(step.location);
    EXPECT_TRUE(history.stack().isEmpty());

    EXPECT_EQ(backStep(history).kind, BackStep::Kind::askToExit);
}

TEST(NavHistory, RecordingTheSameLocationTwiceTellsNobody)
{
    NavHistory history;
    history.record(QStringLiteral("/sales"));
    // The spy starts after the first visit, so whatever that visit signals is not counted.
    QSignalSpy changes(&history, &NavHistory::changed);
    history.record(QStringLiteral("/sales"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(history.stack().isEmpty());
}

TEST(NavHistory, KeepsTheSixtyMostRecentPreviousLocations)
{
    NavHistory history;
    for (int i = 1; i <= 70; ++i)
        history.record(QStringLiteral("/page/%1").arg(i));
    // Visit 70 is current and 69 lie behind it. The oldest nine drop off, so pages 10 to 69
    // remain, which makes 60.
    ASSERT_EQ(history.stack().size(), NavHistory::maxEntries);
    EXPECT_EQ(history.stack().first(), QStringLiteral("/page/10"));
    EXPECT_EQ(history.stack().last(), QStringLiteral("/page/69"));
}

TEST(NavHistory, TheEmptyLocationBeforeTheFirstNavigationIsNoPage)
{
    NavHistory history;
    history.record(QString());
    history.record(QStringLiteral("/login"));
    EXPECT_TRUE(history.stack().isEmpty());
    EXPECT_EQ(backStep(history).kind, BackStep::Kind::askToExit);
}

TEST(NavHistory, GoBackOnAnEmptyStackChangesNothing)
{
    NavHistory history;
    history.record(QStringLiteral("/sales"));
    EXPECT_FALSE(history.goBack());
    EXPECT_FALSE(history.goingBack());
}

TEST(NavHistory, ClearForgetsEverything)
{
    NavHistory history;
    history.record(QStringLiteral("/dashboard"));
    history.record(QStringLiteral("/sales"));
    history.clear();
    EXPECT_TRUE(history.stack().isEmpty());
    EXPECT_FALSE(history.currentLocation());
}

struct EmptyStackCase {
    const char* name;
    const char* current;
    BackStep::Kind kind;
};
void PrintTo(const EmptyStackCase& c, std::ostream* out)
{
    *out << c.current;
}

class BackWithEmptyStack : public ::testing::TestWithParam<EmptyStackCase> {};

TEST_P(BackWithEmptyStack, GoesToTheDashboardUnlessOnAHomePage)
{
    NavHistory history;
    // One visit leaves the stack empty, so the answer depends on the current page alone.
    history.record(QString::fromLatin1(GetParam().current));
    const BackStep step = backStep(history);
    EXPECT_EQ(step.kind, GetParam().kind);
    if (step.kind == BackStep::Kind::goTo) {
        EXPECT_EQ(step.location, QStringLiteral("/dashboard"));
    }
}

// The query plays no part in the choice: /dashboard?tab=2 still counts as the dashboard.
const EmptyStackCase emptyStackCases[] = {
    {"ReportsWithQuery", "/reports/sales?from=1", BackStep::Kind::goTo},
    {"Pos", "/pos", BackStep::Kind::goTo},
    {"Dashboard", "/dashboard", BackStep::Kind::askToExit},
    {"DashboardWithQuery", "/dashboard?tab=2", BackStep::Kind::askToExit},
    {"Login", "/login", BackStep::Kind::askToExit},
    {"SetupBusiness", "/setup-business", BackStep::Kind::askToExit},
};

INSTANTIATE_TEST_SUITE_P(NavHistory, BackWithEmptyStack, ::testing::ValuesIn(emptyStackCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace nav_history_test
