#include "features/dashboard/dashboard_screen.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/widgets/bar_chart_widget.h"
#include "open_business_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kTenant = QStringLiteral("t1");

FiscalYear yearOf(const char* id, QDate start, QDate end, bool closed)
{
    FiscalYear y;
    y.id = QString::fromLatin1(id);
    y.name = QString::fromLatin1(id);
    y.startDate = QDateTime(start, QTime(0, 0));
    y.endDate = QDateTime(end, QTime(0, 0));
    y.isClosed = closed;
    return y;
}

PermissionMap mapOf(std::initializer_list<const char*> viewable)
{
    PermissionMap map;
    map.set(QStringLiteral("dashboard"), {PermAction::view});
    for (const char* module : viewable)
        map.set(QString::fromLatin1(module), {PermAction::view, PermAction::add});
    return map;
}

class DashboardScreenTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        // Every right but the side column's, whose cards would take width from the main column.
        PermissionMap map = allPermissions();
        for (const char* side : {"dashboard.system", "dashboard.reminders", "dashboard.expiry", "dashboard.currencies"})
            map.set(QString::fromLatin1(side), {});
        m_permissions.setPermissions(map);
    }
    DashboardEnvironment env()
    {
        DashboardEnvironment e(SignedIn(QStringLiteral("u1"), kTenant));
        e.database = [this] { return m_interface; };
        e.permissions = &m_permissions;
        e.navigate = [this](const QString& location) { m_visited.append(location); };
        e.fiscalYears = [this] { return m_years; };
        e.activeYear = [this] { return m_active; };
        e.noReportingYear = [this] { return m_noReportingYear; };
        e.refetchAll = [this] { m_interface->refreshAll(); };
        e.translate = [](const QString& key) { return key; };
        return e;
    }
    std::unique_ptr<DashboardScreen> open(int width)
    {
        auto screen = std::make_unique<DashboardScreen>(env(), [this](QWidget* parent) {
            ++m_tabsMade;
            auto* tab = new QLabel(QStringLiteral("transactions"), parent);
            tab->setObjectName(QStringLiteral("transactionsStandIn"));
            return tab;
        });
        screen->resize(width, 768);
        screen->show();
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().metrics().settled(); }));
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().countsLoaded(); }));
        QApplication::processEvents();
        return screen;
    }
    // How many tiles stand in the first row.
    static int firstRow(const DashboardScreen& screen)
    {
        std::multiset<int> rows;
        for (QAbstractButton* tile : screen.tileButtons())
            rows.insert(tile->y());
        return rows.empty() ? 0 : int(rows.count(*rows.begin()));
    }
    static bool shown(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

    PermissionState m_permissions;
    std::vector<FiscalYear> m_years;
    std::optional<FiscalYear> m_active;
    bool m_noReportingYear = false;
    QStringList m_visited;
    int m_tabsMade = 0;
};

TEST_F(DashboardScreenTest, TwoColumnsFrom960AndTheTileGridFollowsItsWidth)
{
    auto narrow = open(959);
    EXPECT_FALSE(narrow->twoColumns());
    auto wide = open(960);
    EXPECT_TRUE(wide->twoColumns());

    // The page keeps a margin of 20 on each side; without side cards the main column takes it all.
    struct Case {
        int pageWidth;
        int perRow;
    };
    for (const Case c : {Case{340, 3}, Case{700, 7}, Case{1276, 13}}) {
        auto screen = open(c.pageWidth);
        ASSERT_EQ(screen->tileButtons().size(), 13);
        EXPECT_EQ(firstRow(*screen), c.perRow) << c.pageWidth;
    }
    // A tile opens its route with its query.
    auto screen = open(1000);
    for (QAbstractButton* tile : screen->tileButtons())
        if (tile->text() == QLatin1String("Low Stock"))
            tile->click();
    EXPECT_EQ(m_visited, QStringList{QStringLiteral("/products?lowStock=1")});
}

TEST_F(DashboardScreenTest, WithoutTheProfitRightThePurchaseChartTakesTheRowAndOnlyChartsShowsJustIt)
{
    m_permissions.setPermissions(mapOf({"dashboard.today", "dashboard.business", "dashboard.charts"}));
    auto screen = open(1200);
    BarChartWidget* sales = screen->salesProfitChart();
    BarChartWidget* purchases = screen->purchaseTransitChart();
    EXPECT_FALSE(shown(sales));
    ASSERT_TRUE(shown(purchases));
    EXPECT_FALSE(shown(screen->findChild<QWidget*>(QStringLiteral("profitBar"))));
    EXPECT_GT(purchases->width(), 1000) << "the purchase chart alone takes the whole width";
    // Eleven tiles in three columns: four rows, the last with one empty cell.
    auto* grid = screen->findChild<QFrame*>(QStringLiteral("todayOverview"))->findChild<QWidget*>(QStringLiteral("metricGrid"));
    ASSERT_NE(grid, nullptr);
    std::multiset<int> rows;
    for (QWidget* tile : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rows.insert(tile->y());
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), 4u);
    EXPECT_EQ(rows.count(*rows.rbegin()), 2u);

    m_permissions.setPermissions(mapOf({"dashboard.charts"}));
    QApplication::processEvents();
    EXPECT_FALSE(shown(screen->findChild<QFrame*>(QStringLiteral("todayOverview"))));
    EXPECT_FALSE(shown(screen->findChild<QFrame*>(QStringLiteral("businessOverview"))));
    EXPECT_TRUE(shown(purchases));
    EXPECT_FALSE(shown(sales));
    EXPECT_TRUE(screen->tileButtons().isEmpty());
}

TEST_F(DashboardScreenTest, TheChipTheNoticeAndTheTransactionsTab)
{
    auto screen = open(1100);
    EXPECT_FALSE(shown(screen->fiscalYearChipButton())) << "no fiscal years: no chip";
    EXPECT_TRUE(shown(screen->homeTab()));

    m_years = {yearOf("FY 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true)};
    m_noReportingYear = true;
    screen->state().yearChanged();
    EXPECT_TRUE(shown(screen->fiscalYearChipButton()));
    EXPECT_EQ(screen->fiscalYearChipButton()->accessibleName(), QStringLiteral("No open year"));
    EXPECT_TRUE(shown(screen->noYearNotice())) << "the notice stands in for both tabs";
    screen->findChild<QAbstractButton*>(QStringLiteral("dashboardTab1"))->click();
    EXPECT_TRUE(shown(screen->noYearNotice()));

    m_noReportingYear = false;
    m_active = m_years.front();
    screen->state().yearChanged();
    EXPECT_EQ(m_tabsMade, 1);
    EXPECT_TRUE(shown(screen->transactionsTab()));
    QMenu* menu = screen->openFiscalYearMenu();
    EXPECT_EQ(menu->findChildren<QPushButton*>(QStringLiteral("fiscalYearEntry")).size(), 2);
    delete menu;
    // Leaving the tab drops it; coming back makes a new one.
    screen->findChild<QAbstractButton*>(QStringLiteral("dashboardTab0"))->click();
    EXPECT_EQ(screen->transactionsTab(), nullptr);
    screen->findChild<QAbstractButton*>(QStringLiteral("dashboardTab1"))->click();
    EXPECT_EQ(m_tabsMade, 2);
}

TEST_F(DashboardScreenTest, APullShowsTheRingUntilTheFiguresArriveAndASecondPullStartsNothing)
{
    auto screen = open(1100);
    const int runs = screen->state().metrics().runCount();
    screen->pullToRefresh();
    EXPECT_TRUE(screen->refreshRingShown());
    screen->pullToRefresh();
    ASSERT_TRUE(processEventsUntil([&] { return !screen->refreshRingShown(); }));
    EXPECT_EQ(screen->state().metrics().runCount(), runs + 1);
}

TEST_F(DashboardScreenTest, AFailedComputationOffersRetry)
{
    // A file missing a table the figures read: the computation fails on the worker.
    m_interface->customStatement(QStringLiteral("DROP TABLE stock_adjustments"));
    auto screen = open(1100);
    EXPECT_EQ(screen->state().metrics().status(), DashboardMetricsProvider::Status::failed);
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("metricsRetry"));
    ASSERT_TRUE(shown(retry));
    const int runs = screen->state().metrics().runCount();
    retry->click();
    ASSERT_TRUE(processEventsUntil([&] { return screen->state().metrics().settled(); }));
    EXPECT_EQ(screen->state().metrics().runCount(), runs + 1);
}

TEST_F(DashboardScreenTest, ChartsShowTheSevenDaysWithTheirDayNames)
{
    auto screen = open(1200);
    const BarChartData& data = screen->purchaseTransitChart()->data();
    ASSERT_EQ(data.groupLabels.size(), 7u);
    EXPECT_EQ(data.axis, (BarChartAxis{0, 1})) << "an empty week keeps the 0 to 1 axis";
    const QStringList days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    EXPECT_EQ(data.groupLabels.back(), days[QDate::currentDate().dayOfWeek() - 1]);
}

} // namespace
