/*
 * Checks what the dashboard shows and to whom: the fiscal year chip and its menu, the column
 * counts, the quick action tiles, the sections and key figures a role may see, and the chart data.
 * Most tests call plain functions with a permission state, a fixed time and a translator that
 * returns its keys, and compare the result with a table of cases. The last fixture runs the whole
 * state object against a database, with callbacks that count what it asks of its surroundings.
 * There the figures come through the event loop, so a test waits for them before it compares.
 */
#include "features/dashboard/dashboard_screen_state.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/state/bar_chart_state.h"
#include "open_business_test.h"

#include <gtest/gtest.h>

namespace dashboard_screen_state_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Lies inside the 2025 years and after the end of the 2024 ones, which the chip cases depend on.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// Keys answer as themselves, as a table without a text for them does.
QString keysOnly(const QString& key)
{
    return key;
}

// Both dates are stored at midnight, so the end date marks the start of the year's last day.
FiscalYear yearOf(const char* id, const char* name, QDate start, QDate end, bool closed)
{
    FiscalYear y;
    y.id = QString::fromLatin1(id);
    y.name = QString::fromLatin1(name);
    y.startDate = QDateTime(start, QTime(0, 0));
    y.endDate = QDateTime(end, QTime(0, 0));
    y.isClosed = closed;
    return y;
}

// Grants just the listed modules, so a case shows the exact rights its result depends on.
PermissionMap mapOf(std::initializer_list<std::pair<const char*, PermActionSet>> entries)
{
    PermissionMap map;
    for (const auto& [module, actions] : entries)
        map.set(QString::fromLatin1(module), actions);
    return map;
}

// Keeps the order of the tiles, so comparing two lists checks the order on screen as well as the
// selection.
QStringList routesOf(const std::vector<QuickActionTile>& tiles)
{
    QStringList routes;
    for (const QuickActionTile& tile : tiles)
        routes.append(tile.route);
    return routes;
}

TEST(DashboardChip, ColourIconTextAndTooltipFollowTheWorkingYear)
{
    const FiscalYear open2025 = yearOf("y25", "FY 2025", QDate(2025, 1, 1), QDate(2025, 12, 31), false);
    const FiscalYear closed2024 = yearOf("y24", "FY 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true);
    const FiscalYear open2024 = yearOf("o24", "FY 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), false);
    const QString notToday = QStringLiteral("Fiscal Year — this period does not include today, so today's figures read zero");
    struct Case {
        const char* name;
        std::vector<FiscalYear> years;
        std::optional<FiscalYear> active;
        bool visible;
        bool coversToday;
        FiscalYearChip::Icon icon;
        QString text;
        QString tooltip;
    };
    // A closed year from the past is also a year without today, yet it shows the lock and not the
    // history icon: being closed decides first. The two chosen 2024 years differ in nothing else
    // that matters here, and both carry the sentence about today's figures.
    const Case cases[] = {
        {"no fiscal years: no chip", {}, std::nullopt, false, false, FiscalYearChip::Icon::eventBusy, {}, {}},
        {"years but none open today: amber, busy", {closed2024}, std::nullopt, true, false, FiscalYearChip::Icon::eventBusy,
         QStringLiteral("No open year"), QStringLiteral("No open fiscal year covers today")},
        {"a chosen closed year: the lock, amber, the sentence", {open2025, closed2024}, closed2024, true, false,
         FiscalYearChip::Icon::lock, QStringLiteral("FY 2024"), notToday},
        {"the open year of today: indigo", {open2025}, open2025, true, true, FiscalYearChip::Icon::eventNote,
         QStringLiteral("FY 2025"), QStringLiteral("Fiscal Year")},
        {"a chosen open year without today: history", {open2025, open2024}, open2024, true, false,
         FiscalYearChip::Icon::history, QStringLiteral("FY 2024"), notToday},
    };
    for (const Case& c : cases) {
        const FiscalYearChip chip = fiscalYearChip(c.years, c.active, kNow, keysOnly);
        EXPECT_EQ(chip.visible, c.visible) << c.name;
        // A hidden chip has nothing to draw, so its remaining fields are not compared.
        if (!c.visible)
            continue;
        EXPECT_EQ(chip.coversToday, c.coversToday) << c.name;
        EXPECT_EQ(chip.icon, c.icon) << c.name;
        EXPECT_EQ(chip.text, c.text) << c.name;
        EXPECT_EQ(chip.tooltip, c.tooltip) << c.name;
    }
}

TEST(DashboardChip, TheMenuOffersCurrentFirstAndChoosingItFollowsTodayAgain)
{
    const std::vector<FiscalYear> years{yearOf("y25", "FY 2025", QDate(2025, 1, 1), QDate(2025, 12, 31), false),
                                        yearOf("y24", "FY 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true)};
    // No chosen id means the working year follows today, so the mark sits on the first entry. Two
    // years plus that entry make three.
    const std::vector<FiscalYearMenuEntry> following = fiscalYearMenu(years, std::nullopt, keysOnly);
    ASSERT_EQ(following.size(), 3u);
    EXPECT_EQ(following[0].value, kFollowTodayValue);
    EXPECT_EQ(following[0].name, QStringLiteral("Current"));
    EXPECT_TRUE(following[0].current);
    // 1 January 2025 is 12 Jadi 1403; 31 December 2025 is 10 Jadi 1404.
    EXPECT_EQ(following[1].period, QStringLiteral("01/01/2025 – 31/12/2025 | ۱۴۰۳ / ۱۰ / ۱۲ – ۱۴۰۴ / ۱۰ / ۱۰"));
    EXPECT_FALSE(following[1].closed);
    EXPECT_TRUE(following[2].closed);
    // Choosing a year by id moves the mark from "Current" to that year, here the third entry.
    const std::vector<FiscalYearMenuEntry> chosen = fiscalYearMenu(years, QStringLiteral("y24"), keysOnly);
    EXPECT_FALSE(chosen[0].current);
    EXPECT_TRUE(chosen[2].current);

    // The state writes the choice and nothing else: "Current" clears it.
    std::optional<QString> selected = QStringLiteral("y24");
    DashboardEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
    // Stands in for the place where the choice is stored and records the last value written. It
    // starts as "y24", so both a new id and a cleared choice are visible changes.
    env.selectYear = [&](const std::optional<QString>& id) { selected = id; };
    DashboardScreenState state(env);
    state.chooseFiscalYear(QStringLiteral("y25"));
    EXPECT_EQ(selected, std::optional<QString>(QStringLiteral("y25")));
    // The menu's first entry has a marker value of its own. The state must turn it into "no
    // choice" and not store the marker as if it were a year's id.
    state.chooseFiscalYear(kFollowTodayValue);
    EXPECT_EQ(selected, std::nullopt);
}

TEST(DashboardLayout, BreakpointsAndGridColumns)
{
    // 960 is the first wide width, so the limit itself belongs to the wide side.
    EXPECT_FALSE(dashboardIsWide(959));
    EXPECT_TRUE(dashboardIsWide(960));
    struct Case {
        int width;
        int tiles;
        int columns;
    };
    // The width sets the columns between two bounds. A very narrow 100 px still gives 3, and 1600
    // px stops at 13 because there are no more tiles to place. With 2 tiles the result is 2, so
    // the number of tiles wins over the minimum of 3. The pair 1235 and 1236 marks the exact pixel
    // where the thirteenth column fits.
    const Case cases[] = {{300, 13, 3}, {660, 13, 7}, {1235, 13, 12}, {1236, 13, 13}, {1600, 13, 13},
                          {100, 13, 3}, {1236, 5, 5},  {300, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(quickActionColumns(c.width, c.tiles), c.columns) << c.width << " px, " << c.tiles << " tiles";
    EXPECT_EQ(metricColumns(339), 2);
    EXPECT_EQ(metricColumns(340), 3);
}

TEST(DashboardTiles, EveryTileIsOfferedOnlyWhereItsPageOpens)
{
    // The complete list in screen order. Its 13 routes are the 13 tiles used in the column cases
    // above.
    const QStringList all{"/sales/new", "/estimates", "/purchases", "/expenses", "/currencies", "/products",
                          "/products?lowStock=1", "/accounts", "/production", "/shareholders", "/fixed-assets", "/hr",
                          "/documents"};
    PermissionState everything;
    everything.setPermissions(allPermissions());
    EXPECT_EQ(routesOf(quickActionTiles(everything, {}, keysOnly)), all);

    struct Case {
        const char* name;
        PermissionMap map;
        QStringList routes;
    };
    // A tile needs the right for what its page does, not just for its module: view on sales
    // invoices opens the list but not a new sale, which takes add. A query such as "?lowStock=1"
    // is cut off before the check, so one right on products yields two tiles.
    const Case cases[] = {
        {"a viewer of products gets both product tiles (the query is not part of the check)",
         mapOf({{"products.items", {PermAction::view}}}), {"/products", "/products?lowStock=1"}},
        {"view of sales without add gets no new sale", mapOf({{"sales.invoices", {PermAction::view}}}), {}},
        {"add on sales invoices gets the new sale", mapOf({{"sales.invoices", {PermAction::view, PermAction::add}}}),
         {"/sales/new"}},
        {"a role without production, shareholders, assets, HR or documents is offered none of them",
         mapOf({{"expenses.expenses", {PermAction::view}}, {"sales.estimates", {PermAction::view}}}),
         {"/estimates", "/expenses"}},
        {"the documents right opens only the documents tile", mapOf({{"documents.files", {PermAction::view}}}), {"/documents"}},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that rights from an earlier role cannot linger.
        PermissionState state;
        state.setPermissions(c.map);
        EXPECT_EQ(routesOf(quickActionTiles(state, {}, keysOnly)), c.routes) << c.name;
    }
    // While the rights load nothing is offered.
    PermissionState loading;
    loading.setLoading();
    EXPECT_TRUE(quickActionTiles(loading, {}, keysOnly).empty());
}

TEST(DashboardTiles, TheProductTilesCarryTheirCounts)
{
    PermissionState everything;
    everything.setPermissions(allPermissions());
    // Returns the word "missing" when no tile has the route. An expected nullopt therefore means
    // that the tile is there and has no badge, not that it was not found.
    const auto badgeOf = [&](const DashboardProductCounts& counts, const char* route) {
        for (const QuickActionTile& tile : quickActionTiles(everything, counts, keysOnly))
            if (tile.route == QLatin1String(route))
                return tile.badge;
        return std::optional<QString>(QStringLiteral("missing"));
    };
    EXPECT_EQ(badgeOf({0, 0}, "/products"), std::optional<QString>(QStringLiteral("0")));
    // A count of zero is worth showing for products but would be noise as a low-stock warning, so
    // that badge disappears at 0.
    EXPECT_EQ(badgeOf({0, 0}, "/products?lowStock=1"), std::nullopt);
    EXPECT_EQ(badgeOf({12, 3}, "/products?lowStock=1"), std::optional<QString>(QStringLiteral("3")));
    EXPECT_EQ(badgeOf({12, 3}, "/accounts"), std::nullopt);
    // Labels with a fallback read it while the table has no text.
    for (const QuickActionTile& tile : quickActionTiles(everything, {}, keysOnly)) {
        if (tile.route == QLatin1String("/products?lowStock=1")) {
            EXPECT_EQ(tile.label, QStringLiteral("Low Stock"));
        }
        if (tile.route == QLatin1String("/production")) {
            EXPECT_EQ(tile.label, QStringLiteral("Production"));
        }
    }
}

TEST(DashboardSectionsTest, EachSectionFollowsItsRight)
{
    PermissionState charts;
    charts.setPermissions(mapOf({{"dashboard", {PermAction::view}}, {"dashboard.charts", {PermAction::view}}}));
    DashboardSections only;
    only.charts = true;
    // The whole structure is compared, so a section switched on without its right would fail here
    // even if nobody thought to name it.
    EXPECT_EQ(dashboardSections(charts, true), only);
    EXPECT_FALSE(only.financial()) << "both charts are made of cost";
    EXPECT_FALSE(only.side());
    charts.setPermissions(mapOf({{"dashboard", {PermAction::view}},
                                 {"dashboard.charts", {PermAction::view}},
                                 {"purchases.invoices", {PermAction::view}}}));
    // Adding the view right on purchase invoices turns on cost and nothing else, and that is
    // enough to bring back the financial block with the charts.
    only.cost = true;
    EXPECT_EQ(dashboardSections(charts, true), only);
    EXPECT_TRUE(only.financial());

    PermissionState everything;
    everything.setPermissions(allPermissions());
    EXPECT_TRUE(dashboardSections(everything, true).expiry);
    EXPECT_FALSE(dashboardSections(everything, false).expiry) << "the expiry card needs the use_expiry switch";
    EXPECT_TRUE(dashboardSections(everything, false).currencies);
    EXPECT_TRUE(dashboardSections(everything, false).cost);
    // A default permission state, with no rights set, must show no cost either.
    EXPECT_FALSE(dashboardSections(PermissionState(), false).cost) << "cost figures need the purchase invoices' view right";
}

TEST(DashboardFigures, MoneyShortMoneyAndWeekdays)
{
    struct Case {
        double value;
        const char* text;
    };
    // The suffix is chosen before rounding: 999.6 is under a thousand, so it prints as 1000 and
    // not as 1.0K. The size without the sign decides, which is why -2500 becomes -2.5K.
    const Case shortCases[] = {{999.6, "1000"}, {1000, "1.0K"}, {-2500, "-2.5K"}, {2340000, "2.3M"}, {0, "0"}};
    for (const Case& c : shortCases)
        EXPECT_EQ(dashboardShortMoney(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(dashboardMoney(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(dashboardMoney(-1234.5), QStringLiteral("-1,234.50"));

    // 2 June 2025 is a Monday, and six days later is the Sunday that closes the same week.
    const QDate monday(2025, 6, 2);
    EXPECT_EQ(dashboardWeekday(monday, keysOnly), QStringLiteral("Mon"));
    EXPECT_EQ(dashboardWeekday(monday.addDays(6), keysOnly), QStringLiteral("Sun"));
    // Translates Monday's key and nothing else, to show that a text from the table takes the place
    // of the English fallback.
    const auto dari = [](const QString& key) { return key == QLatin1String("weekdayMonShort") ? QStringLiteral("د") : key; };
    EXPECT_EQ(dashboardWeekday(monday, dari), QStringLiteral("د"));
}

TEST(DashboardFigures, TheProfitBarAndTheOverviewsWithAndWithoutTheProfitRight)
{
    // With three zeros there is no total to divide by, so the segments share the bar equally.
    EXPECT_EQ(profitBarFlex(0, 0, 0), (std::array<int, 3>{1, 1, 1})) << "equal segments at 0";
    // Parts are thousandths of the summed sizes. Out of 2,000,000 the middle part would round to 0
    // and vanish, so it is held at 1; the three may then add up to slightly more than 1000.
    EXPECT_EQ(profitBarFlex(1000000, 1, 999999), (std::array<int, 3>{500, 1, 500}));
    // The sizes 300, 100 and 400 add up to 800: 300 / 800 gives 375, 100 / 800 gives 125 and 400 /
    // 800 gives 500. Using signed values would produce a negative width.
    EXPECT_EQ(profitBarFlex(-300, 100, -400), (std::array<int, 3>{375, 125, 500})) << "magnitudes, a loss included";

    // Distinct values in a few fields show which figure each checked tile reads; the rest stay at
    // their defaults.
    DashboardMetrics m;
    m.todaySales = 10;
    m.todayProfit = 4;
    m.grossProfit = 7;
    m.accountsPayable = 9;
    const auto labels = [](const std::vector<MetricItem>& items) {
        QStringList list;
        for (const MetricItem& item : items)
            list.append(item.label);
        return list;
    };
    DashboardSections all;
    all.profitLoss = all.cost = true;
    DashboardSections noProfit = all;
    noProfit.profitLoss = false;
    DashboardSections noCost = all;
    noCost.cost = false;
    const std::vector<MetricItem> today = todayOverviewItems(m, all, keysOnly);
    ASSERT_EQ(today.size(), 12u);
    // Profit stands second when it is allowed. Without the profit right the tile is left out
    // rather than shown as zero, so the list shrinks from 12 to 11.
    EXPECT_EQ(today[1].label, QStringLiteral("Profit"));
    EXPECT_EQ(today[1].value, 4);
    EXPECT_EQ(todayOverviewItems(m, noProfit, keysOnly).size(), 11u);
    EXPECT_FALSE(labels(todayOverviewItems(m, noProfit, keysOnly)).contains(QStringLiteral("Profit")));
    const std::vector<MetricItem> business = businessOverviewItems(m, all, keysOnly);
    ASSERT_EQ(business.size(), 12u);
    EXPECT_EQ(business[1].value, 7);
    // The payable amount closes the list, so 9 at the end shows that no item has slipped out of
    // place.
    EXPECT_EQ(business.back().value, 9);
    EXPECT_FALSE(labels(businessOverviewItems(m, noProfit, keysOnly)).contains(QStringLiteral("Gross Profit")));
    // Without the right to see cost no profit, purchase total or stock value is drawn either.
    const QStringList costless = labels(businessOverviewItems(m, noCost, keysOnly));
    // Five of the twelve business figures reveal cost, the ones named below, which leaves 7. Gross
    // profit is among them because sales less profit would give the cost away.
    EXPECT_EQ(costless.size(), 7);
    for (const char* value : {"Gross Profit", "Total Purchases", "Inventory Value", "Stock in Transit", "Damage Stock"})
        EXPECT_FALSE(costless.contains(QString::fromLatin1(value))) << value;
}

// What each role sees of the key figures: profit, purchase totals and stock values only with the
// purchase invoices' view right, whatever dashboard rights the role holds.
TEST(DashboardFigures, ARoleWithoutThePurchaseRightSeesNoCostPurchaseOrProfitFigure)
{
    // Takes the map by value, so the caller's rights stay as they were, and overwrites the named
    // modules with an empty set of actions.
    const auto without = [](PermissionMap map, std::initializer_list<const char*> modules) {
        for (const char* module : modules)
            map.set(QString::fromLatin1(module), PermActionSet{});
        return map;
    };
    // Starts from the built-in role so that the test follows its real rights, then removes the one
    // module in question.
    const PermissionMap clerk = without(builtinDefaultPermissions(QStringLiteral("cashier")), {"purchases.invoices"});
    const PermissionMap everything = allPermissions();
    // The labels as a table without texts gives them: keys read through tr, fallbacks otherwise.
    const QString costWords[]
        = {QStringLiteral("Profit"),          QStringLiteral("Gross Profit"),    QStringLiteral("purchases"),
           QStringLiteral("Total Purchases"), QStringLiteral("Inventory Value"), QStringLiteral("Stock in Transit"),
           QStringLiteral("Damage Stock")};
    struct Role {
        const char* name;
        PermissionMap rights;
        int todayTiles;
        int businessTiles;
        bool profitBar;
        bool salesChart;
        bool purchaseChart;
        bool financial;
    };
    // Profit needs two rights, its own and the view of purchase invoices. Losing the invoices
    // drops profit and purchases from today (12 to 10) and five business figures (12 to 7); losing
    // the profit right alone drops one from each (11 and 11). The sales chart needs both rights as
    // well, since it draws profit, while the purchase chart does without the profit right. With
    // charts alone neither chart can be drawn, so the financial block goes too.
    const Role roles[] = {
        {"the owner", everything, 12, 12, true, true, true, true},
        {"every right but the purchase invoices", without(everything, {"purchases.invoices"}), 10, 7, false, false, false, true},
        {"the built-in cashier without the purchase invoices", clerk, 10, 7, false, false, false, true},
        {"the purchase invoices without profit", without(everything, {"dashboard.profitLoss"}), 11, 11, false, false, true, true},
        {"only the charts, without the purchase invoices",
         mapOf({{"dashboard", {PermAction::view}}, {"dashboard.charts", {PermAction::view}}}), 10, 7, false, false, false, false},
        {"only the charts and the purchase invoices",
         mapOf({{"dashboard", {PermAction::view}},
                {"dashboard.charts", {PermAction::view}},
                {"purchases.invoices", {PermAction::view}}}),
         11, 11, false, false, true, true},
    };
    // Default figures are enough here: the checks look at how many tiles appear and at their
    // labels, not at amounts.
    DashboardMetrics m;
    for (const Role& role : roles) {
        SCOPED_TRACE(role.name);
        PermissionState rights;
        rights.setPermissions(role.rights);
        const DashboardSections sections = dashboardSections(rights, false);
        const bool seesCost = sections.cost;
        const std::vector<MetricItem> today = todayOverviewItems(m, sections, keysOnly);
        const std::vector<MetricItem> business = businessOverviewItems(m, sections, keysOnly);
        EXPECT_EQ(int(today.size()), role.todayTiles);
        EXPECT_EQ(int(business.size()), role.businessTiles);
        // A role that may see cost is allowed these labels, so the search for them applies to the
        // others.
        if (!seesCost) {
            for (const std::vector<MetricItem>* items : {&today, &business})
                for (const MetricItem& item : *items)
                    for (const QString& word : costWords)
                        EXPECT_NE(item.label, word) << "a cost figure drawn: " << word.toStdString();
        }
        EXPECT_EQ(sections.profit(), role.profitBar);
        EXPECT_EQ(sections.salesChart(), role.salesChart);
        EXPECT_EQ(sections.purchaseChart(), role.purchaseChart);
        EXPECT_EQ(sections.financial(), role.financial) << "no empty block stands for figures the role may not see";
    }
}

TEST(DashboardFigures, ChartAxesAndSeries)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        BarChartAxis axis;
    };
    // The axis reaches a quarter beyond the extreme on each side: 100 x 1.25 = 125 and -40 x 1.25
    // = -50. Zero always stays on the axis, so with losses only the top is 0 and not -20. Empty or
    // all-zero data would give an axis of no height, hence the fixed 0 to 1.
    const Case cases[] = {
        {"all zero keeps 0 to 1", {0, 0, 0}, {0, 1}},
        {"no values keeps 0 to 1", {}, {0, 1}},
        {"a quarter above the largest", {40, 100}, {0, 125}},
        {"a loss day below the zero line", {-40, 100}, {-50, 125}},
        {"only losses", {-80, -20}, {-100, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barChartAxis(c.values), c.axis) << c.name;
    // In these three axes the lines lie 25 apart, a quarter of the longer side, and are placed so
    // that one falls on zero.
    EXPECT_EQ((BarChartAxis{0, 100}.gridValues()), (std::vector<double>{0, 25, 50, 75, 100}));
    EXPECT_EQ((BarChartAxis{-50, 100}.gridValues()), (std::vector<double>{-50, -25, 0, 25, 50, 75, 100}))
        << "zero stays a line below which the losses stand";
    EXPECT_EQ((BarChartAxis{-100, 0}.gridValues()), (std::vector<double>{-100, -75, -50, -25, 0}));

    std::vector<DailySeriesPoint> points;
    // Seven days from Monday, 2 June. The first pair of numbers changes with the day and the
    // second pair is constant, so a series that read the wrong pair would show it at once.
    for (int i = 0; i < 7; ++i)
        points.push_back({QDateTime(QDate(2025, 6, 2).addDays(i), QTime(0, 0)), 10.0 * i, -1.0 * i, 5.0, 2.0});
    const TrendSeries sales = salesProfitSeries(points, keysOnly);
    ASSERT_EQ(sales.values.size(), 7u);
    EXPECT_EQ(sales.dayLabels.front(), QStringLiteral("Mon"));
    // Day index 3 gives 10 x 3 = 30 and -1 x 3 = -3; the negative value is kept as a loss.
    EXPECT_EQ(sales.values[3], (std::vector<double>{30, -3}));
    EXPECT_EQ(purchaseTransitSeries(points, keysOnly).values[0], (std::vector<double>{5, 2}));
}

// Surroundings for the state object: the database is real, while the clock is fixed and the
// requests to refetch and to renew the feeds are counted. The callbacks point into the fixture and
// read its members when called, so a test can change the reporting year flag after the state is
// built, and the fixture has to outlive the state.
class DashboardStateTest : public OpenBusinessTest {
protected:
    DashboardEnvironment env()
    {
        DashboardEnvironment e(SignedIn(QStringLiteral("u1"), kTenant));
        e.database = [this] { return m_interface; };
        e.clock = [] { return kNow; };
        e.noReportingYear = [this] { return m_noReportingYear; };
        // Counts the request and then really refreshes the database, so the figures are asked for
        // again through the same path as after a write.
        e.refetchAll = [this] {
            ++m_refetches;
            m_interface->refreshAll();
        };
        e.invalidateFeeds = [this] { ++m_feeds; };
        e.translate = keysOnly;
        return e;
    }
    // The tenant is a parameter so that a test can add rows that must not be counted. Naming the
    // products table in the last argument announces the write to those who watch it.
    void addProduct(const char* id, const char* tenant, double quantity, double threshold, bool deleted = false)
    {
        m_interface->customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, low_quantity_threshold, "
                                                    "is_deleted) VALUES (?, ?, ?, ?, ?, ?)"),
                                     {QString::fromLatin1(id), QString::fromLatin1(tenant), QString::fromLatin1(id), quantity,
                                      threshold, deleted ? 1 : 0},
                                     {QStringLiteral("products")});
    }
    bool m_noReportingYear = false;
    int m_refetches = 0;
    int m_feeds = 0;
};

TEST_F(DashboardStateTest, TheTilesCountProductsInSqlForTheTenantAndFollowChanges)
{
    DashboardScreenState state(env());
    state.start();
    // Waits for the loaded flag and not for the numbers, because 0 and 0 could also be the values
    // before the first answer.
    ASSERT_TRUE(processEventsUntil([&] { return state.countsLoaded(); }));
    EXPECT_EQ(state.productCounts(), (DashboardProductCounts{0, 0})) << "no products";

    addProduct("zero-threshold", "t1", 0, 0);   // never low
    addProduct("equal", "t1", 5, 5);            // not low
    addProduct("below", "t1", 4.99, 5);         // low
    addProduct("inactive-low", "t1", 1, 3);     // low, inactive products count too
    addProduct("deleted-low", "t1", 1, 3, true); // not counted at all
    addProduct("other-tenant", "t2", 1, 3);     // another tenant's
    // Made inactive by a separate update, since the insert above does not set that column.
    m_interface->customStatement(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = 'inactive-low'"), {},
                                 {QStringLiteral("products")});
    ASSERT_TRUE(processEventsUntil([&] { return state.productCounts().products == 4; }));
    // The four are zero-threshold, equal, below and inactive-low. Two of them are low, as 4.99 is
    // under 5 and 1 is under 3; a quantity equal to its threshold is not.
    EXPECT_EQ(state.productCounts(), (DashboardProductCounts{4, 2}));
}

TEST_F(DashboardStateTest, ARefreshAsksOnceAndHoldsTheRingUntilTheFiguresArrive)
{
    DashboardScreenState state(env());
    state.start();
    // Lets the first computation finish, so that the run count taken next is a steady starting
    // point.
    ASSERT_TRUE(processEventsUntil([&] { return state.metrics().settled(); }));
    const int runs = state.metrics().runCount();
    int finished = 0;
    QObject::connect(&state, &DashboardScreenState::refreshFinished, [&] { ++finished; });

    EXPECT_TRUE(state.refresh());
    EXPECT_TRUE(state.refreshing()) << "the ring stays while the figures are computed";
    EXPECT_FALSE(state.refresh()) << "a second pull during a refresh starts nothing";
    // Both counters still stand at 1 after the second pull, which shows that it was turned away
    // before it reached the surroundings.
    EXPECT_EQ(m_refetches, 1);
    EXPECT_EQ(m_feeds, 1);
    ASSERT_TRUE(processEventsUntil([&] { return !state.refreshing(); }));
    EXPECT_EQ(finished, 1);
    // The refresh touches the tables behind the figures and asks for them as well, yet this must
    // end in a single run.
    EXPECT_EQ(state.metrics().runCount(), runs + 1) << "one computation for the whole refresh";
    EXPECT_EQ(state.metrics().status(), DashboardMetricsProvider::Status::ready);

    // Without a reporting year the zero record comes at once and the refresh ends with it.
    m_noReportingYear = true;
    // Still answers true because a refresh did take place, but it is already over when the call
    // returns, so no events are pumped before the next check.
    EXPECT_TRUE(state.refresh());
    EXPECT_FALSE(state.refreshing());
    EXPECT_EQ(finished, 2);
}

TEST_F(DashboardStateTest, TheUpdateNoticeComesOnceAndAFailedDetectionShowsNothing)
{
    struct Told {
        QString title;
        QString message;
        int duration = 0;
    };
    std::vector<Told> told;
    DashboardEnvironment e = env();
    // The pair holds the earlier version and then the present one; the message uses the second.
    e.detectUpdate = [] { return std::optional(std::pair{QStringLiteral("1.0.0"), QStringLiteral("1.1.0")}); };
    e.announce = [&](const QString& title, const QString& message, int duration) { told.push_back({title, message, duration}); };
    // Just the message has a text here, so its placeholder gets filled in, while the title comes
    // back as its key.
    e.translate = [](const QString& key) {
        return key == QLatin1String("appUpdatedTo") ? QStringLiteral("You are now running version {version}.") : key;
    };
    DashboardScreenState state(e);
    state.announceUpdateIfJustUpdated();
    // Detection would answer the same again, so it is the state that must remember having spoken.
    state.announceUpdateIfJustUpdated();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, QStringLiteral("appUpdated"));
    EXPECT_EQ(told[0].message, QStringLiteral("You are now running version 1.1.0."));
    EXPECT_EQ(told[0].duration, 6000);

    DashboardEnvironment failing = env();
    // The exception has to be caught inside the state: an update notice that cannot be worked out
    // must not stop the dashboard from opening.
    failing.detectUpdate = []() -> std::optional<std::pair<QString, QString>> { throw std::runtime_error("no settings"); };
    // Would add an empty record if it were called, so the unchanged size of 1 below proves
    // silence.
    failing.announce = [&](const QString&, const QString&, int) { told.push_back({}); };
    DashboardScreenState quiet(failing);
    quiet.announceUpdateIfJustUpdated();
    EXPECT_EQ(told.size(), 1u);
}

} // namespace

} // namespace dashboard_screen_state_test
