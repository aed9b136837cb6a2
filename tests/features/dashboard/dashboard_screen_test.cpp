/*
 * Opens the real dashboard screen over a test database and checks what it draws for given widths,
 * rights, years and data. A fixture keeps its inputs as plain members and hands the screen
 * callbacks that read them, so a test sets its members, opens the screen, changes a member,
 * notifies the screen's state and looks again. Opening waits for the background figures and then
 * runs the pending events, because widget positions and texts mean nothing before that. A second
 * fixture builds on the first for the side column, with a fixed clock and extra sources. Hooks are
 * copied while opening, so they must be set beforehand.
 */
#include "features/dashboard/dashboard_screen.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/stock/expiring_products.h"
#include "open_business_test.h"
#include "platform/updates/update_installer.h"
#include "platform/updates/windows_update_service.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"
#include "ui/widgets/bar_chart_widget.h"
#include "ui/widgets/elided_label.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace dashboard_screen_test {

namespace {

// The signed-in user and the rows the tests insert share this tenant, so the inserted rows belong
// to the business on screen.
const QString kTenant = QStringLiteral("t1");

// The id doubles as the name, so one string serves both. Both dates are taken at midnight, which
// puts the end at the start of the last day, not at its close.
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

// The dashboard's own view right is always included, so a test lists just the modules it cares
// about. Each listed module gets view and add; one left out gets no entry here.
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
        // The screen holds a pointer to this same object, so a later setPermissions also reaches a
        // screen that is already open.
        m_permissions.setPermissions(map);
    }
    // The callbacks capture the fixture and read its members when called, not when the environment
    // is built. That lets a test change the years or the active year under an open screen, and it
    // means the screen must not outlive the fixture.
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
        // Keys come back untranslated, so the tests compare texts with keys and need no language
        // loaded.
        e.translate = [](const QString& key) { return key; };
        return e;
    }
    // Builds, shows and settles a screen of the given width. The height stays at 768, so the width
    // is the one size that varies between tests.
    std::unique_ptr<DashboardScreen> open(int width)
    {
        // The copy keeps a test's other hooks, but the transactions tab maker is always replaced
        // by a counting one, so a maker set in m_hooks has no effect here.
        DashboardScreenHooks hooks = m_hooks;
        hooks.makeTransactionsTab = [this](QWidget* parent) -> QWidget* {
            ++m_tabsMade;
            auto* tab = new QLabel(QStringLiteral("transactions"), parent);
            tab->setObjectName(QStringLiteral("transactionsStandIn"));
            return tab;
        };
        auto screen = std::make_unique<DashboardScreen>(env(), hooks);
        screen->resize(width, 768);
        screen->show();
        // Settled covers failure as well as success: the test with the dropped table passes
        // through this wait too. The checks are EXPECT because an ASSERT cannot return from a
        // function that yields a value; on a timeout the screen is still handed back.
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().metrics().settled(); }));
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().countsLoaded(); }));
        // Layout requests posted by the arriving figures run here, before a test reads positions
        // or widths.
        QApplication::processEvents();
        return screen;
    }
    // How many tiles stand in the first row.
    static int firstRow(const DashboardScreen& screen)
    {
        // Tiles of one row share a y, so the smallest y marks the first row and its count is the
        // answer. With y values 0, 0, 0, 90, 90 the result is 3; without tiles it is 0.
        std::multiset<int> rows;
        for (QAbstractButton* tile : screen.tileButtons())
            rows.insert(tile->y());
        return rows.empty() ? 0 : int(rows.count(*rows.begin()));
    }
    // Asks whether the widget would show within its window, so a hidden ancestor counts as hidden
    // too. Null gives false, which lets a findChild result be passed in directly.
    static bool shown(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

    PermissionState m_permissions;
    DashboardScreenHooks m_hooks;
    std::vector<FiscalYear> m_years;
    std::optional<FiscalYear> m_active;
    bool m_noReportingYear = false;
    QStringList m_visited;
    // Counts calls of the tab maker installed by open(), which tells a rebuilt transactions tab
    // from one that was kept.
    int m_tabsMade = 0;
};

TEST_F(DashboardScreenTest, TwoColumnsFrom960AndTheTileGridFollowsItsWidth)
{
    // The two widths sit on either side of the limit: 959 must still give one column and 960
    // already two.
    auto narrow = open(959);
    EXPECT_FALSE(narrow->twoColumns());
    auto wide = open(960);
    EXPECT_TRUE(wide->twoColumns());

    // The page keeps a margin of 20 on each side; without side cards the main column takes it
    // all but the scroll bar's width. The widths give the same count with the bar or without.
    struct Case {
        int pageWidth;
        int perRow;
    };
    // Less the margins, 340 leaves 300 for 3 tiles, 740 leaves 700 for 7, and 1320 leaves 1280,
    // where all 13 stand in a single row.
    for (const Case c : {Case{340, 3}, Case{740, 7}, Case{1320, 13}}) {
        auto screen = open(c.pageWidth);
        ASSERT_EQ(screen->tileButtons().size(), 13);
        EXPECT_EQ(firstRow(*screen), c.perRow) << c.pageWidth;
    }
    // A tile opens its route with its query.
    auto screen = open(1000);
    for (QAbstractButton* tile : screen->tileButtons())
        if (tile->text() == QLatin1String("Low Stock"))
            tile->click();
    // The whole list is compared, so this also proves that just one tile matched and that its
    // click navigated once.
    EXPECT_EQ(m_visited, QStringList{QStringLiteral("/products?lowStock=1")});
}

TEST_F(DashboardScreenTest, WithoutTheProfitRightThePurchaseChartTakesTheRowAndOnlyChartsShowsJustIt)
{
    m_permissions.setPermissions(mapOf({"dashboard.today", "dashboard.business", "dashboard.charts", "purchases.invoices"}));
    auto screen = open(1200);
    BarChartWidget* sales = screen->salesProfitChart();
    BarChartWidget* purchases = screen->purchaseTransitChart();
    EXPECT_FALSE(shown(sales));
    ASSERT_TRUE(shown(purchases));
    EXPECT_FALSE(shown(screen->findChild<QWidget*>(QStringLiteral("profitBar"))));
    // The page offers about 1160 of its 1200 once the margins are off. Two charts side by side
    // would get less than 600 each, so a width above 1000 can only be a chart standing alone.
    EXPECT_GT(purchases->width(), 1000) << "the purchase chart alone takes the whole width";
    // Eleven tiles in three columns: four rows, the last with one empty cell.
    auto* grid = screen->findChild<QFrame*>(QStringLiteral("todayOverview"))->findChild<QWidget*>(QStringLiteral("metricGrid"));
    ASSERT_NE(grid, nullptr);
    std::multiset<int> rows;
    // Direct children are the tiles themselves; a recursive search would add the labels inside
    // them and spoil the count.
    for (QWidget* tile : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rows.insert(tile->y());
    EXPECT_EQ(rows.size(), 11u);
    // The set drops repeated y values and so counts rows, while the multiset keeps the tiles per
    // row: 3, 3, 3 and 2.
    EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), 4u);
    EXPECT_EQ(rows.count(*rows.rbegin()), 2u);

    // The rights change under the open screen. The chart pointers taken earlier are used again
    // below, so a change of rights has to show or hide the charts and not replace them.
    m_permissions.setPermissions(mapOf({"dashboard.charts", "purchases.invoices"}));
    QApplication::processEvents();
    EXPECT_FALSE(shown(screen->findChild<QFrame*>(QStringLiteral("todayOverview"))));
    EXPECT_FALSE(shown(screen->findChild<QFrame*>(QStringLiteral("businessOverview"))));
    EXPECT_TRUE(shown(purchases));
    EXPECT_FALSE(shown(sales));
    EXPECT_TRUE(screen->tileButtons().isEmpty());
}

// The purchase invoices' view right guards every figure made of cost: a role without it sees no
// profit, purchase total or stock value tile, no profit bar and neither chart.
TEST_F(DashboardScreenTest, ARoleWithoutThePurchaseRightSeesNoCostFigureOrChart)
{
    // A purchase dated now gives the figures a known amount to look for. Without it, a missing
    // total could simply mean there was nothing to add up. The last argument names the table
    // written.
    m_interface->customStatement(
        QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, total, invoice_date) "
                       "VALUES ('pi1', ?, 'PUR-1', 13800, ?)"),
        {kTenant, QDateTime::currentSecsSinceEpoch()}, {QStringLiteral("purchase_invoices")});
    // Takes the map by value, so the caller's rights stay as they were, and gives the module an
    // empty action set.
    const auto without = [](PermissionMap map, const QString& module) {
        map.set(module, PermActionSet{});
        return map;
    };
    const QStringList costLabels{"Profit",          "Gross Profit",     "purchases",   "Total Purchases",
                                 "Inventory Value", "Stock in Transit", "Damage Stock"};
    struct Role {
        const char* name;
        PermissionMap rights;
        bool seesCost;
    };
    // The owner is the control case: the cost figures must appear there, or their absence for the
    // other two roles would prove nothing.
    const Role roles[] = {
        {"the owner", allPermissions(), true},
        {"every right but the purchase invoices", without(allPermissions(), kCostRight), false},
        {"the built-in cashier without the purchase invoices",
         without(builtinDefaultPermissions(QStringLiteral("cashier")), kCostRight), false},
    };
    for (const Role& role : roles) {
        SCOPED_TRACE(role.name);
        // Rights are set before the screen is built, so each role meets a fresh screen and nothing
        // drawn for the previous role can remain.
        m_permissions.setPermissions(role.rights);
        auto screen = open(1366);
        QStringList drawn;
        QStringList amounts;
        for (const char* panel : {"todayOverview", "businessOverview"}) {
            // Both panels must stay visible for each role. A panel hidden as a whole would make
            // the checks for absent labels pass for the wrong reason.
            const auto* frame = screen->findChild<QFrame*>(QString::fromLatin1(panel));
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(shown(frame)) << panel;
            // The full text is read because a label in a narrow tile may be drawn shortened.
            for (const ElidedLabel* label : frame->findChildren<ElidedLabel*>(QStringLiteral("metricLabel")))
                drawn << label->fullText();
            for (const ElidedLabel* label : frame->findChildren<ElidedLabel*>(QStringLiteral("metricAmount")))
                amounts << label->fullText();
        }
        // Comparing with seesCost checks both directions at once: present for the owner, absent
        // for the others. The list is searched for whole labels, so "Profit" does not match "Gross
        // Profit".
        for (const QString& cost : costLabels)
            EXPECT_EQ(drawn.contains(cost), role.seesCost) << cost.toStdString();
        EXPECT_EQ(amounts.contains(QStringLiteral("13,800.00")), role.seesCost) << "the purchase's total";
        EXPECT_EQ(shown(screen->findChild<QWidget*>(QStringLiteral("profitBar"))), role.seesCost);
        EXPECT_EQ(shown(screen->salesProfitChart()), role.seesCost);
        EXPECT_EQ(shown(screen->purchaseTransitChart()), role.seesCost);
        // Hiding the widget is not enough: the figures must not reach the chart at all for a role
        // that may not see them.
        if (!role.seesCost) {
            EXPECT_TRUE(screen->purchaseTransitChart()->data().values.empty()) << "a hidden chart holds no purchase figures";
        }
    }
}

TEST_F(DashboardScreenTest, TheChipTheNoticeAndTheTransactionsTab)
{
    auto screen = open(1100);
    EXPECT_FALSE(shown(screen->fiscalYearChipButton())) << "no fiscal years: no chip";
    EXPECT_TRUE(shown(screen->homeTab()));

    m_years = {yearOf("FY 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true)};
    m_noReportingYear = true;
    // The screen does not watch the fixture's members, so the state has to be told. No events run
    // before the checks, so the chip and the notice must follow at once.
    screen->state().yearChanged();
    EXPECT_TRUE(shown(screen->fiscalYearChipButton()));
    EXPECT_EQ(screen->fiscalYearChipButton()->accessibleName(), QStringLiteral("No open year"));
    EXPECT_TRUE(shown(screen->noYearNotice())) << "the notice stands in for both tabs";
    // The tab is chosen while the notice covers it. The choice must be kept, since the
    // transactions tab is expected further down without another click.
    screen->findChild<QAbstractButton*>(QStringLiteral("dashboardTab1"))->click();
    EXPECT_TRUE(shown(screen->noYearNotice()));

    m_noReportingYear = false;
    // The active year here is a closed one. It still counts as a year to show, so the notice gives
    // way to the tab.
    m_active = m_years.front();
    screen->state().yearChanged();
    // A count of one means neither the click under the notice nor the change of year built a
    // second tab.
    EXPECT_EQ(m_tabsMade, 1);
    EXPECT_TRUE(shown(screen->transactionsTab()));
    QMenu* menu = screen->openFiscalYearMenu();
    const QList<QPushButton*> entries = menu->findChildren<QPushButton*>(QStringLiteral("fiscalYearEntry"));
    EXPECT_EQ(entries.size(), 2);
    // Each row is as wide as its name and both calendars' dates, never clipped to its hidden text.
    for (QPushButton* entry : entries)
        for (QLabel* text : entry->findChildren<QLabel*>())
            EXPECT_GE(entry->minimumWidth(), text->sizeHint().width()) << text->text().toStdString();
    // The test disposes of the menu itself. Deleting a QObject also removes it from its parent, so
    // the screen will not delete it again.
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
    // The opening run is already counted, so later checks compare with this number and not with a
    // fixed one.
    const int runs = screen->state().metrics().runCount();
    screen->pullToRefresh();
    EXPECT_TRUE(screen->refreshRingShown());
    // No events are run between the two pulls, so the second arrives while the ring of the first
    // is still showing. Both together must add one run.
    screen->pullToRefresh();
    ASSERT_TRUE(processEventsUntil([&] { return !screen->refreshRingShown(); }));
    EXPECT_EQ(screen->state().metrics().runCount(), runs + 1);
}

TEST_F(DashboardScreenTest, AFailedComputationOffersRetry)
{
    // A file missing a table the figures read: the computation fails on the worker.
    m_interface->customStatement(QStringLiteral("DROP TABLE stock_adjustments"));
    auto screen = open(1100);
    // open() has already waited for the run to settle, so the status is final here and not still
    // loading.
    EXPECT_EQ(screen->state().metrics().status(), DashboardMetricsProvider::Status::failed);
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("metricsRetry"));
    ASSERT_TRUE(shown(retry));
    const int runs = screen->state().metrics().runCount();
    // The table is still missing, so the retry is not expected to succeed. What counts is that the
    // click starts exactly one more run.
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
    // Qt numbers days from Monday as 1 to Sunday as 7, hence the minus one: on a Wednesday 3
    // becomes index 2, "Wed". The last group must be today.
    EXPECT_EQ(data.groupLabels.back(), days[QDate::currentDate().dayOfWeek() - 1]);
}

// The side column, with its own rights and the sources the cards read.
class DashboardSideColumnTest : public DashboardScreenTest {
protected:
    void SetUp() override
    {
        // Calls the base fixture directly and skips DashboardScreenTest::SetUp, which takes away
        // the very rights these cards need.
        OpenBusinessTest::SetUp();
        m_permissions.setPermissions(allPermissions());
    }
    // Differs from open() in its sources and in what it awaits: the figures and the reminders, but
    // not the counts. Its tab maker does not count, so m_tabsMade stays at 0. The default width
    // leaves room for the side column.
    std::unique_ptr<DashboardScreen> openSide(int width = 1366)
    {
        DashboardScreenHooks hooks = m_hooks;
        hooks.makeTransactionsTab = [](QWidget* parent) -> QWidget* { return new QLabel(parent); };
        DashboardEnvironment e = env();
        // A fixed noon makes overdue and upcoming reminders the same on any day the tests run.
        e.clock = [] { return QDateTime(QDate(2025, 6, 15), QTime(12, 0)); };
        e.syncState = [this] { return m_sync; };
        e.syncNow = [this] { ++m_syncAsked; };
        e.hostState = [this] { return m_host; };
        e.currencies = [this] {
            std::vector<Currency> rows = m_interface->currencies().select();
            // Puts the base currency first, and being stable it leaves the others in the order the
            // query gave.
            std::stable_sort(rows.begin(), rows.end(), [](const Currency& a, const Currency& b) { return a.isBase > b.isBase; });
            return rows;
        };
        e.expiring = [this] { return m_expiring; };
        // Copied as a pointer when the screen opens, unlike the callbacks around it, so a test has
        // to set m_updates before calling openSide.
        e.updates = m_updates;
        auto screen = std::make_unique<DashboardScreen>(e, hooks);
        screen->resize(width, 768);
        screen->show();
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().metrics().settled() && !screen->state().reminders().loading; }));
        QApplication::processEvents();
        return screen;
    }
    // Tries a label of that name first and then a button: "syncNow" is a button and is found by
    // the second search. A missing card or child gives an empty string, so a comparison fails
    // instead of crashing.
    static QString textOf(const QWidget* card, const char* name)
    {
        if (!card)
            return {};
        if (const auto* label = card->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        if (const auto* button = card->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            return button->text();
        return {};
    }
    // The code serves as symbol and name too, so a test has one text to look for.
    void addCurrency(const char* id, const char* code, double rate, bool base)
    {
        m_interface->customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                     {QString::fromLatin1(id), kTenant, QString::fromLatin1(code), QString::fromLatin1(code),
                                      QString::fromLatin1(code), rate, base ? 1 : 0},
                                     {QStringLiteral("currencies")});
    }

    // Read through callbacks. After changing it or m_host, a test must notify the screen's state
    // before the cards can follow.
    DashboardSyncState m_sync;
    DashboardHostState m_host;
    DashboardFeed<ExpiringProduct> m_expiring;
    WindowsUpdateService* m_updates = nullptr;
    int m_syncAsked = 0;
};

TEST_F(DashboardSideColumnTest, TheSyncCardNamesWhatWaitsAndItsButtonRestsWhileASyncRuns)
{
    m_sync = DashboardSyncState{};
    m_sync.lastSyncAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    auto screen = openSide();
    QWidget* card = screen->sideCard(QStringLiteral("syncBackupCard"));
    ASSERT_TRUE(shown(card));
    // With nothing waiting the button offers a backup; with three changes pending, below, the same
    // button offers a sync.
    EXPECT_EQ(textOf(card, "syncStatusText"), QStringLiteral("allSynced"));
    EXPECT_EQ(textOf(card, "syncNow"), QStringLiteral("backupNow"));

    m_sync.pendingCount = 3;
    screen->state().syncStateChanged();
    QApplication::processEvents();
    // The card is looked up again after each change, so the test does not rely on the old widget
    // surviving an update.
    card = screen->sideCard(QStringLiteral("syncBackupCard"));
    EXPECT_EQ(textOf(card, "syncStatusText"), QStringLiteral("syncPending"));
    EXPECT_EQ(textOf(card, "syncNow"), QStringLiteral("syncNow"));
    auto* button = card->findChild<QPushButton*>(QStringLiteral("syncNow"));
    ASSERT_TRUE(button && button->isEnabled());
    button->click();
    QApplication::processEvents();
    EXPECT_EQ(m_syncAsked, 1);
    button = screen->sideCard(QStringLiteral("syncBackupCard"))->findChild<QPushButton*>(QStringLiteral("syncNow"));
    // The callback merely counts and leaves m_sync alone, so the disabled button can only come
    // from the screen remembering the tap.
    EXPECT_FALSE(button->isEnabled()) << "a second tap waits for the sync it asked for";

    // The local server card reads the host, running or not.
    EXPECT_EQ(textOf(screen->sideCard(QStringLiteral("localServerCard")), "localServerStatus"), QStringLiteral("localServerStopped"));
    m_host = {true, QStringLiteral("192.168.1.20"), 54921};
    emit screen->state().changed();
    QApplication::processEvents();
    EXPECT_TRUE(textOf(screen->sideCard(QStringLiteral("localServerCard")), "localServerStatus").contains(QStringLiteral("192.168.1.20:54921")));
}

TEST_F(DashboardSideColumnTest, RemindersShowTheFiveSoonestAndATickClosesOne)
{
    // Must equal the clock in openSide, or the reminders would not lie around the screen's
    // present.
    const QDateTime now(QDate(2025, 6, 15), QTime(12, 0));
    // The offset is i - 2 hours: r1 falls at 11:00 and is overdue, r2 is due at noon and r7 at
    // 17:00. Seven rows against a limit of five leave two waiting, and the five soonest are r1 to
    // r5.
    for (int i = 1; i <= 7; ++i)
        m_interface->customStatement(QStringLiteral("INSERT INTO reminders (id, tenant_id, note, remind_at) VALUES (?, ?, ?, ?)"),
                                     {QStringLiteral("r%1").arg(i), kTenant, QStringLiteral("note %1").arg(i),
                                      now.addSecs(3600 * (i - 2)).toSecsSinceEpoch()},
                                     {QStringLiteral("reminders")});
    int edited = 0;
    m_hooks.editReminder = [&](QWidget*, const Reminder&) { ++edited; };
    auto screen = openSide();
    QWidget* card = screen->sideCard(QStringLiteral("remindersCard"));
    ASSERT_TRUE(shown(card));
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("reminderRow")).size(), 5);
    auto ticks = card->findChildren<QAbstractButton*>(QStringLiteral("reminderTick"));
    ASSERT_EQ(ticks.size(), 5);
    ticks.first()->click();
    // The first tick must belong to r1, the earliest. The test waits for the stored value, so the
    // change has to reach the database and not just the screen.
    ASSERT_TRUE(processEventsUntil([&] {
        return m_interface->customSelect(QStringLiteral("SELECT done FROM reminders WHERE id = 'r1'")).scalar().toInt() == 1;
    }));
    // With r1 done, six reminders remain, so r6 moves up and the card must fill to five again.
    ASSERT_TRUE(processEventsUntil([&] {
        QWidget* now = screen->sideCard(QStringLiteral("remindersCard"));
        const auto times = now ? now->findChildren<QLabel*>(QStringLiteral("reminderTime")) : QList<QLabel*>();
        return times.size() == 5 && !times.first()->text().isEmpty();
    }));

    // Without the edit right on the journal the ticks and the rows are inert.
    PermissionMap readOnly = allPermissions();
    readOnly.set(QStringLiteral("journal"), {PermAction::view});
    m_permissions.setPermissions(readOnly);
    QApplication::processEvents();
    card = screen->sideCard(QStringLiteral("remindersCard"));
    ASSERT_TRUE(card);
    for (QAbstractButton* tick : card->findChildren<QAbstractButton*>(QStringLiteral("reminderTick")))
        EXPECT_FALSE(tick->isEnabled());
    QWidget* row = card->findChild<QWidget*>(QStringLiteral("reminderRow"));
    ASSERT_TRUE(row);
    // Aims at the middle of the row, away from its edges, so the click tests the row and not the
    // tick.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    EXPECT_EQ(edited, 0);
    // The same click with the rights restored is the control: it proves that the point does open
    // the editor, so the zero above came from the missing right.
    m_permissions.setPermissions(allPermissions());
    QApplication::processEvents();
    row = screen->sideCard(QStringLiteral("remindersCard"))->findChild<QWidget*>(QStringLiteral("reminderRow"));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    EXPECT_EQ(edited, 1);
}

TEST_F(DashboardSideColumnTest, TheCurrenciesCardListsTheBaseFirstOrSaysNoneIsSet)
{
    auto screen = openSide();
    QWidget* card = screen->sideCard(QStringLiteral("currenciesCard"));
    ASSERT_TRUE(shown(card));
    EXPECT_TRUE(shown(card->findChild<QWidget*>(QStringLiteral("noCurrencies"))));

    // The base goes in second, so plain insertion order would put USD on top. The source sorts the
    // base first and the card must keep that order.
    addCurrency("usd", "USD", 70, false);
    addCurrency("afn", "AFN", 1, true);
    emit screen->state().changed();
    QApplication::processEvents();
    card = screen->sideCard(QStringLiteral("currenciesCard"));
    const auto rows = card->findChildren<QWidget*>(QStringLiteral("currencyRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("codeChip"))->text(), QStringLiteral("AFN"));
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("codeChip"))->text(), QStringLiteral("USD"));
}

TEST_F(DashboardSideColumnTest, AConnectionAsksBeforeSigningOutAndLaterStays)
{
    int signedOut = 0;
    int asked = 0;
    bool answer = false;
    // The hooks hold these locals by reference, so each step below can change the outcome without
    // opening a new screen. They are declared before the screen and so outlive it.
    std::optional<AccountMeta> reached;
    m_hooks.openConnectScreen = [&](QWidget*) { return reached; };
    m_hooks.askReconnect = [&](QWidget*) {
        ++asked;
        return answer;
    };
    m_hooks.signOutToBusinessList = [&] { ++signedOut; };
    auto screen = openSide();

    // Closed without a connection: no prompt.
    screen->openConnectScreen();
    EXPECT_EQ(asked, 0);

    AccountMeta other;
    other.id = QStringLiteral("remote");
    other.remoteHost = QStringLiteral("192.168.1.7");
    reached = other;
    screen->openConnectScreen();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(signedOut, 0) << "later keeps the user here";

    answer = true;
    // Asks again with the answer now yes. The earlier refusal must not be remembered, and one
    // sign-out in all shows that only this call caused it.
    screen->openConnectScreen();
    EXPECT_EQ(signedOut, 1);
}

TEST_F(DashboardSideColumnTest, APanelGrowsWithItsGridWhenTheWindowWidens)
{
    auto screen = openSide(760);
    // Going wide, narrow and wide again checks that a height computed for one width is not kept
    // for the next.
    for (const int width : {1366, 760, 1366}) {
        screen->resize(width, 768);
        // A height that depends on width can take several rounds to settle, as one layout pass may
        // post the next, so one round of events might not be enough.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        for (const char* name : {"todayOverview", "businessOverview"}) {
            auto* panel = screen->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(panel);
            auto* grid = panel->findChild<QWidget*>(QStringLiteral("metricGrid"));
            ASSERT_TRUE(grid);
            // The grid must have just the height its present width asks for, and its lower edge
            // must lie within the panel, so no row is cut off.
            EXPECT_EQ(grid->height(), grid->heightForWidth(grid->width())) << name << " at " << width;
            EXPECT_LE(grid->geometry().bottom(), panel->height()) << name << " at " << width;
        }
    }
}

// Stands for the Windows installer: with it the service offers what the server has.
struct NoOpInstaller final : UpdateInstaller {
    // Each start reports failure and the exit does nothing, so a test can neither launch an
    // installer nor end its own process.
    bool startElevated(const QString&) override { return false; }
    bool startHidden(const QString&) override { return false; }
    bool startDetached(const QString&) override { return false; }
    void exitApplication() override {}
};

TEST_F(DashboardSideColumnTest, AnOfferedUpdateTakesTheCheckLinesPlaceWithOnlyWhatItHas)
{
    // The version is global to the process, so it is cleared again at the end of the test. The
    // server offers 1.5.0, which is newer and therefore counts as an update.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    CloudTestServer server;
    QDir().mkpath(path(QStringLiteral("tmp")));
    const QString updatePath = QStringLiteral("/api/mobile/v1/app-update");
    // Replaces the server's reply for the update path. The extra fields go in last, so they would
    // also override a basic field of the same name. The checksum just has the 64 digits of a
    // SHA-256.
    const auto offer = [&](const QJsonObject& extra) {
        QJsonObject release{{"version", "1.5.0"},
                            {"downloadUrl", server.address().toString() + QStringLiteral("/pkg.zip")},
                            {"sha256", QString(64, QLatin1Char('a'))}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            release.insert(it.key(), it.value());
        server.on("GET", updatePath,
                  CloudTestServer::Reply{200, QJsonDocument(QJsonObject{{"release", release}}).toJson(QJsonDocument::Compact)});
    };
    // An empty title and notes made of spaces must be treated as absent, so the card may not leave
    // blank lines for them.
    offer({{"title", ""}, {"notes", "   "}});
    WindowsUpdateService service(UpdateSetup{server.address(), path(QStringLiteral("tmp")), path(QStringLiteral("support")),
                                             QStringLiteral("1.4.0"), path(QStringLiteral("install/kestrovan.exe")), 4242, 12000},
                                 std::make_unique<NoOpInstaller>());
    // Set before openSide, which copies the pointer. The service is a local declared ahead of the
    // screen and has to live longer than it.
    m_updates = &service;
    std::optional<AppUpdateInfo> started;
    m_hooks.startUpdate = [&](QWidget*, const AppUpdateInfo& update) { started = update; };
    auto screen = openSide();
    // The offer comes from a request to the server, so the card appears some time after the screen
    // has opened.
    ASSERT_TRUE(processEventsUntil([&] { return screen->sideCard(QStringLiteral("updateCard")) != nullptr; }));
    QWidget* card = screen->sideCard(QStringLiteral("updateCard"));
    EXPECT_FALSE(screen->sideCard(QStringLiteral("updateCheckLine"))) << "the card stands in the line's place";
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("updateTitle")));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("updateNotes")));
    auto* now = card->findChild<QPushButton*>(QStringLiteral("updateNow"));
    ASSERT_TRUE(now);
    now->click();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->version, QStringLiteral("1.5.0"));

    // With a title and notes, both show; a check runs again from the card's state.
    offer({{"title", "Faster reports"}, {"notes", "Prints quicker."}});
    screen->state().checkForUpdates();
    // The card from the first offer is already there, so waiting for a card would succeed at once.
    // The title is what tells the new offer from the old.
    ASSERT_TRUE(processEventsUntil([&] {
        QWidget* shown = screen->sideCard(QStringLiteral("updateCard"));
        return shown && shown->findChild<QWidget*>(QStringLiteral("updateTitle"));
    }));
    EXPECT_TRUE(screen->sideCard(QStringLiteral("updateCard"))->findChild<QWidget*>(QStringLiteral("updateNotes")));
    // The screen goes first, while the service and the locals its hooks refer to are still alive.
    screen.reset();
    m_updates = nullptr;
    QCoreApplication::setApplicationVersion(QString());
}

} // namespace

} // namespace dashboard_screen_test
