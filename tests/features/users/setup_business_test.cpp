/*
 * Checks the first set-up of a business from form to database. The form rules turn typed text into
 * a valid phone number, the save function writes settings, a default branch and their outbox rows
 * together, and the screen joins both with the session. Results are read back through two small
 * queries over settings and outbox. The last test goes through the router and the screen registry,
 * where a route yields its real screen only while a user is signed in.
 */
#include "features/users/roles_screen.h"
#include "features/users/setup_business_screen.h"
#include "features/users/staff_hub_screen.h"
#include "features/users/users_routes.h"
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"
#include "support/application_sign_in.h"
#include "ui/shell/screen_registry.h"
#include "users_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns one tenant's settings by key. When a key occurs in several rows, the row read last wins,
// so tests with duplicates look up rows by id instead.
std::map<QString, QString> settingsOf(AppDatabase& db, const QString& tenant)
{
    std::map<QString, QString> values;
    // A null value becomes a visible marker, because a null QString compares equal to an empty one
    // and the two cases would look the same.
    for (const PosSetting& row : db.posSettings().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}}))
        values[row.settingKey] = row.settingValue.value_or(QStringLiteral("<null>"));
    return values;
}

// Counts the rows queued for one table, which shows whether a write was also recorded for syncing.
qint64 outboxRows(AppDatabase& db, const QString& table)
{
    return db.customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE entity_table = ?"), {table}).scalar().toInt();
}

TEST(BusinessSetupForm, RequiresTheEnglishNameAndAValidPhone)
{
    BusinessSetupForm form;
    form.nameEn = QStringLiteral("   ");
    BusinessSetupForm::Check check = form.validate();
    EXPECT_EQ(check.nameError, QStringLiteral("Business name is required"));
    EXPECT_EQ(check.phoneError, QStringLiteral("Phone number is required"));

    form.nameEn = QStringLiteral("Kabul Traders");
    // The blanks are dropped and the leading 0 gives way to the country code: 0791 234 567 becomes
    // +93791234567.
    form.phone = QStringLiteral("0791 234 567");
    check = form.validate();
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.e164, QStringLiteral("+93791234567"));
}

class SetupBusinessTest : public UsersScreenTest {
protected:
    // A complete, valid input. The local name is empty by default, so a test has to ask for one.
    BusinessSetupValues values(const QString& nameLocal = {})
    {
        return {QStringLiteral("Kabul Traders"), nameLocal, QStringLiteral("+93791234567"), QStringLiteral("info@kt.af"),
                QStringLiteral("Shar-e Naw")};
    }
};

TEST_F(SetupBusinessTest, StoresTheSettingsAndTheBranchOnceInOneGo)
{
    // Two rows share the key business_name, with ids that sort before and after each other. This
    // shows which one a save replaces, and that the other stays untouched.
    auto old = PosSettingsCompanion::insert(QStringLiteral("0-old"), QStringLiteral("tenant-1"), QStringLiteral("business_name"));
    old.settingValue = std::optional(QStringLiteral("Old name"));
    db().posSettings().insert(old);
    auto later
        = PosSettingsCompanion::insert(QStringLiteral("9-later"), QStringLiteral("tenant-1"), QStringLiteral("business_name"));
    later.settingValue = std::optional(QStringLiteral("Later"));
    db().posSettings().insert(later);

    EXPECT_TRUE(saveBusinessSetup(db(), QStringLiteral("tenant-1"), values(), now()));
    const auto stored = settingsOf(db(), QStringLiteral("tenant-1"));
    EXPECT_EQ(db().posSettings().findByKey(QStringLiteral("0-old"))->settingValue, QStringLiteral("Kabul Traders"))
        << "the row of lowest id is the one replaced";
    EXPECT_EQ(db().posSettings().findByKey(QStringLiteral("9-later"))->settingValue, QStringLiteral("Later"));
    EXPECT_EQ(stored.at(QStringLiteral("business_name_ps")), QString()) << "a blank local name is stored as an empty text";
    EXPECT_EQ(stored.at(QStringLiteral("phone")), QStringLiteral("+93791234567"));
    EXPECT_EQ(stored.at(QStringLiteral("email")), QStringLiteral("info@kt.af"));
    EXPECT_EQ(stored.at(QStringLiteral("address")), QStringLiteral("Shar-e Naw"));
    const auto branches = db().branches().select();
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].nameEn, QStringLiteral("Kabul Traders"));
    // The blank local name is stored in two ways: as empty text in the settings, but as no value
    // in the branch.
    EXPECT_EQ(branches[0].nameAr, std::nullopt);
    EXPECT_TRUE(branches[0].isDefault);
    EXPECT_EQ(outboxRows(db(), QStringLiteral("branches")), 1);
    // Five settings are written: the two names, phone, e-mail and address. The two rows inserted
    // by hand above queued nothing, so they do not add to this count.
    EXPECT_EQ(outboxRows(db(), QStringLiteral("pos_settings")), 5);

    // The first save returned true and added the branch; this one returns false and still updates
    // the settings.
    EXPECT_FALSE(saveBusinessSetup(db(), QStringLiteral("tenant-1"), values(QStringLiteral("تاجران کابل")), now()));
    EXPECT_EQ(db().branches().count(), 1) << "a second save adds no branch";
    EXPECT_EQ(outboxRows(db(), QStringLiteral("branches")), 1);
    // Two rows were inserted by hand and the first save added four, since business_name reused a
    // row. The second save leaves the total at 6.
    EXPECT_EQ(db().posSettings().count(), 6) << "the rows of the first save are replaced, not added";
    EXPECT_EQ(settingsOf(db(), QStringLiteral("tenant-1")).at(QStringLiteral("business_name_ps")), QStringLiteral("تاجران کابل"));
}

TEST_F(SetupBusinessTest, AFailedWriteLeavesNothingBehind)
{
    // The trigger makes the database itself refuse the branch. Settings and outbox rows must then
    // vanish too, which holds only if all the writes share one transaction.
    db().customStatement(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON branches BEGIN SELECT RAISE(ABORT, 'disk full'); END"), {});
    EXPECT_ANY_THROW(saveBusinessSetup(db(), QStringLiteral("tenant-1"), values(), now()));
    EXPECT_EQ(db().posSettings().count(), 0);
    EXPECT_EQ(outboxRows(db(), QStringLiteral("pos_settings")), 0);
}

TEST_F(SetupBusinessTest, TheScreenStoresTheE164PhoneMarksTheBusinessSetUpAndOpensTheDashboard)
{
    // Registering the owner leaves the session signed in with the set-up still due, the state in
    // which this screen is used.
    settle([&] { notifier().registerOwner(QStringLiteral("k@shop.af"), QStringLiteral("Karim"), QStringLiteral("secret1")); });
    ASSERT_TRUE(notifier().state().needsBusinessSetup);
    const QString tenant = *notifier().state().tenantId;
    int done = 0;
    SetupBusinessScreen screen(env(), [&] { ++done; });
    screen.show();
    screen.resize(899, 700);
    EXPECT_FALSE(screen.isWideLayout());
    screen.resize(900, 700);
    EXPECT_TRUE(screen.isWideLayout());

    // Sent with every field empty: both errors must show and no branch may be written. The same
    // screen is then filled in and sent again.
    screen.submit();
    EXPECT_TRUE(screen.findChild<QLabel*>(QStringLiteral("businessNameError"))->isVisible());
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("phoneError"))->text(), QStringLiteral("Phone number is required"));
    EXPECT_EQ(db().branches().count(), 0);

    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("businessNameEnglish")), QStringLiteral(" Kabul Traders "));
    QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("phoneNumber")), QStringLiteral("0791234567"));
    screen.submit();
    // The callback must run once in total, so the refused attempt above may not have called it.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(screen.isSaving()) << "the spinner stays until the dashboard replaces the screen";
    EXPECT_FALSE(notifier().state().needsBusinessSetup);
    EXPECT_EQ(settingsOf(db(), tenant).at(QStringLiteral("phone")), QStringLiteral("+93791234567"));
    EXPECT_EQ(settingsOf(db(), tenant).at(QStringLiteral("business_name")), QStringLiteral("Kabul Traders"));
    EXPECT_EQ(db().branches().count(), 1);
    EXPECT_GE(m_pushes, 1);
}

TEST_F(SetupBusinessTest, WithNobodySignedInTheSaveIsRefusedWritesNothingAndCanBeRetried)
{
    struct Case {
        const char* name;
        bool registerThenSignOut;
    };
    const Case cases[] = {{"never signed in", false}, {"signed out after registering", true}};
    for (const Case& c : cases) {
        if (c.registerThenSignOut) {
            settle([&] {
                notifier().registerOwner(QStringLiteral("k@shop.af"), QStringLiteral("Karim"), QStringLiteral("secret1"));
            });
            ASSERT_TRUE(notifier().state().needsBusinessSetup) << c.name;
        }
        int done = 0;
        SetupBusinessScreen screen(env(), [&] { ++done; });
        QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("businessNameEnglish")), QStringLiteral("Kabul Traders"));
        QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("phoneNumber")), QStringLiteral("791234567"));
        // The sign-out comes after the screen is built and filled in, so the session has to be
        // checked when the form is sent, not just on opening.
        if (c.registerThenSignOut)
            settle([&] { notifier().logout(); });
        // Registering can queue rows of its own, so the queue is compared with its size just
        // before the save and not with zero.
        const qint64 queuedBefore = db().syncRecords().count();
        screen.submit();
        EXPECT_EQ(noteTitles().last(), QStringLiteral("Nobody is signed in. Please sign in again.")) << c.name;
        // A refused save must end the saving state, unlike a successful one, or the user could not
        // try again.
        EXPECT_FALSE(screen.isSaving()) << c.name;
        EXPECT_EQ(done, 0) << c.name;
        EXPECT_EQ(db().posSettings().count(), 0) << c.name;
        EXPECT_EQ(db().branches().count(), 0) << c.name;
        EXPECT_EQ(db().syncRecords().count(), queuedBefore) << c.name;
    }
}

TEST_F(SetupBusinessTest, TheWritingScreensAreBuiltOnlyForASignedInUser)
{
    // The screens must be registered before buildScreen() is asked for them below.
    registerUsersScreens();
    const Router router(workspaceRoutes(), QStringLiteral("/staff"), {});
    struct Case {
        const char* location;
        // Tells by the widget's real class whether the route gave its own screen, so a substitute
        // page cannot pass.
        std::function<bool(QWidget*)> isTheScreen;
    };
    const Case cases[] = {
        {"/setup-business", [](QWidget* page) { return qobject_cast<SetupBusinessScreen*>(page) != nullptr; }},
        {"/roles", [](QWidget* page) { return qobject_cast<RolesScreen*>(page) != nullptr; }},
        {"/staff", [](QWidget* page) { return qobject_cast<StaffHubScreen*>(page) != nullptr; }},
    };
    // Nobody is signed in to the application: each route shows the refusal in its place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::unique_ptr<QWidget> page(buildScreen(router.match(QString::fromLatin1(c.location))));
        EXPECT_FALSE(c.isTheScreen(page.get()));
        EXPECT_EQ(page->objectName(), QStringLiteral("notSignedInPage"));
    }

    const ApplicationSignIn session(db(), QStringLiteral("tenant-1"), filePath());
    ASSERT_TRUE(session.signedIn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // The same router and routes now give the real screens, so the choice is made each time a
        // page is built and is not remembered from the refusals above.
        std::unique_ptr<QWidget> page(buildScreen(router.match(QString::fromLatin1(c.location))));
        EXPECT_TRUE(c.isTheScreen(page.get()));
    }
}

} // namespace
