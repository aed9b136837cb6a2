/*
 * Checks the report hub at two levels: the state tests run the catalogue, search, permission and
 * column rules on a bare _ReportsHubScreenState, and the screen tests drive the real widget with
 * keys and clicks. shownFor reduces the filtered groups to plain titles, so that expected results
 * can be written as lists. In the screen tests a HubWindow feeds rights to the hub and collects
 * each opened route in visited. A null permission map stands for rights still loading, and then
 * everything is expected to show.
 */
#include "base/permission_catalogue.h"
#include "features/reports/reports_hub_screen.h"
#include "features/reports/reports_hub_state.h"
#include "session/permission_state.h"

#include "support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Grants the view action alone. A module not named gets no entry in the map, and the rights tests
// count on that absence hiding its reports.
PermissionMap viewOnly(std::initializer_list<const char*> modules)
{
    PermissionMap map;
    for (const char* id : modules)
        map.set(QString::fromLatin1(id), {PermAction::view});
    return map;
}

// The two lists run in parallel: reports[i] holds the titles of the group named in groups[i].
struct Shown {
    QStringList groups;
    QList<QStringList> reports;
};

// Uses a fresh state on each call, so no query carries over from one case to the next. No feature
// check is passed, which leaves every switchable report in: Inventory keeps its 15.
Shown shownFor(const QString& query, const PermissionMap* permissions)
{
    _ReportsHubScreenState state;
    state.setQuery(query);
    Shown shown;
    for (const _Group& group : state._filtered(permissions)) {
        shown.groups.append(group.title);
        QStringList titles;
        for (const _Report& report : group.reports)
            titles.append(report.title);
        shown.reports.append(titles);
    }
    return shown;
}

TEST(ReportsHubState, TheCatalogueHoldsTenGroupsAnd76Reports)
{
    const QList<_Group> groups = _ReportsHubScreenState::_buildGroups();
    // Stops the test here on a mismatch, because the loop below indexes counts by group.
    ASSERT_EQ(groups.size(), 10);
    const QList<int> counts = {8, 6, 2, 2, 4, 6, 10, 15, 18, 5};
    int total = 0;
    for (int i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].reports.size(), counts[i]) << groups[i].title.toStdString();
        total += static_cast<int>(groups[i].reports.size());
        // A route is looked up by its path alone, so the tab is cut off first:
        // "/reports/inventory?tab=batchWiseItemReport" becomes "/reports/inventory".
        for (const _Report& report : groups[i].reports)
            EXPECT_TRUE(modulesForRoute(report.route.section(QLatin1Char('?'), 0, 0)).has_value())
                << report.route.toStdString() << " is a guarded route";
    }
    EXPECT_EQ(total, 76);
    EXPECT_EQ(groups[0].reports[0].title, QStringLiteral("Profit & Loss"));
    EXPECT_EQ(groups[0].reports[0].module, QStringLiteral("reports.profitLoss"));
}

TEST(ReportsHubState, SearchKeepsMatchingReportsOrTheWholeGroupWhenOnlyItsTitleMatches)
{
    const PermissionMap all = allPermissions();
    // enter is the route that Return opens, or nullopt when it opens nothing.
    struct Case {
        const char* query;
        QStringList groups;
        QList<int> counts;
        std::optional<QString> enter;
    };
    // Spaces around the query and its case do not matter. "audit" narrows its group to one report
    // although the group title matches too, while "who" matches a title only: both reports of that
    // group show, yet Return opens neither.
    const Case cases[] = {
        {"stock", {"Production Reports", "Inventory"}, {1, 11}, QStringLiteral("/reports/production")},
        {" STOCK ", {"Production Reports", "Inventory"}, {1, 11}, QStringLiteral("/reports/production")},
        {"who", {"Who owes you"}, {2}, std::nullopt},
        {"audit", {"Audit"}, {1}, QStringLiteral("/reports/audit?tab=auditTrail")},
        {"", {}, {8, 6, 2, 2, 4, 6, 10, 15, 18, 5}, QStringLiteral("/reports/financial?tab=profit_loss")},
        {"zzz", {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Shown shown = shownFor(QString::fromLatin1(c.query), &all);
        // An empty list means the titles are not compared for that case. The counts still are, so
        // "zzz" must give no groups at all.
        if (!c.groups.isEmpty()) {
            EXPECT_EQ(shown.groups, c.groups);
        }
        QList<int> counts;
        for (const QStringList& reports : shown.reports)
            counts.append(static_cast<int>(reports.size()));
        EXPECT_EQ(counts, c.counts);
        _ReportsHubScreenState state;
        state.setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(state._openFirstMatch(&all), c.enter);
    }
    EXPECT_EQ(shownFor(QStringLiteral("audit"), &all).reports.first(), QStringList{QStringLiteral("Audit Trail")});
}

TEST(ReportsHubState, RightsHideReportsAndGroups)
{
    struct Case {
        const char* name;
        std::optional<PermissionMap> permissions;
        QStringList firstGroupReports;
        int groups;
    };
    // With Profit & Loss in front these make six of the group's eight reports; Journal and Chart
    // of Accounts are expected only while the rights load.
    const QStringList financialWithoutPl
        = {"Balance Sheet", "Trial Balance", "General Ledger", "Expense Report", "Foreign Exchange Gain/Loss Report"};
    const QStringList financialAll = QStringList{"Profit & Loss"} + financialWithoutPl;
    // View on reports.financial does not bring Profit & Loss, which has a module of its own, but
    // view on reports.profitLoss brings the other five with it. A group left without reports drops
    // out, hence 0 for the dashboard.
    const Case cases[] = {
        {"financial without profit and loss", viewOnly({"reports.financial"}), financialWithoutPl, 1},
        {"profit and loss alone opens the route", viewOnly({"reports.profitLoss"}), financialAll, 1},
        {"the dashboard only", viewOnly({"dashboard"}), {}, 0},
        {"rights still loading", std::nullopt, financialAll + QStringList{"Journal", "Chart of Accounts"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = shownFor(QString(), c.permissions ? &*c.permissions : nullptr);
        EXPECT_EQ(shown.groups.size(), c.groups);
        // value(0) gives an empty list when no group is left, where indexing would fail.
        EXPECT_EQ(shown.reports.value(0), c.firstGroupReports);
    }
}

TEST(ReportsHubState, ASwitchedOffFeatureHidesItsReportsAndEachStockReportOpensItsOwnTab)
{
    const PermissionMap all = allPermissions();
    struct Case {
        const char* name;
        QSet<QString> on;
        QStringList absent;
        int inventory;
    };
    const QStringList batch{QStringLiteral("Batch Wise Item Report")};
    const QStringList expiry{QStringLiteral("Near Expiry Stock Report"), QStringLiteral("Expired Stock Report")};
    // Batches account for one report and expiry for two, so 15 falls to 14, 13 and, with both off,
    // 12.
    const Case cases[] = {
        {"both switches on", {QStringLiteral("use_batch"), QStringLiteral("use_expiry")}, {}, 15},
        {"batches off", {QStringLiteral("use_expiry")}, batch, 14},
        {"expiry off", {QStringLiteral("use_batch")}, expiry, 13},
        {"both off", {}, batch + expiry, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ReportsHubScreenState state;
        const QList<_Group> groups = state._filtered(&all, [&c](const QString& feature) { return c.on.contains(feature); });
        const auto stock = std::find_if(groups.begin(), groups.end(), [](const _Group& g) { return g.title == u"Inventory"; });
        // The iterator is dereferenced below, so a missing group has to end the test.
        ASSERT_NE(stock, groups.end());
        EXPECT_EQ(stock->reports.size(), c.inventory);
        for (const _Report& report : stock->reports) {
            EXPECT_FALSE(c.absent.contains(report.title)) << report.title.toStdString();
            EXPECT_TRUE(report.route.startsWith(QStringLiteral("/reports/inventory?tab="))) << report.route.toStdString();
        }
    }
    _ReportsHubScreenState state;
    state.setQuery(QStringLiteral("batch wise"));
    EXPECT_EQ(state._openFirstMatch(&all), QStringLiteral("/reports/inventory?tab=batchWiseItemReport"));
    EXPECT_EQ(state._openFirstMatch(&all, [](const QString&) { return false; }), std::nullopt) << "not offered, not opened";
}

TEST(ReportsHubState, CardsPerLineByWidth)
{
    // The pairs sit on both sides of each step: 599 gives one column and 600 two, 899 gives two
    // and 900 three.
    for (const auto& [width, columns] : {std::pair{500, 1}, std::pair{599, 1}, std::pair{600, 2}, std::pair{650, 2},
                                         std::pair{899, 2}, std::pair{900, 3}, std::pair{950, 3}})
        EXPECT_EQ(_ReportsHubScreenState::columnsFor(width), columns) << width;
}

// The hub is a child of window and uses rights and visited. Members are destroyed in reverse
// order, so window must stay declared last for the hub to go before them.
struct HubWindow {
    PermissionState rights;
    QStringList visited;
    ReportsHubScreen* hub = nullptr;
    QWidget window;

    explicit HubWindow(std::optional<PermissionMap> permissions, int width = 1000)
    {
        if (permissions)
            rights.setPermissions(*permissions);
        else
            rights.setLoading();
        hub = new ReportsHubScreen(
            &rights, [this](const QString& location) { visited.append(location); }, &window);
        window.resize(width, 800);
        // The window has no layout, so the hub needs its own resize to take the width under test.
        hub->resize(width, 800);
        window.show();
        QCoreApplication::processEvents();
    }
};

TEST(ReportsHubScreen, TypingEnterAndTheClearIcon)
{
    HubWindow w(allPermissions());
    EXPECT_EQ(w.hub->cards().size(), 10);
    EXPECT_FALSE(w.hub->clearButton()->isVisible());
    QTest::keyClicks(w.hub->searchField(), "stock");
    EXPECT_EQ(w.hub->cards().size(), 2);
    EXPECT_TRUE(w.hub->clearButton()->isVisible());
    QTest::keyClick(w.hub->searchField(), Qt::Key_Return);
    EXPECT_EQ(w.visited, QStringList{QStringLiteral("/reports/production")});
    QTest::mouseClick(w.hub->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(w.hub->searchField()->text().isEmpty());
    EXPECT_EQ(w.hub->cards().size(), 10);
    EXPECT_FALSE(w.hub->clearButton()->isVisible());
    // A click on a report row opens its route.
    QWidget* row = w.hub->cards().at(2)->reportRows().at(1);
    // visited already holds the route opened by Return, so the check below reads the last entry.
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(w.visited.last(), QStringLiteral("/reports/ar-ap"));
}

TEST(ReportsHubScreen, NoResultsQuotesTheQueryAsTyped)
{
    {
        HubWindow w(viewOnly({"dashboard"}));
        EXPECT_TRUE(w.hub->showsNoResults());
        EXPECT_EQ(w.hub->noResultsText(), QStringLiteral("No reports match \"\""));
    }
    HubWindow w(allPermissions());
    // The search trims the query, but the message must keep the spaces as typed.
    QTest::keyClicks(w.hub->searchField(), " qq ");
    EXPECT_TRUE(w.hub->showsNoResults());
    EXPECT_EQ(w.hub->noResultsText(), QStringLiteral("No reports match \" qq \""));
    QTest::keyClick(w.hub->searchField(), Qt::Key_Return);
    EXPECT_TRUE(w.visited.isEmpty());
}

TEST(ReportsHubScreen, RightsArrivingShowTheAllowedReports)
{
    HubWindow w(std::nullopt);
    EXPECT_EQ(w.hub->cards().size(), 10) << "while the rights load every report shows";
    // No events are processed before the next check, so the hub has to follow the change at once.
    w.rights.setPermissions(viewOnly({"reports.audit"}));
    ASSERT_EQ(w.hub->cards().size(), 1);
    EXPECT_EQ(w.hub->cards().first()->group().reports.size(), 5);
}

TEST(ReportsHubScreen, ColumnsFollowTheWidth)
{
    // The groups get the width less the margins (20 each side from 700, else 12).
    for (const auto& [width, columns] : {std::pair{690, 2}, std::pair{990, 3}, std::pair{524, 1}}) {
        // 690 less 24 leaves 666 for two columns, 990 less 40 leaves 950 for three, and 524 less
        // 24 leaves 500 for one.
        HubWindow w(allPermissions(), width);
        EXPECT_EQ(w.hub->columns(), columns) << width;
        // Counts the cards that share the first card's top edge, which proves the layout really
        // used the number columns() reports.
        const int tops
            = static_cast<int>(std::count_if(w.hub->cards().cbegin(), w.hub->cards().cend(),
                                             [&](const _GroupCard* card) { return card->y() == w.hub->cards().first()->y(); }));
        EXPECT_EQ(tops, columns) << "cards on the first line at " << width;
    }
}

} // namespace
