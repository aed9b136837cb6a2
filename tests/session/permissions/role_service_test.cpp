/*
 * Runs RoleService against the fixture's database: seeding the built-in roles, creating, updating,
 * removing, watching and counting users. service() builds a new instance per call for a chosen
 * StaffActor, so results carry over only through the database. refusalOf turns a RoleException
 * into its code, which lets one comparison cover success and refusal alike. The tests then read
 * the roles table and the sync records to see what was or wasn't written, and the later ones vary
 * the actor to test who may do what.
 */
#include "auth_fixture.h"
#include "base/permission_catalogue.h"
#include "session/auth/role_service.h"
#include "support/wait.h"
#include "test_printers.h"

namespace role_service_test {

namespace {

PermissionMap mapOf(std::initializer_list<std::pair<const char*, PermActionSet>> entries)
{
    PermissionMap map;
    for (const auto& [id, actions] : entries)
        map.set(QString::fromLatin1(id), actions);
    return map;
}

StaffActor fullAccessActor()
{
    // The last member is fullAccess. It is what lifts the limit on granting, apart from the rights
    // map beside it.
    return StaffActor{QStringLiteral("u-admin"), QStringLiteral("admin"), allPermissions(), true};
}

class RoleServiceTest : public AuthFileTest {
protected:
    // Leaving the argument out gives a full-access actor, while passing std::nullopt means nobody
    // is signed in; the two are opposites.
    RoleService service(std::optional<StaffActor> actor = fullAccessActor())
    {
        return RoleService(db(), QStringLiteral("tenant-1"), std::move(actor), clock());
    }

    // Only RoleException is caught, so any other exception escapes and fails the test instead of
    // passing for a refusal. The parentheses in the success value keep it apart from the codes.
    QString refusalOf(const std::function<void()>& change)
    {
        try {
            change();
        } catch (const RoleException& refusal) {
            return refusal.code();
        }
        return QStringLiteral("(accepted)");
    }

    // Filters by table, so records about users or other entities can't shift the count.
    qint64 roleSyncRecords() { return db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'roles'")}); }
};

TEST_F(RoleServiceTest, AFreshBusinessGetsTheThreeBuiltInRolesWithTheFixedStampAndNoSyncRecords)
{
    // Called twice on purpose of the count below: a second run must find the rows and still leave
    // three, not six.
    service().ensureBuiltins();
    service().ensureBuiltins();
    const auto roles = db().roles().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(roles.size(), 3u);
    const char* ids[] = {"admin", "manager", "cashier"};
    const char* names[] = {"Admin", "Manager", "Cashier"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(roles[i].id, QString::fromLatin1(ids[i]));
        EXPECT_EQ(roles[i].name, QString::fromLatin1(names[i]));
        EXPECT_TRUE(roles[i].isSystem);
        // A fixed local time, not the test clock's now(), so the seeded rows don't depend on when
        // seeding ran.
        EXPECT_EQ(roles[i].createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        EXPECT_EQ(roles[i].updatedAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        EXPECT_EQ(decodePermissions(roles[i].permissions), builtinDefaultPermissions(roles[i].id));
    }
    EXPECT_EQ(roleSyncRecords(), 0);
}

TEST_F(RoleServiceTest, ADeletedBuiltInRoleIsNotSeededAgain)
{
    service().ensureBuiltins();
    // Set by raw SQL because remove() refuses built-in roles.
    db().customStatement(QStringLiteral("UPDATE \"roles\" SET \"is_deleted\" = 1 WHERE \"id\" = 'cashier'"));
    service().ensureBuiltins();
    // The count includes rows marked as deleted. Seeding therefore has to go by whether the row
    // exists, not by whether it is live, or the deleted cashier would come back.
    EXPECT_EQ(db().roles().count(), 3);
    EXPECT_TRUE(db().roles().findByKey(QStringLiteral("cashier"))->isDeleted);
}

TEST_F(RoleServiceTest, NamesMustBeGivenAndFreeAmongLiveRoles)
{
    const PermissionMap rights = mapOf({{"dashboard", {PermAction::view}}});
    // A description of blanks only is stored as null, not as an empty text.
    const QString waiter = service().create(QStringLiteral("Waiter"), QStringLiteral("   "), rights);
    EXPECT_EQ(db().roles().findByKey(waiter)->description, std::nullopt);

    EXPECT_EQ(refusalOf([&] { service().create(QStringLiteral("   "), {}, rights); }), QStringLiteral("roleNameRequired"));
    // Names are compared trimmed and without regard to case: "  wAITER " is the same name as
    // "Waiter".
    EXPECT_EQ(refusalOf([&] { service().create(QStringLiteral("  wAITER "), {}, rights); }), QStringLiteral("roleNameTaken"));
    // Its own name in other letter case is no clash for the role itself.
    EXPECT_EQ(refusalOf([&] { service().update(waiter, QStringLiteral("WAITER"), {}, rights); }), QStringLiteral("(accepted)"));

    // The removed row stays in the table, but only live roles hold on to a name, so "waiter" is
    // free again.
    service().remove(waiter);
    EXPECT_EQ(refusalOf([&] { service().create(QStringLiteral("waiter"), {}, rights); }), QStringLiteral("(accepted)"));
}

TEST_F(RoleServiceTest, TheAdministratorRolesCannotBeChangedAndBuiltInsKeepTheirNames)
{
    service().ensureBuiltins();
    const PermissionMap rights = mapOf({{"sales.invoices", {PermAction::view}}});
    // Seeding creates no super_admin row, yet the answer is roleAdminLocked and not roleNotFound.
    // The lock goes by id and comes before the row is looked up.
    for (const char* id : {"admin", "super_admin"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(refusalOf([&] { service().update(QString::fromLatin1(id), QStringLiteral("X"), {}, rights); }),
                  QStringLiteral("roleAdminLocked"));
    }
    EXPECT_EQ(refusalOf([&] { service().update(QStringLiteral("nope"), QStringLiteral("X"), {}, rights); }),
              QStringLiteral("roleNotFound"));

    // The new name is dropped without a refusal, while the description and the rights from the
    // same call are stored.
    service().update(QStringLiteral("manager"), QStringLiteral("Boss"), QStringLiteral("Runs the shop"), rights);
    const auto manager = db().roles().findByKey(QStringLiteral("manager"));
    EXPECT_EQ(manager->name, QStringLiteral("Manager"));
    EXPECT_EQ(manager->description, QStringLiteral("Runs the shop"));
    EXPECT_EQ(decodePermissions(manager->permissions), rights);
    EXPECT_EQ(manager->updatedAt, now());
    // Seeding and the refused updates left no sync records, so the one counted here belongs to the
    // accepted update.
    EXPECT_EQ(roleSyncRecords(), 1);
}

TEST_F(RoleServiceTest, DeletingRefusesBuiltInsAndRolesInUseAndMarksTheRest)
{
    service().ensureBuiltins();
    // Clears the system flag to show that the ban on deleting goes by the role's id: cashier is
    // still refused without it.
    db().customStatement(QStringLiteral("UPDATE \"roles\" SET \"is_system\" = 0 WHERE \"id\" = 'cashier'"));
    EXPECT_EQ(refusalOf([&] { service().remove(QStringLiteral("cashier")); }), QStringLiteral("roleBuiltinNoDelete"));
    // Removing an unknown id passes quietly, unlike update(), which answers roleNotFound.
    EXPECT_EQ(refusalOf([&] { service().remove(QStringLiteral("no-such-role")); }), QStringLiteral("(accepted)"));

    const QString waiter = service().create(QStringLiteral("Waiter"), {}, {});
    const QString user = addUser(QStringLiteral("W"), std::nullopt, waiter, std::nullopt);
    EXPECT_EQ(refusalOf([&] { service().remove(waiter); }), QStringLiteral("roleInUse"));

    std::vector<Role> live;
    // live is declared before watch and so outlives it, which the callback needs as it writes
    // there. The service is a temporary that dies with this statement, so the watch has to keep
    // working without it.
    auto watch = service().watchRoles([&](std::vector<Role> roles) { live = std::move(roles); });
    // Three built-in roles plus Waiter.
    ASSERT_TRUE(processEventsUntil([&] { return live.size() == 4; }));
    EXPECT_EQ(live.back().id, waiter); // custom roles after the built-in ones

    // Moves the role's only user elsewhere, which lifts roleInUse for the next call.
    db().customStatement(QStringLiteral("UPDATE \"users\" SET \"role\" = 'cashier' WHERE \"id\" = ?"), {user},
                         {QStringLiteral("users")});
    service().remove(waiter);
    EXPECT_TRUE(db().roles().findByKey(waiter)->isDeleted);
    // Highest rowid first with a limit of 1 reads just the latest record, the one written by
    // remove().
    const auto last = db().syncRecords().select(
        Query{.where = QStringLiteral("\"entity_table\" = 'roles'"), .orderBy = QStringLiteral("rowid DESC"), .limit = 1});
    ASSERT_EQ(last.size(), 1u);
    // Removal only marks the row, so it syncs as an update whose payload carries is_deleted, not
    // as a delete.
    EXPECT_EQ(last[0].operation, QStringLiteral("update"));
    EXPECT_EQ(last[0].recordId, waiter);
    EXPECT_TRUE(last[0].payload.contains(QStringLiteral("\"is_deleted\":true")));
    EXPECT_TRUE(processEventsUntil([&] { return live.size() == 3; }));
}

TEST_F(RoleServiceTest, UserCountOfAdminIncludesSuperAdmins)
{
    addUser(QStringLiteral("A"), std::nullopt, QStringLiteral("admin"), std::nullopt);
    addUser(QStringLiteral("S"), std::nullopt, QStringLiteral("super_admin"), std::nullopt);
    addUser(QStringLiteral("C"), std::nullopt, QStringLiteral("cashier"), std::nullopt);
    // One admin plus one super_admin gives 2. It doesn't work the other way: super_admin counts
    // only its own.
    EXPECT_EQ(service().userCount(QStringLiteral("admin")), 2);
    EXPECT_EQ(service().userCount(QStringLiteral("super_admin")), 1);
    EXPECT_EQ(service().userCount(QStringLiteral("cashier")), 1);
}

TEST_F(RoleServiceTest, NobodyGrantsARightBeyondTheirOwn)
{
    // Holding every action on staff.roles gets this actor past the check on changing roles at all,
    // so a refusal below can only come from the rights being granted.
    const PermissionMap held = mapOf({{"dashboard", {PermAction::view}},
                                      {"staff.roles", PermActionSet::all()},
                                      {"sales.invoices", {PermAction::view, PermAction::add}}});
    const StaffActor limited{QStringLiteral("u-m"), QStringLiteral("custom"), held, false};

    struct Case {
        const char* name;
        PermissionMap granted;
        QString outcome;
    };
    // Grants are compared action by action: the actor holds view and add on sales.invoices, so
    // granting delete there fails just as a wholly unheld module does.
    const Case cases[] = {
        {"rights the actor holds", mapOf({{"sales.invoices", {PermAction::view, PermAction::add}}}),
         QStringLiteral("(accepted)")},
        {"an action the actor lacks on a held module", mapOf({{"sales.invoices", {PermAction::delete_}}}),
         QStringLiteral("roleBeyondOwnRights")},
        {"a module the actor cannot see", mapOf({{"journal", {PermAction::view}}}), QStringLiteral("roleBeyondOwnRights")},
    };
    int created = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name per case, "Role 1", "Role 2" and so on, so that roleNameTaken can't stand in
        // for the expected outcome.
        const QString name = QStringLiteral("Role %1").arg(++created);
        EXPECT_EQ(refusalOf([&] { service(limited).create(name, {}, c.granted); }), c.outcome);
    }
    // The same rule holds when changing a role, and nothing is written on refusal.
    const QString own = service(limited).create(QStringLiteral("Mine"), {}, mapOf({{"dashboard", {PermAction::view}}}));
    // Keeps the stored text itself, so any rewrite by the refused update would show.
    const QString before = db().roles().findByKey(own)->permissions;
    EXPECT_EQ(refusalOf([&] { service(limited).update(own, QStringLiteral("Mine"), {}, allPermissions()); }),
              QStringLiteral("roleBeyondOwnRights"));
    EXPECT_EQ(db().roles().findByKey(own)->permissions, before);
    // A full-access user may grant anything.
    EXPECT_EQ(refusalOf([&] { service().update(own, QStringLiteral("Mine"), {}, allPermissions()); }),
              QStringLiteral("(accepted)"));
}

TEST_F(RoleServiceTest, TheServiceItselfRefusesActorsWithoutRightsOnRoles)
{
    const QString custom = service().create(QStringLiteral("Night shift"), {}, mapOf({{"dashboard", {PermAction::view}}}));
    const QString cashierId = addUser(QStringLiteral("Cashier"), std::nullopt, QStringLiteral("cashier"), std::nullopt);
    service().ensureBuiltins();
    const StaffActor cashier = staffActorFor(db(), cashierId);
    // Stops the test if the cashier had full access, since the refusals below would then prove
    // nothing.
    ASSERT_FALSE(cashier.fullAccess);
    const StaffActor viewer{QStringLiteral("u-v"), QStringLiteral("custom"),
                            mapOf({{"dashboard", {PermAction::view}}, {"staff.roles", {PermAction::view}}}), false};
    const StaffActor editor{QStringLiteral("u-e"), QStringLiteral("custom"),
                            mapOf({{"dashboard", {PermAction::view}}, {"staff.roles", {PermAction::view, PermAction::edit}}}),
                            false};
    // Taken after the setup, so records written while preparing the roles and the user don't count
    // against the refused changes.
    const qint64 recordsBefore = roleSyncRecords();

    struct Case {
        const char* name;
        StaffActor actor;
        std::function<void(RoleService&)> change;
        QString outcome;
    };
    const PermissionMap some = mapOf({{"dashboard", {PermAction::view}}});
    // The granted rights are empty or ones the viewer holds, so these refusals come from the
    // missing action on staff.roles and not from roleBeyondOwnRights. Each code names the action
    // that was lacking.
    const Case cases[] = {
        {"a cashier creating", cashier, [&](RoleService& s) { s.create(QStringLiteral("Mine"), {}, {}); },
         QStringLiteral("noPermissionAdd")},
        {"a cashier changing", cashier, [&](RoleService& s) { s.update(custom, QStringLiteral("X"), {}, {}); },
         QStringLiteral("noPermissionEdit")},
        {"a cashier deleting", cashier, [&](RoleService& s) { s.remove(custom); }, QStringLiteral("noPermissionDelete")},
        {"a viewer creating", viewer, [&](RoleService& s) { s.create(QStringLiteral("Mine"), {}, some); },
         QStringLiteral("noPermissionAdd")},
        {"a viewer changing", viewer, [&](RoleService& s) { s.update(custom, QStringLiteral("X"), {}, some); },
         QStringLiteral("noPermissionEdit")},
        {"an editor deleting", editor, [&](RoleService& s) { s.remove(custom); }, QStringLiteral("noPermissionDelete")},
    };
    for (const Case& c : cases) {
        // Needs a name because change takes a non-const reference, which can't bind to a
        // temporary.
        RoleService actorService = service(c.actor);
        EXPECT_EQ(refusalOf([&] { c.change(actorService); }), c.outcome) << c.name;
    }
    const auto row = db().roles().findByKey(custom);
    EXPECT_EQ(row->name, QStringLiteral("Night shift"));
    EXPECT_FALSE(row->isDeleted);
    EXPECT_EQ(roleSyncRecords(), recordsBefore);
    // The edit right alone is enough to change a role.
    EXPECT_EQ(refusalOf([&] { service(editor).update(custom, QStringLiteral("Late shift"), {}, some); }),
              QStringLiteral("(accepted)"));
}

TEST_F(RoleServiceTest, WithNobodySignedInNothingIsWritten)
{
    EXPECT_EQ(refusalOf([&] { service(std::nullopt).create(QStringLiteral("X"), {}, {}); }),
              QStringLiteral("roleSignInRequired"));
    // A user whose row is gone holds nothing, so grants nothing either.
    const StaffActor gone = staffActorFor(db(), QStringLiteral("missing-user"));
    EXPECT_FALSE(gone.fullAccess);
    // Without a user row the code is roleSignInRequired, the same as with no actor, and not
    // noPermissionAdd.
    EXPECT_EQ(refusalOf([&] {
                  service(gone).create(QStringLiteral("Y"), {}, mapOf({{"dashboard", {PermAction::view}}}));
              }),
              QStringLiteral("roleSignInRequired"));
    // Zero also shows that a refused create() doesn't seed the built-in roles on its way.
    EXPECT_EQ(db().roles().count(), 0);
}

} // namespace

} // namespace role_service_test
