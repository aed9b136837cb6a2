/*
 * Drives password and PIN sign-in against the fixture's database and clock, then checks both the
 * returned outcome and what was stored. Misses are counted and locks set by one attempt and read
 * by the next, so the order of calls inside a test matters, and time moves through advanceSeconds.
 * Refusals leave login activity rows, which the tests read back to tell a wrong secret from a
 * lock. The later tests cover hash rewriting, the two-step begin and finish form of the check, the
 * session token and the business set-up question.
 */
#include "auth_fixture.h"
#include "database/app_database.h"
#include "platform/business_files/credential_store.h"
#include "session/auth/sign_in_service.h"
#include "test_printers.h"

namespace {

class SignInServiceTest : public AuthFileTest {
protected:
    // Each call builds a new service on the same database and clock. A miss count or lock that
    // carries from one call to the next therefore has to come from stored data, not from a member
    // of the service.
    SignInService service() { return SignInService(db(), clock()); }
};

// The caller gets a SignInError, while the activity row holds a reason string. Both are checked
// for each case because they are separate values.
TEST_F(SignInServiceTest, PasswordRefusalsWriteAFailedRowNamingTheTypedEmail)
{
    addUser(QStringLiteral("Aziz"), QStringLiteral("aziz@example.com"), QStringLiteral("admin"),
            quickHash(QStringLiteral("pw1")));
    // This user exists but has no password hash, which the third case needs.
    addUser(QStringLiteral("Nohash"), QStringLiteral("nohash@example.com"), QStringLiteral("cashier"), std::nullopt);
    // The refused rows are expected to carry this tenant, although a refusal such as the unknown
    // e-mail has no user row to take one from.
    db().setPref(QStringLiteral("tenant_id"), QStringLiteral("tenant-1"));

    struct Case {
        const char* name;
        QString email;
        QString password;
        QString error;
        QString reason;
    };
    // The e-mail must match in exact letter case. A user without a password answers like an
    // unknown e-mail, even for an empty password, so an empty entry cannot match a missing hash.
    // The wrong password is tried once, which stays below the lock at three misses.
    const Case cases[] = {
        {"an e-mail no user has", QStringLiteral("nobody@example.com"), QStringLiteral("pw1"), SignInError::userNotFound,
         QStringLiteral("user_not_found")},
        {"the e-mail in other letter case", QStringLiteral("Aziz@example.com"), QStringLiteral("pw1"), SignInError::userNotFound,
         QStringLiteral("user_not_found")},
        {"a user without a password", QStringLiteral("nohash@example.com"), QStringLiteral(""), SignInError::userNotFound,
         QStringLiteral("user_not_found")},
        {"a wrong password", QStringLiteral("aziz@example.com"), QStringLiteral("pw2"), SignInError::invalidCredentials,
         QStringLiteral("invalid_credentials")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's row so that rows[0] belongs to this case. The outbox is not
        // emptied by this, which is why the count after the loop equals the number of cases.
        db().loginActivities().deleteAll();
        const SignInOutcome outcome = service().signInWithPassword(c.email, c.password);
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.error, c.error);
        const auto rows = activities();
        // This must stop the test on failure, since the lines below index rows[0].
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].activity, QStringLiteral("password_login"));
        EXPECT_EQ(rows[0].status, QStringLiteral("failed"));
        EXPECT_EQ(rows[0].failureReason, c.reason);
        // The name column holds the e-mail as typed and the user id stays empty, even for the two
        // cases where the e-mail belongs to a user.
        EXPECT_EQ(rows[0].userName, c.email);
        EXPECT_EQ(rows[0].userId, std::nullopt);
        EXPECT_EQ(rows[0].tenantId, QStringLiteral("tenant-1"));
        EXPECT_EQ(rows[0].loginAt, now());
        EXPECT_EQ(rows[0].logoutAt, std::nullopt);
    }
    // Each row also went to the outbox.
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'login_activities'")}),
              static_cast<qint64>(std::size(cases)));
}

// Walks one account through three misses, the lock, its last second and its end. The clock moves
// only by the two advanceSeconds calls, 599 s and then 1 s, which add up to the 10-minute lock.
TEST_F(SignInServiceTest, PasswordLocksAfterThreeMissesAndLiftsAtItsTime)
{
    const QString id = addUser(QStringLiteral("Aziz"), QStringLiteral("aziz@example.com"), QStringLiteral("admin"),
                               quickHash(QStringLiteral("right")));
    const QString email = QStringLiteral("aziz@example.com");

    auto outcome = service().signInWithPassword(email, QStringLiteral("wrong"));
    EXPECT_EQ(outcome.attemptsLeft, 2);
    outcome = service().signInWithPassword(email, QStringLiteral("wrong"));
    EXPECT_EQ(outcome.attemptsLeft, 1);
    outcome = service().signInWithPassword(email, QStringLiteral("wrong"));
    EXPECT_EQ(outcome.error, SignInError::passwordLocked);
    // A locked outcome gives the minutes to wait in place of the tries left; the two earlier
    // misses gave 2 and then 1.
    EXPECT_EQ(outcome.attemptsLeft, std::nullopt);
    EXPECT_EQ(outcome.lockMinutesLeft, 10) << "the locking try says so at once";
    EXPECT_EQ(activities().back().status, QStringLiteral("locked"));
    // The third try was checked and found wrong, so its reason is the bad password although its
    // status is already locked. A try made during the lock gets password_locked instead.
    EXPECT_EQ(activities().back().failureReason, QStringLiteral("invalid_credentials"));

    // While locked even the right password is refused, without being checked.
    advanceSeconds(599);
    outcome = service().signInWithPassword(email, QStringLiteral("right"));
    EXPECT_EQ(outcome.error, SignInError::passwordLocked);
    // One second of the 600 remains, and the rest is rounded up to a whole minute, so a running
    // lock does not report 0 minutes.
    EXPECT_EQ(outcome.lockMinutesLeft, 1);
    EXPECT_EQ(activities().back().failureReason, QStringLiteral("password_locked"));

    // At exactly 600 s the lock is over: the end time itself no longer counts as locked.
    advanceSeconds(1);
    outcome = service().signInWithPassword(email, QStringLiteral("right"));
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.userId, id);

    // The counter started again: one miss leaves two tries.
    outcome = service().signInWithPassword(email, QStringLiteral("wrong"));
    EXPECT_EQ(outcome.attemptsLeft, 2);
}

TEST_F(SignInServiceTest, PinCountsDownToTheLockAndTheLockLiftsAtItsTime)
{
    // This user has neither e-mail nor password, as PIN sign-in finds the user by id.
    const QString id = addUser(QStringLiteral("Bashir"), std::nullopt, QStringLiteral("cashier"), std::nullopt,
                               quickHash(QStringLiteral("1234")));
    // One try and what it must give. advance is the number of seconds the clock moves before the
    // try, and status and reason are compared only when the try is refused.
    struct Step {
        const char* name;
        qint64 advance;
        QString pin;
        bool signsIn;
        QString error;
        std::optional<int> attemptsLeft;
        QString status;
        QString reason;
    };
    // The steps build on each other and cannot be reordered. Three misses lock for 600 s, 599 s
    // later the right PIN is still refused, and one more second lets it in. That success clears
    // the count, so the following miss leaves 3 - 1 = 2 tries.
    const Step steps[] = {
        {"first miss", 0, QStringLiteral("0000"), false, SignInError::pinInvalid, 2, QStringLiteral("failed"),
         QStringLiteral("pin_invalid")},
        {"second miss", 0, QStringLiteral("0000"), false, SignInError::pinInvalid, 1, QStringLiteral("failed"),
         QStringLiteral("pin_invalid")},
        {"third miss locks", 0, QStringLiteral("0000"), false, SignInError::pinLocked, std::nullopt, QStringLiteral("locked"),
         QStringLiteral("pin_invalid")},
        {"right PIN while locked", 599, QStringLiteral("1234"), false, SignInError::pinLocked, std::nullopt,
         QStringLiteral("locked"), QStringLiteral("pin_locked")},
        {"right PIN once the lock lifted", 1, QStringLiteral("1234"), true, {}, std::nullopt, QStringLiteral("success"), {}},
        {"a miss after the lock counts from zero", 0, QStringLiteral("0000"), false, SignInError::pinInvalid, 2,
         QStringLiteral("failed"), QStringLiteral("pin_invalid")},
        {"a right PIN resets the counter", 0, QStringLiteral("1234"), true, {}, std::nullopt, QStringLiteral("success"), {}},
        {"so the next miss leaves two again", 0, QStringLiteral("0000"), false, SignInError::pinInvalid, 2,
         QStringLiteral("failed"), QStringLiteral("pin_invalid")},
        {"and one more leaves one", 0, QStringLiteral("0000"), false, SignInError::pinInvalid, 1, QStringLiteral("failed"),
         QStringLiteral("pin_invalid")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        advanceSeconds(step.advance);
        // Taken before the try so that a refusal can be shown to add exactly one row.
        const qint64 rowsBefore = db().loginActivities().count();
        const SignInOutcome outcome = service().signInWithPin(id, step.pin);
        EXPECT_EQ(outcome.succeeded(), step.signsIn);
        EXPECT_EQ(outcome.error, step.error);
        EXPECT_EQ(outcome.attemptsLeft, step.attemptsLeft);
        if (!step.signsIn) {
            // A success is recorded by the sign-in state, not here.
            ASSERT_EQ(db().loginActivities().count(), rowsBefore + 1);
            const LoginActivity row = activities().back();
            EXPECT_EQ(row.activity, QStringLiteral("pin_login"));
            EXPECT_EQ(row.status, step.status);
            EXPECT_EQ(row.failureReason, step.reason);
            EXPECT_EQ(row.userId, id);
            EXPECT_EQ(row.userName, QStringLiteral("Bashir"));
        }
    }
    // The lock lives in the user's row, so it survives a restart.
    const auto user = db().users().findByKey(id);
    // The last two steps were both misses after a success, hence 2. Reading the row again shows
    // the count was stored and not just returned.
    EXPECT_EQ(user->pinFailedAttempts, 2);
}

TEST_F(SignInServiceTest, EachMissAfterTheLockWaitsLongerUntilOnlyThePasswordOpensThePin)
{
    const QString email = QStringLiteral("karim@example.com");
    const QString id = addUser(QStringLiteral("Karim"), email, QStringLiteral("cashier"), quickHash(QStringLiteral("pw")),
                               quickHash(QStringLiteral("1234")));
    // One miss per lock once the third has locked: each waits twice the one before. The locks
    // add up to 600 * (2^7 - 1) = 76,200 s through the ninth miss, under a day; the tenth
    // would bring them past it, so it asks for the password instead.
    struct Miss {
        // The wait this miss would bring if the doubling went on. It is 0 for the two misses
        // before the first lock, and the value of the last entry is not waited out, because that
        // miss asks for the password.
        qint64 lockSeconds;
        QString error;
    };
    const Miss misses[] = {
        {0, SignInError::pinInvalid},      {0, SignInError::pinInvalid},      {600, SignInError::pinLocked},
        {1200, SignInError::pinLocked},    {2400, SignInError::pinLocked},    {4800, SignInError::pinLocked},
        {9600, SignInError::pinLocked},    {19200, SignInError::pinLocked},   {38400, SignInError::pinLocked},
        {76800, SignInError::pinNeedsPassword},
    };
    // Sums the waits that really took place, to compare with a day after the loop.
    qint64 lockedInAll = 0;
    for (std::size_t n = 0; n < std::size(misses); ++n) {
        SCOPED_TRACE(testing::Message() << "miss " << n + 1);
        const SignInOutcome outcome = service().signInWithPin(id, QStringLiteral("0000"));
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.error, misses[n].error);
        // Skips the waiting part for the first two misses, which set no lock, and for the tenth,
        // which no wait ends.
        if (misses[n].error != SignInError::pinLocked)
            continue;
        // The table holds seconds and the outcome minutes: 600 gives 10, 1200 gives 20, and 38400
        // gives 640.
        EXPECT_EQ(outcome.lockMinutesLeft, misses[n].lockSeconds / 60);
        advanceSeconds(misses[n].lockSeconds - 1);
        // This refused try must neither count as a miss nor lengthen the lock. If it did, the next
        // wrong PIN would no longer match its entry in the table.
        EXPECT_EQ(service().signInWithPin(id, QStringLiteral("1234")).error, SignInError::pinLocked)
            << "the right PIN one second before the lock ends";
        advanceSeconds(1);
        lockedInAll += misses[n].lockSeconds;
    }
    EXPECT_LT(lockedInAll, 24 * 3600);

    // No wait opens it now, not even a week, and the right PIN is not checked.
    advanceSeconds(7 * 24 * 3600);
    const SignInOutcome refused = service().signInWithPin(id, QStringLiteral("1234"));
    EXPECT_EQ(refused.error, SignInError::pinNeedsPassword);
    EXPECT_EQ(activities().back().status, QStringLiteral("locked"));

    // The password is the way out of this state. It has to succeed before the PIN tries below,
    // which would otherwise be refused unchecked.
    ASSERT_TRUE(service().signInWithPassword(email, QStringLiteral("pw")).succeeded());
    const SignInOutcome afterPassword = service().signInWithPin(id, QStringLiteral("0000"));
    EXPECT_EQ(afterPassword.attemptsLeft, 2) << "the password sign-in starts the PIN's count again";
    EXPECT_TRUE(service().signInWithPin(id, QStringLiteral("1234")).succeeded());
}

// A password sign-in clears the PIN count once the PIN asks for the password, but not while a
// timed lock is running. Otherwise the doubling waits could be started over by each password
// sign-in.
TEST_F(SignInServiceTest, APasswordSignInLeavesAShortPinLockAlone)
{
    const QString email = QStringLiteral("laila@example.com");
    const QString id = addUser(QStringLiteral("Laila"), email, QStringLiteral("cashier"), quickHash(QStringLiteral("pw")),
                               quickHash(QStringLiteral("1234")));
    for (int miss = 0; miss < 3; ++miss)
        service().signInWithPin(id, QStringLiteral("0000"));
    ASSERT_TRUE(service().signInWithPassword(email, QStringLiteral("pw")).succeeded());
    EXPECT_EQ(service().signInWithPin(id, QStringLiteral("1234")).error, SignInError::pinLocked);
    // The lock was set by the third miss and the clock has not moved since, so 600 s reaches its
    // end exactly. The next wrong PIN is the fourth miss and locks for 1200 s, or 20 minutes. Had
    // the password cleared the count, it would be a first miss with no lock.
    advanceSeconds(600);
    EXPECT_EQ(service().signInWithPin(id, QStringLiteral("0000")).lockMinutesLeft, 20)
        << "the next miss after the lock waits twice as long";
}

// Both cases give the same error, so the caller cannot tell a missing user from one without a PIN.
// The row keeps the id it was given even when no user has it, and then the name stays empty.
TEST_F(SignInServiceTest, PinOfAMissingUserOrAUserWithoutAPinIsNotSet)
{
    const QString withoutPin = addUser(QStringLiteral("Nopin"), std::nullopt, QStringLiteral("cashier"), std::nullopt);
    struct Case {
        const char* name;
        QString userId;
        std::optional<QString> userName;
    };
    const Case cases[] = {
        {"a user id with no row", QStringLiteral("gone"), std::nullopt},
        {"a user without a PIN", withoutPin, QStringLiteral("Nopin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SignInOutcome outcome = service().signInWithPin(c.userId, QStringLiteral("1234"));
        EXPECT_EQ(outcome.error, SignInError::pinNotSet);
        const LoginActivity row = activities().back();
        EXPECT_EQ(row.status, QStringLiteral("failed"));
        EXPECT_EQ(row.failureReason, QStringLiteral("pin_not_set"));
        EXPECT_EQ(row.userId, c.userId);
        EXPECT_EQ(row.userName, c.userName);
    }
}

// A hash cannot be strengthened without the plain text, which is at hand only during a sign-in.
// Each secret is therefore rewritten when it is used, and the test signs in both ways before it
// looks at the two hashes.
TEST_F(SignInServiceTest, ASuccessfulSignInRewritesAnOutdatedHash)
{
    const QString oldPassword = quickHash(QStringLiteral("pw"));
    const QString oldPin = quickHash(QStringLiteral("4321"));
    const QString id
        = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("admin"), oldPassword, oldPin);

    ASSERT_TRUE(service().signInWithPassword(QStringLiteral("a@example.com"), QStringLiteral("pw")).succeeded());
    ASSERT_TRUE(service().signInWithPin(id, QStringLiteral("4321")).succeeded());

    const auto user = db().users().findByKey(id);
    for (const QString& stored : {*user->passwordHash, *user->pinHash}) {
        EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2:600000:"))) << stored.toStdString();
    }
    // The prefix shows only the new format. These checks show that the rewritten hashes still
    // belong to the same password and PIN.
    EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), *user->passwordHash));
    EXPECT_TRUE(verifyPassword(QStringLiteral("4321"), *user->pinHash));
}

// Rewriting after a failed check would store a hash of the wrong text and replace the user's
// password with it.
TEST_F(SignInServiceTest, AFailedCheckLeavesTheOutdatedHashAlone)
{
    const QString old = quickHash(QStringLiteral("pw"));
    const QString id = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("admin"), old);
    service().signInWithPassword(QStringLiteral("a@example.com"), QStringLiteral("nope"));
    EXPECT_EQ(db().users().findByKey(id)->passwordHash, old);
}

// One stored value has the scheme's prefix but unusable parts, the other has no such form at all.
// Both must end as an ordinary wrong password, since an exception leaving the service would fail
// the test.
TEST_F(SignInServiceTest, AMalformedStoredHashRefusesWithoutRaising)
{
    addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("admin"), QStringLiteral("pbkdf2:10:zz:zz"));
    addUser(QStringLiteral("Plain"), QStringLiteral("p@example.com"), QStringLiteral("admin"), QStringLiteral("secret"));
    EXPECT_EQ(service().signInWithPassword(QStringLiteral("a@example.com"), QStringLiteral("x")).error,
              SignInError::invalidCredentials);
    // A password stored in plain text never matches, not even itself.
    EXPECT_EQ(service().signInWithPassword(QStringLiteral("p@example.com"), QStringLiteral("secret")).error,
              SignInError::invalidCredentials);
}

// Uses the split form of the sign-in so that the row can vanish between reading the hash and
// finishing.
TEST_F(SignInServiceTest, AUserRemovedDuringTheCheckDoesNotSignIn)
{
    const QString id = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("admin"),
                               quickHash(QStringLiteral("pw")));
    SignInService signIn = service();
    auto step = signIn.beginPassword(QStringLiteral("a@example.com"));
    ASSERT_TRUE(std::holds_alternative<SignInAttempt>(step));
    const auto attempt = std::get<SignInAttempt>(step);
    db().users().deleteByKey(id);
    // The attempt carries its own copy of the hash, so the check itself passes with the right
    // password. The refusal has to come from finish looking at the user again.
    const auto outcome = signIn.finish(attempt, runPasswordCheck(QStringLiteral("pw"), attempt.storedHash));
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.error, SignInError::userNotFound);
}

TEST_F(SignInServiceTest, SessionUsesTheRowTokenAndKeepsItApartFromTheCloudToken)
{
    InMemoryCredentialStore credentials;
    // Written before any session opens, so a session token stored under the wrong key would
    // overwrite it and show below.
    credentials.write(kCloudTokenCredentialKey, QStringLiteral("cloud-bearer"));
    const QString withToken
        = addUser(QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("admin"), std::nullopt);
    db().users().update(
        [] {
            UsersCompanion change;
            // The token column may be null, so the value is wrapped in an optional. The companion
            // names just this column, and the other columns of the row stay as they are.
            change.token = std::optional(QStringLiteral("row-token"));
            return change;
        }(),
        QStringLiteral("\"id\" = ?"), {withToken});
    const QString withoutToken
        = addUser(QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("admin"), std::nullopt);

    const SignedInSession first = openSession(db(), credentials, *db().users().findByKey(withToken));
    EXPECT_EQ(first.token, QStringLiteral("row-token"));
    EXPECT_EQ(credentials.readOptional(kLocalSessionCredentialKey), QStringLiteral("row-token"));
    EXPECT_EQ(credentials.readOptional(kCloudTokenCredentialKey), QStringLiteral("cloud-bearer"));
    EXPECT_EQ(db().getPref(QStringLiteral("user_id")), withToken);
    EXPECT_EQ(db().getPref(QStringLiteral("tenant_id")), QStringLiteral("tenant-1"));

    // Without a stored token every sign-in makes a new one and leaves the row alone.
    const auto user = *db().users().findByKey(withoutToken);
    const QString a = openSession(db(), credentials, user).token;
    const QString b = openSession(db(), credentials, user).token;
    EXPECT_NE(a, b);
    EXPECT_EQ(db().users().findByKey(withoutToken)->token, std::nullopt);
}

TEST_F(SignInServiceTest, ATenantNeedsSetUpUntilItsFirstBusinessNameHasAValue)
{
    // Takes the row id from the caller, because the id decides which business_name row counts.
    const auto addSetting = [this](const char* id, const QString& tenant, std::optional<QString> value) {
        auto row = PosSettingsCompanion::insert(QString::fromLatin1(id), tenant, QStringLiteral("business_name"));
        row.settingValue = value;
        db().posSettings().insert(row);
    };
    EXPECT_TRUE(tenantNeedsBusinessSetup(db(), QStringLiteral("t1")));
    // Inserted in the opposite order to their ids. If the first inserted row or any filled row
    // counted, "Shop" would be found and the tenant would not need set-up.
    addSetting("b", QStringLiteral("t1"), QStringLiteral("Shop"));
    addSetting("a", QStringLiteral("t1"), QString());
    // The row of lowest id counts, and its value is empty.
    EXPECT_TRUE(tenantNeedsBusinessSetup(db(), QStringLiteral("t1")));
    addSetting("c", QStringLiteral("t2"), QStringLiteral("Other"));
    // A filled name for t2 settles t2 alone; t1 was still in need of set-up just before.
    EXPECT_FALSE(tenantNeedsBusinessSetup(db(), QStringLiteral("t2")));
}

} // namespace
