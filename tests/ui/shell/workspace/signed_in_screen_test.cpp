/*
 * Checks that a screen which writes is built only with a known user and tenant. SignedIn cannot be
 * constructed with either id empty, and signedInScreen wraps a builder so that it receives such a
 * value, or puts up a message page instead. The second test runs one wrapped builder before and
 * after a sign-in, so the session is looked up at each build and not when the builder is wrapped.
 */
#include "workspace_fixture.h"

#include "ui/shell/signed_in_screen.h"

#include <QLabel>

#include <memory>

TEST(SignedIn, RefusesAnEmptyUserOrTenant)
{
    struct Case {
        const char* name;
        QString user;
        QString tenant;
    };
    const Case cases[] = {
        {"no user", QString(), QStringLiteral("tenant-1")},
        {"no tenant", QStringLiteral("user-1"), QString()},
        {"neither", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SignedIn who(c.user, c.tenant);
            ADD_FAILURE() << "built for " << who.userId().toStdString() << " / " << who.tenantId().toStdString();
        } catch (const NotSignedInError& error) {
            EXPECT_STREQ(error.what(), "Nobody is signed in. Please sign in again.");
        }
    }
    const SignedIn who(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
    EXPECT_EQ(who.userId(), QStringLiteral("user-1"));
    EXPECT_EQ(who.tenantId(), QStringLiteral("tenant-1"));
}

TEST_F(WorkspaceTest, AWritingScreenIsBuiltOnlyForTheSignedInUserAndTenant)
{
    std::optional<SignedIn> builtFor;
    // The inner builder leaves its argument in builtFor, so an empty builtFor proves that it never
    // ran.
    const ScreenBuilder build = signedInScreen([&builtFor](const RouteMatch&, const SignedIn& who) -> QWidget* {
        builtFor = who;
        return new QWidget;
    });

    // The business is open, nobody has signed in yet.
    EXPECT_FALSE(signedIn().has_value());
    EXPECT_THROW(requireSignedIn(), NotSignedInError);
    std::unique_ptr<QWidget> refused(build(RouteMatch{}));
    EXPECT_FALSE(builtFor.has_value()) << "nothing of the screen runs";
    ASSERT_EQ(refused->objectName(), QStringLiteral("notSignedInPage"));
    // The object name asserted just above is what justifies the unchecked cast to QLabel.
    EXPECT_EQ(static_cast<QLabel*>(refused.get())->text(), QStringLiteral("Nobody is signed in. Please sign in again."));

    signIn(QStringLiteral("cash@example.com"));
    const SignedIn expected(m_cashier, QStringLiteral("tenant-1"));
    EXPECT_EQ(signedIn(), std::optional<SignedIn>(expected));
    EXPECT_EQ(requireSignedIn(), expected);
    std::unique_ptr<QWidget> screen(build(RouteMatch{}));
    EXPECT_NE(screen->objectName(), QStringLiteral("notSignedInPage"));
    EXPECT_EQ(builtFor, std::optional<SignedIn>(expected));

    authStateProvider().get()->logout();
    // The test waits on the event loop instead of expecting the session to end inside logout().
    EXPECT_TRUE(processEventsUntil([] { return !signedIn().has_value(); })) << "signing out ends it";
}
