/*
 * Drives AuthNotifier through password and PIN sign-in, sign-out and registration, and compares
 * its state with what lands in the database and the credential store. Password checks finish
 * later, so the tests start an operation and process events until loading ends or a callback
 * reports. Separate tests cover runOffThread(), which carries work to another thread and its
 * result back, and followAuth(), which keeps a listener attached to whichever notifier is current.
 */
#include "auth_notifier_fixture.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "session/auth/auth_link.h"
#include "session/auth/off_thread.h"
#include "test_printers.h"

#include <QThread>

#include <mutex>

namespace {

TEST(OffThread, RunsTheWorkOnAnotherThreadAndDeliversOnTheCallersThread)
{
    // The context object lives on the test's thread, which is where the results are expected.
    QObject context;
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    std::optional<int> value;
    runOffThread(
        &context,
        [&] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](std::optional<int> result, std::exception_ptr) {
            doneThread = QThread::currentThread();
            value = result;
        });
    // Events must be processed here, because the result is delivered on this same thread and could
    // not arrive while it was blocked.
    ASSERT_TRUE(processEventsUntil([&] { return value.has_value(); }));
    EXPECT_EQ(*value, 42);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(doneThread, QThread::currentThread());

    std::exception_ptr error;
    bool delivered = false;
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, and the callback expects an optional int.
    runOffThread(
        &context, []() -> int { throw std::runtime_error("bad"); },
        [&](std::optional<int> result, std::exception_ptr e) {
            // A failure arrives as an empty result together with the exception, so the flag turns
            // true only when no value came.
            delivered = !result;
            error = e;
        });
    ASSERT_TRUE(processEventsUntil([&] { return delivered; }));
    EXPECT_TRUE(error);
}

// Follows one user through two sign-ins. The first passes the remember flag, so the e-mail is
// stored and still offered after sign-out; the second leaves it out, which removes the stored
// e-mail.
TEST_F(AuthNotifierTest, PasswordSignInBuildsTheStateAndRemembersTheEmailOnlyWhenAsked)
{
    const QString id = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("cashier"),
                               quickHash(QStringLiteral("pw")));
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("pw"), true); });
    const AuthState signedIn = notifier().state();
    EXPECT_TRUE(signedIn.isAuthenticated);
    EXPECT_EQ(signedIn.userId, id);
    EXPECT_EQ(signedIn.tenantId, QStringLiteral("tenant-1"));
    EXPECT_EQ(signedIn.rememberedEmail, QStringLiteral("a@example.com"));
    EXPECT_TRUE(signedIn.needsBusinessSetup);
    EXPECT_EQ(db().getPref(QStringLiteral("remembered_email")), QStringLiteral("a@example.com"));
    // The token kept in the credential store must be the very one in the state.
    EXPECT_EQ(m_credentials.readOptional(kLocalSessionCredentialKey), signedIn.token);
    // Rows come back in rowid order, so the last one belongs to the sign-in just made.
    const LoginActivity success = activities().back();
    EXPECT_EQ(success.activity, QStringLiteral("password_login"));
    EXPECT_EQ(success.status, QStringLiteral("success"));
    EXPECT_EQ(success.userId, id);
    EXPECT_EQ(success.userName, QStringLiteral("Aziz"));

    notifier().logout();
    EXPECT_FALSE(notifier().state().isAuthenticated);
    EXPECT_EQ(notifier().state().rememberedEmail, QStringLiteral("a@example.com"));
    // Signing out removes the stored session but keeps the remembered e-mail, which is not part of
    // the session.
    EXPECT_EQ(m_credentials.readOptional(kLocalSessionCredentialKey), std::nullopt);
    // The exact comparison works because the fixture's clock stands still until a test moves it.
    EXPECT_EQ(db().loginActivities().findByKey(success.id)->logoutAt, now());

    // Signing in later without the flag forgets the e-mail; signing out then offers none.
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("pw")); });
    EXPECT_EQ(db().getPref(QStringLiteral("remembered_email")), std::nullopt);
    notifier().logout();
    EXPECT_EQ(notifier().state().rememberedEmail, std::nullopt);
}

// An unknown e-mail and a wrong password end with different error texts, yet both leave a failed
// activity row, which gives the count of two.
TEST_F(AuthNotifierTest, RefusalsEndLoadingWithTheirErrorText)
{
    addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("cashier"), quickHash(QStringLiteral("pw")));
    settle([&] { notifier().login(QStringLiteral("x@example.com"), QStringLiteral("pw")); });
    EXPECT_EQ(notifier().state().error, QStringLiteral("Exception: user_not_found"));
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("nope")); });
    EXPECT_EQ(notifier().state().error, QStringLiteral("Exception: invalid_credentials"));
    EXPECT_FALSE(notifier().state().isAuthenticated);
    EXPECT_EQ(db().loginActivities().count(Query{.where = QStringLiteral("\"status\" = 'failed'")}), 2);
}

TEST_F(AuthNotifierTest, PinAttemptsCountDownInTheState)
{
    // This user has a PIN but neither e-mail nor password.
    const QString id = addUser(QStringLiteral("Bashir"), std::nullopt, QStringLiteral("cashier"), std::nullopt,
                               quickHash(QStringLiteral("1234")));
    // Three wrong PINs are expected to go 2 left, 1 left, then locked. The third gives no count at
    // all instead of 0, and its error changes from pin_invalid to pin_locked.
    const std::optional<int> expectedLeft[] = {2, 1, std::nullopt};
    const QString expectedError[] = {QStringLiteral("pin_invalid"), QStringLiteral("pin_invalid"), QStringLiteral("pin_locked")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::optional<bool> signedIn;
        // A PIN sign-in reports through its own callback, so the loop waits for that instead of
        // using settle().
        notifier().loginWithPin(id, QStringLiteral("9999"), [&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(processEventsUntil([&] { return signedIn.has_value(); }));
        EXPECT_FALSE(*signedIn);
        EXPECT_EQ(notifier().state().attemptsLeft, expectedLeft[i]);
        EXPECT_EQ(notifier().state().error, expectedError[i]);
        EXPECT_FALSE(notifier().state().isLoading);
    }
    // Ten minutes on the fixture's clock are enough for the right PIN to be accepted again,
    // without any real waiting.
    advanceSeconds(600);
    std::optional<bool> signedIn;
    notifier().loginWithPin(id, QStringLiteral("1234"), [&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(processEventsUntil([&] { return signedIn.has_value(); }));
    EXPECT_TRUE(*signedIn);
    EXPECT_EQ(notifier().state().userId, id);
    EXPECT_EQ(notifier().state().rememberedEmail, std::nullopt);
    EXPECT_EQ(activities().back().activity, QStringLiteral("pin_login"));
    EXPECT_EQ(activities().back().status, QStringLiteral("success"));
}

TEST_F(AuthNotifierTest, AUserWhoseRowIsGoneIsSignedOut)
{
    const QString id = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("cashier"),
                               quickHash(QStringLiteral("pw")));
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("pw")); });
    ASSERT_TRUE(notifier().state().isAuthenticated);
    // The activity id is noted while the sign-in is open, so the same row can be checked after the
    // user is gone.
    const QString activity = activities().back().id;

    // The row is deleted directly in the database, not through the notifier, which has to notice
    // the change by itself and close the open activity.
    db().users().deleteByKey(id);
    ASSERT_TRUE(processEventsUntil([&] { return !notifier().state().isAuthenticated; }));
    EXPECT_EQ(notifier().state().userId, std::nullopt);
    EXPECT_EQ(db().loginActivities().findByKey(activity)->logoutAt, now());
}

// No logout() is called between the two sign-ins. The second must close the first one's activity
// row itself and leave its own row open.
TEST_F(AuthNotifierTest, SigningInAsAnotherUserEndsTheFirstSignIn)
{
    addUser(QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("cashier"), quickHash(QStringLiteral("pw")));
    const QString b = addUser(QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("cashier"),
                              quickHash(QStringLiteral("pw")));
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("pw")); });
    const QString first = activities().back().id;
    // Moving the clock gives the second sign-in a time of its own, so the logout time of the first
    // row must be that of the switch and not of the first sign-in.
    advanceSeconds(60);
    settle([&] { notifier().login(QStringLiteral("b@example.com"), QStringLiteral("pw")); });
    EXPECT_EQ(notifier().state().userId, b);
    EXPECT_EQ(db().loginActivities().findByKey(first)->logoutAt, now());
    EXPECT_EQ(activities().back().userId, b);
    EXPECT_EQ(activities().back().logoutAt, std::nullopt);
}

// The file has no users yet, so registration is open to anyone. It has to create the
// administrator, sign them in, seed one tenant, queue one sync record and ask for one push.
TEST_F(AuthNotifierTest, TheFirstRegistrationCreatesASignedInAdministrator)
{
    settle([&] { notifier().registerOwner(QStringLiteral("owner@example.com"), QStringLiteral("Owner"), QStringLiteral("pw")); });
    const AuthState state = notifier().state();
    ASSERT_TRUE(state.isAuthenticated) << state.error.value_or(QString()).toStdString();
    EXPECT_TRUE(state.needsBusinessSetup);
    const auto user = db().users().findByKey(*state.userId);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->role, QStringLiteral("admin"));
    EXPECT_EQ(user->tenantId, state.tenantId);
    EXPECT_EQ(user->token, state.token);
    // The hash holds a random-looking salt in effect only if it verifies, so the password is
    // checked with verifyPassword() and not against a fixed text.
    EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), *user->passwordHash));
    EXPECT_EQ(m_seededTenants, std::vector<QString>{*state.tenantId});
    EXPECT_EQ(m_pushes, 1);
    const auto queued = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'users'")});
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].operation, QStringLiteral("create"));
    EXPECT_EQ(queued[0].recordId, *state.userId);
    // The prefix pins the order of the members and the 600000 iterations that a new hash is stored
    // with, unlike the single iteration of quickHash().
    EXPECT_TRUE(queued[0].payload.startsWith(
        QStringLiteral("{\"id\":\"") + *state.userId
        + QStringLiteral(
            "\",\"name\":\"Owner\",\"email\":\"owner@example.com\",\"role\":\"admin\",\"password_hash\":\"pbkdf2:600000:")));
    // The two-argument arg() fills both places in one pass, so text inserted for the first is not
    // searched for further markers.
    EXPECT_EQ(queued[0].payload,
              QStringLiteral(R"({"id":"%1","name":"Owner","email":"owner@example.com","role":"admin",)"
                             R"("password_hash":"%2"})")
                  .arg(*state.userId, *user->passwordHash))
        << "the whole text: no tenant, token or PIN";
    EXPECT_EQ(activities().back().activity, QStringLiteral("registration"));
    EXPECT_EQ(activities().back().status, QStringLiteral("success"));
    // The password is still held after registration, because the cloud registration that follows
    // business set-up sends it.
    EXPECT_TRUE(notifier().hasPendingPassword());
}

TEST_F(AuthNotifierTest, RegistrationInABusinessWithUsersNeedsASignedInFullAccessUser)
{
    addUser(QStringLiteral("Owner"), QStringLiteral("owner@example.com"), QStringLiteral("admin"),
            quickHash(QStringLiteral("pw")));
    addUser(QStringLiteral("Cash"), QStringLiteral("cash@example.com"), QStringLiteral("cashier"),
            quickHash(QStringLiteral("pw")));

    // An empty signInAs means that nobody signs in before the attempt, and an empty error means
    // that the registration must succeed.
    struct Case {
        const char* name;
        std::optional<QString> signInAs;
        QString email;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"nobody signed in", std::nullopt, QStringLiteral("new1@example.com"), kRegistrationClosed},
        {"a cashier signed in", QStringLiteral("cash@example.com"), QStringLiteral("new2@example.com"), kRegistrationClosed},
        {"an administrator, with an e-mail already taken", QStringLiteral("owner@example.com"),
         QStringLiteral("cash@example.com"), QStringLiteral("Exception: An account with this email already exists.")},
        {"an administrator signed in", QStringLiteral("owner@example.com"), QStringLiteral("new3@example.com"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts signed out, so the user of the previous case cannot lend their rights
        // to the next.
        notifier().logout();
        if (c.signInAs) {
            settle([&] { notifier().login(*c.signInAs, QStringLiteral("pw")); });
            ASSERT_TRUE(notifier().state().isAuthenticated);
        }
        // Counted afresh for each case, since a successful registration adds a user that later
        // cases would otherwise miscount.
        const qint64 users = db().users().count();
        settle([&] { notifier().registerOwner(c.email, QStringLiteral("New"), QStringLiteral("pw")); });
        EXPECT_EQ(notifier().state().error, c.error);
        // A refusal must leave the table as it was, and a success adds exactly one row.
        EXPECT_EQ(db().users().count(), users + (c.error ? 0 : 1));
    }
}

TEST_F(AuthNotifierTest, NoLogLineCarriesAnEmailPasswordPinOrToken)
{
    // The message handler is a plain function pointer, so its lambda cannot capture anything. The
    // list and its mutex are static for that reason, and the lock is needed because messages can
    // come from worker threads too.
    static std::mutex linesMutex;
    static QStringList lines;
    // A static list outlives the test, so lines from an earlier run in the same process must go
    // first.
    lines.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard lock(linesMutex);
        lines << message;
    });
    const QString pinUser = addUser(QStringLiteral("P"), QStringLiteral("pin-user@example.com"), QStringLiteral("cashier"),
                                    quickHash(QStringLiteral("S3cret-pass")), quickHash(QStringLiteral("8642")));
    settle([&] { notifier().login(QStringLiteral("unknown-mail@example.com"), QStringLiteral("S3cret-pass")); });
    settle([&] { notifier().login(QStringLiteral("pin-user@example.com"), QStringLiteral("Wr0ng-pass")); });
    settle([&] { notifier().login(QStringLiteral("pin-user@example.com"), QStringLiteral("S3cret-pass")); });
    // Read while the user is signed in, before logout() ends the session.
    const QString token = notifier().state().token.value_or(QStringLiteral("(none)"));
    notifier().logout();
    std::optional<bool> done;
    notifier().loginWithPin(pinUser, QStringLiteral("1357"), [&](bool ok) { done = ok; });
    ASSERT_TRUE(processEventsUntil([&] { return done.has_value(); }));
    // Users already exist and nobody is signed in, so this is refused; the password still passes
    // through the registration path, which must not log it either.
    settle([&] {
        notifier().registerOwner(QStringLiteral("pin-user@example.com"), QStringLiteral("X"), QStringLiteral("Reg-pass-9"));
    });
    // Putting the old handler back first stops the list from growing while the checks below walk
    // through it without the lock.
    qInstallMessageHandler(previous);

    // An empty log would pass the search below without proving anything.
    ASSERT_FALSE(lines.isEmpty()); // the sign-in did log
    for (const QString& secret :
         {QStringLiteral("unknown-mail"), QStringLiteral("pin-user"), QStringLiteral("S3cret-pass"), QStringLiteral("Wr0ng-pass"),
          QStringLiteral("1357"), QStringLiteral("8642"), QStringLiteral("Reg-pass-9"), token}) {
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace

namespace {

// A follower hears the notifier current now, never one that was replaced, and nothing once
// its receiver is gone.
TEST_F(AuthNotifierTest, FollowingTheSignInStateMovesToTheReplacingNotifier)
{
    addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("cashier"), quickHash("pw"));
    // Built directly instead of through notifier(), because this test needs two notifiers alive at
    // once.
    auto current = std::make_shared<AuthNotifier>(environment(m_cloud));
    const std::shared_ptr<AuthNotifier> first = current;
    StateNode replaced;
    // The getter captures the variable by reference, so the link gives whichever notifier is
    // current when asked. The node beside it announces that the variable was changed.
    const AuthLink link{[&current] { return current; }, &replaced};
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    followAuth(receiver.get(), link, [&calls] { ++calls; });

    first->logout();
    EXPECT_EQ(calls, 0) << "an unchanged state tells nobody";
    first->login(QStringLiteral("nobody@shop.af"), QStringLiteral("x"));
    ASSERT_TRUE(processEventsUntil([&] { return !first->state().isLoading; }));
    // The exact number of changes is left open; the later checks count from this value.
    const int heardFromFirst = calls;
    EXPECT_GE(heardFromFirst, 2) << "loading and its end";

    current = std::make_shared<AuthNotifier>(environment(m_cloud));
    // The new notifier must be in place before the signal, because the follower looks up the
    // current one in response to it.
    replaced.invalidate();
    EXPECT_EQ(calls, heardFromFirst + 1) << "the replacement itself is a change";
    // The pointer keeps the old notifier alive and working, so the silence shows that the follower
    // let go of it and not merely that it was destroyed.
    first->login(QStringLiteral("nobody@shop.af"), QStringLiteral("x"));
    ASSERT_TRUE(processEventsUntil([&] { return !first->state().isLoading; }));
    EXPECT_EQ(calls, heardFromFirst + 1) << "the replaced notifier is no longer heard";

    current->login(QStringLiteral("z@shop.af"), QStringLiteral("pw"));
    ASSERT_TRUE(processEventsUntil([&] { return current->state().isSignedIn(); }));
    EXPECT_GT(calls, heardFromFirst + 1);
    EXPECT_EQ(link.get(), current);

    const int beforeGone = calls;
    // With the receiver gone, neither a change in the notifier nor another replacement may reach
    // the callback, whose counter lives on in the test.
    receiver.reset();
    current->logout();
    replaced.invalidate();
    EXPECT_EQ(calls, beforeGone);
}

} // namespace
