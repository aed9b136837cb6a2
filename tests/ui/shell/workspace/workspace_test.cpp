/*
 * Drives the workspace on an open business and checks what a user sees and reaches: pages,
 * sidebar, shortcuts, history, reminders and sync requests. Tests move by the router, by clicks or
 * by key presses and then read the shell. The shell is there only for signed-in pages that stand
 * inside it, so it is null at sign-in and at the point of sale, and its sidebar is null below the
 * wide width. Requests that leave the workspace end in the fixture's counters. Rights are set
 * before signing in, so that they are loaded with the session.
 */
#include "workspace_fixture.h"

#include "session/currency_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/local_host_keeper.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/route_access_gate.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/sidebar_modules.h"
#include "ui/shell/top_bar.h"
#include "ui/widgets/manual_sync_button.h"
#include "ui/widgets/notification_host.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <ostream>
#include <tuple>

namespace {

// Built from the module table, so the administrator's case follows a new module by itself. It runs
// while sidebarCases is initialised, before main, so sidebarModules() must work without a
// QApplication.
QStringList allRoutes()
{
    QStringList routes;
    for (const SidebarModule& module : sidebarModules())
        routes << module.route;
    return routes;
}

TEST_F(WorkspaceTest, SignedOutTheWorkspaceShowsTheSignInPageAndSignInLandsOnTheDashboard)
{
    showWorkspace();
    EXPECT_EQ(router().location(), QStringLiteral("/login"));
    // The sign-in page stands alone: no shell, and so no sidebar or top bar to ask for.
    EXPECT_FALSE(m_workspace->shell());
    signIn(QStringLiteral("admin@example.com"));
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard"));
    ASSERT_TRUE(m_workspace->shell());
    // The dashboard is the first page, on its home tab.
    QWidget* page = m_workspace->currentPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("dashboardScreen"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("dashboardHome")));
    EXPECT_EQ(m_workspace->shell()->topBar()->title(), QStringLiteral("Dashboard"));
}

TEST_F(WorkspaceTest, TheTopBarsSyncChipFollowsTheSyncStateAndAsksForASync)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    ASSERT_TRUE(m_workspace->shell());
    ManualSyncButton* chip = m_workspace->shell()->topBar()->syncButton();
    ASSERT_TRUE(chip);
    SyncState pending;
    pending.pendingCount = 2;
    // The state changes after the chip exists, so the new label proves that the chip listens to
    // the holder and did not read it just once.
    m_sync.setState(pending);
    EXPECT_EQ(chip->look().label, QStringLiteral("2 pending"));
    // The click ends in the syncNow hook, which only counts; no sync takes place.
    chip->click();
    EXPECT_EQ(m_syncRequests, 1);
}

struct SidebarCase {
    const char* name;
    const char* email;
    QStringList cashierViews; // empty: the role's built-in rights
    QStringList routes;
};
// Without this, googletest prints the struct as raw bytes when a case fails. It is found by
// argument-dependent lookup, so it has to stay in the namespace of SidebarCase.
void PrintTo(const SidebarCase& c, std::ostream* out)
{
    *out << c.name;
}

// WorkspaceTest has no parameter of its own, so the interface is mixed in here and the other tests
// stay plain.
class SidebarRights : public WorkspaceTest, public ::testing::WithParamInterface<SidebarCase> {};

TEST_P(SidebarRights, ShowsExactlyTheModulesTheRoleMayView)
{
    const SidebarCase& c = GetParam();
    // An empty list leaves the cashier's built-in rights untouched; it does not take them away.
    if (!c.cashierViews.isEmpty())
        setCashierViews(c.cashierViews);
    showWorkspace();
    signIn(QString::fromLatin1(c.email));
    // Each case reads the sidebar at the same location, also for roles that may not view the
    // dashboard.
    router().go(QStringLiteral("/sales-returns"));
    ASSERT_TRUE(m_workspace->shell());
    Sidebar* sidebar = m_workspace->shell()->sidebar();
    ASSERT_TRUE(sidebar);
    // Lists are equal only in the same order, so this checks the order of the entries as well as
    // which ones show.
    EXPECT_EQ(sidebar->visibleRoutes(), c.routes);
}

// A right on one section is enough to show its module: "sales.returns" alone brings up "/sales",
// and "products.units" brings up "/products".
const SidebarCase sidebarCases[] = {
    {"AdminSeesAll", "admin@example.com", {}, allRoutes()},
    {"CashierSeesItsSections",
     "cash@example.com",
     {},
     {QStringLiteral("/dashboard"), QStringLiteral("/accounts"), QStringLiteral("/sales"), QStringLiteral("/purchases")}},
    {"OnlySalesReturnsShowsSalesAlone", "cash@example.com", {QStringLiteral("sales.returns")}, {QStringLiteral("/sales")}},
    {"JournalAndUnits",
     "cash@example.com",
     {QStringLiteral("journal"), QStringLiteral("products.units")},
     {QStringLiteral("/journal"), QStringLiteral("/products")}},
};

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Workspace, SidebarRights, ::testing::ValuesIn(sidebarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, TheActiveEntryFollowsTheLocation)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    // A subpage lights the module it belongs to, as "/sales-returns" does "/sales". An empty
    // second value means no entry is lit, as for "/account-groups".
    const std::pair<const char*, const char*> cases[] = {
        {"/sales-returns", "/sales"}, {"/production-auto", "/production"}, {"/account-groups", ""}, {"/dashboard", "/dashboard"}};
    for (const auto& [location, active] : cases) {
        router().go(QString::fromLatin1(location));
        const auto found = m_workspace->shell()->sidebar()->activeRoute();
        EXPECT_EQ(found.value_or(QString()), QString::fromLatin1(active)) << location;
    }
}

TEST_F(WorkspaceTest, CtrlDigitsOpenTheFirstNineModules)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    for (int i = 0; i < 9; ++i) {
        // Qt numbers the digit keys in a row, so adding i works: i = 0 gives Ctrl+1 and the first
        // module, i = 8 gives Ctrl+9 and the ninth.
        press(static_cast<Qt::Key>(Qt::Key_1 + i), Qt::ControlModifier);
        EXPECT_EQ(router().location(), sidebarModules()[i].route) << "Ctrl+" << i + 1;
    }
}

TEST_F(WorkspaceTest, ModuleShortcutsNavigateWithExactModifiers)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, const char*> cases[] = {
        {Qt::Key_F3, Qt::NoModifier, "/sales"},         {Qt::Key_F4, Qt::NoModifier, "/purchases"},
        {Qt::Key_N, Qt::ControlModifier, "/sales/new"}, {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, "/purchases/new"},
        {Qt::Key_F2, Qt::NoModifier, "/pos"},
    };
    for (const auto& [key, modifiers, location] : cases) {
        // Starting from the dashboard, which is no case's target, makes each key cause a real
        // move.
        router().go(QStringLiteral("/dashboard"));
        // Created after the reset, so it counts only the moves the key press makes.
        QSignalSpy moves(&router(), &Router::locationChanged);
        press(key, modifiers);
        EXPECT_EQ(router().location(), QString::fromLatin1(location));
        EXPECT_EQ(moves.count(), 1) << location; // Ctrl+Shift+N does not also run Ctrl+N
    }
    // A held modifier the binding does not name makes it not match.
    router().go(QStringLiteral("/dashboard"));
    // F3 alone and Ctrl+N are both bound. The added Shift and Alt must stop them, so the location
    // stays put.
    press(Qt::Key_F3, Qt::ShiftModifier);
    press(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard"));
}

TEST_F(WorkspaceTest, ACashierPressingTheShortcutOfAModuleWithoutRightsSeesNoAccess)
{
    showWorkspace();
    signIn(QStringLiteral("cash@example.com"));
    // Ctrl with a digit navigates even without the right: the location becomes "/journal" and the
    // gate covers the page. The route shortcuts in the next test behave differently and do not
    // move at all.
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(router().location(), QStringLiteral("/journal"));
    ASSERT_TRUE(m_workspace->shell()->gate());
    EXPECT_TRUE(m_workspace->shell()->gate()->showsNoAccess());
    // Sales is among the cashier's built-in rights, so the same gate now lets the page through.
    press(Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(m_workspace->shell()->gate()->showsPage());
}

TEST_F(WorkspaceTest, ARouteShortcutIsNotBoundWithoutViewOfItsModules)
{
    // The role is left with sales returns only, so purchases are out of reach while "/sales" still
    // opens.
    setCashierViews({QStringLiteral("sales.returns")});
    showWorkspace();
    signIn(QStringLiteral("cash@example.com"));
    router().go(QStringLiteral("/sales"));
    // Has to exist before the keys are pressed, so that their notes land in its queue.
    NotificationHost host(nullptr);
    press(Qt::Key_F4);
    EXPECT_EQ(router().location(), QStringLiteral("/sales"));
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(router().location(), QStringLiteral("/sales"));
    // Both keys say why nothing opened, as the guarded page does.
    ASSERT_EQ(host.queue().notes().size(), 2u);
    for (const AppNote& note : host.queue().notes())
        EXPECT_EQ(note.title, QStringLiteral("No permission"));
    // Moves off "/sales" first, otherwise F3 would have nowhere to go and the check would prove
    // nothing.
    router().go(QStringLiteral("/sales-returns"));
    press(Qt::Key_F3);
    EXPECT_EQ(router().location(), QStringLiteral("/sales"));
}

TEST_F(WorkspaceTest, PosOutsideTheShellPassesTheRouteGate)
{
    setCashierViews({QStringLiteral("journal")});
    showWorkspace();
    signIn(QStringLiteral("cash@example.com"));
    router().go(QStringLiteral("/pos"));
    EXPECT_FALSE(m_workspace->shell());
    ASSERT_TRUE(m_workspace->currentPage());
    // The point of sale has no shell, so shell()->gate() cannot be asked. The gate wraps the page
    // directly and is found as its parent widget.
    auto* gate = qobject_cast<RouteAccessGate*>(m_workspace->currentPage()->parentWidget());
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->showsNoAccess());
}

TEST_F(WorkspaceTest, BackWalksTheHistoryThenFallsBackToTheDashboard)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    router().go(QStringLiteral("/sales"));
    router().go(QStringLiteral("/sales/new"));
    // The history holds dashboard, sales and new sale. The first step back lands on sales, the
    // second on the dashboard.
    m_workspace->requestBack();
    EXPECT_EQ(router().location(), QStringLiteral("/sales"));
    m_workspace->requestBack();
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard"));
    // Behind the dashboard lies only the sign-in page, which a signed-in user never sees.
    m_workspace->requestBack();
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard"));
    // The third step back finds nothing to return to and asks about leaving. The fixture answers
    // no, so the question is counted and the application is not closed.
    EXPECT_EQ(m_exitQuestions, 1);
    EXPECT_EQ(m_closes, 0);

    // With nothing behind, a page that is not a home page leads to the dashboard.
    navHistory().clear();
    router().go(QStringLiteral("/reports/sales?from=1"));
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard"));
    EXPECT_EQ(m_exitQuestions, 1);
}

TEST_F(WorkspaceTest, SigningOutClearsTheHistoryAndShowsTheSignInPage)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    router().go(QStringLiteral("/sales"));
    authStateProvider().get()->logout();
    ASSERT_TRUE(processEventsUntil([this] { return router().location() == QLatin1String("/login"); }));
    // The history must be empty, or going back could lead the next user into the pages of the last
    // one.
    EXPECT_TRUE(navHistory().stack().isEmpty());
    EXPECT_FALSE(m_workspace->shell());
}

TEST_F(WorkspaceTest, BelowTheWideWidthTheSidebarIsADrawer)
{
    // The limit lies at 1024: at 1023 there is no fixed sidebar and a menu button takes its place,
    // and the resize to 1024 further down brings the sidebar in.
    showWorkspace(1023);
    signIn(QStringLiteral("admin@example.com"));
    AppShell* shell = m_workspace->shell();
    EXPECT_FALSE(shell->sidebar());
    auto* menu = shell->topBar()->findChild<QToolButton*>(QStringLiteral("menuButton"));
    ASSERT_TRUE(menu);
    // The header calendars follow the same limit as the sidebar.
    EXPECT_FALSE(shell->topBar()->findChild<QWidget*>(QStringLiteral("headerCalendars")));
    menu->click();
    ASSERT_TRUE(shell->drawerSidebar());
    EXPECT_EQ(shell->drawerSidebar()->width(), AppShell::drawerWidth);
    // Navigating from the drawer closes it.
    shell->drawerSidebar()->entryButton(QStringLiteral("/sales"))->click();
    QApplication::processEvents();
    EXPECT_EQ(router().location(), QStringLiteral("/sales"));
    EXPECT_FALSE(shell->drawerOpen());

    // The same shell adapts to the new width, so the pointer taken before the resize is still the
    // one to ask.
    m_workspace->resize(1024, 800);
    QApplication::processEvents();
    EXPECT_TRUE(shell->sidebar());
    EXPECT_TRUE(shell->topBar()->findChild<QWidget*>(QStringLiteral("headerCalendars")));
}

TEST_F(WorkspaceTest, EveryModulePageIsTitledWithItsOwnName)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    const std::pair<const char*, const char*> expected[] = {
        {"/dashboard", "Dashboard"},
        {"/accounts", "Accounts"},
        {"/journal", "Journal"},
        {"/sales", "Sales"},
        {"/purchases", "Purchases"},
        {"/products", "Products"},
        {"/expenses", "Expenses"},
        {"/production", "Production"},
        {"/shareholders", "Shareholders"},
        {"/fixed-assets", "Fixed Assets"},
        {"/hr", "HR"},
        {"/documents", "Documents"},
        {"/reports", "Reports"},
        {"/staff", "Staff"},
        {"/settings", "Settings"},
    };
    // Comparing the counts makes a new module without a row here fail, where the loop alone would
    // pass over it unnoticed.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(sidebarModules().size())) << "one row per sidebar module";
    for (const auto& [route, title] : expected) {
        router().go(QString::fromLatin1(route));
        // Lets the page change settle before the title is read.
        QApplication::processEvents();
        EXPECT_EQ(m_workspace->shell()->topBar()->title(), QString::fromLatin1(title)) << route;
    }
}

// The avatar shows the user's name, never the first character of the random id.
TEST_F(WorkspaceTest, TheAvatarShowsTheInitialOfTheUsersName)
{
    // The name is in lower case on purpose of the check: "zahra" must give "Z", so the initial is
    // raised to upper case.
    addUser(QStringLiteral("zahra"), QStringLiteral("zahra@example.com"), QStringLiteral("admin"));
    showWorkspace();
    signIn(QStringLiteral("zahra@example.com"));
    Sidebar* sidebar = m_workspace->shell()->sidebar();
    // The initial comes from the name, so the name has to be there before the avatar is read.
    ASSERT_TRUE(processEventsUntil([sidebar] { return sidebar->userName() == QLatin1String("zahra"); }));
    EXPECT_EQ(sidebar->avatarText(), QStringLiteral("Z"));
}

// The drawer stands on a translucent scrim: its header must not let the page show through.
TEST_F(WorkspaceTest, TheDrawerHeaderIsOpaque)
{
    // 1000 is below the 1024 limit, so the menu button and the drawer are there.
    showWorkspace(1000);
    signIn(QStringLiteral("admin@example.com"));
    AppShell* shell = m_workspace->shell();
    shell->topBar()->findChild<QToolButton*>(QStringLiteral("menuButton"))->click();
    ASSERT_TRUE(shell->drawerSidebar());
    QApplication::processEvents();
    const QImage shot = m_workspace->grab().toImage();
    // A point inside the header, 8 pixels in from the drawer's right edge and 4 below its top,
    // converted to the workspace's coordinates because the picture is of the whole workspace.
    const QPoint header = shell->drawerSidebar()->mapTo(m_workspace, QPoint(AppShell::drawerWidth - 8, 4));
    // The picture holds the final mixed colour. If the header were translucent, scrim and page
    // would tint it and it would differ from the palette's window colour.
    EXPECT_EQ(shot.pixelColor(header).name(), shell->drawerSidebar()->palette().color(QPalette::Window).name());
}

TEST_F(WorkspaceTest, SyncPrioritiesGoOutOncePerLocation)
{
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    router().go(QStringLiteral("/sales/new"));
    router().go(QStringLiteral("/dashboard"));
    router().go(QStringLiteral("/production-auto"));
    QApplication::processEvents();
    // Three moves give two requests, because the dashboard has no tables to put first. Landing
    // there at sign-in adds none either.
    ASSERT_EQ(m_priorities.size(), 2);
    EXPECT_TRUE(m_priorities[0].startsWith(QStringLiteral("sales_invoices,accounts")));
    EXPECT_TRUE(m_priorities[1].startsWith(QStringLiteral("production_entries")));
}

TEST_F(WorkspaceTest, TheBellCountsDueRemindersOfTheTenant)
{
    // Dated one day back, so the reminder is already due, and stored before the workspace is shown
    // so that the badge can count it from the start.
    auto due = RemindersCompanion::insert(QStringLiteral("r1"), QStringLiteral("tenant-1"), QStringLiteral("call"),
                                          QDateTime::currentDateTime().addDays(-1));
    db().reminders().insert(due);
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    TopBar* bar = m_workspace->shell()->topBar();
    EXPECT_EQ(bar->badgeText(), QStringLiteral("1"));
    bar->findChild<QToolButton*>(QStringLiteral("reminderBell"))->click();
    EXPECT_EQ(router().location(), QStringLiteral("/journal"));
}

TEST_F(WorkspaceTest, TheHostOutlivesATripToThePointOfSaleAndASignOut)
{
    int starts = 0;
    int stops = 0;
    // Set before signing in, because the host starts with the sign-in and the start would
    // otherwise go uncounted.
    localHostKeeper().setHooks({[&starts](std::shared_ptr<AppDatabase>) { ++starts; }, [&stops] { ++stops; }});
    showWorkspace();
    signIn(QStringLiteral("admin@example.com"));
    ASSERT_TRUE(processEventsUntil([&starts] { return starts == 1; }));
    // The point of sale takes the shell away and the dashboard brings one back. A host tied to the
    // shell would stop and start again here, and so would one tied to the session at the sign-out
    // below.
    router().go(QStringLiteral("/pos"));
    router().go(QStringLiteral("/dashboard"));
    authStateProvider().get()->logout();
    signIn(QStringLiteral("admin@example.com"));
    QApplication::processEvents();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    // Closing the business is what stops it.
    ActiveAccount::clear();
    // Checked without running the event loop: the stop happens inside ActiveAccount::clear().
    EXPECT_EQ(stops, 1);
    // The hooks hold references to this test's counters, while the keeper is global. They must be
    // gone before the test returns, since TearDown clears the account once more.
    localHostKeeper().setHooks({});
}

} // namespace

TEST_F(WorkspaceTest, ScreenStateFollowsTheSignedInTenant)
{
    // Two currencies belong to tenant-1 and one to another tenant. That one is marked as base as
    // well, so a query that forgot the tenant would show it.
    for (const auto& [id, tenantId, code, isBase] :
         {std::tuple{"c1", "tenant-1", "AFN", true}, std::tuple{"c2", "tenant-1", "USD", false},
          std::tuple{"c3", "other", "EUR", true}}) {
        auto row = CurrenciesCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(tenantId), QString::fromLatin1(code),
                                               QString::fromLatin1(code), QString::fromLatin1(code));
        row.isBase = isBase;
        db().currencies().insert(row);
    }
    showWorkspace();
    EXPECT_EQ(tenantIdProvider().get(), QString());
    EXPECT_TRUE(currencyListProvider().get().empty()) << "nobody signed in: no tenant's currencies";
    // A base currency is answered even while the tenant is empty and the list holds nothing.
    EXPECT_EQ(baseCurrencyProvider().get(), QStringLiteral("AFN"));

    signIn(QStringLiteral("admin@example.com"));
    EXPECT_EQ(tenantIdProvider().get(), QStringLiteral("tenant-1"));
    std::vector<QString> codes;
    for (const Currency& currency : currencyListProvider().get())
        codes.push_back(currency.code);
    // EUR is missing because its row belongs to the other tenant.
    EXPECT_EQ(codes, (std::vector<QString>{QStringLiteral("AFN"), QStringLiteral("USD")}));

    authStateProvider().get()->logout();
    // The providers follow the sign-out through the event loop, so the tenant is awaited before
    // the list is read.
    ASSERT_TRUE(processEventsUntil([] { return tenantIdProvider().get().isEmpty(); }));
    EXPECT_TRUE(currencyListProvider().get().empty());
}

// A role of the business's own shows by its stored name under the user's name, in every
// language; a built-in one in the language chosen.
TEST_F(WorkspaceTest, TheSidebarShowsTheRolesNameNeverItsId)
{
    RoleService roles(db(), QStringLiteral("tenant-1"), StaffActor{m_admin, QStringLiteral("admin"), allPermissions(), true},
                      [] { return QDateTime::currentDateTime(); });
    roles.ensureBuiltins();
    PermissionMap till;
    till.set(QStringLiteral("dashboard"), {PermAction::view});
    // create() returns the id of the new role, and that id is what the user's row stores. The
    // sidebar has to look the name up from it.
    const QString roleId = roles.create(QStringLiteral("Till Cashier"), QString(), till);
    addUser(QStringLiteral("Farid"), QStringLiteral("farid@example.com"), roleId);
    // Signing in before the workspace is shown covers the other order: it opens straight onto the
    // shell, with no sign-in page in between.
    signIn(QStringLiteral("farid@example.com"));
    showWorkspace();
    ASSERT_TRUE(m_workspace->shell());
    Sidebar* sidebar = m_workspace->shell()->sidebar();
    ASSERT_TRUE(processEventsUntil([sidebar] { return sidebar->userName() == QLatin1String("Farid"); }));
    EXPECT_EQ(sidebar->userRole(), QStringLiteral("Till Cashier"));
    localePod().set(QStringLiteral("fa"));
    QApplication::processEvents();
    // The shell is asked for afresh after the language change; the sidebar pointer from before it
    // is not used again.
    ASSERT_TRUE(processEventsUntil([this] { return m_workspace->shell() && m_workspace->shell()->sidebar(); }));
    EXPECT_EQ(m_workspace->shell()->sidebar()->userRole(), QStringLiteral("Till Cashier"));
}

// The next cashier takes over at the open business's chooser: nobody needs the database
// password, and the business stays open.
TEST_F(WorkspaceTest, SwitchUserReachesTheChooserWithTheBusinessStillOpen)
{
    signIn(QStringLiteral("admin@example.com"));
    showWorkspace();
    ASSERT_TRUE(m_workspace->shell());
    QToolButton* switchUser = m_workspace->shell()->sidebar()->switchUserButton();
    ASSERT_TRUE(switchUser->isVisible());
    EXPECT_EQ(switchUser->toolTip(), QStringLiteral("Switch user"));
    // The two buttons stand side by side but do different things: this one closes the business,
    // the other only ends the user's session.
    EXPECT_EQ(m_workspace->shell()->sidebar()->signOutButton()->toolTip(), QStringLiteral("Close business"));
    switchUser->click();
    ASSERT_TRUE(processEventsUntil([this] { return router().location() == QLatin1String("/login"); }));
    // The database stays active while the session ends, which is why the cashier can sign in below
    // without opening the file again.
    EXPECT_TRUE(ActiveAccount::db()) << "the business is still open";
    EXPECT_FALSE(authStateProvider().get()->state().isSignedIn());
    signIn(QStringLiteral("cash@example.com"));
    ASSERT_TRUE(processEventsUntil([this] { return router().location() == QLatin1String("/dashboard"); }));
}
