/*
 * Checks which tabs of a hub a user may open, which one is shown and which ones count as built. A
 * state is made from a list of rules and a starting index, and means something only after
 * refresh() has been given the user's rights. From then on select() and handOver() move the index
 * within the allowed tabs, and a tab counts as built once it has been shown.
 */
#include "ui/state/tab_hub_state.h"

#include <gtest/gtest.h>

namespace {

// Rights as "module:letters", e.g. "sales.invoices:va".
PermissionTest rights(QStringList granted)
{
    // The list is captured by value, so the returned function stays valid after rights() returns.
    // An entry needs its colon, because the part after it is read without a check.
    return [granted](const QString& module, char action) {
        for (const QString& g : granted) {
            const QStringList parts = g.split(u':');
            if (parts[0] == module && parts[1].contains(QLatin1Char(action)))
                return true;
        }
        return false;
    };
}

// Tab numbers in the tests are positions in this list. Tabs 0 and 1 share a module and differ only
// in the action, which lets the cases tell view and add apart.
const QList<TabHubRule> kSalesHub = {
    {QStringLiteral("sales.invoices"), 'v'},
    {QStringLiteral("sales.invoices"), 'a'},
    {QStringLiteral("sales.returns"), 'v'},
};

} // namespace

TEST(TabHubState, AllowedTabsFollowViewAndTheTabsAction)
{
    struct Case {
        const char* name;
        QStringList granted;
        QList<int> allowed;
        int index;
    };
    // The action of the rule is not enough by itself: with "a" but no "v" on invoices, tab 1 stays
    // hidden although its rule asks for 'a'. With nothing allowed the index stays at 0, so an
    // index alone does not prove that a tab may be shown.
    const Case cases[] = {
        {"everything", {QStringLiteral("sales.invoices:va"), QStringLiteral("sales.returns:v")}, {0, 1, 2}, 0},
        {"view without add hides the new-sale tab", {QStringLiteral("sales.invoices:v")}, {0}, 0},
        {"add without view hides it too", {QStringLiteral("sales.invoices:a"), QStringLiteral("sales.returns:v")}, {2}, 2},
        {"nothing", {}, {}, 0},
    };
    for (const Case& c : cases) {
        TabHubState state(kSalesHub, 0);
        state.refresh(rights(c.granted));
        EXPECT_EQ(state.allowed(), c.allowed) << c.name;
        EXPECT_EQ(state.index(), c.index) << c.name;
    }
}

TEST(TabHubState, LandsOnTheFirstAllowedTabAndBuildsOnlyVisitedOnes)
{
    TabHubState state(kSalesHub, 0);
    state.refresh(rights({QStringLiteral("sales.invoices:a"), QStringLiteral("sales.returns:v")}));
    EXPECT_EQ(state.index(), 2);
    EXPECT_FALSE(state.isBuilt(0)) << "the first tab's screen is never built";
    EXPECT_TRUE(state.isBuilt(2));

    // 7 lies past the last of three tabs and becomes 2. That tab is allowed, so refresh() keeps it
    // and it counts as visited before the first select().
    TabHubState all(kSalesHub, 7);
    all.refresh(rights({QStringLiteral("sales.invoices:va"), QStringLiteral("sales.returns:v")}));
    EXPECT_EQ(all.index(), 2) << "the initial index is clamped";
    all.select(0);
    all.select(2);
    EXPECT_EQ(all.visited(), (QSet<int>{0, 2}));

    // Rights narrowed while showing a tab that is no longer allowed.
    all.refresh(rights({QStringLiteral("sales.invoices:v")}));
    EXPECT_EQ(all.index(), 0);
    // Losing the right also drops the built mark, so the screen does not linger behind the strip.
    EXPECT_FALSE(all.isBuilt(2));
    all.select(2);
    EXPECT_EQ(all.index(), 0) << "a hidden tab cannot be selected";
}

TEST(TabHubState, TabWithoutModuleIsDeniedNotOpenToAll)
{
    TabHubState state({{std::nullopt, 'v'}, {QStringLiteral("staff.users"), 'v'}}, 0);
    // The rights function grants everything, so only the rule's empty module can be what keeps tab
    // 0 out.
    state.refresh([](const QString&, char) { return true; });
    EXPECT_EQ(state.allowed(), QList<int>{1});
    EXPECT_EQ(state.index(), 1);
}

TEST(TabHubState, IconGradientFollowsThePositionInTheItems)
{
    EXPECT_EQ(tabIconGradient(2), std::make_pair(0xFFF59E0Bu, 0xFFEA580Cu));
    // Positions past the end of the colours start over: 12 gives the same pair as 2.
    EXPECT_EQ(tabIconGradient(12), tabIconGradient(2));
    EXPECT_EQ(tabIconGradient(9).second, 0xFF65A30Du);
}

// A finished new-sale tab hands the strip to the list: the list is marked and shown, and the
// finished tab counts as never built, so that choosing it again opens it afresh. A hand-over to
// a tab the user may not open changes nothing.
TEST(TabHubState, AHandOverMarksTheOtherTabAndForgetsTheFinishedOne)
{
    struct Case {
        const char* name;
        QStringList granted;
        int from;
        int to;
        int index;
        bool fromBuilt;
    };
    const Case cases[] = {
        {"new sale to the list", {QStringLiteral("sales.invoices:va"), QStringLiteral("sales.returns:v")}, 1, 0, 0, false},
        {"to a tab not allowed", {QStringLiteral("sales.invoices:va")}, 1, 2, 1, true},
        {"to itself", {QStringLiteral("sales.invoices:va")}, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        TabHubState state(kSalesHub, 0);
        state.refresh(rights(c.granted));
        // A hand-over starts from a tab that is shown and built, so the new-sale tab is opened
        // first.
        state.select(1);
        ASSERT_TRUE(state.isBuilt(1)) << c.name;
        state.handOver(c.from, c.to);
        EXPECT_EQ(state.index(), c.index) << c.name;
        EXPECT_EQ(state.isBuilt(1), c.fromBuilt) << c.name;
        state.select(1);
        EXPECT_TRUE(state.isBuilt(1)) << c.name << ": chosen again, it is built again";
    }
}
