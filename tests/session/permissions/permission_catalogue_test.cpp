/*
 * Pins the table of permission modules and the rules built on it: the stored text of a role's
 * rights, the built-in defaults and the guards on routes. A PermissionMap is encoded to JSON with
 * one letter per action; decoding filters that text against the table, and permits, canOpenRoute
 * and canViewSection answer from the resulting map. Counts and positions are written out as plain
 * numbers, so adding, moving or removing a module fails several tests here and their figures must
 * be changed with it.
 */
#include "base/permission_catalogue.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const PermActionSet viewOnly{PermAction::view};
const PermActionSet allFour = PermActionSet::all();

// Gives the ids in the map's own order, so comparing two lists checks the order as well as the
// content.
QStringList idsOf(const PermissionMap& map)
{
    QStringList ids;
    for (const auto& entry : map.entries())
        ids.append(entry.first);
    return ids;
}

// Sets the entries in the order listed. Ids are not checked against the catalogue, and an empty
// action set still makes an entry, which the tests for unknown and empty modules rely on.
PermissionMap mapOf(std::initializer_list<std::pair<const char*, PermActionSet>> entries)
{
    PermissionMap map;
    for (const auto& [id, actions] : entries)
        map.set(QString::fromLatin1(id), actions);
    return map;
}

TEST(PermAction, LettersAndLabelKeysFollowTheFixedOrder)
{
    struct Case {
        PermAction action;
        QChar letter;
        const char* labelKey;
    };
    // The label keys do not follow the action names: view is labelled permRead and edit permWrite.
    const Case cases[] = {
        {PermAction::view, u'v', "permRead"},
        {PermAction::add, u'a', "permAdd"},
        {PermAction::edit, u'e', "permWrite"},
        {PermAction::delete_, u'd', "permDelete"},
    };
    // Must hold before the loop, which indexes cases by the positions of kPermActions.
    ASSERT_EQ(std::size(cases), kPermActions.size());
    for (size_t i = 0; i < kPermActions.size(); ++i) {
        EXPECT_EQ(kPermActions[i], cases[i].action) << i;
        EXPECT_EQ(letter(cases[i].action), cases[i].letter) << i;
        EXPECT_EQ(labelKey(cases[i].action), QString::fromLatin1(cases[i].labelKey)) << i;
    }
}

TEST(PermissionCatalogue, SectionsComeInCatalogueOrderWithTheirModuleCounts)
{
    QList<std::pair<QString, int>> sections;
    for (const PermModule& module : kPermModules) {
        // Opens a new entry whenever the route differs from the one before, then counts into the
        // last entry. The first ten modules thus become {"/dashboard", 10} and the eleventh starts
        // "/accounts". A section split into two runs would be listed twice and fail the
        // comparison.
        if (sections.isEmpty() || sections.last().first != module.route)
            sections.append({QString(module.route), 0});
        ++sections.last().second;
    }
    const QList<std::pair<QString, int>> expected = {
        {"/dashboard", 10}, {"/accounts", 4},  {"/journal", 1},    {"/sales", 5},        {"/purchases", 3},
        {"/products", 9},   {"/expenses", 2},  {"/production", 4}, {"/shareholders", 4}, {"/fixed-assets", 6},
        {"/hr", 11},        {"/documents", 3}, {"/reports", 12},   {"/staff", 2},        {"/settings", 1},
    };
    EXPECT_EQ(sections, expected) << "each section once, in one run, in this order";
}

TEST(PermissionCatalogue, IdsAreUniqueAndAllFoundById)
{
    // 77 is the sum of the section counts above. Two modules sharing an id would make the index
    // smaller than that.
    EXPECT_EQ(kPermModuleById().size(), 77);
    for (const PermModule& module : kPermModules) {
        const PermModule* found = kPermModuleById().value(QString(module.id));
        ASSERT_NE(found, nullptr) << QString(module.id).toStdString();
        // Compares addresses: the index points into kPermModules itself and holds no copies.
        EXPECT_EQ(found, &module);
    }
    // A section name is not a module id, and a missing id gives a null pointer.
    EXPECT_EQ(kPermModuleById().value(QStringLiteral("sales")), nullptr);
}

TEST(PermissionCatalogue, DeclaredActionsDependOnTheSection)
{
    for (const PermModule& module : kPermModules) {
        // All four actions are the rule; the view-only sections and settings are the exceptions.
        // These sets matter beyond the table, because decodePermissions cuts stored letters down
        // to them.
        PermActionSet expected = allFour;
        if (module.route == QLatin1StringView("/dashboard") || module.route == QLatin1StringView("/reports"))
            expected = viewOnly;
        else if (module.route == QLatin1StringView("/settings"))
            expected = {PermAction::view, PermAction::edit};
        EXPECT_EQ(module.actions, expected) << QString(module.id).toStdString();
    }
}

TEST(PermissionCatalogue, RowsAtKnownPlaces)
{
    struct Case {
        int row; // 1-based, as in the roles matrix
        const char* id;
        const char* labelKey;
        const char* route;
    };
    // Many rows sit at the edge of a section, so a module added or lost earlier in the table shows
    // up as a shift. Row 15 is the journal, after 10 dashboard and 4 accounts modules; row 63 is
    // the first report, after 62 others.
    const Case cases[] = {
        {1, "dashboard", "dashboard", "/dashboard"},
        {10, "dashboard.system", "dashboardSystemCards", "/dashboard"},
        {11, "accounts.ledger", "allAccounts", "/accounts"},
        {15, "journal", "navJournal", "/journal"},
        {35, "production.formulas", "productionRawRelation", "/production"},
        {43, "fixedAssets.list", "assetList", "/fixed-assets"},
        {63, "reports.financial", "financialReports", "/reports"},
        {64, "reports.profitLoss", "profitLoss", "/reports"},
        {69, "reports.payables", "vendorBalances", "/reports"},
        {76, "staff.roles", "role", "/staff"},
        {77, "settings", "settings", "/settings"},
    };
    for (const Case& c : cases) {
        const PermModule& module = kPermModules[static_cast<size_t>(c.row - 1)];
        EXPECT_EQ(module.id, QLatin1StringView(c.id)) << c.row;
        EXPECT_EQ(module.labelKey, QLatin1StringView(c.labelKey)) << c.row;
        EXPECT_EQ(module.route, QLatin1StringView(c.route)) << c.row;
    }
}

TEST(EncodePermissions, WritesLettersInFixedOrderAndKeysInMapOrder)
{
    // Inserted as delete, view, add but written "vad": the letters come in the fixed order v, a,
    // e, d whatever the order of insertion.
    PermActionSet invoices;
    invoices.insert(PermAction::delete_);
    invoices.insert(PermAction::view);
    invoices.insert(PermAction::add);
    EXPECT_EQ(encodePermissions(mapOf({{"dashboard", viewOnly}, {"sales.invoices", invoices}})),
              QStringLiteral(R"({"dashboard":"v","sales.invoices":"vad"})"));
    EXPECT_EQ(encodePermissions(mapOf({{"sales.invoices", allFour}, {"dashboard", viewOnly}})),
              QStringLiteral(R"({"sales.invoices":"vaed","dashboard":"v"})"))
        << "the map's order, not sorted";
}

// A module without actions is not written, so after a round trip it is absent and no longer
// present but empty. Unknown ids do get written here, although decodePermissions drops them again.
TEST(EncodePermissions, LeavesOutEmptySetsAndKeepsUnknownIds)
{
    EXPECT_EQ(encodePermissions(PermissionMap()), QStringLiteral("{}"));
    EXPECT_EQ(encodePermissions(mapOf({{"journal", {}}})), QStringLiteral("{}"));
    EXPECT_EQ(encodePermissions(mapOf({{"journal", {}}, {"custom.thing", {PermAction::edit}}})),
              QStringLiteral(R"({"custom.thing":"e"})"));
}

TEST(DecodePermissions, AnythingButAnObjectOfTextsGivesAnEmptyMap)
{
    struct Case {
        const char* name;
        const char* stored;
    };
    // One value of the wrong type empties the whole map, so a damaged text grants nothing at all.
    // That holds under an unknown id too, where the value has to be checked before the id is
    // filtered out. A null value is missing from this list because it is accepted, as the next
    // test shows.
    const Case cases[] = {
        {"empty", ""},
        {"blanks", "  \n\t "},
        {"not JSON", "dashboard:v"},
        {"cut off", R"({"dashboard":"v")"},
        {"array", R"(["dashboard"])"},
        {"bare text", R"("v")"},
        {"number value", R"({"dashboard":5})"},
        {"boolean value", R"({"dashboard":true})"},
        {"object value", R"({"dashboard":{"v":1}})"},
        {"one bad value spoils the good ones", R"({"dashboard":"v","journal":["v"]})"},
        {"bad value under an unknown id", R"({"dashboard":"v","nope":1})"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(decodePermissions(QString::fromUtf8(c.stored)).isEmpty()) << c.name;
}

TEST(DecodePermissions, KeepsOnlyCatalogueModulesAndTheirDeclaredActions)
{
    // Traced by module: dashboard declares view alone, so "vaed" shrinks to view; settings
    // declares view and edit, so "dav" loses d and a; the null leaves journal present without
    // actions; the unknown module is dropped.
    const PermissionMap map
        = decodePermissions(QStringLiteral(R"({"dashboard":"vaed","settings":"dav","journal":null,"unknown.module":"v"})"));
    EXPECT_EQ(idsOf(map), (QStringList{"dashboard", "settings", "journal"}));
    EXPECT_EQ(map.actions(QStringLiteral("dashboard")), viewOnly);
    EXPECT_EQ(map.actions(QStringLiteral("settings")), viewOnly);
    EXPECT_TRUE(map.contains(QStringLiteral("journal")));
    EXPECT_TRUE(map.actions(QStringLiteral("journal")).isEmpty());
    EXPECT_EQ(decodePermissions(QStringLiteral(R"({"settings":"vaed"})")).actions(QStringLiteral("settings")),
              (PermActionSet{PermAction::view, PermAction::edit}));
}

TEST(DecodePermissions, OnlyThePresenceOfEachLetterCounts)
{
    struct Case {
        const char* letters;
        PermActionSet expected;
    };
    // Order, repeats and foreign characters do not matter: "x-e_d!" gives edit and delete because
    // it contains an e and a d. An upper-case letter counts as foreign.
    const Case cases[] = {
        {"dav", {PermAction::view, PermAction::add, PermAction::delete_}},
        {"vvvv", viewOnly},
        {"x-e_d!", {PermAction::edit, PermAction::delete_}},
        {"VAED", {}}, // letters are lower case
        {"", {}},
    };
    for (const Case& c : cases) {
        const QString stored = QStringLiteral(R"({"journal":"%1"})").arg(QString::fromLatin1(c.letters));
        EXPECT_EQ(decodePermissions(stored).actions(QStringLiteral("journal")), c.expected) << c.letters;
    }
}

// The ids are deliberately neither alphabetical nor in catalogue order. QJsonObject sorts its
// keys, so a decoder that took the order from one would fail here.
TEST(DecodePermissions, KeepsTheOrderOfTheText)
{
    const PermissionMap map = decodePermissions(QStringLiteral(R"({ "staff.users" : "v", "dashboard":"v", "journal":"ae" })"));
    EXPECT_EQ(idsOf(map), (QStringList{"staff.users", "dashboard", "journal"}));
    EXPECT_EQ(encodePermissions(map), QStringLiteral(R"({"staff.users":"v","dashboard":"v","journal":"ae"})"));
}

TEST(DecodePermissions, ReadsBackEverythingThatWasEncoded)
{
    const QString stored = encodePermissions(allPermissions());
    // Read with Qt's own parser and not with decodePermissions, which shows that the text is valid
    // JSON and that its 77 keys are distinct.
    EXPECT_EQ(QJsonDocument::fromJson(stored.toUtf8()).object().size(), 77);
    const PermissionMap decoded = decodePermissions(stored);
    EXPECT_EQ(decoded, allPermissions());
    // Checks the order by itself, so the test does not depend on whether map equality takes it
    // into account.
    EXPECT_EQ(idsOf(decoded), idsOf(allPermissions()));
    EXPECT_EQ(encodePermissions(decoded), stored);
}

TEST(Permits, NeedsTheModuleAndTheAction)
{
    // Covers the ways to be refused: the module lacks the action, is present with an empty set, or
    // is absent.
    const PermissionMap map = mapOf({{"journal", {PermAction::view, PermAction::edit}}, {"dashboard", {}}});
    EXPECT_TRUE(permits(map, QStringLiteral("journal"), PermAction::edit));
    EXPECT_FALSE(permits(map, QStringLiteral("journal"), PermAction::add));
    EXPECT_FALSE(permits(map, QStringLiteral("dashboard"), PermAction::view)) << "present but empty";
    EXPECT_FALSE(permits(map, QStringLiteral("sales.invoices"), PermAction::view)) << "absent";
    EXPECT_FALSE(permits(PermissionMap(), QStringLiteral("journal"), PermAction::view));
}

TEST(IsFullAccessRole, OnlyAdminAndSuperAdmin)
{
    EXPECT_TRUE(isFullAccessRole(QStringLiteral("admin")));
    EXPECT_TRUE(isFullAccessRole(QStringLiteral("super_admin")));
    // The match is exact: a capital letter or a trailing blank is enough to lose full access.
    for (const char* other : {"Admin", "manager", "cashier", "", "admin "})
        EXPECT_FALSE(isFullAccessRole(QString::fromLatin1(other))) << other;
}

TEST(AllPermissions, EveryModuleWithItsDeclaredActionsInCatalogueOrder)
{
    const PermissionMap all = allPermissions();
    ASSERT_EQ(all.size(), 77);
    // Compared position by position, since equal sets of ids would not show a change of order.
    for (size_t i = 0; i < kPermModules.size(); ++i) {
        EXPECT_EQ(all.entries()[static_cast<qsizetype>(i)].first, QString(kPermModules[i].id));
        EXPECT_EQ(all.entries()[static_cast<qsizetype>(i)].second, kPermModules[i].actions);
    }
}

TEST(BuiltinDefaultPermissions, ManagerLacksSettingsAndCashierKeepsToItsFourSections)
{
    const PermissionMap manager = builtinDefaultPermissions(QStringLiteral("manager"));
    // All 77 modules less the one for settings.
    EXPECT_EQ(manager.size(), 76);
    EXPECT_FALSE(manager.contains(QStringLiteral("settings")));
    EXPECT_EQ(manager.actions(QStringLiteral("staff.roles")), allFour);

    const PermissionMap cashier = builtinDefaultPermissions(QStringLiteral("cashier"));
    // 10 dashboard, 4 accounts, 5 sales and 3 purchases modules make 22. The journal stays out
    // although it stands next to accounts in the table.
    EXPECT_EQ(cashier.size(), 22);
    EXPECT_FALSE(cashier.contains(QStringLiteral("journal")));
    EXPECT_EQ(cashier.actions(QStringLiteral("dashboard.system")), viewOnly);
    EXPECT_EQ(cashier.actions(QStringLiteral("accounts.currencies")), allFour);
    EXPECT_EQ(cashier.actions(QStringLiteral("purchases.transit")), allFour);
    EXPECT_FALSE(cashier.contains(QStringLiteral("products.items")));

    for (const char* other : {"admin", "super_admin", "custom-role-id", ""})
        EXPECT_EQ(builtinDefaultPermissions(QString::fromLatin1(other)), allPermissions()) << other;
}

TEST(ModulesForRoute, FirstMatchingRuleWins)
{
    struct Case {
        const char* path;
        std::optional<QStringList> modules;
    };
    const QStringList sales{"sales.invoices", "sales.returns", "sales.estimates", "sales.services", "sales.otherIncome"};
    const QStringList accounts{"accounts.ledger", "accounts.fiscalYear", "accounts.coa", "accounts.currencies"};
    // Narrow rules have to come before wide ones: "/reports/ar-ap/vendors/9/aging" must meet the
    // vendors rule before "/reports/ar-ap", and both before "/reports", which lists all twelve
    // report modules. A prefix counts only up to a slash or the end of the path, so "/sales/new"
    // belongs to "/sales" but "/salesreport" does not. nullopt means that no rule guards the path,
    // which is not the same as an empty list.
    const Case cases[] = {
        {"/", QStringList{"dashboard"}},
        {"/dashboard", QStringList{"dashboard"}},
        {"/dashboard/anything", QStringList{"dashboard"}},
        {"/pos", QStringList{"sales.invoices"}},
        {"/sales", sales},
        {"/sales/new", sales},
        {"/sales-returns", QStringList{"sales.returns"}},
        {"/salesreport", std::nullopt},
        {"/estimates/7", QStringList{"sales.estimates"}},
        {"/coa-journal", QStringList{"accounts.coa", "journal"}},
        {"/coa", QStringList{"accounts.coa"}},
        {"/customers/12/ledger", accounts},
        {"/vendors", accounts},
        {"/production-auto", QStringList{"production.auto"}},
        {"/production/depot", QStringList{"production.formulas", "production.auto", "production.manual", "production.depot"}},
        {"/reports/financial/balance-sheet", QStringList{"reports.financial", "reports.profitLoss"}},
        {"/reports/ar-ap", QStringList{"reports.receivables"}},
        {"/reports/ar-ap/customers", QStringList{"reports.receivables"}},
        {"/reports/ar-ap/vendors", QStringList{"reports.payables"}},
        {"/reports/ar-ap/vendors/9/aging", QStringList{"reports.payables"}},
        {"/reports/hr", QStringList{"reports.hr"}},
        {"/reports/something-new",
         QStringList{"reports.financial", "reports.profitLoss", "reports.sales", "reports.purchases", "reports.inventory",
                     "reports.receivables", "reports.payables", "reports.expenses", "reports.production", "reports.fixedAssets",
                     "reports.hr", "reports.audit"}},
        {"/roles", QStringList{"staff.roles"}},
        {"/staff", QStringList{"staff.users", "staff.roles"}},
        {"/settings/printing", QStringList{"settings"}},
        {"/login", std::nullopt},
        {"/register", std::nullopt},
        {"/setup-business", std::nullopt},
        {"", std::nullopt},
        {"dashboard", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modulesForRoute(QString::fromLatin1(c.path)), c.modules) << c.path;
}

TEST(ModulesForRoute, EverySectionRouteIsGuardedByCatalogueModules)
{
    for (const PermModule& module : kPermModules) {
        const std::optional<QStringList> modules = modulesForRoute(QString(module.route));
        // nullopt here would leave a whole section open to everyone, because canOpenRoute lets
        // unguarded paths through.
        ASSERT_TRUE(modules.has_value()) << QString(module.route).toStdString();
        ASSERT_FALSE(modules->isEmpty());
        // Decoding drops ids that are not in the catalogue, so a guard naming such an id could
        // never be met by a stored role.
        for (const QString& id : *modules)
            EXPECT_TRUE(kPermModuleById().contains(id)) << id.toStdString();
    }
}

// View of one listed module is enough: the journal alone opens "/coa-journal", which lists
// accounts.coa and journal, but not "/coa", which lists accounts.coa alone. An empty map still
// opens "/login", which has no guard.
TEST(CanOpenRoute, UnguardedAlwaysAndGuardedWithViewOfAnyItsModules)
{
    const PermissionMap none;
    const PermissionMap journalOnly = mapOf({{"journal", viewOnly}});
    const PermissionMap coaEditOnly = mapOf({{"accounts.coa", {PermAction::edit}}});
    EXPECT_TRUE(canOpenRoute(none, QStringLiteral("/login")));
    EXPECT_FALSE(canOpenRoute(none, QStringLiteral("/dashboard")));
    EXPECT_FALSE(canOpenRoute(none, QStringLiteral("/")));
    EXPECT_TRUE(canOpenRoute(journalOnly, QStringLiteral("/coa-journal")));
    EXPECT_FALSE(canOpenRoute(journalOnly, QStringLiteral("/coa")));
    EXPECT_FALSE(canOpenRoute(coaEditOnly, QStringLiteral("/coa"))) << "edit without view opens nothing";
}

// Stricter than canOpenRoute: the text must equal a module's route, so a trailing slash already
// fails, and "/roles" is refused even with all permissions although modulesForRoute knows it.
// Within a section one viewable module is enough, as staff.roles alone shows for "/staff".
TEST(CanViewSection, NeedsViewOfAModuleOfExactlyThatRoute)
{
    EXPECT_FALSE(canViewSection(allPermissions(), QStringLiteral("/roles"))) << "no module has the route /roles";
    EXPECT_FALSE(canViewSection(allPermissions(), QStringLiteral("/sales/")));
    EXPECT_TRUE(canViewSection(mapOf({{"staff.roles", viewOnly}}), QStringLiteral("/staff")));
    EXPECT_FALSE(canViewSection(mapOf({{"staff.roles", {PermAction::add}}}), QStringLiteral("/staff")));
    EXPECT_FALSE(canViewSection(PermissionMap(), QStringLiteral("/dashboard")));
}

} // namespace
