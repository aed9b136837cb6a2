/*
 * Drives a PermissionState through signed out, loading, load failed and ready, then asks can,
 * guardPermission, canOpenRoute, canViewSection and routeGate for their verdicts. The fixture puts
 * a reporter on its state, so a refused guard lands in m_refusals while an allowed write lands in
 * m_written, and the guard tests compare the two. Tests that vary the state freely build a
 * PermissionState of their own. The last two tests cover when the state announces a change and how
 * permissionsForRole turns a role id and an optional stored row into rights.
 */
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/users/role_permissions.h"
#include "session/permission_checks.h"
#include "test_printers.h"

#include <gtest/gtest.h>

namespace permission_checks_test {

namespace {

const PermActionSet viewOnly{PermAction::view};

// Sets the entries in the order given, which lets a test build equal rights in two different
// orders. The ids go through fromLatin1, so they must stay within Latin-1.
PermissionMap mapOf(std::initializer_list<std::pair<const char*, PermActionSet>> entries)
{
    PermissionMap map;
    for (const auto& [id, actions] : entries)
        map.set(QString::fromLatin1(id), actions);
    return map;
}

// A state with a reporter that records what the user would be told.
class PermissionChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies the refusal, so its texts can still be checked after the guard has returned.
        m_state.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.push_back(refusal); });
    }
    // The hook is set through a free function, not on the fixture's state, so it would outlive the
    // test. Left in place, it would hand a translated title to later tests that expect the English
    // one.
    void TearDown() override { kv::setTranslateHook({}); }

    // What a screen's writing action does: guard first, write only when allowed.
    void saveRecord(PermAction action, const QString& module)
    {
        // The guard itself calls the reporter, so a refused caller only has to return. Reaching
        // the push below means the check let the write through.
        if (!guardPermission(m_state, action, module))
            return;
        m_written.push_back(module);
    }

    PermissionState m_state;
    // Loops clear this before each case, so a size of 1 means exactly one report for that attempt.
    std::vector<PermissionRefusal> m_refusals;
    // Not cleared between cases, so one empty check after a loop proves that no case wrote.
    std::vector<QString> m_written;
};

TEST_F(PermissionChecksTest, CanFailsClosedUntilRightsAreKnownAndForUnknownModules)
{
    struct Case {
        const char* name;
        std::function<void(PermissionState&)> arrange;
        const char* module;
        bool expected;
    };
    const Case cases[] = {
        {"signed out", [](PermissionState& s) { s.setSignedOut(); }, "dashboard", false},
        {"loading", [](PermissionState& s) { s.setLoading(); }, "dashboard", false},
        {"full rights but no module named", [](PermissionState& s) { s.setPermissions(allPermissions()); }, "", false},
        {"full rights, module not in the catalogue", [](PermissionState& s) { s.setPermissions(allPermissions()); }, "sales",
         false},
        {"custom id present in the map but not in the catalogue",
         [](PermissionState& s) {
             // The map grants every action on this id and the answer is still no: can wants the
             // module in the catalogue as well as in the map.
             s.setPermissions(mapOf({{"custom.thing", PermActionSet::all()}}));
         },
         "custom.thing", false},
        {"granted",
         [](PermissionState& s) {
             s.setPermissions(mapOf({{"journal", viewOnly}}));
         },
         "journal", true},
        {"not granted",
         [](PermissionState& s) {
             s.setPermissions(mapOf({{"journal", viewOnly}}));
         },
         "dashboard", false},
    };
    for (const Case& c : cases) {
        // A new state per case keeps the rights set by one case from deciding the next.
        PermissionState state;
        c.arrange(state);
        EXPECT_EQ(can(state, PermAction::view, QString::fromLatin1(c.module)), c.expected) << c.name;
    }
}

TEST_F(PermissionChecksTest, AGrantedActionPassesTheGuardSilently)
{
    m_state.setPermissions(mapOf({{"sales.invoices", {PermAction::view, PermAction::add}}}));
    saveRecord(PermAction::add, QStringLiteral("sales.invoices"));
    EXPECT_EQ(m_written, std::vector<QString>{QStringLiteral("sales.invoices")});
    EXPECT_TRUE(m_refusals.empty());
}

TEST_F(PermissionChecksTest, ARefusedActionTellsTheUserWhyAndWritesNothing)
{
    struct Case {
        PermAction action;
        const char* messageKey;
        const char* message;
    };
    const Case cases[] = {
        {PermAction::view, "noPermissionView", "Your role can't open this page. Ask an admin to give your role Read on it."},
        {PermAction::add, "noPermissionAdd", "Your role can't add records here."},
        {PermAction::edit, "noPermissionEdit", "Your role can't change records here."},
        {PermAction::delete_, "noPermissionDelete", "Your role can't delete records here."},
    };
    // The journal entry exists but holds no actions. The module is known and the rights are
    // loaded, so the reason has to be notPermitted rather than unknownModule or loading.
    m_state.setPermissions(mapOf({{"journal", {}}}));
    for (const Case& c : cases) {
        m_refusals.clear();
        saveRecord(c.action, QStringLiteral("journal"));
        // Must be an ASSERT: front() on an empty vector is undefined, so the test has to stop here
        // if nothing was reported.
        ASSERT_EQ(m_refusals.size(), 1u) << c.messageKey;
        const PermissionRefusal& refusal = m_refusals.front();
        EXPECT_EQ(refusal.reason, RefusalReason::notPermitted);
        EXPECT_EQ(refusal.action, c.action);
        EXPECT_EQ(refusal.module, QStringLiteral("journal"));
        EXPECT_EQ(refusal.titleKey, QStringLiteral("noPermissionTitle"));
        EXPECT_EQ(refusal.title, QStringLiteral("No permission"));
        EXPECT_EQ(refusal.messageKey, QString::fromLatin1(c.messageKey));
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(m_written.empty());
}

TEST_F(PermissionChecksTest, TheGuardRefusesUntilRightsAreKnownAndForUnknownModules)
{
    struct Case {
        const char* name;
        std::function<void(PermissionState&)> arrange;
        const char* module;
        RefusalReason reason;
    };
    // The last two cases hold full rights, which leaves the module id as the only possible cause
    // of refusal. "jurnal" is one letter short of the real id "journal" and gets no benefit from
    // looking like it.
    const Case cases[] = {
        {"signed out", [](PermissionState& s) { s.setSignedOut(); }, "journal", RefusalReason::signedOut},
        {"loading", [](PermissionState& s) { s.setLoading(); }, "journal", RefusalReason::loading},
        {"no module named", [](PermissionState& s) { s.setPermissions(allPermissions()); }, "", RefusalReason::unknownModule},
        {"module not in the catalogue", [](PermissionState& s) { s.setPermissions(allPermissions()); }, "jurnal",
         RefusalReason::unknownModule},
    };
    for (const Case& c : cases) {
        m_refusals.clear();
        // Runs on the shared state because the reporter is attached there. Each setter replaces
        // the phase left by the case before, so the order of the cases doesn't matter.
        c.arrange(m_state);
        saveRecord(PermAction::edit, QString::fromLatin1(c.module));
        ASSERT_EQ(m_refusals.size(), 1u) << c.name;
        EXPECT_EQ(m_refusals.front().reason, c.reason) << c.name;
        // The message key follows the action and not the reason: all four cases ask for edit, so
        // all four get noPermissionEdit while the reason differs.
        EXPECT_EQ(m_refusals.front().messageKey, QStringLiteral("noPermissionEdit")) << c.name;
    }
    EXPECT_TRUE(m_written.empty());
}

TEST_F(PermissionChecksTest, RefusalTextsComeFromTheTranslationWhenItHasThem)
{
    // Title and message are looked up separately, each by its own key. An empty string means "no
    // translation", so one refusal can carry a translated title beside an English message.
    kv::setTranslateHook([](const QString& key) {
        if (key == QLatin1StringView("noPermissionTitle"))
            return QStringLiteral("اجازه نشته");
        return QString(); // the table lacks the message: English stays
    });
    m_state.setPermissions(PermissionMap());
    saveRecord(PermAction::delete_, QStringLiteral("journal"));
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_EQ(m_refusals.front().title, QStringLiteral("اجازه نشته"));
    EXPECT_EQ(m_refusals.front().message, QStringLiteral("Your role can't delete records here."));
}

TEST_F(PermissionChecksTest, WithoutAReporterTheGuardStillRefuses)
{
    // No reporter is set here. The verdict must not depend on anyone listening, or a screen
    // without one would let the write through.
    PermissionState bare;
    bare.setPermissions(PermissionMap());
    EXPECT_FALSE(guardPermission(bare, PermAction::add, QStringLiteral("journal")));
}

TEST_F(PermissionChecksTest, RouteAndSectionChecksFailClosedUntilRightsAreKnown)
{
    // With loading false the state is left untouched, which is the signed-out phase it starts in.
    // Both phases must give the same answers.
    for (const bool loading : {true, false}) {
        PermissionState state;
        if (loading)
            state.setLoading();
        // An unguarded route opens in either phase; a signed-out user could not reach the login
        // page otherwise.
        EXPECT_TRUE(canOpenRoute(state, QStringLiteral("/login"))) << "a route nobody guards";
        EXPECT_FALSE(canOpenRoute(state, QStringLiteral("/dashboard")));
        EXPECT_FALSE(canViewSection(state, QStringLiteral("/dashboard")));
    }
    // From here the rights are known and hold view on the dashboard alone, so refusals now come
    // from the map and not from the phase.
    m_state.setPermissions(mapOf({{"dashboard", viewOnly}}));
    EXPECT_TRUE(canOpenRoute(m_state, QStringLiteral("/")));
    EXPECT_FALSE(canOpenRoute(m_state, QStringLiteral("/journal")));
    // canViewSection takes a route path, not a module id.
    EXPECT_TRUE(canViewSection(m_state, QStringLiteral("/dashboard")));
    EXPECT_FALSE(canViewSection(m_state, QStringLiteral("/sales")));
}

TEST_F(PermissionChecksTest, TheRouteGatePicksTheFirstViewableModuleAsScope)
{
    // Two sales modules are viewable but a page gets a single scope, so the gate has to settle on
    // one of them: sales.estimates.
    m_state.setPermissions(mapOf({{"sales.estimates", viewOnly}, {"sales.services", viewOnly}}));
    const RouteGateDecision decision = routeGate(m_state, QStringLiteral("/sales/new"));
    EXPECT_EQ(decision.outcome, RouteGateDecision::Outcome::showPage);
    EXPECT_EQ(decision.scopeModule, QStringLiteral("sales.estimates"));

    // a guard in that scope checks that module
    EXPECT_FALSE(guardPermission(m_state, PermAction::add, decision.scopeModule));
    // The refusal names the scope module. Only view is held on it, so passing the route gate does
    // not imply that add is allowed inside the page.
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_EQ(m_refusals.front().module, QStringLiteral("sales.estimates"));
}

TEST_F(PermissionChecksTest, TheRouteGateShowsNoAccessWithTheDashboardOfferedOnlyWhenViewable)
{
    m_state.setPermissions(mapOf({{"dashboard", viewOnly}}));
    RouteGateDecision decision = routeGate(m_state, QStringLiteral("/journal"));
    EXPECT_EQ(decision.outcome, RouteGateDecision::Outcome::noAccess);
    EXPECT_TRUE(decision.canOpenDashboard);

    // Every action on one module opens neither the journal nor the dashboard, so the no-access
    // page must not offer a dashboard link that would be refused too.
    m_state.setPermissions(mapOf({{"sales.invoices", PermActionSet::all()}}));
    decision = routeGate(m_state, QStringLiteral("/journal"));
    EXPECT_EQ(decision.outcome, RouteGateDecision::Outcome::noAccess);
    EXPECT_FALSE(decision.canOpenDashboard);

    // Signed out ends in noAccess, not waitForRights: there are no rights on the way to wait for.
    m_state.setSignedOut();
    decision = routeGate(m_state, QStringLiteral("/journal"));
    EXPECT_EQ(decision.outcome, RouteGateDecision::Outcome::noAccess);
    EXPECT_FALSE(decision.canOpenDashboard);
}

TEST_F(PermissionChecksTest, TheRouteGateWaitsForRightsOnGuardedRoutesOnly)
{
    m_state.setLoading();
    EXPECT_EQ(routeGate(m_state, QStringLiteral("/journal")).outcome, RouteGateDecision::Outcome::waitForRights);
    const RouteGateDecision open = routeGate(m_state, QStringLiteral("/setup-business"));
    EXPECT_EQ(open.outcome, RouteGateDecision::Outcome::showPage);
    // No module stands behind an unguarded route, so code that reads scopeModule must cope with an
    // empty one.
    EXPECT_TRUE(open.scopeModule.isEmpty());
}

TEST_F(PermissionChecksTest, UnreadableRightsLeaveTheDashboardAlone)
{
    // A failed load is neither signed out nor waiting: the dashboard page still opens, so the user
    // has somewhere to land. The fallback stops at that page and does not reach dashboard.charts.
    m_state.setLoadFailed();
    EXPECT_EQ(routeGate(m_state, QStringLiteral("/dashboard")).outcome, RouteGateDecision::Outcome::showPage);
    EXPECT_EQ(routeGate(m_state, QStringLiteral("/sales")).outcome, RouteGateDecision::Outcome::noAccess);
    EXPECT_FALSE(can(m_state, PermAction::view, QStringLiteral("dashboard.charts")));
}

TEST(PermissionState, AnnouncesOnlyRealChanges)
{
    PermissionState state;
    int changes = 0;
    // Connecting without a context object makes the call direct, so the counter is already up to
    // date when a setter returns and no event loop is needed.
    QObject::connect(&state, &PermissionState::changed, [&] { ++changes; });
    state.setSignedOut();
    EXPECT_EQ(changes, 0) << "it starts signed out";
    state.setLoading();
    EXPECT_EQ(changes, 1);
    state.setPermissions(mapOf({{"journal", viewOnly}, {"dashboard", viewOnly}}));
    EXPECT_EQ(changes, 2);
    // Compared by content: the same two modules with the same actions, listed the other way round,
    // emit nothing.
    state.setPermissions(mapOf({{"dashboard", viewOnly}, {"journal", viewOnly}}));
    EXPECT_EQ(changes, 2) << "the same rights in another order";
    // One action more on journal is enough to count as a change.
    state.setPermissions(mapOf({{"dashboard", viewOnly}, {"journal", {PermAction::view, PermAction::edit}}}));
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(can(state, PermAction::edit, QStringLiteral("journal")));
    state.setSignedOut();
    EXPECT_EQ(changes, 4);
    // Signing out leaves a null pointer rather than an empty map, so callers have to test it
    // before use.
    EXPECT_EQ(state.permissions(), nullptr);
}

TEST(PermissionsForRole, FollowsTheRoleAndItsRow)
{
    using Row = std::optional<RolePermissionsRow>;
    // The row's first member is the stored rights, a JSON object from module id to action letters,
    // where "v" decodes to view. The second says whether the row is deleted. The outer braces
    // build the optional, the inner ones the row.
    const Row live{{QStringLiteral(R"({"journal":"v"})"), false}};
    const Row deleted{{QStringLiteral(R"({"journal":"v"})"), true}};
    struct Case {
        const char* name;
        const char* roleId;
        Row row;
        PermissionMap expected;
    };
    // The cases fix an order of precedence. Admin ids ignore the row; otherwise a live row
    // decides, even for a built-in role. Only a missing or deleted row falls back, to the built-in
    // defaults for manager and cashier and to the dashboard for other ids. An unreadable live row
    // does not fall back: it gives an empty map, so damaged data can't restore wider defaults.
    const Case cases[] = {
        {"admin ignores its row", "admin", Row{{QStringLiteral("{}"), false}}, allPermissions()},
        {"super_admin without a row", "super_admin", std::nullopt, allPermissions()},
        {"a live custom row", "auditor", live, mapOf({{"journal", viewOnly}})},
        {"a live built-in row wins over the defaults", "manager", live, mapOf({{"journal", viewOnly}})},
        {"an unreadable row grants nothing", "cashier", Row{{QStringLiteral("{oops"), false}}, PermissionMap()},
        {"manager whose row was deleted", "manager", deleted, builtinDefaultPermissions(QStringLiteral("manager"))},
        {"cashier without a row", "cashier", std::nullopt, builtinDefaultPermissions(QStringLiteral("cashier"))},
        {"custom role whose row was deleted", "auditor", deleted, dashboardOnlyPermissions()},
        {"custom role without a row", "auditor", std::nullopt, dashboardOnlyPermissions()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(permissionsForRole(QString::fromLatin1(c.roleId), c.row), c.expected) << c.name;
    EXPECT_EQ(dashboardOnlyPermissions(), mapOf({{"dashboard", viewOnly}}));
}

} // namespace

} // namespace permission_checks_test
