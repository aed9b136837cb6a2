/*
 * Checks the registration form at two levels. The plain form struct is validated from a table of
 * inputs, then the whole screen is built on the fixture's environment and worked through key
 * strokes, clicks and direct calls. Child widgets are looked up by object name, so a renamed
 * widget breaks these tests. A submitted form is followed into the session state and the user
 * table, a refused one into its error labels. The locale is shared state, which the fixture's
 * teardown puts back to English.
 */
#include "features/users/register_screen.h"
#include "platform/localization/translation_seeding.h"
#include "session/app_state.h"
#include "users_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(RegisterForm, EachFieldReportsTheFirstRuleItBreaks)
{
    // An empty expected text means no error, because the checks turn a missing error into an empty
    // string before comparing.
    struct Case {
        const char* name;
        RegisterForm form;
        QString nameError, emailError, passwordError, confirmationError;
    };
    // Each form lists name, e-mail, password and confirmation in that order. In the first row the
    // two empty passwords are equal and still give "Required", so that rule does not depend on a
    // mismatch. Five and six characters sit on either side of the length limit.
    const Case cases[] = {
        {"everything empty", {}, "Required", "Required", "Required", "Required"},
        {"a name of blanks and an e-mail without @",
         {"   ", "karim.shop.af", "secret", "secret"},
         "Required",
         "Invalid email",
         "",
         ""},
        {"a password of five characters", {"Karim", "k@shop.af", "abcde", "abcde"}, "", "", "Min 6 characters", ""},
        {"six characters are enough", {"Karim", "k@shop.af", "abcdef", "abcdef"}, "", "", "", ""},
        {"a confirmation with a trailing blank differs",
         {"Karim", "k@shop.af", "abcdef", "abcdef "},
         "",
         "",
         "",
         "Passwords do not match"},
    };
    for (const Case& c : cases) {
        const RegisterForm::Errors errors = c.form.validate();
        EXPECT_EQ(errors.name.value_or(QString()), c.nameError) << c.name;
        EXPECT_EQ(errors.email.value_or(QString()), c.emailError) << c.name;
        EXPECT_EQ(errors.password.value_or(QString()), c.passwordError) << c.name;
        EXPECT_EQ(errors.confirmation.value_or(QString()), c.confirmationError) << c.name;
        EXPECT_EQ(errors.ok(),
                  c.nameError.isEmpty() && c.emailError.isEmpty() && c.passwordError.isEmpty() && c.confirmationError.isEmpty());
    }
}

class RegisterScreenTest : public UsersScreenTest {
protected:
    void TearDown() override
    {
        // Runs even when an assertion ends a test early, so a language cycle stopped at ps or fa
        // does not stay set.
        localePod().set(QStringLiteral("en"));
        UsersScreenTest::TearDown();
    }
};

TEST_F(RegisterScreenTest, TheWideLayoutStartsAtNineHundredPixels)
{
    RegisterScreen screen(env(), {});
    screen.show();
    // Qt holds back the resize event of a hidden widget, so show() comes first. Only the width
    // differs between the two sizes.
    screen.resize(899, 700);
    EXPECT_FALSE(screen.isWideLayout());
    screen.resize(900, 700);
    EXPECT_TRUE(screen.isWideLayout());
}

TEST_F(RegisterScreenTest, RegistersWithTrimmedNameAndEmailAndThePasswordAsTyped)
{
    RegisterScreen screen(env(), {});
    screen.show();
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("fullName")), QStringLiteral("  Karim Ahmadi "));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("email")), QStringLiteral(" k@shop.af "));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral(" pass12 "));
    auto* confirmation = screen.findChild<QLineEdit*>(QStringLiteral("confirmPassword"));
    // One blank short of the password: " pass12" against " pass12 ". Comparing trimmed texts would
    // let this form through.
    QTest::keyClicks(confirmation, QStringLiteral(" pass12"));
    QTest::keyClick(confirmation, Qt::Key_Return);
    EXPECT_TRUE(screen.findChild<QLabel*>(QStringLiteral("confirmPasswordError"))->isVisible());
    EXPECT_EQ(db().users().count(), 0) << "an invalid form registers nobody";

    // The blank is added at the end of the text already typed, so the confirmation now equals the
    // password exactly.
    QTest::keyClicks(confirmation, QStringLiteral(" "));
    settle([&] { QTest::keyClick(confirmation, Qt::Key_Return); });
    ASSERT_TRUE(notifier().state().isSignedIn());
    const auto user = db().users().findByKey(*notifier().state().userId);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, QStringLiteral("Karim Ahmadi"));
    EXPECT_EQ(user->email, QStringLiteral("k@shop.af"));
    // The hash must match the password with both outer blanks, although name and e-mail lost
    // theirs.
    EXPECT_TRUE(runPasswordCheck(QStringLiteral(" pass12 "), *user->passwordHash).check.matches);
}

TEST_F(RegisterScreenTest, AFailedRegistrationShowsItsTextInTheErrorBox)
{
    // An account exists before the form is sent. The four fields typed below are valid, so the
    // failure comes from the registration and not from the field rules.
    signInAs(QStringLiteral("Karim"), QStringLiteral("k@shop.af"), QStringLiteral("cashier"));
    RegisterScreen screen(env(), {});
    screen.show();
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("fullName")), QStringLiteral("Other"));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("email")), QStringLiteral("o@shop.af"));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral("secret"));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("confirmPassword")), QStringLiteral("secret"));
    settle([&] { screen.submit(); });
    auto* box = screen.findChild<QLabel*>(QStringLiteral("errorBox"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(*notifier().state().error));
    EXPECT_TRUE(screen.findChild<QPushButton*>(QStringLiteral("submit"))->isVisible()) << "usable again after the failure";
}

TEST_F(RegisterScreenTest, TheLanguageChipCyclesThroughTheSeededLanguages)
{
    seedDefaultTranslations(db());
    localePod().set(QStringLiteral("en"));
    RegisterScreen screen(env(), {});
    auto* chip = screen.findChild<QPushButton*>(QStringLiteral("languageChip"));
    // The chip shows the language that the next click selects, not the current one. Under en it
    // ends in the Pashto name, and the click sets ps; the cycle runs en, ps, fa and back to en.
    EXPECT_TRUE(chip->text().endsWith(QStringLiteral("پښتو")));
    chip->click();
    EXPECT_EQ(localePod().get(), QStringLiteral("ps"));
    EXPECT_TRUE(chip->text().endsWith(QStringLiteral("دری")));
    // The choice is also written to the database, not just held in memory.
    EXPECT_EQ(db().getPref(QStringLiteral("app_locale")), QStringLiteral("ps"));
    chip->click();
    EXPECT_EQ(localePod().get(), QStringLiteral("fa"));
    EXPECT_TRUE(chip->text().endsWith(QStringLiteral("English")));
    chip->click();
    EXPECT_EQ(localePod().get(), QStringLiteral("en"));
}
