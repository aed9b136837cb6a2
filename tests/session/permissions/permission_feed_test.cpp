/*
 * Follows one cashier through sign-in, a change to the role's rights and the removal of the user
 * row, checking that PermissionFeed keeps a PermissionState in step. The feed is given the
 * notifier, a database getter and the state to fill. Its updates arrive through the event loop, so
 * the steps from sign-in on wait with processEventsUntil before they assert.
 */
#include "auth_notifier_fixture.h"
#include "base/permission_catalogue.h"
#include "session/auth/permission_feed.h"
#include "session/auth/role_service.h"
#include "session/permission_checks.h"
#include "test_printers.h"

namespace {

class PermissionFeedTest : public AuthNotifierTest {
protected:
    std::function<std::shared_ptr<AppDatabase>()> database()
    {
        // The fixture keeps ownership of the database, so the deleter does nothing; the default
        // one would delete an object the pointer doesn't own.
        return [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
    }
    PermissionState m_permissions;
};

TEST_F(PermissionFeedTest, RightsFollowTheSignedInUsersRoleAndFailClosed)
{
    const QString cashier = addUser(QStringLiteral("C"), QStringLiteral("c@example.com"), QStringLiteral("cashier"),
                                    quickHash(QStringLiteral("pw")));
    PermissionFeed feed(notifier(), database(), m_permissions);
    m_permissions.setRefusalReporter([](const PermissionRefusal&) {});

    // Nobody signed in: nothing is allowed.
    EXPECT_EQ(m_permissions.phase(), PermissionState::Phase::signedOut);
    EXPECT_FALSE(can(m_permissions, PermAction::view, QStringLiteral("dashboard")));

    settle([&] { notifier().login(QStringLiteral("c@example.com"), QStringLiteral("pw")); });
    ASSERT_TRUE(processEventsUntil([&] { return m_permissions.phase() == PermissionState::Phase::ready; }));
    EXPECT_TRUE(can(m_permissions, PermAction::add, QStringLiteral("sales.invoices")));
    EXPECT_FALSE(can(m_permissions, PermAction::view, QStringLiteral("journal")));
    // Reading the rights seeded the built-in roles.
    EXPECT_EQ(db().roles().count(), 3);

    // An edit of the role reaches the checks without signing in again.
    RoleService(db(), QStringLiteral("tenant-1"),
                StaffActor{QStringLiteral("x"), QStringLiteral("admin"), allPermissions(), true}, clock())
        .update(QStringLiteral("cashier"), {}, {}, [] {
            // This map replaces the role's rights as a whole: view on journal comes in and add on
            // sales.invoices goes.
            PermissionMap map;
            map.set(QStringLiteral("journal"), {PermAction::view});
            return map;
        }());
    ASSERT_TRUE(processEventsUntil([&] { return can(m_permissions, PermAction::view, QStringLiteral("journal")); }));
    EXPECT_FALSE(can(m_permissions, PermAction::add, QStringLiteral("sales.invoices")));

    // The row going away takes every right with it, and signs the user out.
    db().users().deleteByKey(cashier);
    // The permission state and the notifier are waited for separately, so the test relies on no
    // order between them.
    ASSERT_TRUE(processEventsUntil([&] { return m_permissions.phase() == PermissionState::Phase::signedOut; }));
    EXPECT_FALSE(guardPermission(m_permissions, PermAction::view, QStringLiteral("journal")));
    EXPECT_TRUE(processEventsUntil([&] { return !notifier().state().isAuthenticated; }));
}

} // namespace
