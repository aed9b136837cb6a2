/*
 * Tests sign-in at two levels. LoginScreenState is driven alone with made-up users: it picks the
 * user shown, holds the typed PIN or password, and submit() turns that into a submission or a
 * refusal. LoginScreen is then driven through key presses and clicks against the fixture's
 * database, clock and notifier. A sign-in ends in the event loop, so those tests wait with
 * processEventsUntil() before they read its result. Widgets are found by their object names, which
 * the screen must therefore keep.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/state_node.h"
#include "features/users/login_screen.h"
#include "features/users/pin_field.h"
#include "session/auth/auth_notifier.h"
#include "users_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Only whether pinHash is set counts in the state tests, so any text serves as the hash; no PIN is
// checked against it.
User userRow(const QString& id, const QString& name, std::optional<QString> email, bool pin)
{
    User user;
    user.id = id;
    user.name = name;
    user.email = std::move(email);
    user.role = QStringLiteral("cashier");
    if (pin)
        user.pinHash = QStringLiteral("hash");
    return user;
}

TEST(LoginScreenState, TurnsSignInErrorsIntoMessages)
{
    struct Case {
        QString error;
        std::optional<int> attemptsLeft;
        QString message;
    };
    // The "Exception: " in front does not reach the user, and a text that is no known code is
    // shown as it stands, so "Exception: disk full" becomes "disk full". The PIN message names the
    // attempts left when a number is given, with a singular for 1.
    const Case cases[] = {
        {QStringLiteral("Exception: user_not_found"),
         {},
         QStringLiteral("No account found with this email. Please sign up first.")},
        {QStringLiteral("Exception: invalid_credentials"), {}, QStringLiteral("Invalid email or password. Please try again.")},
        {QStringLiteral("pin_not_set"), {}, QStringLiteral("No PIN set for this user yet.")},
        {QStringLiteral("pin_locked"),
         {},
         QStringLiteral("Too many wrong PIN attempts. Try again later, or use your password.")},
        {QStringLiteral("pin_needs_password"),
         {},
         QStringLiteral("Too many wrong PIN attempts. Sign in with your password to use the PIN again.")},
        {QStringLiteral("pin_invalid"), {}, QStringLiteral("Incorrect PIN. Please try again.")},
        {QStringLiteral("pin_invalid"), 2, QStringLiteral("Incorrect PIN. 2 attempts left.")},
        {QStringLiteral("pin_invalid"), 1, QStringLiteral("Incorrect PIN. 1 attempt left.")},
        {QStringLiteral("Exception: disk full"), {}, QStringLiteral("disk full")},
        {QStringLiteral("Exception: password_locked"),
         {},
         QStringLiteral("Too many wrong password attempts. Try again in 10 minutes.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginScreenState::friendlyError(c.error, c.attemptsLeft), c.message) << c.error.toStdString();
    // The PIN's lock grows, so its message says how long this one lasts.
    EXPECT_EQ(LoginScreenState::friendlyError(QStringLiteral("pin_locked"), {}, 40),
              QStringLiteral("Too many wrong PIN attempts. Try again in 40 minutes, or use your password."));
}

TEST(LoginScreenState, SignInErrorsSpeakTheChosenLanguage)
{
    // The hook is global to the process and must be taken out again at the end, or later tests
    // would get Persian texts. The checks between are EXPECT, which goes on after a failure, so
    // the reset is still reached.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    EXPECT_EQ(LoginScreenState::friendlyError(QStringLiteral("Exception: invalid_credentials"), {}),
              QString::fromUtf8("ایمیل یا رمز عبور نادرست است. لطفاً دوباره کوشش کنید."));
    EXPECT_EQ(LoginScreenState::friendlyError(QStringLiteral("pin_invalid"), 3),
              QString::fromUtf8("پین نادرست است. 3 کوشش باقی مانده است."));
    // Twelve characters are enough to tell the translated message from the English one.
    EXPECT_EQ(LoginScreenState::friendlyError(QStringLiteral("pin_locked"), {}).left(12), QString::fromUtf8("تعداد زیاد ک"));
    kv::setTranslateHook({});
}

TEST(LoginScreenState, ShowsThePinTwinOfTheRememberedUserAndResetsTheModePerUser)
{
    LoginScreenState state;
    // u1 and u2 share an address but for its capitals. The remembered address is spelled like
    // u1's, yet u2 is shown, because it has the PIN.
    state.setUsers({userRow("u1", "Karim", QStringLiteral("Karim@Shop.af"), false),
                    userRow("u2", "Karim", QStringLiteral("karim@shop.af"), true), userRow("u3", "Nabi", std::nullopt, false)});
    const auto shown = state.resolveShown(QStringLiteral("Karim@Shop.af"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, QStringLiteral("u2"));
    EXPECT_TRUE(state.pinMode());

    state.setPin(QStringLiteral("12"));
    // An explicit choice wins over the remembered address from here on. u3 has no PIN, so the mode
    // falls back to the password.
    state.choose(QStringLiteral("u3"));
    EXPECT_EQ(state.resolveShown(QStringLiteral("Karim@Shop.af"))->id, QStringLiteral("u3"));
    EXPECT_FALSE(state.pinMode());
    EXPECT_TRUE(state.pin().isEmpty()) << "another user clears the fields";
    EXPECT_EQ(LoginScreenState::emailOf(*state.shown()), QStringLiteral("Nabi")) << "a user without e-mail is listed by name";

    // The password is empty as well, but the missing address is the refusal that is reported.
    const LoginSubmission submission = state.submit();
    EXPECT_EQ(submission.kind, LoginSubmission::Kind::refused);
    EXPECT_EQ(submission.errorEnglish, QStringLiteral("This user has no email configured. Set one to sign in."));
}

TEST(LoginScreenState, PasswordAndPinAreSubmittedAsTypedAndEmptyOnesAreRefused)
{
    LoginScreenState state;
    state.setUsers({userRow("u1", "Karim", QStringLiteral("k@shop.af"), true)});
    // Picks the user to show; with nothing remembered and one user, that is u1.
    state.resolveShown(std::nullopt);
    EXPECT_EQ(state.submit().errorKey, QStringLiteral("pleaseEnterPin"));
    EXPECT_TRUE(state.submit().focusPin);
    // setPin() returns true once four characters are in, and drops what goes beyond: 12345 is kept
    // as 1234.
    EXPECT_FALSE(state.setPin(QStringLiteral("123")));
    EXPECT_TRUE(state.setPin(QStringLiteral("12345"))) << "the fourth character completes the PIN";
    EXPECT_EQ(state.pin(), QStringLiteral("1234"));
    EXPECT_EQ(state.submit().kind, LoginSubmission::Kind::pin);

    state.toggleMode();
    EXPECT_EQ(state.submit().errorKey, QStringLiteral("pleaseEnterPassword"));
    // Spaces can be part of a password, so trimming them would refuse a correct one.
    state.setPassword(QStringLiteral(" secret "));
    const LoginSubmission submission = state.submit();
    EXPECT_EQ(submission.kind, LoginSubmission::Kind::password);
    EXPECT_EQ(submission.account, QStringLiteral("k@shop.af"));
    EXPECT_EQ(submission.secret, QStringLiteral(" secret "));
}

class LoginScreenTest : public UsersScreenTest {
protected:
    // The screen must be shown, because isVisible() is false for every child of a hidden window.
    // Users and locks that a test wants at the start go into the database before this call.
    std::unique_ptr<LoginScreen> makeScreen()
    {
        auto screen = std::make_unique<LoginScreen>(env(), QStringLiteral("Kabul Traders"), [this] { ++m_exits; });
        screen->resize(600, 700);
        screen->show();
        return screen;
    }
    // Finds by type and object name together; findChild() gives null when either differs.
    template <typename T>
    T* child(QWidget& screen, const char* name)
    {
        return screen.findChild<T*>(QString::fromLatin1(name));
    }
    int m_exits = 0;
};

TEST_F(LoginScreenTest, ABusinessWithoutUsersShowsTheNoticeAndNoWayToSignIn)
{
    auto screen = makeScreen();
    EXPECT_TRUE(child<QLabel>(*screen, "noUsersFound")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*screen, "loginButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*screen, "modeLink")->isVisible());
    EXPECT_EQ(child<QLabel>(*screen, "businessName")->text(), QStringLiteral("Kabul Traders"));
}

TEST_F(LoginScreenTest, OneUserIsShownWithoutAListToOpenAndOpensInPinMode)
{
    addUser(QStringLiteral("Bashir"), QStringLiteral("b@shop.af"), QStringLiteral("manager"), quickHash("pw"), quickHash("1234"));
    auto screen = makeScreen();
    EXPECT_FALSE(child<QLabel>(*screen, "noUsersFound")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*screen, "userSelector")->isEnabled());
    EXPECT_FALSE(child<QLabel>(*screen, "selectorArrow")->isVisible());
    EXPECT_TRUE(child<PinField>(*screen, "pinField")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(*screen, "passwordField")->isVisible());
    EXPECT_EQ(child<QPushButton>(*screen, "modeLink")->text(), QStringLiteral("Use password instead"));
    EXPECT_EQ(child<QLabel>(*screen, "roleBadge")->text(), QStringLiteral("Manager"));
    // A role of the business's own shows by its stored name, as soon as it is renamed too.
    auto role = RolesCompanion::insert(QStringLiteral("role-till"), QStringLiteral("t1"), QStringLiteral("Till Cashier"));
    db().roles().insert(role);
    UsersCompanion change;
    change.role = QStringLiteral("role-till");
    // The WHERE of 1 matches every user, which is just Bashir so far. No refresh is called: the
    // screen has to hear of the change itself.
    db().users().update(change, QStringLiteral("1"), {});
    ASSERT_TRUE(processEventsUntil([&] { return child<QLabel>(*screen, "roleBadge")->text() == QLatin1String("Till Cashier"); }));

    addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("cashier"), quickHash("pw"));
    EXPECT_TRUE(child<QPushButton>(*screen, "userSelector")->isEnabled()) << "the live list brings the second user";
    EXPECT_TRUE(child<QLabel>(*screen, "selectorArrow")->isVisible());
}

TEST_F(LoginScreenTest, TheFourthDigitSubmitsAndAWrongPinTellsTheAttemptsLeft)
{
    const QString id = addUser(QStringLiteral("Bashir"), QStringLiteral("b@shop.af"), QStringLiteral("cashier"), quickHash("pw"),
                               quickHash("1234"));
    auto screen = makeScreen();
    auto* pin = child<PinField>(*screen, "pinField");
    QTest::keyClicks(pin, QStringLiteral("999"));
    EXPECT_FALSE(notifier().state().isLoading) << "three digits do not submit";
    // The fourth key submits without the button. The refusal arrives later through the event loop,
    // and the first of three tries leaves 2.
    QTest::keyClicks(pin, QStringLiteral("9"));
    ASSERT_TRUE(processEventsUntil([&] { return noteTitles().contains(QStringLiteral("Incorrect PIN. 2 attempts left.")); }));
    EXPECT_FALSE(notifier().state().isSignedIn());

    pin->clear();
    QTest::keyClicks(pin, QStringLiteral("1234"));
    ASSERT_TRUE(processEventsUntil([&] { return notifier().state().isSignedIn(); }));
    EXPECT_EQ(notifier().state().userId, id);
}

TEST_F(LoginScreenTest, ALockedPinRefusesInputUntilItsTimeAndThePasswordStaysUsable)
{
    const QString id = addUser(QStringLiteral("Bashir"), QStringLiteral("b@shop.af"), QStringLiteral("cashier"), quickHash("pw"),
                               quickHash("1234"));
    UsersCompanion lock;
    lock.pinLockedUntil = std::optional(now().addSecs(600));
    db().users().update(lock, QStringLiteral("\"id\" = ?"), {id});

    auto screen = makeScreen();
    auto* pin = child<PinField>(*screen, "pinField");
    auto* login = child<QPushButton>(*screen, "loginButton");
    EXPECT_TRUE(pin->isLocked());
    EXPECT_TRUE(pin->isReadOnly());
    EXPECT_TRUE(child<QLabel>(*screen, "lockMessage")->isVisible());
    EXPECT_FALSE(login->isEnabled());
    // A read-only field takes no keys, so not even the right PIN gets in.
    QTest::keyClicks(pin, QStringLiteral("1234"));
    EXPECT_TRUE(pin->text().isEmpty());

    // The lock lasts while the time is before its end: at 599 of 600 seconds it holds, at 600 it
    // is over. refresh() makes the screen read the clock again.
    advanceSeconds(599);
    screen->refresh();
    EXPECT_FALSE(login->isEnabled()) << "one second before the lock ends";
    advanceSeconds(1);
    screen->refresh();
    EXPECT_TRUE(login->isEnabled()) << "the lock lifts at its time";
    EXPECT_FALSE(pin->isLocked());
    EXPECT_FALSE(child<QLabel>(*screen, "lockMessage")->isVisible());

    // Back to second 599, so the lock holds again and the password is tried while it does.
    advanceSeconds(-1);
    screen->refresh();
    ASSERT_FALSE(login->isEnabled());
    child<QPushButton>(*screen, "modeLink")->click();
    EXPECT_TRUE(login->isEnabled()) << "the password is not locked with the PIN";
    EXPECT_TRUE(child<QLineEdit>(*screen, "passwordField")->isVisible());
}

// After a day of locks the PIN waits for the password however long ago the last lock ended,
// and the screen says so in the user's words.
TEST_F(LoginScreenTest, APinThatWaitsForThePasswordStaysShutAndSaysWhy)
{
    const QString id = addUser(QStringLiteral("Bashir"), QStringLiteral("b@shop.af"), QStringLiteral("cashier"), quickHash("pw"),
                               quickHash("1234"));
    UsersCompanion misses;
    // The lock ended an hour ago, so time alone would open the PIN. The ten misses keep it shut.
    misses.pinFailedAttempts = qint64(10);
    misses.pinLockedUntil = std::optional(now().addSecs(-3600));
    db().users().update(misses, QStringLiteral("\"id\" = ?"), {id});

    auto screen = makeScreen();
    auto* login = child<QPushButton>(*screen, "loginButton");
    EXPECT_TRUE(child<PinField>(*screen, "pinField")->isLocked());
    EXPECT_FALSE(login->isEnabled());
    // A timed lock shows this label as well, so the text is checked too.
    auto* lock = child<QLabel>(*screen, "lockMessage");
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(lock->text().contains(QStringLiteral("Sign in with your password"))) << lock->text().toStdString();
    child<QPushButton>(*screen, "modeLink")->click();
    EXPECT_TRUE(login->isEnabled()) << "the password still signs in";
}

TEST_F(LoginScreenTest, PasswordSignInAndItsRefusals)
{
    addUser(QStringLiteral("Nabi"), std::nullopt, QStringLiteral("cashier"), quickHash("pw"));
    const QString id = addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("cashier"), quickHash("pw"));
    auto screen = makeScreen();
    // Nabi is shown first and has no address, so the refusal comes at once, without a wait.
    child<QPushButton>(*screen, "loginButton")->click();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("This user has no email configured. Set one to sign in."));

    child<QPushButton>(*screen, "userSelector")->click();
    QPushButton* other = screen->findChild<QPushButton*>(QStringLiteral("otherUser_") + id);
    ASSERT_NE(other, nullptr);
    other->click();
    // No sign-in is tried with an empty password, so the count below still starts from the full
    // three tries.
    child<QPushButton>(*screen, "loginButton")->click();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Please enter your password"));

    auto* password = child<QLineEdit>(*screen, "passwordField");
    QTest::keyClicks(password, QStringLiteral("wrong"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(
        processEventsUntil([&] { return noteTitles().last() == QStringLiteral("Invalid email or password. 2 tries left."); }));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return notifier().state().isSignedIn(); }));
    EXPECT_EQ(notifier().state().userId, id);
}

// Password tries count down like PIN tries, and the try that locks says so with the wait.
TEST_F(LoginScreenTest, WrongPasswordsCountDownAndTheLockingTryTellsTheWait)
{
    addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("cashier"), quickHash("pw"));
    auto screen = makeScreen();
    auto* password = child<QLineEdit>(*screen, "passwordField");
    // Three tries are allowed: the third locks, and the fourth is refused with the same words.
    const QString told[]
        = {QStringLiteral("Invalid email or password. 2 tries left."), QStringLiteral("Invalid email or password. 1 try left."),
           QStringLiteral("Too many wrong password attempts. Try again in 10 minutes."),
           QStringLiteral("Too many wrong password attempts. Try again in 10 minutes.")};
    for (const QString& expected : told) {
        // The last two notes read the same, so a new one is recognised by the count, not by its
        // text. Waiting for isLoading to fall keeps the next try from starting while this one is
        // still running.
        const qsizetype before = noteTitles().size();
        password->clear();
        QTest::keyClicks(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return noteTitles().size() > before && !notifier().state().isLoading; }))
            << expected.toStdString();
        EXPECT_EQ(noteTitles().last(), expected);
    }
}

TEST_F(LoginScreenTest, TheCloseButtonSignsOutAndLeavesTheBusiness)
{
    signInAs(QStringLiteral("Karim"), QStringLiteral("k@shop.af"));
    auto screen = makeScreen();
    screen->findChild<QToolButton*>(QStringLiteral("switchAccount"))->click();
    EXPECT_FALSE(notifier().state().isAuthenticated);
    // The callback given in makeScreen() is what leaves the business; it must run once.
    EXPECT_EQ(m_exits, 1);
}

// Opening a business replaces the application's notifier while the sign-in screen is already
// built; the screen must sign in on the notifier current then, and hear its state.
TEST_F(LoginScreenTest, FollowsTheNotifierThatReplacesTheOneItWasBuiltWith)
{
    const QString id = addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("cashier"), quickHash("pw"));
    // Declared before the screen, as replaced is, and so destroyed after it: the link refers to
    // both locals.
    auto current = std::make_shared<AuthNotifier>(environment(m_cloud));
    StateNode replaced;
    UsersEnvironment e = env();
    // The link asks for the notifier each time instead of keeping one, and replaced is the signal
    // to ask again.
    e.auth = AuthLink{[&current] { return current; }, &replaced};
    LoginScreen screen(e, QStringLiteral("Kabul Traders"), [] {});
    screen.show();

    // QPointer turns null when the object is deleted, so it watches the old notifier without
    // keeping it alive.
    QPointer<AuthNotifier> first(current.get());
    // The new notifier is in place before the signal, so a screen that asks on hearing it gets the
    // new one. The assignment also drops the test's own hold, so the old notifier can live on only
    // if the screen still holds it.
    current = std::make_shared<AuthNotifier>(environment(m_cloud));
    replaced.invalidate();
    ASSERT_TRUE(first.isNull()) << "the screen keeps no hold on the notifier it was built with";

    auto* password = screen.findChild<QLineEdit*>(QStringLiteral("passwordField"));
    QTest::keyClicks(password, QStringLiteral("wrong"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] {
        // No note may have been shown yet, and last() must not be called on an empty list.
        return !noteTitles().isEmpty() && noteTitles().last() == QStringLiteral("Invalid email or password. 2 tries left.");
    }));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return current->state().isSignedIn(); }));
    EXPECT_EQ(current->state().userId, id);
}

} // namespace
