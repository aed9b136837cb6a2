/*
 * Exercises the wizard that creates a business in two ways: as a bare CreateAccountState whose
 * fields are filled directly, and as the CreateAccountScreen built around such a state. Control
 * moves through the company, currency, fiscal year and database steps with next(), which stays on
 * a step while its input is invalid and leaves the reason in fieldErrors() or in a notification.
 * On the database step prepareCreate() either refuses or gives the path of the file to create. The
 * last test drives the widgets and waits for the finished signal, because creation goes on after
 * create() returns.
 */
#include "base/user_names.h"
#include "features/business_list/create_account_screen.h"
#include "features/business_list/create_account_state.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "support/screenshot_language.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CreateAccountTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    // A state on the database step with a valid company.
    CreateAccountState onDatabaseStep()
    {
        CreateAccountState state(QDate(2025, 6, 1), path(QStringLiteral("Documents")));
        state.setCompanyName(QStringLiteral("My Corner Shop"));
        state.form.email = QStringLiteral("shop@example.com");
        state.phone1 = QStringLiteral("0701234567");
        // The three calls leave the company, currency and fiscal year steps, in that order. They
        // are EXPECT checks because an ASSERT macro returns without a value, which does not
        // compile in a function that returns a state.
        EXPECT_TRUE(state.next());
        EXPECT_TRUE(state.next());
        EXPECT_TRUE(state.next());
        EXPECT_EQ(state.step(), CreateAccountState::database);
        return state;
    }
};

// The wizard offers the administrator's name in the user's language, and a name stored by an
// older wizard ("Admin") shows in it too, under the avatar and on paper; a typed name stays.
TEST_F(CreateAccountTest, TheAdministratorsNameSpeaksTheUsersLanguage)
{
    struct Case {
        const char* language;
        const char* offered;
    };
    const Case cases[] = {{"en", "Admin"}, {"fa", "مدیر سیستم"}, {"ps", "د سیسټم مدیر"}};
    for (const Case& c : cases) {
        useLanguage(QString::fromLatin1(c.language));
        // The state is built after the language is set, because the offered name is already in the
        // form when the constructor returns.
        const CreateAccountState state(QDate(2025, 6, 1), path(QStringLiteral("Documents")));
        EXPECT_EQ(state.form.adminName, QString::fromUtf8(c.offered)) << c.language;
        EXPECT_EQ(shownUserName(QStringLiteral("Admin")), QString::fromUtf8(c.offered)) << c.language;
        EXPECT_EQ(shownUserName(QStringLiteral("Nadia")), QStringLiteral("Nadia")) << c.language;
        // Only the exact stored name is translated; a longer name that merely begins with it is
        // shown as typed.
        EXPECT_EQ(shownUserName(QStringLiteral("Admin Karim")), QStringLiteral("Admin Karim")) << c.language;
    }
    // The language outlives the loop, so it is put back for tests that compare English texts.
    useLanguage(QStringLiteral("en"));
}

TEST_F(CreateAccountTest, CompanyStepStaysUntilItsFieldsAreValid)
{
    CreateAccountState state(QDate(2025, 6, 1), path(QStringLiteral("Documents")));
    // Blanks alone count as an empty name, and an address whose domain has no dot is refused. The
    // second phone is optional: it is empty here too, yet gets no error.
    state.setCompanyName(QStringLiteral("   "));
    state.form.email = QStringLiteral("shop@example");
    EXPECT_FALSE(state.next());
    EXPECT_EQ(state.step(), CreateAccountState::company);
    EXPECT_EQ(state.fieldErrors().value(QStringLiteral("companyName")), QStringLiteral("Required"));
    EXPECT_EQ(state.fieldErrors().value(QStringLiteral("email")), QStringLiteral("Enter a valid email address"));
    EXPECT_TRUE(state.fieldErrors().contains(QStringLiteral("phone1")));
    EXPECT_FALSE(state.fieldErrors().contains(QStringLiteral("phone2")));

    // The proposal drops the outer blanks, lowers the case and turns a run of blanks into one
    // underscore.
    EXPECT_EQ(CreateAccountState::proposedFileName(QStringLiteral("  Acme   Trading ")), QStringLiteral("acme_trading"));
    state.setCompanyName(QStringLiteral("My Corner Shop"));
    EXPECT_EQ(state.fileName(), QStringLiteral("my_corner_shop"));
    EXPECT_EQ(state.folder, QDir(path(QStringLiteral("Documents"))).filePath(QStringLiteral("KestrovanPOS")));
}

TEST_F(CreateAccountTest, FiscalYearDatesMustRunForward)
{
    CreateAccountState state(QDate(2025, 6, 1), {});
    EXPECT_EQ(state.form.fiscalYearName, QStringLiteral("FY 2025"));
    state.setCompanyName(QStringLiteral("Shop"));
    state.form.email = QStringLiteral("a@b.co");
    state.phone1 = QStringLiteral("0701234567");
    ASSERT_TRUE(state.next());
    ASSERT_TRUE(state.next());
    // Equal dates are the edge case: the end has to be strictly later than the start.
    state.form.fiscalYearEnd = state.form.fiscalYearStart;
    EXPECT_FALSE(state.next());
    EXPECT_EQ(state.takeNotification(), QStringLiteral("End date must be after the start date."));
    // Going back from the fiscal year step lands on the currencies, which also shows that the
    // refused next() did not move on.
    state.back();
    EXPECT_EQ(state.step(), CreateAccountState::currencies);
}

TEST_F(CreateAccountTest, PasswordChecksBeforeCreating)
{
    struct Case {
        const char* what;
        const char* password;
        const char* confirmation;
        const char* notification; // empty when a field error is expected instead
    };
    // The first password is one character short of six. In the second case the confirmation
    // differs by one trailing blank, so the two are compared untrimmed. The blanks are long enough
    // and match, yet count as no password, which is a field error and not a notification.
    const Case cases[] = {
        {"five characters", "12345", "12345", "Password must be at least 6 characters"},
        {"a trailing space in the confirmation", "secret1", "secret1 ", "Passwords do not match"},
        {"only blanks", "       ", "       ", ""},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps errors and notifications of the previous one out of
        // the check.
        CreateAccountState state = onDatabaseStep();
        state.password = QString::fromUtf8(c.password);
        state.confirmation = QString::fromUtf8(c.confirmation);
        EXPECT_FALSE(state.prepareCreate()) << c.what;
        if (*c.notification)
            EXPECT_EQ(state.takeNotification(), QString::fromUtf8(c.notification)) << c.what;
        else
            EXPECT_EQ(state.fieldErrors().value(QStringLiteral("password")), QStringLiteral("Required")) << c.what;
    }
    CreateAccountState state = onDatabaseStep();
    // Six characters with the outer blanks and four without: being accepted shows that the blanks
    // count towards the length.
    state.password = state.confirmation = QStringLiteral(" abcd ");
    // With no file name the path falls back to database.db, and prepareCreate() makes the missing
    // folders itself, all three levels of them.
    state.setFileName(QString());
    state.folder = path(QStringLiteral("deep/new/folder"));
    EXPECT_EQ(state.prepareCreate(), QDir(path(QStringLiteral("deep/new/folder"))).filePath(QStringLiteral("database.db")));
    EXPECT_TRUE(QDir(path(QStringLiteral("deep/new/folder"))).exists());
}

TEST_F(CreateAccountTest, ExistingFileShowsTheFileNameErrorUntilTheNameChanges)
{
    CreateAccountState state = onDatabaseStep();
    state.password = state.confirmation = QStringLiteral("secret1");
    // QFile does not create missing folders, so the folder must exist before the clashing file can
    // be opened. An empty file is enough, since the name alone causes the clash.
    QDir().mkpath(state.folder);
    QFile existing(QDir(state.folder).filePath(QStringLiteral("my_corner_shop.db")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_FALSE(state.prepareCreate());
    EXPECT_EQ(state.fileNameError(), QStringLiteral("A database named \"my_corner_shop\" already exists."));
    state.setFileName(QStringLiteral("my_corner_shop2"));
    EXPECT_FALSE(state.fileNameError().has_value());
}

TEST_F(CreateAccountTest, CurrencyRowsKeepOneBase)
{
    CreateAccountState state(QDate(2025, 6, 1), {});
    state.deleteCurrency(0);
    EXPECT_EQ(state.form.currencies.size(), 1) << "the last row stays";
    state.form.currencies.append(
        NewCurrencyRow{QStringLiteral("Dollar"), {}, QStringLiteral("$"), QStringLiteral("USD"), QStringLiteral("70"), false});
    // Moving the base to row 1 clears the flag on row 0. Deleting row 1 then hands the flag back
    // to the row that remains, so the list is not left without a base.
    state.setBase(1);
    EXPECT_FALSE(state.form.currencies[0].isBase);
    state.deleteCurrency(1);
    ASSERT_EQ(state.form.currencies.size(), 1);
    EXPECT_TRUE(state.form.currencies[0].isBase);
}

TEST_F(CreateAccountTest, TheWizardCreatesAndListsTheBusiness)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreateAccountScreen screen(manager);
    // Empty means that the signal has not come yet, which a plain bool could not tell from a
    // wizard that finished without creating.
    std::optional<bool> finished;
    QObject::connect(&screen, &CreateAccountScreen::finished, [&](bool created) { finished = created; });
    auto field = [&](const char* name) { return screen.findChild<QLineEdit*>(QString::fromUtf8(name)); };

    screen.next();
    EXPECT_EQ(screen.state().step(), CreateAccountState::company);
    const QLabel* companyError = screen.findChild<QLabel*>(QStringLiteral("companyNameError"));
    ASSERT_TRUE(companyError);
    EXPECT_EQ(companyError->text(), QStringLiteral("Required"));
    // The screen is not shown in this test, so isVisible() would be false for its children;
    // isVisibleTo() asks whether the label would show along with the screen.
    EXPECT_TRUE(companyError->isVisibleTo(&screen));
    // Simulated keys make the line edit emit textEdited as real typing does, while setText() emits
    // only textChanged.
    QTest::keyClicks(field("companyName"), QStringLiteral("My Corner Shop"));
    EXPECT_EQ(field("fileName")->text(), QStringLiteral("my_corner_shop"));
    field("email")->setText(QStringLiteral("shop@example.com"));
    field("phone1")->setText(QStringLiteral("0701234567"));
    screen.next();
    screen.next();
    screen.next();
    ASSERT_EQ(screen.state().step(), CreateAccountState::database);
    field("password")->setText(QStringLiteral("secret1"));
    field("confirmation")->setText(QStringLiteral("secret1"));
    screen.create();
    EXPECT_TRUE(screen.state().busy());
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 60000));
    EXPECT_TRUE(*finished);
    ASSERT_EQ(manager.accounts().size(), 1);
    EXPECT_EQ(manager.accounts()[0].name, QStringLiteral("My Corner Shop"));
    EXPECT_TRUE(QFile::exists(manager.accounts()[0].dbPath));
    EXPECT_EQ(manager.getCachedPassword(manager.accounts()[0].id), QStringLiteral("secret1"));
}

} // namespace
