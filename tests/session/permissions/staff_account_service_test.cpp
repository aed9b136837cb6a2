/*
 * Checks who may create, change or delete staff accounts, and what each accepted change leaves in
 * the database and the outbox. The fixture makes one administrator, one manager and one cashier; a
 * test then acts as one of them and turns a refusal into its code. Role rights come from the
 * built-in roles, which are set up before the users. The last tests follow a changed password or
 * PIN through to sign-in and compare queued payloads as whole strings.
 */
#include "auth_fixture.h"
#include "base/permission_catalogue.h"
#include "domain/users/staff_account_service.h"
#include "session/auth/role_service.h"
#include "session/auth/sign_in_service.h"
#include "test_printers.h"

namespace {

class StaffAccountServiceTest : public AuthFileTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines after it use the database and clock. The
        // roles come next, with no acting user since none exists yet, and then the users that hold
        // them.
        AuthFileTest::SetUp();
        RoleService(db(), QStringLiteral("tenant-1"), std::nullopt, clock()).ensureBuiltins();
        // This is the one user with full access at the start, which the last-full-access test
        // depends on.
        m_admin = addUser(QStringLiteral("Owner"), QStringLiteral("owner@example.com"), QStringLiteral("admin"), std::nullopt);
        m_manager = addUser(QStringLiteral("Manager"), QStringLiteral("m@example.com"), QStringLiteral("manager"), std::nullopt);
        m_cashier = addUser(QStringLiteral("Cashier"), QStringLiteral("c@example.com"), QStringLiteral("cashier"), std::nullopt);
    }

    // Looks the actor up by id on each call, so an id without a row can be tried as well. Calls
    // belong inside the function given to refusalOf, where a refusal is caught.
    StaffAccountService as(const QString& userId)
    {
        return StaffAccountService(db(), QStringLiteral("tenant-1"), staffActorFor(db(), userId));
    }

    // Returns the refusal code, or "(accepted)" when nothing was thrown, so both results compare
    // as strings. Other exception types pass through and fail the test. An accepted change stays
    // in the database for the lines that follow.
    QString refusalOf(const std::function<void()>& change)
    {
        try {
            change();
        } catch (const StaffException& refusal) {
            return refusal.code();
        }
        return QStringLiteral("(accepted)");
    }

    // Copies the name, e-mail and phone from the row, so an update built from it changes at most
    // the role. The last two fields, password and PIN, stay unset. The user must exist, as the
    // lookup is dereferenced unchecked.
    StaffUserInput inputFor(const QString& userId, const QString& role)
    {
        const auto user = db().users().findByKey(userId);
        return StaffUserInput{user->name, user->email, user->phone, role, std::nullopt, std::nullopt};
    }

    QString m_admin;
    QString m_manager;
    QString m_cashier;
};

// The rule looks at both sides: the role the account has now and the role it would get. Demoting
// the administrator is refused for the first, and promoting a cashier for the second.
TEST_F(StaffAccountServiceTest, OnlyAFullAccessUserTouchesAFullAccessUser)
{
    // No fixture user has this e-mail, so a clash of addresses cannot be what stops the create
    // cases.
    const QString other = QStringLiteral("other@example.com");
    struct Case {
        const char* name;
        std::function<void()> change;
        QString outcome;
    };
    // The functions are stored here and run in the loop. Editing the administrator with unchanged
    // values is refused too, so it is touching the account that counts and not the size of the
    // change.
    const Case cases[] = {
        {"a manager creates an administrator",
         [&] {
             as(m_manager).createUser({QStringLiteral("New"), other, std::nullopt, QStringLiteral("admin"), {}, {}});
         },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager creates a super administrator",
         [&] {
             as(m_manager).createUser({QStringLiteral("New"), other, std::nullopt, QStringLiteral("super_admin"), {}, {}});
         },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager edits the administrator",
         [&] { as(m_manager).updateUser(m_admin, inputFor(m_admin, QStringLiteral("admin"))); },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager demotes the administrator",
         [&] { as(m_manager).updateUser(m_admin, inputFor(m_admin, QStringLiteral("cashier"))); },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager re-passwords the administrator", [&] { as(m_manager).setPassword(m_admin, QStringLiteral("x")); },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager re-PINs the administrator", [&] { as(m_manager).setPin(m_admin, QStringLiteral("1111")); },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager deletes the administrator", [&] { as(m_manager).deleteUser(m_admin); },
         QStringLiteral("staffFullAccessOnly")},
        {"a manager promotes a cashier to administrator",
         [&] { as(m_manager).updateUser(m_cashier, inputFor(m_cashier, QStringLiteral("admin"))); },
         QStringLiteral("staffFullAccessOnly")},
        {"a user whose row is gone creates anyone",
         [&] {
             as(QStringLiteral("gone"))
                 .createUser({QStringLiteral("New"), other, std::nullopt, QStringLiteral("cashier"), {}, {}});
         },
         QStringLiteral("staffSignInRequired")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused change must queue nothing, or other devices could receive a change that this
        // database never made.
        const qint64 outbox = db().syncRecords().count();
        EXPECT_EQ(refusalOf(c.change), c.outcome);
        EXPECT_EQ(db().syncRecords().count(), outbox);
    }
    // Covers the refusals as a group: the administrator kept the role, and no user was added to or
    // removed from the three.
    EXPECT_EQ(db().users().findByKey(m_admin)->role, QStringLiteral("admin"));
    EXPECT_EQ(db().users().count(), 3);

    // The administrator may promote.
    EXPECT_EQ(refusalOf([&] { as(m_admin).updateUser(m_manager, inputFor(m_manager, QStringLiteral("admin"))); }),
              QStringLiteral("(accepted)"));
}

TEST_F(StaffAccountServiceTest, NobodyHandsOutARoleWithMoreRightsThanTheirOwn)
{
    // A cashier-level custom role with the staff screen may not hand out the manager role.
    PermissionMap staffClerk = builtinDefaultPermissions(QStringLiteral("cashier"));
    // Grants every action on the staff screen, so the refusal below comes from comparing rights
    // and not from lacking access to the screen.
    staffClerk.set(QStringLiteral("staff.users"), PermActionSet::all());
    // The id that create returns is what a user's role field holds for a custom role.
    const QString clerkRole = RoleService(db(), QStringLiteral("tenant-1"), staffActorFor(db(), m_admin), clock())
                                  .create(QStringLiteral("Staff clerk"), {}, staffClerk);
    const QString clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("k@example.com"), clerkRole, std::nullopt);

    EXPECT_EQ(refusalOf([&] { as(clerk).updateUser(m_cashier, inputFor(m_cashier, QStringLiteral("manager"))); }),
              QStringLiteral("staffRoleBeyondOwnRights"));
    // Equal rights are enough: the clerk may hand out the clerk's own role, and the manager the
    // manager role.
    EXPECT_EQ(refusalOf([&] { as(clerk).updateUser(m_cashier, inputFor(m_cashier, clerkRole)); }), QStringLiteral("(accepted)"));
    EXPECT_EQ(refusalOf([&] { as(m_manager).updateUser(m_cashier, inputFor(m_cashier, QStringLiteral("manager"))); }),
              QStringLiteral("(accepted)"));
}

TEST_F(StaffAccountServiceTest, TheLastFullAccessUserIsNeitherDeletedNorDemoted)
{
    // The rule holds for the user's own account as well, and demoting is stopped like deleting,
    // because either would leave nobody with full access.
    EXPECT_EQ(refusalOf([&] { as(m_admin).deleteUser(m_admin); }), QStringLiteral("staffLastFullAccess"));
    EXPECT_EQ(refusalOf([&] { as(m_admin).updateUser(m_admin, inputFor(m_admin, QStringLiteral("manager"))); }),
              QStringLiteral("staffLastFullAccess"));

    // With a second one, either may go, and the delete is queued.
    const QString second = addUser(QStringLiteral("Second"), std::nullopt, QStringLiteral("super_admin"), std::nullopt);
    // Two users have full access now, so the administrator may step down to manager. That leaves
    // the second as the last one, and the delete that follows is refused again.
    EXPECT_EQ(refusalOf([&] { as(m_admin).updateUser(m_admin, inputFor(m_admin, QStringLiteral("manager"))); }),
              QStringLiteral("(accepted)"));
    EXPECT_EQ(refusalOf([&] { as(second).deleteUser(second); }), QStringLiteral("staffLastFullAccess"));
    // Of the four changes tried, one was accepted, so one update is queued.
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'users' AND \"operation\" = 'update'")}),
              1);
}

// Signs in through the real service rather than looking at the hash, so storing and checking must
// treat blanks alike. If either side trimmed the text, the shortened password would be accepted or
// the typed one refused.
TEST_F(StaffAccountServiceTest, APasswordIsStoredExactlyAsTypedSoItSignsInAsTyped)
{
    const QString withBlanks = QStringLiteral("  open sesame ");
    as(m_admin).setPassword(m_cashier, withBlanks);
    SignInService signIn(db(), clock());
    EXPECT_TRUE(signIn.signInWithPassword(QStringLiteral("c@example.com"), withBlanks).succeeded());
    EXPECT_EQ(signIn.signInWithPassword(QStringLiteral("c@example.com"), withBlanks.trimmed()).error,
              SignInError::invalidCredentials);
}

TEST_F(StaffAccountServiceTest, ANewPinClearsTheLock)
{
    // Writes the lock straight into the row, as a running one with 300 s left. The time is stored
    // as seconds since the epoch.
    db().customStatement(
        QStringLiteral("UPDATE \"users\" SET \"pin_failed_attempts\" = 2, \"pin_locked_until\" = ? WHERE \"id\" = ?"),
        {now().addSecs(300).toSecsSinceEpoch(), m_cashier}, {QStringLiteral("users")});
    as(m_manager).setPin(m_cashier, QStringLiteral("2468"));
    const auto user = db().users().findByKey(m_cashier);
    // Clearing the lock time alone would not do: with the count left at 2, the first mistake with
    // the new PIN would be the third miss and lock it again.
    EXPECT_EQ(user->pinFailedAttempts, 0);
    EXPECT_EQ(user->pinLockedUntil, std::nullopt);
    EXPECT_TRUE(verifyPassword(QStringLiteral("2468"), *user->pinHash));
}

// What the outbox carries of a staff account, compared whole: every key in its order, the
// hashes as stored, an absent email and PIN as null; a deletion names the id alone.
TEST_F(StaffAccountServiceTest, EachWriteQueuesTheAccountWhole)
{
    // Joins the operation and payload of the newest queued users row into one string. It has to be
    // called right after the write it is meant to show.
    const auto lastPayload = [&] {
        return db()
            .customSelect(QStringLiteral("SELECT operation || ' ' || payload FROM sync_records WHERE entity_table = 'users' "
                                         "ORDER BY rowid DESC LIMIT 1"))
            .scalar()
            .toText();
    };
    // Builds the expected string from the row as it is now, so it must run after the write and
    // while the user still exists. The comparison is on text, so key order and spacing count too.
    // Values are put in without escaping, which suits the plain ones used here.
    const auto whole = [&](const QString& operation, const QString& id) {
        const User user = *db().users().findByKey(id);
        const auto text = [](const std::optional<QString>& value) {
            return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("null");
        };
        return operation
            + QStringLiteral(R"( {"id":"%1","tenant_id":"tenant-1","name":"%2","email":%3,"phone":%4,"role":"%5",)"
                             R"("password_hash":%6,"pin_hash":%7})")
                  .arg(id, user.name, text(user.email), text(user.phone), user.role, text(user.passwordHash), text(user.pinHash));
    };
    const QString id = as(m_admin).createUser(
        StaffUserInput{QStringLiteral("Nadia"), std::nullopt, QStringLiteral("0700"), QStringLiteral("cashier"),
                       QStringLiteral("secret 1"), std::nullopt});
    const QString created = lastPayload();
    // These two checks use fixed text, so a null written wrongly is noticed without relying on the
    // string built by whole.
    EXPECT_TRUE(created.contains(QStringLiteral(R"("email":null,"phone":"0700")"))) << created.toStdString();
    EXPECT_TRUE(created.endsWith(QStringLiteral(R"(,"pin_hash":null})"))) << created.toStdString();
    EXPECT_EQ(created, whole(QStringLiteral("create"), id));
    as(m_admin).setPin(id, QStringLiteral("1357"));
    // Only the PIN changed, yet the update carries the whole account, including the password hash.
    EXPECT_EQ(lastPayload(), whole(QStringLiteral("update"), id));
    as(m_admin).deleteUser(id);
    // The row is gone at this point, so whole cannot be used and the expected text is written out.
    EXPECT_EQ(lastPayload(), QStringLiteral(R"(delete {"id":"%1"})").arg(id));
}

} // namespace
