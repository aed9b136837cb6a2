/*
 * Drives the cloud login screen against a local HTTP server and a credential store held in memory,
 * from the typed form through the sign-in request to the restore that follows. The fixture stands
 * in for the rest of the program with hooks that record their calls in its members, so a test can
 * compare the screen's stage and notes with what was activated, synced or cleared. Replies arrive
 * asynchronously, so a test that submits has to run the event loop until the stage changes before
 * it checks anything. Restore progress comes in either through direct onSyncState calls or through
 * a SyncStateHolder given to makeScreen.
 */
#include "database/app_database.h"
#include "database/business_database.h"
#include "features/business_list/cloud_login_screen.h"
#include "platform/api/api_client.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "platform/sync/sync_state.h"
#include "support/cloud_test_server.h"
#include "support/screenshot_language.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString loginPath = QStringLiteral("/api/mobile/v1/login");

class CloudLoginScreenTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Installed before the client is built, because the client is handed whatever
        // credentialStore() returns at that moment.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        m_client
            = std::make_unique<ApiClient>(m_server.address(), credentialStore(), [] { return std::optional<BusinessDevice>(); });
        m_manager = std::make_unique<AccountManager>(path(QStringLiteral("Documents")));
        answerSignIn(QStringLiteral("Amina Traders"));
    }

    // Registers a 200 reply with the account fields nested under "data". SetUp uses it as the
    // default; a test may call it again after registering a refusal, and the later registration
    // has to win for the retry to succeed.
    void answerSignIn(const QString& tenantName)
    {
        const QJsonObject data{{"apiKey", "key-1"}, {"tenantId", "tenant-9"}, {"tenantName", tenantName}};
        m_server.on("POST", loginPath,
                    CloudTestServer::Reply{200, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact)});
    }

    // The screen with hooks that record what the rest of the program would do.
    // The notification host owns the screen.
    CloudLoginScreen* makeScreen(SyncStateHolder* syncState = nullptr)
    {
        CloudSignInSetup setup;
        setup.syncState = syncState;
        setup.client = m_client.get();
        setup.credentials = &credentialStore();
        // Keeps a shared reference to the opened business, so it stays alive after the hook
        // returns and a test can look at its path.
        setup.hooks.activate = [this](const ProvisionedAccount& provisioned) {
            activated.append(provisioned.account);
            served = provisioned.business;
        };
        setup.hooks.startInitialSync = [this] { ++syncsStarted; };
        // Records the email and ignores the password. localSignInWorks is read when the hook runs,
        // so a test may change it after the screen is built.
        setup.hooks.signInLocally = [this](const QString& email, const QString&) {
            signInsTried.append(email);
            return localSignInWorks;
        };
        setup.hooks.clearActive = [this] { ++cleared; };
        auto* screen = new CloudLoginScreen(*m_manager, setup);
        // The pointer returned below is good only until m_notes is reset or makeScreen runs again:
        // assigning a new host here destroys the previous one together with its screen.
        m_notes = std::make_unique<NotificationHost>(screen);
        return screen;
    }

    // Titles in queue order; the tests read back() as the newest note.
    QStringList notes() const
    {
        QStringList titles;
        for (const AppNote& note : m_notes->queue().notes())
            titles.append(note.title);
        return titles;
    }

    void TearDown() override
    {
        // The screen goes before the base tear-down, since it was built on m_manager and its hooks
        // point into this fixture.
        m_notes.reset();
        TempFolderTest::TearDown();
    }

    CloudTestServer m_server;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AccountManager> m_manager;
    std::unique_ptr<NotificationHost> m_notes;
    QList<AccountMeta> activated;
    std::shared_ptr<BusinessDatabase> served;
    int syncsStarted = 0;
    int cleared = 0;
    QStringList signInsTried;
    // With false, an error during the restore ends in the clean-up route; with true, the user is
    // let in.
    bool localSignInWorks = false;
};

// The screen says which service it signs in to; with none configured it says so in the user's
// language and sends nothing.
TEST_F(CloudLoginScreenTest, ShowsTheServiceItSignsInToOrThatThereIsNone)
{
    for (const char* language : {"en", "fa", "ps"}) {
        SCOPED_TRACE(language);
        useLanguage(QString::fromLatin1(language));
        for (const bool configured : {true, false}) {
            // Replacing the client destroys the old one, whose raw pointer the previous screen was
            // given. That is fine only because the previous pass has already reset m_notes, and it
            // must happen before makeScreen copies the new pointer.
            if (!configured)
                m_client.reset(new ApiClient(QUrl(), credentialStore(), [] { return std::optional<BusinessDevice>(); }));
            else
                m_client = std::make_unique<ApiClient>(m_server.address(), credentialStore(),
                                                       [] { return std::optional<BusinessDevice>(); });
            CloudLoginScreen* screen = makeScreen();
            m_notes->resize(1366, 768);
            m_notes->show();
            const auto* label = screen->findChild<QLabel*>(QStringLiteral("serviceAddress"));
            ASSERT_NE(label, nullptr);
            if (configured) {
                EXPECT_TRUE(label->text().contains(m_server.address().toString())) << label->text().toStdString();
                EXPECT_TRUE(screen->loginButton()->isEnabled());
            } else {
                const QString english = QStringLiteral("No cloud service is set up on this computer. Its address is given "
                                                       "when the program starts or in its settings file.");
                EXPECT_EQ(label->text(), kv::t(QStringLiteral("cloudServiceNotSet"), english));
                // Both sides are truth values: the text must equal the English wording for "en"
                // and differ from it for "fa" and "ps". This catches a missing translation, which
                // the comparison above would let through if kv::t fell back to English.
                EXPECT_EQ(label->text() == english, QLatin1String(language) == u"en");
                EXPECT_FALSE(label->text().isEmpty());
                EXPECT_FALSE(screen->loginButton()->isEnabled());
                // Both fields are filled in, so a blank field cannot be what keeps Enter from
                // sending a request.
                screen->emailField()->setText(QStringLiteral("owner@shop.test"));
                screen->passwordField()->setText(QStringLiteral("pw"));
                QTest::keyClick(screen->passwordField(), Qt::Key_Return);
                QCoreApplication::processEvents();
                EXPECT_TRUE(m_server.requests().empty());
            }
            // Pictures are written only when the variable names a folder, for example
            // cloud_sign_in_fa_none.png for Dari without a service.
            if (const QByteArray folder = qgetenv("KESTROVAN_SCREENSHOT_DIR"); !folder.isEmpty())
                m_notes->grab().save(QStringLiteral("%1/cloud_sign_in_%2_%3.png")
                                         .arg(QString::fromLocal8Bit(folder), QLatin1String(language),
                                              configured ? QStringLiteral("address") : QStringLiteral("none")));
            // Destroys this pass's screen before the next pass replaces the client it uses.
            m_notes.reset();
        }
    }
    // The other tests compare note titles in English.
    useLanguage(QStringLiteral("en"));
}

TEST_F(CloudLoginScreenTest, AFailedRestoreRemovesTheBusinessItMadeAndReturnsToTheForm)
{
    auto screen = makeScreen();
    EXPECT_EQ(screen->stage(), CloudSignInStage::Form);
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    screen->eyeButton()->click();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Normal);
    screen->eyeButton()->click();

    // An email of spaces counts as missing. The password is filled, so the single "Required" note
    // can only come from the email.
    screen->emailField()->setText(QStringLiteral("   "));
    screen->passwordField()->setText(QStringLiteral("pw-1"));
    screen->loginButton()->click();
    EXPECT_EQ(notes(), QStringList({QStringLiteral("Required")}));
    EXPECT_TRUE(m_server.requests().empty()) << "blanks only send nothing";

    // The surrounding spaces are deliberate: the account must get the trimmed address, while the
    // field must still show the typed text after the failure.
    screen->emailField()->setText(QStringLiteral(" amina@example.com "));
    screen->loginButton()->click();
    EXPECT_EQ(screen->stage(), CloudSignInStage::LoggingIn);
    EXPECT_FALSE(screen->loginButton()->isEnabled());
    EXPECT_FALSE(screen->emailField()->isEnabled());
    // A second submit while the first is under way must be ignored; the request count of 1 below
    // proves it.
    screen->submit(); // Enter in the password field while signing in
    ASSERT_TRUE(processEventsUntil([&] { return screen->stage() == CloudSignInStage::Restoring; }, 20000));
    EXPECT_EQ(m_server.requests().size(), 1u);
    EXPECT_TRUE(screen->showsRestoringView());
    // The screen is never shown in this test, so visibility is asked relative to it; plain
    // isVisible() would be false for any child.
    EXPECT_FALSE(screen->backButton()->isVisibleTo(screen));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(syncsStarted, 1);
    ASSERT_EQ(m_manager->accounts().size(), 1);
    // Copied by value, because the account is removed from the manager further down while its path
    // and id are still needed for the checks.
    const AccountMeta made = m_manager->accounts()[0];
    EXPECT_EQ(made.name, QStringLiteral("Amina Traders"));
    EXPECT_EQ(made.cloudTenantId, QStringLiteral("tenant-9"));
    EXPECT_EQ(made.cloudEmail, QStringLiteral("amina@example.com"));
    EXPECT_TRUE(QFile::exists(made.dbPath));

    // The values are the status, whether the essential data has arrived, the count of restored
    // records and an optional error text.
    screen->onSyncState({QStringLiteral("syncing"), false, 12, std::nullopt});
    EXPECT_EQ(screen->restoredCountLabel()->text(), QStringLiteral("12 records restored"));
    // The error arrives with the essential data still missing. The screen tries the local sign-in
    // once, the hook refuses, and everything the attempt made is undone: active business, file,
    // account entry and cached password.
    screen->onSyncState({QStringLiteral("error"), false, 12, QStringLiteral("Server said no")});

    EXPECT_EQ(screen->stage(), CloudSignInStage::Form);
    EXPECT_FALSE(screen->showsRestoringView());
    EXPECT_EQ(signInsTried, QStringList({QStringLiteral("amina@example.com")}));
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(QFile::exists(made.dbPath)) << "the half-made file is deleted";
    EXPECT_TRUE(m_manager->accounts().isEmpty());
    EXPECT_FALSE(m_manager->getCachedPassword(made.id).has_value());
    EXPECT_EQ(
        notes().back(),
        QStringLiteral("Could not download your account data (Server said no). Check the connection and tap Login to retry."));
    EXPECT_EQ(screen->emailField()->text(), QStringLiteral(" amina@example.com ")) << "the fields keep what was typed";
    EXPECT_TRUE(screen->loginButton()->isEnabled());
}

TEST_F(CloudLoginScreenTest, ARefusedSignInShowsTheServiceWordsAndARestoreThatArrivesClosesTheScreen)
{
    // Takes the place of the successful reply registered in SetUp.
    m_server.on("POST", loginPath, CloudTestServer::Reply{401, R"({"message":"Invalid credentials"})"});
    auto screen = makeScreen();
    bool closed = false;
    QObject::connect(screen, &CloudLoginScreen::closed, [&] { closed = true; });
    screen->emailField()->setText(QStringLiteral("amina@example.com"));
    screen->passwordField()->setText(QStringLiteral("wrong"));
    QTest::keyClick(screen->passwordField(), Qt::Key_Return);
    // Form is also the stage the screen starts in, so the wait asks for a note as well to be sure
    // the refusal has arrived.
    ASSERT_TRUE(processEventsUntil([&] { return screen->stage() == CloudSignInStage::Form && !notes().isEmpty(); }, 20000));
    EXPECT_EQ(notes().back(), QStringLiteral("Invalid credentials"));
    EXPECT_TRUE(m_manager->accounts().isEmpty());

    answerSignIn(QStringLiteral("Amina Traders"));
    localSignInWorks = true;
    screen->loginButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return screen->stage() == CloudSignInStage::Restoring; }, 20000));
    // Records are coming in, but the flag for the essential data is still false, so the screen
    // must stay open.
    screen->onSyncState({QStringLiteral("syncing"), false, 3, std::nullopt});
    EXPECT_FALSE(closed);
    // Only the flag decides: the status is still "syncing", yet the screen closes.
    screen->onSyncState({QStringLiteral("syncing"), true, 40, std::nullopt});
    EXPECT_TRUE(closed) << "the essential data arrived and the local sign-in worked";
    EXPECT_EQ(cleared, 0);
    ASSERT_EQ(m_manager->accounts().size(), 1);
    EXPECT_TRUE(QFile::exists(m_manager->accounts()[0].dbPath));
}

TEST_F(CloudLoginScreenTest, TheRestoreFollowsTheSyncStateAndLetsTheUserInOnceUsersAndSettingsAreThere)
{
    SyncStateHolder sync;
    localSignInWorks = true;
    auto screen = makeScreen(&sync);
    bool closed = false;
    QObject::connect(screen, &CloudLoginScreen::closed, [&] { closed = true; });
    screen->emailField()->setText(QStringLiteral("amina@example.com"));
    screen->passwordField()->setText(QStringLiteral("secret-1"));
    screen->loginButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return screen->stage() == CloudSignInStage::Restoring; }, 20000));
    EXPECT_EQ(syncsStarted, 1);
    // The business is handed over with its file's server, so the sync worker can restore into it.
    ASSERT_TRUE(served);
    ASSERT_EQ(activated.size(), 1);
    // The opened business and the account entry must name the same file, or the restore would fill
    // a different one.
    EXPECT_EQ(served->path(), activated[0].dbPath);

    SyncState state;
    state.status = SyncStatus::syncing;
    state.message = QStringLiteral("Syncing\u2026");
    state.restoredCount = 120;
    // Nothing calls onSyncState here; the screen has to pick the change up from the holder by
    // itself.
    sync.setState(state);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(screen->restoredCountLabel()->text().contains(QStringLiteral("120")))
        << screen->restoredCountLabel()->text().toStdString();

    // The same state object is sent again with its status still syncing, so the closing can only
    // come from criticalReady.
    state.restoredCount = 480;
    state.criticalReady = true;
    sync.setState(state);
    EXPECT_TRUE(closed) << "users and settings are there while the rest still arrives";
    // One entry after two updates: the first, with criticalReady unset, must not have tried the
    // local sign-in.
    EXPECT_EQ(signInsTried, QStringList{QStringLiteral("amina@example.com")});
    EXPECT_EQ(cleared, 0);
}

} // namespace
